// The category trees beside the partner and code lists.
#include "TestEnv.h"

#include "CategoryTree.h"
#include "DataModule.h"

using namespace BLL_1;
using vmtest::DbTest;

namespace {

// Flattens nodes to "caption=data", so one comparison covers their number, order, text and data.
QStringList captions(const std::vector<CategoryNode> &nodes)
{
    QStringList out;
    for (const CategoryNode &n : nodes)
        out << n.caption + "=" + n.data;
    return out;
}

} // namespace

class CategoryTreeTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    // A parent of "*" in `fl` marks a top-level category; `qy` is "T" for enabled and "F" for
    // disabled.
    void category(const QString &bm, const QString &mc, int lx, const QString &fl, const QString &qy = "T")
    {
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,QY_FLAG) values(?,?,?,?,?)", {bm, mc, lx, fl, qy});
    }
    // The category is a QVariant so that a test can store a null as well as an empty text.
    void partner(const QString &bm, int kind, const QVariant &lb)
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB) values(?,?,?,?)", {bm, "单位" + bm, kind, lb});
    }
};

TEST_P(CategoryTreeTest, AKindWithoutCategoriesGetsItsFirstOnce)
{
    // Loading also writes: with no category for kind 2, the call inserts "201" and returns it as
    // the only child. The row is read back below to check each column.
    CategoryTree t = LoadPartnerCategoryTree("供应商", 2, 0);
    EXPECT_EQ(t.root.caption, "供应商");
    EXPECT_EQ(t.root.data, "*");
    EXPECT_EQ(captions(t.children).join(','), "201.第一类=201");
    EXPECT_TRUE(t.children.front().category);
    const Db::Row row = db().first("select MC,LX,FL,QY_FLAG from BM_DWLB where BM=?", {"201"});
    EXPECT_EQ(row.text("MC"), "第一类");
    EXPECT_EQ(row.integer("LX"), 2);
    EXPECT_EQ(row.text("FL"), "*");
    EXPECT_EQ(row.text("QY_FLAG"), "T");

    // The second load finds the category and adds none, so the count stays 1. The root's data
    // depends on the mode: "*" for 0, "%" for 2.
    t = LoadPartnerCategoryTree("供应商", 2, 2);
    EXPECT_EQ(t.root.data, "%");
    EXPECT_EQ(db().scalar("select count(*) from BM_DWLB where LX=?", {2}).toInt(), 1);
}

TEST_P(CategoryTreeTest, AFailedFirstCategoryIsIgnored)
{
    // Kind 2 has no category of its own, so the load tries to insert its first one and collides
    // with this row.
    category("201", "停用类", 9, "*", "F"); // the code is taken by another kind
    Db::Transaction t(db());
    const CategoryTree tree = LoadPartnerCategoryTree("供应商", 2, 0);
    EXPECT_TRUE(tree.children.empty());
    EXPECT_EQ(db().scalar("select count(*) from BM_DWLB").toInt(), 1) << "the transaction is still usable";
}

TEST_P(CategoryTreeTest, ModesAndUncategorisedPartners)
{
    category("101", "批发", 1, "*");
    category("102", "零售", 1, "*", "F");
    category("10101", "省内", 1, "101");
    category("10102", "省外", 1, "101", "F");
    category("201", "厂家", 2, "*");
    partner("K1", 1, "101");
    partner("K2", 1, "");
    partner("K3", 1, QVariant(QMetaType::fromType<QString>()));
    partner("K4", 1, "%");
    partner("K5", 1, "999");
    partner("K6", 1, "201"); // a category of another kind
    partner("G1", 2, "777");

    // Mode 0 lists the disabled 102 as well, mode 2 leaves it out, and neither adds nodes for the
    // uncategorised partners.
    EXPECT_EQ(captions(LoadPartnerCategoryTree("客户", 1, 0).children).join(','), "101.批发=101,102.零售=102");
    const CategoryTree enabled = LoadPartnerCategoryTree("客户", 1, 2);
    EXPECT_EQ(captions(enabled.children).join(','), "101.批发=101");
    EXPECT_TRUE(enabled.commands.empty());

    // Mode 1 drops the disabled 102 and adds a node for each distinct category value that is no
    // category of this kind. K2 to K6 are five partners but give four nodes, so two of them share
    // one. 201 appears because it belongs to kind 2, while 777 is missing because G1 is a partner
    // of kind 2.
    const CategoryTree full = LoadPartnerCategoryTree("客户", 1, 1);
    EXPECT_EQ(captions(full.children).join(','),
              "101.批发=101,??.请归类=??,@@.请归类=@@,201.请归类=201,999.请归类=999");
    EXPECT_EQ(captions(full.commands).join(','), "新增类别=AddNewCode,刷新列表=RefreshTreeView");
    EXPECT_FALSE(full.children[1].category);

    // Children follow the same split: mode 0 includes the disabled 10102 and mode 1 does not. Kind
    // 2 has nothing under "101", so the parent code alone is not enough to match.
    EXPECT_EQ(captions(ExpandPartnerCategory(1, "101", 0)).join(','), "10101.省内=10101,10102.省外=10102");
    EXPECT_EQ(captions(ExpandPartnerCategory(1, "101", 1)).join(','), "10101.省内=10101");
    EXPECT_TRUE(ExpandPartnerCategory(2, "101", 0).empty());
}

TEST_P(CategoryTreeTest, GenericTreeWithExtras)
{
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values(?,?,?,?)", {"02", "江苏", "*", "T"});
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values(?,?,?,?)", {"01", "北京", "*", "T"});
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values(?,?,?,?)", {"03", "停用", "*", "F"});
    db().exec("insert into BM_DQ(BM,MC,FL,QY_FLAG) values(?,?,?,?)", {"0201", "南京", "02", "T"});

    CategoryTree t = LoadCategoryTree("%", "地区资料", "*", true, false, "BM_DQ", {});
    // The rows were inserted as 02, 01, 03 and come back ordered by code. The enabled-only
    // argument removes 03, and 0201 is missing because its parent is 02, not "*".
    EXPECT_EQ(t.root.caption, "地区资料");
    EXPECT_EQ(t.root.data, "%");
    EXPECT_EQ(captions(t.children).join(','), "01.北京=01,02.江苏=02");
    EXPECT_TRUE(t.commands.empty());

    // The extra condition brings its own parameter; "0%" matches all four codes, so the count
    // shows the effect of the empty parent alone.
    t = LoadCategoryTree("", "地区资料", "", false, false, "BM_DQ", {"and BM like ?", {"0%"}});
    EXPECT_EQ(t.children.size(), 4u) << "no parent: every level";
    // Without the enabled-only argument 03 stays, and the condition takes out 01.
    t = LoadCategoryTree("", "地区资料", "*", false, false, "BM_DQ", {"and MC<>?", {"北京"}});
    EXPECT_EQ(captions(t.children).join(','), "02.江苏=02,03.停用=03");

    EXPECT_EQ(captions(ExpandCategory("02", true, "BM_DQ", {})).join(','), "0201.南京=0201");

    db().exec("insert into BM_YPLB(BM,MC,FL) values(?,?,?)", {"01", "西药", "*"});
    db().exec("insert into BM_YP(BM,MC,LB) values(?,?,?)", {"Y1", "a", "01"});
    db().exec("insert into BM_YP(BM,MC,LB) values(?,?,?)", {"Y2", "b", "05"});
    db().exec("insert into BM_YP(BM,MC) values(?,?)", {"Y3", "c"});
    t = LoadCategoryTree("%", "药品类别", "*", false, true, "BM_YPLB", {});
    EXPECT_EQ(captions(t.children).join(','), "01.西药=01,??.请归类=??,05.请归类=05");
    EXPECT_EQ(t.commands.size(), 2u);

    // A table name cannot be bound as a parameter, so text that is no plain identifier has to be
    // refused before it reaches a statement.
    EXPECT_THROW(LoadCategoryTree("%", "x", "*", false, false, "BM_DQ;drop table BM_DQ", {}), Db::InvalidIdentifier);
}

VM_INSTANTIATE_DB_TEST(CategoryTreeTest);

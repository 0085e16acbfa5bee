// The code-table rules: next free code, code-in-use check and the default member level.
#include "TestEnv.h"

#include "CodeRules.h"

#include <utility>
#include <vector>

using vmtest::DbTest;

class CodeRulesTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    // Codes of BM_YPLB with their parent code FL.
    void categories(const std::vector<std::pair<const char *, const char *>> &rows)
    {
        db().exec("delete from BM_YPLB");
        for (const auto &[bm, fl] : rows)
            db().exec("insert into BM_YPLB (BM,MC,FL) values (?,?,?)", {QString(bm), QString("类别"), QString(fl)});
    }
};

TEST_P(CodeRulesTest, NextCodeInCategoryTree)
{
    using Rows = std::vector<std::pair<const char *, const char *>>;
    const struct {
        Rows rows;
        const char *code, *parent, *firstSuffix, *kind, *expected;
    } cases[] = {
        {{}, "", "*", "01", "fl", "01"},
        {{{"09", "*"}, {"10", "*"}}, "", "*", "01", "fl", "11"},
        {{{"99", "*"}}, "", "*", "01", "fl", "100"},
        {{{"010201", "0102"}, {"010209", "0102"}}, "", "0102", "01", "fl", "010210"},
        {{{"010201", "0102"}, {"010299", "0102"}}, "", "0102", "01", "fl", "0102100"},
        {{{"01", "*"}}, "", "01", "01", "fl", "0101"},
        // codes sort in byte order on both kinds
        {{{"01", "*"}, {"0101", "01"}, {"0102", "01"}, {"02", "*"}}, "", "01", "01", "fl", "0103"},
        {{{"01", "*"}, {"0101", "01"}, {"0102", "01"}, {"02", "*"}}, "", "*", "01", "fl", "03"},
        {{{"01", "*"}, {"0101", "01"}, {"0102", "01"}, {"02", "*"}}, "", "01", "01", "", "03"},
        // the caller's code wins when it is larger; a longer text is larger
        {{{"0101", "01"}}, "0150", "01", "01", "fl", "0151"},
        {{{"0199", "01"}}, "01001", "01", "01", "fl", "01002"},
        {{{"0199", "01"}}, "0105", "01", "01", "fl", "01100"},
        // a tail that is not a number
        {{{"01A", "*"}}, "", "*", "01", "fl", ""},
        {{{"01A", "01"}}, "", "01", "01", "fl", ""},
        // the candidate is taken in another scope
        {{{"0101", "01"}, {"0102", "02"}}, "", "01", "01", "fl", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "parent " << c.parent << " kind " << c.kind << " code " << c.code
                                        << " rows " << c.rows.size());
        categories(c.rows);
        EXPECT_EQ(BLL_1::NextTableCode(c.code, c.parent, c.firstSuffix, "BM_YPLB", c.kind), QString(c.expected));
    }
}

TEST_P(CodeRulesTest, NextCodeScopes)
{
    // By number: LX is an integer column.
    db().exec("delete from BM_DWLB");
    db().exec("insert into BM_DWLB (BM,MC,LX) values ('01','供货商',1)");
    db().exec("insert into BM_DWLB (BM,MC,LX) values ('05','客户',2)");
    EXPECT_EQ(BLL_1::NextTableCode("", "1", "01", "BM_DWLB", "lx"), "02");
    EXPECT_EQ(BLL_1::NextTableCode("", "2", "01", "BM_DWLB", "lx"), "06");
    EXPECT_EQ(BLL_1::NextTableCode("", "3", "01", "BM_DWLB", "lx"), "301");

    // By leading code: the department's warehouses; "_" in the parent is no wildcard.
    db().exec("delete from BM_CK");
    db().exec("insert into BM_CK (BM,MC,BMBM) values ('0101','一库','01')");
    db().exec("insert into BM_CK (BM,MC,BMBM) values ('0105','二库','0102')");
    db().exec("insert into BM_CK (BM,MC,BMBM) values ('0901','三库','09')");
    EXPECT_EQ(BLL_1::NextTableCode("", "01", "01", "BM_CK", "bmbm"), "0106");
    EXPECT_EQ(BLL_1::NextTableCode("", "0_", "01", "BM_CK", "bmbm"), "0_01");

    // A table name is an identifier.
    EXPECT_THROW(BLL_1::NextTableCode("", "*", "01", "BM_CK;drop table BM_CK", ""), Db::InvalidIdentifier);
}

TEST_P(CodeRulesTest, CodeInUse)
{
    ScriptedPrompter &p = env->prompter();
    db().exec("insert into BM_YP (BM,MC,JXBM) values ('0001','感冒灵颗粒','01')");
    EXPECT_FALSE(BLL_1::CheckCodeInUse("JXBM", "02", "剂型"));
    EXPECT_TRUE(p.empty());

    EXPECT_TRUE(BLL_1::CheckCodeInUse("JXBM", "01", "剂型"));
    ASSERT_EQ(p.records().size(), 1u);
    EXPECT_EQ(p.last(), "该[剂型]在[药品资料]中已使用，不能删除！");
    EXPECT_EQ(p.lastRecord()->caption, "提示：");
    EXPECT_EQ(p.lastRecord()->kind, PromptKind::Warn);
    p.clear();

    // Only the first table found is reported.
    db().exec("insert into BM_CK (BM,MC,BMBM) values ('01','一库','0103')");
    db().exec("insert into BM_YG (BM,MC,BMBM) values ('0001','张三','0103')");
    EXPECT_TRUE(BLL_1::CheckCodeInUse("BMBM", "0103", "部门"));
    EXPECT_EQ(p.texts(), QStringList({"该[部门]在[仓库资料]中已使用，不能删除！"}));
    p.clear();

    // A catalogue row of a table the account set does not have is no error, and a quote in the
    // value stays a value.
    db().exec("insert into GG_TB_MX (TableName,XH,MC,LX,KD,XSW,AllowNull) values ('XX_GONE',1,'JXBM','varchar',10,0,'T')");
    EXPECT_FALSE(BLL_1::CheckCodeInUse("JXBM", "01' or '1'='1", "剂型"));
    EXPECT_TRUE(BLL_1::CheckCodeInUse("JXBM", "01", "剂型"));
    EXPECT_THROW(BLL_1::CheckCodeInUse("JXBM=JXBM or 1", "01", "剂型"), Db::InvalidIdentifier);
}

TEST_P(CodeRulesTest, TopMemberLevel)
{
    db().exec("delete from BM_HYJB");
    QString code = "keep", price = "keep", sb = "keep", sj = "keep", discount = "keep";
    BLL_1::TopMemberLevel(code, price, sb, sj, discount);
    EXPECT_EQ(price, "零售价");
    EXPECT_EQ(discount, "100");
    EXPECT_EQ(code, "keep");
    EXPECT_EQ(sb, "keep");
    EXPECT_EQ(sj, "keep");

    const char *insert = "insert into BM_HYJB (BM,MC,JG,ZK,SB_FLAG,SJ_FLAG) values (?,?,?,?,?,?)";
    db().exec(insert, {"01", "金卡", "会员价", 95, "T", "T"});
    db().exec(insert, {"03", "普通", "P2", 98.5, "F", "T"});
    db().exec(insert, {"02", "银卡", "P1", 98.5, "T", "F"});
    db().exec(insert, {"00", "未定", "P3", QVariant(), "F", "F"});
    BLL_1::TopMemberLevel(code, price, sb, sj, discount);
    EXPECT_EQ(code, "02");
    EXPECT_EQ(price, "P1");
    EXPECT_EQ(sb, "T");
    EXPECT_EQ(sj, "F");
    EXPECT_EQ(discount, "98.5");
}

VM_INSTANTIATE_DB_TEST(CodeRulesTest);

// The rules of the partner and code pick-lists: partner kinds by right, the partner list's
// condition, code-table field sizes, employee limiting, the auxiliary item and the rights filter
// of the several-partners list.
#include "MasterDataTestBase.h"

#include "CodePickListRules.h"
#include "MatchLists.h"
#include "RowSetModel.h"

using namespace CodePickLists;

// Runs the pick-list rules against a database and in-memory row sets and compares the resulting
// codes, sizes and defaults with fixed expectations. The rules take the operator, rights and
// settings from the session state in env->dm(), so a test has to set that state before it calls
// the rule. Conditions are executed as real SQL through partnerCodes, while the loaded-row filters
// are asked row by row without a query. Expected lists are exact, so the inserted rows are chosen
// to include near misses that a looser rule would let through.
class CodePickListsTest : public MasterDataTest {
protected:
    // Rights and departments are comma-separated lists of quoted codes. The login name must differ
    // from "admin", which sees every kind whatever its rights. Code and Department are the values
    // NewPartnerDefaultsByKind later expects in a new partner's LLR and LLBM.
    void asOperator(const QString &rights, const QString &departments = "'01'")
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = "0007";
        s.Department = "0101";
        s.QX_QT = rights;
        s.QX_BM = departments;
    }
    // Writes an enabled partner unless qy says otherwise; "F" makes the disabled row that a
    // partner list has to leave out.
    void addPartner(const QString &bm, int dwlx, const QString &lb, const QString &llbm, const QString &mc,
                    const QString &qy = "T")
    {
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,LLBM,QY_FLAG) values(?,?,?,?,?,?)", {bm, mc, dwlx, lb, llbm, qy});
    }
    // Executes the condition instead of comparing its text, so wrong SQL or a wrong number of
    // parameters fails too. The values go in bound through c.params, and the order by makes the
    // list comparable.
    QStringList partnerCodes(const SqlCondition &c)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select BM from BM_WLDW where " + c.text + " order by BM", c.params))
            out << r.text("BM");
        return out;
    }
};

// For each row of the table the rights are set first, because PartnerKindsOfOperator takes no
// argument and reads the session. Its result is then handed to InitialPartnerKind to find the kind
// the list opens on.
TEST_P(CodePickListsTest, PartnerKindsFollowTheRightsAndFallBack)
{
    struct Case {
        const char *rights;
        const char *kind;
        bool suppliers, members;
        int initial;
    };
    // The last column shows the fallback order. With 'HY_SEE' alone, "GHS" cannot open on 1 and
    // goes to 3, passing over 2 although 2 is enabled. With 'SEE_GHS' alone, "KH" cannot open on 3
    // and goes to 4, not to the permitted 1.
    const Case cases[] = {
        {"'SEE_GHS','HY_SEE'", "GHS", true, true, 1},
        {"'HY_SEE'", "GHS", false, true, 3},
        {"", "GHS", false, false, 4},
        {"'SEE_GHS','HY_SEE'", "KH", true, true, 3},
        {"'SEE_GHS'", "KH", true, false, 4},
        // Any other kind opens where GHS would, never on a kind the operator may not see.
        {"'HY_SEE'", "", false, true, 3},
        {"'SEE_GHS'", "XX", true, false, 1},
    };
    for (const Case &c : cases) {
        // Names the rights and kind of the failing row, since all rows share the same assertions.
        SCOPED_TRACE(std::string(c.rights) + " / " + c.kind);
        asOperator(c.rights);
        const PartnerKinds k = PartnerKindsOfOperator();
        EXPECT_EQ(k.isEnabled(1), c.suppliers);
        // Kinds 2 and 3 hang on one right, so both are compared with the same column; kind 4 needs
        // no right.
        EXPECT_EQ(k.isEnabled(2), c.members);
        EXPECT_EQ(k.isEnabled(3), c.members);
        EXPECT_TRUE(k.isEnabled(4));
        EXPECT_EQ(InitialPartnerKind(c.kind, k), c.initial);
    }
    // The administrator sees every kind.
    env->dm().SessionOperator.LoginName = "admin";
    EXPECT_EQ(InitialPartnerKind("GHS", PartnerKindsOfOperator()), 1);
}

TEST_P(CodePickListsTest, PartnerListConditionByKindCategoryDepartmentAndFilter)
{
    // Suppliers lie in departments 0201 and 0101 and customers in 0101, 0201 and 01, while the
    // operator has '01'. Each condition therefore picks a different subset. 4010003 differs from
    // 4010001 by name and its "F" flag, and 4010004 has a longer category and an underscore in its
    // name.
    addPartner("1010001", 1, "101", "0201", "华北医药");
    addPartner("1020001", 1, "102", "0101", "华南医药");
    addPartner("4010001", 4, "401", "0101", "张三");
    addPartner("4010002", 4, "401", "0201", "李四");
    addPartner("4010003", 4, "401", "0101", "王五", "F");
    addPartner("4010004", 4, "4011", "01", "a_b");

    asOperator("'HY_SEE','SEE_GHS'");
    // Suppliers: all departments, whatever the operator's own.
    EXPECT_EQ(partnerCodes(PartnerListCondition(1, "%", "%", "全部", "")), QStringList({"1010001", "1020001"}));
    // The category separates the two suppliers: 1020001 has category 102 and drops out.
    EXPECT_EQ(partnerCodes(PartnerListCondition(1, "101", "%", "全部", "")), QStringList({"1010001"}));
    // Customers without SEE_ALL_HY: only the operator's departments; disabled rows never.
    EXPECT_EQ(partnerCodes(PartnerListCondition(4, "%", "%", "全部", "")), QStringList({"4010004"}));
    // SEE_ALL_HY lifts the department limit. Before, the operator's '01' was compared as a whole
    // code, so 0101 did not match and 4010004 stood alone. Now all customers come except the
    // disabled 4010003.
    asOperator("'HY_SEE','SEE_ALL_HY'");
    EXPECT_EQ(partnerCodes(PartnerListCondition(4, "%", "%", "全部", "")),
              QStringList({"4010001", "4010002", "4010004"}));
    // A chosen department is a prefix; the category too ("401" takes "4011").
    EXPECT_EQ(partnerCodes(PartnerListCondition(4, "401", "01", "全部", "")), QStringList({"4010001", "4010004"}));
    // The filter text is a literal: "_" is no wildcard.
    EXPECT_EQ(partnerCodes(PartnerListCondition(4, "%", "%", "名称", "_")), QStringList({"4010004"}));
    // The quote stays part of the searched name. No partner has such a name, so the list is empty;
    // if the text reached the SQL unbound, the condition would be true for many rows or fail to
    // parse.
    EXPECT_EQ(partnerCodes(PartnerListCondition(4, "%", "%", "名称", "' or 1=1 --")), QStringList());
    EXPECT_EQ(partnerCodes(PartnerListCondition(1, "%", "%", "全部", "华南")), QStringList({"1020001"}));
}

// InitNewPartner fills a row that is already appended to a row set. The set is built by hand here,
// so the defaults are checked without saving a partner.
TEST_P(CodePickListsTest, NewPartnerDefaultsByKind)
{
    asOperator("'HY_SEE'");
    // Exactly these levels, whatever the installation brings.
    db().exec("delete from BM_HYJB");
    // The two rates differ so that the choice is unambiguous: 95 beats 90, and a new member gets
    // level 02.
    db().exec("insert into BM_HYJB(BM,MC,ZK) values('01','金卡',90)");
    db().exec("insert into BM_HYJB(BM,MC,ZK) values('02','银卡',95)");
    RowSetModel rows;
    // The row set knows just the fields added here, so a default for a further column needs its
    // name in this list before it can be checked.
    for (const char *f : {"BM", "LB", "DH", "SJ", "LLBM", "DWLX", "XYTS", "DJRQ", "QY_FLAG", "LLR", "HYJB", "SYJG",
                          "SYZK", "SB_FLAG", "SJ_FLAG"})
        { DataField d; d.name = f; rows.addField(d); }
    rows.open();
    const int customer = rows.appendRow();
    // Kind, code and category are passed in; the recorder 0007 and department 0101 checked below
    // come from the session operator.
    InitNewPartner(rows, customer, 4, "4010005", "401");
    EXPECT_EQ(rows.value(customer, "XYTS").toInt(), 360);
    EXPECT_EQ(rows.value(customer, "SYZK").toString(), "100");
    EXPECT_EQ(rows.value(customer, "SYJG").toString(), "零售价");
    EXPECT_EQ(rows.value(customer, "LLR").toString(), "0007");
    EXPECT_EQ(rows.value(customer, "LLBM").toString(), "0101");
    // The expected date is a constant, so the default has to come from a clock the test
    // environment fixes, not from the day the test runs.
    EXPECT_EQ(rows.value(customer, "DJRQ").toDate(), QDate(2024, 6, 10));
    EXPECT_EQ(rows.value(customer, "SB_FLAG").toString(), "F");

    const int member = rows.appendRow();
    // Uses a second row of the same set, so the row index decides which one is filled.
    InitNewPartner(rows, member, 3, "3010001", "301");
    EXPECT_EQ(rows.value(member, "HYJB").toString(), "02"); // the level with the highest discount rate
    EXPECT_EQ(rows.value(member, "DWLX").toInt(), 3);
}

TEST_P(CodePickListsTest, CodeTableFieldSizesComeFromTheCatalogue)
{
    const QHash<QString, int> sizes = CodeTableFieldSizes("BM_JX");
    // The expected widths are read from the catalogue rather than written here, so the test holds
    // for whatever widths the installation brings.
    const int bm = db().scalar("select KD from GG_TB_MX where TableName='BM_JX' and MC='BM'").toInt();
    const int mc = db().scalar("select KD from GG_TB_MX where TableName='BM_JX' and MC='MC'").toInt();
    // Guards against an empty comparison: a missing catalogue width reads as 0, and sizes.value
    // also gives 0 for an absent key, so the next check would pass with nothing found.
    ASSERT_GT(bm, 0);
    EXPECT_EQ(sizes.value("BM"), bm);
    EXPECT_EQ(sizes.value("MC"), mc);
    // A changed catalogue row is what the list takes.
    db().exec("update GG_TB_MX set KD=44 where TableName='BM_JX' and MC='MC'");
    // The function is called anew after the update; a result kept from the first call would still
    // show the old width.
    EXPECT_EQ(CodeTableFieldSizes("BM_JX").value("MC"), 44);
    // An unknown table gives an empty hash, not an error, whereas a name that is no identifier is
    // refused with an exception.
    EXPECT_TRUE(CodeTableFieldSizes("NO_SUCH").isEmpty());
    EXPECT_THROW(CodeTableFieldSizes("BM_JX;drop table BM_JX"), Db::InvalidIdentifier);
}

TEST_P(CodePickListsTest, EmployeeLimitingByDepartmentPrefix)
{
    // The departments probe the prefix 02: 0201 and 02 itself match, 0101 does not, 0202 matches
    // but its employee is disabled, and 1020 contains 02 without starting with it.
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('001','甲','0201','T')");
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('002','乙','0101','T')");
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('003','丙','02','T')");
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('004','丁','0202','F')");
    db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG) values('005','戊','1020','T')");
    auto codes = [&](const QString &prefix) {
        QStringList out;
        for (const Db::Row &r : EmployeeRows(prefix))
            out << r.text("BM");
        return out;
    };
    // With the limit off the prefix is ignored, so 002 and 005 appear as well. The disabled 004
    // stays out in both modes.
    env->dm().GlobalSettings.Limit_YG = false;
    EXPECT_EQ(codes("02"), QStringList({"001", "002", "003", "005"}));
    env->dm().GlobalSettings.Limit_YG = true;
    // With the limit on, 005 drops out because its 1020 has the 02 in the middle.
    EXPECT_EQ(codes("02"), QStringList({"001", "003"}));
    EXPECT_EQ(codes("0101"), QStringList({"002"}));
    EXPECT_EQ(codes("0_"), QStringList()); // a literal prefix, not a pattern
}

TEST_P(CodePickListsTest, LoadedRowFilters)
{
    RowSetModel rows;
    // Selecting constants gives the row set known contents without touching a table.
    rows.load(db().select("select '101' as BM, '感冒灵' as MC, 'GML' as JP union all "
                          "select '210', '维生素C1', 'WSSC' union all select '310', 'A1', 'X'"));
    // Collects the codes of the rows the filter accepts. The rows stay loaded, so every case
    // starts from the same three.
    auto passing = [&](const LoadedRowFilter &f) {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            if (f.accepts(rows, r))
                out << rows.value(r, "BM").toString();
        return out;
    };
    struct Case {
        const char *caption;
        const char *text;
        QStringList expected;
    };
    // The text "1" tells the columns apart: 210 and 310 contain it in the code but do not start
    // with it, so they pass by their names 维生素C1 and A1. "全部" joins both results, and an empty
    // text lets every row through.
    const Case cases[] = {
        {"编码", "1", {"101"}},                 // the code as a prefix
        {"名称", "1", {"210", "310"}},          // the name as contained text
        {"全部", "1", {"101", "210", "310"}},
        {"简拼", "gm", {"101"}},                // without regard to case
        {"全部", "", {"101", "210", "310"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.text);
        EXPECT_EQ(passing(CodeTableFilter(c.caption, c.text)), c.expected);
    }
    // 210 and 310 contain "10" as well, so a single hit shows that the code is compared from its
    // start.
    EXPECT_EQ(passing(DiseaseFilter("10")), QStringList({"101"}));
    // The captions are compared in order, and they are the same words CodeTableFilter is given
    // above to choose its column.
    EXPECT_EQ(CodeTableFilterItems(), QStringList({"全部", "编码", "名称", "简拼"}));
    EXPECT_EQ(ManufacturerFilterItems(), QStringList({"全部", "编码", "名称", "地址", "电话", "简拼"}));
    EXPECT_EQ(EmployeeFilterItems(), QStringList({"全部", "编码", "名称", "登录名称"}));
}

TEST_P(CodePickListsTest, AuxiliaryItemLookup)
{
    db().exec("insert into BM_YG(BM,MC,QY_FLAG) values('001','甲','T')");
    QString name;
    // The name comes back through the last argument; the return value tells whether the item was
    // found.
    EXPECT_TRUE(LookupAuxItem("YG", "001", name));
    EXPECT_EQ(name, "甲");
    // Cleared so that the isEmpty check below can show that neither an unknown code nor an unknown
    // kind writes to the name.
    name.clear();
    EXPECT_FALSE(LookupAuxItem("YG", "999", name));
    EXPECT_FALSE(LookupAuxItem("XX", "001", name));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(AuxKind("DW").name, "往来单位");
    EXPECT_EQ(AuxKind("BM").table, "BM_BM");
}

TEST_P(CodePickListsTest, SeveralPartnersHideKindsWithoutTheRight)
{
    // One partner of each kind, its code equal to its kind, so the remaining codes read as the
    // kinds left.
    addPartner("1", 1, "101", "01", "供");
    addPartner("2", 2, "201", "01", "经");
    addPartner("3", 3, "301", "01", "会");
    addPartner("4", 4, "401", "01", "客");
    // Loads all partners and lets PreparePartnerMatches take rows out of the set in place, by the
    // rights set just before.
    auto remaining = [&](const QString &rights) {
        asOperator(rights);
        RowSetModel rows;
        rows.load(db().select("select * from BM_WLDW order by BM"));
        MasterData::PreparePartnerMatches(rows);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, "BM").toString();
        return out;
    };
    EXPECT_EQ(remaining("'HY_SEE','SEE_GHS'"), QStringList({"1", "2", "3", "4"}));
    // Without HY_SEE just kind 3 goes. Kind 2 stays here, unlike in PartnerKindsOfOperator, where
    // the same right governs both.
    EXPECT_EQ(remaining("'SEE_GHS'"), QStringList({"1", "2", "4"}));
    EXPECT_EQ(remaining(""), QStringList({"2", "4"}));
    // The table keeps every row.
    EXPECT_EQ(db().scalar("select count(*) from BM_WLDW").toInt(), 4);
    RowSetModel one;
    // The operator still has no rights from the last call above, yet a partner of kind 3 opens
    // when asked for by its code.
    MasterData::ReopenPartner(one, "3");
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(one.value(0, "MC").toString(), "会");
}

// TEST_P only defines the tests; they get their database parameter and run through this
// instantiation.
VM_INSTANTIATE_DB_TEST(CodePickListsTest);

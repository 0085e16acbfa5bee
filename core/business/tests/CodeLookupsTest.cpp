// The code look-ups and the look-up lists with their "全部" row.
#include "TestEnv.h"

#include "CodeLookups.h"
#include "DataModule.h"

using namespace DMForm;
using vmtest::DbTest;

namespace {

// Collects one field over all rows from top to bottom, so that a single comparison covers the
// number of rows, their order and their content.
QStringList column(const RowSetModel &m, const QString &field)
{
    QStringList values;
    for (int i = 0; i < m.rowCount(); ++i)
        values << m.value(i, field).toString();
    return values;
}

// Fixture that fills the code tables by plain SQL. The look-ups take no connection argument, so
// rows put in through env->db() are found because both sides work on the data module's database.
class CodeLookupsTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    // The post column holds several posts as one comma-separated text, and a post may stand in
    // quotes. With inUse "F" the row is one that the lists must leave out.
    void employee(const QString &bm, const QString &mc, const QString &dept, const QString &post,
                  const QString &inUse = "T")
    {
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values(?,?,?,?,?)", {bm, mc, dept, post, inUse});
    }
    // The level cc is what the lists turn into indentation. FL is '01' for every row added here,
    // even for a code such as 010101, so no test may rely on it as the true parent.
    void department(const QString &bm, const QString &mc, int cc, const QString &lx = "门店", const QString &inUse = "T")
    {
        db().exec("insert into BM_BM(BM,MC,CC,LX,FL,QY_FLAG) values(?,?,?,?,'01',?)", {bm, mc, cc, lx, inUse});
    }
};

} // namespace

TEST_P(CodeLookupsTest, SingleValues)
{
    department("0101", "一店", 1);
    EXPECT_EQ(LookupName("BM_BM", QVariant()), "") << "a null code";
    EXPECT_EQ(LookupName("BM_BM", "0101"), "一店");
    EXPECT_EQ(LookupName("BM_BM", "9999"), "");
    EXPECT_EQ(LookupName("NO_SUCH_TABLE", "0101"), "") << "errors give an empty name";
    // A table name cannot be bound as a parameter, so it is checked as an identifier and refused
    // with an exception. The well-formed but unknown name above gets as far as the database, and
    // its error ends as an empty name.
    EXPECT_THROW(LookupName("BM_BM where 1=1 --", "0101"), Db::InvalidIdentifier);

    EXPECT_EQ(LookupValue("BM_BM", "LX", "BM", "0101"), "门店");
    // The quote belongs to the value. Pasted into the SQL text, the "or" part would be true for
    // every row and a kind would come back.
    EXPECT_EQ(LookupValue("BM_BM", "LX", "BM", "x' or '1'='1"), "");
    EXPECT_TRUE(RowExists("BM_BM", "MC", "一店"));
    EXPECT_FALSE(RowExists("BM_BM", "MC", "二店"));
    EXPECT_THROW(RowExists("BM_BM", "MC;drop", "x"), Db::InvalidIdentifier);
    EXPECT_TRUE(env->prompter().empty());
}

TEST_P(CodeLookupsTest, CodeExistsWarnsOnlyForAnExistingCode)
{
    department("0101", "一店", 1);
    EXPECT_FALSE(CodeExists("BM_BM", "0102"));
    EXPECT_TRUE(env->prompter().empty());
    EXPECT_TRUE(CodeExists("BM_BM", "0101"));
    // The check must end the test on a null record, because the lines below dereference it.
    ASSERT_NE(env->prompter().lastRecord(), nullptr);
    EXPECT_EQ(env->prompter().last(), "该编码已存在!");
    EXPECT_EQ(env->prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(env->prompter().lastRecord()->kind, PromptKind::Warn);
}

TEST_P(CodeLookupsTest, FindAccountCodeByTheEndOfTheName)
{
    // The account rows are already there and get nothing but a code here; 组装费用 is left without one
    // for the last but one check.
    db().exec("update GG_KM set KMBM='5502' where KMMC='管理费用'");
    db().exec("update GG_KM set KMBM='5501' where KMMC='营业费用'");
    EXPECT_EQ(FindAccountCode("管理费用"), "5502");
    EXPECT_EQ(FindAccountCode("业费用"), "5501");
    // All three names end in 费用. The search settles on the row with the lowest ID and does not go
    // on to one that has a code.
    EXPECT_EQ(FindAccountCode("费用"), "") << "the first by ID (组装费用) has no code yet";
    EXPECT_EQ(FindAccountCode("%"), "") << "the text is matched literally";
}

TEST_P(CodeLookupsTest, DistinctValuesLeaveOutEmptyOnes)
{
    department("0101", "一店", 1, "门店");
    department("0102", "二店", 1, "");
    department("0103", "三店", 1, "门店");
    // Department 01 exists without being added by the test. Its null and the empty text of 0102
    // are the two forms of "empty" that must both disappear.
    db().exec("update BM_BM set LX=null where BM='01'");
    // The text carries field, table and order in one piece; 门店 stands in two rows and comes back
    // once.
    EXPECT_EQ(DistinctValues("LX from BM_BM order by LX"), QStringList{"门店"});
    EXPECT_EQ(DistinctValues("BM from BM_BM where BM like ? order by BM desc", {"010%"}),
              (QStringList{"0103", "0102", "0101"}));
}

TEST_P(CodeLookupsTest, TheAllCodeMatchesEveryCodeAndOtherCodesArePrefixes)
{
    // 01_1 is there to tell a literal "_" from a wildcard: as a wildcard, the prefix "01_" would
    // also take in 0101, 010101 and 0102.
    for (const char *bm : {"0101", "010101", "0102", "01_1"})
        department(bm, bm, 1);
    auto matching = [&](const QString &code) {
        // The text holds the placeholder and params its value, so the two must be used together.
        // "where" opens the condition of a query that has none yet; the default joins with "and".
        const SqlCondition c = CodeLikeCondition("BM", code, "where");
        QStringList codes;
        db().forEach("select BM from BM_BM" + c.text + " order by BM", c.params,
                     [&](const Db::Row &row) { codes << row.text("BM"); });
        return codes;
    };
    EXPECT_EQ(matching("%"), (QStringList{"01", "0101", "010101", "0102", "01_1"}));
    EXPECT_EQ(matching("0101"), (QStringList{"0101", "010101"}));
    EXPECT_EQ(matching("01_"), QStringList{"01_1"}) << "\"_\" is no wildcard";
    EXPECT_TRUE(CodeLikeCondition("Z.BMBM", "01").text.startsWith(" and Z.BMBM "));
    EXPECT_EQ(CodeLikeCondition("Z.BMBM", "01").params, Db::Params{"01%"});
    EXPECT_EQ(CodeLikeCondition("Z.BMBM", "%").params, Db::Params{"%"});
    // Field name and joining word become part of the SQL text, so both are checked, each with its
    // own exception; the code itself is bound.
    EXPECT_THROW(CodeLikeCondition("BMBM or 1=1", "01"), Db::InvalidIdentifier);
    EXPECT_THROW(CodeLikeCondition("BMBM", "01", "or"), std::invalid_argument);
}

TEST_P(CodeLookupsTest, WarehousesOfADepartmentWithoutWarehousesOfferTheDefaultOne)
{
    RowSetModel q;
    // No warehouse of 0101 is stored yet. The row offered is made up for the list, with the
    // department's code followed by 01: 0101 gives 010101.
    OpenWarehouses(q, "0101");
    EXPECT_EQ(column(q, "BM"), QStringList{"010101"});
    EXPECT_EQ(column(q, "MC"), QStringList{"默认仓库"});
    OpenWarehouses(q, "0101", "ALL");
    EXPECT_EQ(column(q, "BM"), (QStringList{"%", "010101"}));
    EXPECT_EQ(column(q, "MC"), (QStringList{"全部", "默认仓库"}));
    // The list opens on its first row, so 全部 is the preselected choice.
    EXPECT_EQ(q.currentRow(), 0);
    EXPECT_EQ(q.field("MC")->displayWidth, 30);

    // Stored out of order, so the sorting must come from the look-up. 010103 is out of use and
    // 010201 belongs to another department; the stored 010101 now appears under its own name in
    // place of the default one.
    db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('010102','二库','0101','T'),('010101','一库','0101','T'),"
              "('010103','停用库','0101','F'),('010201','他店库','0102','T')");
    OpenWarehouses(q, "0101", "ALL");
    EXPECT_EQ(column(q, "BM"), (QStringList{"%", "010101", "010102"}));
    EXPECT_EQ(column(q, "MC"), (QStringList{"全部", "一库", "二库"}));
}

TEST_P(CodeLookupsTest, EmployeesByDepartmentAndPost)
{
    employee("003", "王五", "0102", "验收员");
    employee("001", "张三", "0101", "质管员,验收员");
    employee("002", "李四", "0101", "营业员");
    employee("004", "赵六", "0101_", "\"质管 员\"");
    employee("005", "停用", "0101", "验收员", "F");
    // A reference to the live settings: the flags changed below take effect with the next
    // OpenEmployees call.
    TGlobalSettings &s = env->dm().GlobalSettings;
    RowSetModel q;

    s.Limit_YG = s.Limit_GW = false;
    OpenEmployees(q, "0101", "验收员");
    // The order goes by department before code: 0101, 0101_, 0102. That is why 004 stands ahead of
    // 003.
    EXPECT_EQ(column(q, "BM"), (QStringList{"001", "002", "004", "003"})) << "no limiting: every employee in use";

    s.Limit_YG = true;
    OpenEmployees(q, "0101", "验收员");
    // The department is a prefix, so 0101 also brings in 004 of 0101_. The post 验收员 still has no
    // effect, or 002 would be gone.
    EXPECT_EQ(column(q, "BM"), (QStringList{"001", "002", "004"}));
    for (const QString &all : {QString(), QString("%")}) {
        OpenEmployees(q, all, "");
        EXPECT_EQ(q.rowCount(), 4) << "no department condition for " << all.toStdString();
    }

    s.Limit_GW = true;
    OpenEmployees(q, "%", "验收员");
    // 001 holds 质管员 and 验收员; one matching post in its list is enough.
    EXPECT_EQ(column(q, "BM"), (QStringList{"001", "003"}));
    // Several posts may be asked for at once, with a blank after the comma: 002 matches by 营业员 and
    // 001 by 质管员.
    OpenEmployees(q, "%", "营业员, 质管员");
    EXPECT_EQ(column(q, "BM"), (QStringList{"001", "002"}));
    OpenEmployees(q, "%", "\"质管 员\"");
    EXPECT_EQ(column(q, "BM"), (QStringList{"004"})) << "quotes group a post with a blank";
    OpenEmployees(q, "%", "%");
    EXPECT_EQ(q.rowCount(), 0) << "a post is matched literally";

    // An empty post sets no post condition although the limit is on, so 003 is found by its
    // department alone.
    OpenEmployees(q, "0102", "", "ALL");
    EXPECT_EQ(column(q, "BM"), (QStringList{"%", "003"}));
    EXPECT_EQ(column(q, "MC"), (QStringList{"全部", "王五"}));
    OpenEmployees(q, "0199", "", "ALL");
    EXPECT_EQ(column(q, "MC"), QStringList{"全部"}) << "an empty list still gets its all row";
}

TEST_P(CodeLookupsTest, DepartmentsIndentedWithoutClinicsAndWithTheAllRow)
{
    department("0101", "一店", 1);
    // The kind 科室 marks the clinic that the second argument of OpenDepartments leaves out when it
    // is true.
    department("010101", "门诊", 2, "科室");
    department("0102", "二店", 1);
    department("0103", "停业店", 1, "门店", "F");
    // Opening the list also writes to the session: an empty default department is filled in. It
    // has to be emptied first for that to show.
    env->dm().SessionOperator.Department.clear();
    RowSetModel d;
    OpenDepartments(d, false, false);
    EXPECT_EQ(column(d, "BM"), (QStringList{"01", "0101", "010101", "0102"}));
    // Four blanks per level: 一店 with CC 1 gets four, 门诊 with CC 2 gets eight. MZ keeps the plain
    // name for use outside the tree.
    EXPECT_EQ(column(d, "MC"), (QStringList{"总部", "    一店", "        门诊", "    二店"}));
    EXPECT_EQ(column(d, "MZ"), (QStringList{"总部", "一店", "门诊", "二店"}));
    EXPECT_EQ(env->dm().SessionOperator.Department, "01") << "the default department was empty";
    EXPECT_EQ(d.field("MC")->displayWidth, 30);

    env->dm().SessionOperator.Department = "0102";
    OpenDepartments(d, true, false, "ALL");
    EXPECT_EQ(column(d, "BM"), (QStringList{"%", "01", "0101", "0102"}));
    EXPECT_EQ(d.value(0, "MC").toString(), "全部");
    EXPECT_EQ(d.value(0, "MZ").toString(), "全部");
    EXPECT_EQ(d.currentRow(), 0);
    EXPECT_EQ(env->dm().SessionOperator.Department, "0102") << "a default department stays";
}

TEST_P(CodeLookupsTest, OwnDepartmentsOnly)
{
    department("0101", "一店", 1);
    department("0102", "二店", 1);
    TSessionOperator &s = env->dm().SessionOperator;
    s.Code = "001";
    s.LoginName = "zs";
    // The permitted codes are kept as a list in SQL quotes. The parent 01 is not in it and is not
    // added to complete the tree.
    s.QX_BM = "'0102'";
    RowSetModel d;
    OpenDepartments(d, false, true);
    EXPECT_EQ(column(d, "BM"), QStringList{"0102"});
}

TEST_P(CodeLookupsTest, CarriersMemberLevelsAndTrees)
{
    db().exec("insert into GSP_CYDW(DWMC,DH) values('顺达物流','0571-1'),('快运','0571-2')");
    RowSetModel q;
    OpenCarriers(q, "ALL");
    ASSERT_EQ(q.rowCount(), 3);
    EXPECT_EQ(q.value(0, "BM").toString(), "%");
    EXPECT_EQ(q.value(0, "MC").toString(), "全部");
    // The insert leaves the ID to the database, so the code is compared with the row's own ID and
    // not with a fixed number.
    const QString firstId = q.value(1, "ID").toString();
    EXPECT_EQ(q.value(1, "BM").toString(), firstId) << "the code is the ID, not the telephone";
    EXPECT_EQ(q.value(1, "MC").toString(), "顺达物流");
    EXPECT_EQ(q.field("BM")->displayWidth, 10);

    // Exactly these levels, whatever the installation brings.
    db().exec("delete from BM_HYJB");
    db().exec("insert into BM_HYJB(BM,MC) values('02','金卡'),('01','普通')");
    OpenMemberLevels(q, "ALL");
    EXPECT_EQ(column(q, "MC"), (QStringList{"全部", "普通", "金卡"}));
    OpenMemberLevels(q);
    EXPECT_EQ(column(q, "BM"), (QStringList{"01", "02"}));

    department("33", "浙江", 1);
    department("3301", "杭州", 2);
    RowSetModel tree;
    IndentTree(tree, "select BM,MC,CC from BM_BM where BM like ? order by BM", {"33%"}, "ALL");
    EXPECT_EQ(column(tree, "MC"), (QStringList{"全部", "    浙江", "        杭州"}));
}

TEST_P(CodeLookupsTest, AccountTreeMergesTheAuditedOpeningBalancesOfTheYear)
{
    db().exec("delete from BM_KM"); // this chart of its own instead of the installed one
    // Sorted by BM the rows are 1001, 100101, 1122 and 2202; the row numbers 0 to 3 below refer to
    // this order.
    db().exec("insert into BM_KM(ID,BM,MC,FL,CC,FX) values('1','1001','现金','',1,'借'),('2','1122','应收账款','',1,'借'),"
              "('3','2202','应付账款','',1,'贷'),('4','100101','零钱','1',2,'借')");
    // The amounts are selected as constant zeros so that the rows have the fields into which the
    // balances are merged.
    const QString sql = "select ID,BM,MC,FL,CC,FX,FZ_DW,FZ_BM,FZ_YG,0 as NC_JF,0 as NC_DF,0 as LJ_JF,0 as LJ_DF,"
                        "0 as NC,0 as YE from BM_KM order by BM";
    RowSetModel q;
    LoadAccountTree(q, sql, {}, "fc", "2024");
    // This tree indents by two blanks per level, unlike the four of the other lists.
    EXPECT_EQ(column(q, "MC"), (QStringList{"  现金", "    零钱", "  应收账款", "  应付账款"}))
        << "no bill that year: only the indentation";
    EXPECT_EQ(q.value(0, "NC").toDouble(), 0.0);

    // Q1 and Q4 are audited and lie on the first and last second of 2024. Q2 is not audited, and
    // Q3 ends one second before the year begins.
    db().exec("insert into QCKMD_ZB(ID,RQ,SH) values('Q1','2024-01-01 00:00:00','T'),('Q2','2024-03-01 00:00:00','F'),"
              "('Q3','2023-12-31 23:59:59','T'),('Q4','2024-12-31 23:59:59','T')");
    const QString line = "insert into QCKMD_MX(ID,KMID,KMBM,KMMC,FL,FX,NC_JF,NC_DF,LJ_JF,LJ_DF,YE_JF,YE_DF,DWBM) "
                         "values(?,?,?,?,?,?,?,?,?,?,?,?,?)";
    db().exec(line, {"Q1", "2", "1122", "应收账款", "", "借", 100.1, 0, 50, 20, 130.1, 0, "C1"});
    db().exec(line, {"Q4", "2", "1122", "应收账款", "", "借", 200.2, 0, 0, 0, 200.2, 0, "C2"});
    db().exec(line, {"Q1", "3", "2202", "应付账款", "", "贷", 0, 80, 0, 0, 0, 80, "S1"});
    // Account 9 is not in the chart; its line has to produce a row of its own.
    db().exec(line, {"Q1", "9", "1901", "新科目", "", "借", 5, 0, 0, 0, 5, 0, "X"});
    // This line and the next two all aim at 1001, each with another reason to be left out, so one
    // wrongly counted would show in its balance.
    db().exec(line, {"Q1", "1", "1001", "现金", "*", "借", 999, 0, 0, 0, 999, 0, ""});
    db().exec(line, {"Q2", "1", "1001", "现金", "", "借", 7, 0, 0, 0, 7, 0, ""});
    db().exec(line, {"Q3", "1", "1001", "现金", "", "借", 8, 0, 0, 0, 8, 0, ""});

    LoadAccountTree(q, sql, {}, "", "2024");
    // Four accounts of the chart plus account 9, which goes to the end although 1901 would sort
    // before 2202.
    ASSERT_EQ(q.rowCount(), 5);
    EXPECT_EQ(q.currentRow(), 0);
    EXPECT_EQ(q.value(0, "MC").toString(), "现金");
    EXPECT_EQ(q.value(0, "NC").toDouble(), 0.0) << "lines marked * and other bills do not count";
    EXPECT_DOUBLE_EQ(q.value(2, "NC_JF").toDouble(), 300.3);
    EXPECT_DOUBLE_EQ(q.value(2, "LJ_JF").toDouble(), 50);
    EXPECT_DOUBLE_EQ(q.value(2, "LJ_DF").toDouble(), 20);
    EXPECT_DOUBLE_EQ(q.value(2, "NC").toDouble(), 300.3) << "the lines of one account add up, over the bills of the year";
    // 130.1 + 200.2 from the two bills, which agrees with 300.3 + 50 - 20.
    EXPECT_DOUBLE_EQ(q.value(2, "YE").toDouble(), 330.3);
    EXPECT_DOUBLE_EQ(q.value(3, "NC").toDouble(), 80) << "credit accounts: DF - JF";
    EXPECT_DOUBLE_EQ(q.value(3, "YE").toDouble(), 80);
    EXPECT_EQ(q.value(4, "ID").toString(), "9");
    EXPECT_EQ(q.value(4, "BM").toString(), "1901");
    EXPECT_EQ(q.value(4, "MC").toString(), "新科目");
    EXPECT_EQ(q.value(4, "FX").toString(), "借");
    // The line's DWBM arrives in FZ_DW.
    EXPECT_EQ(q.value(4, "FZ_DW").toString(), "X");
    EXPECT_DOUBLE_EQ(q.value(4, "NC").toDouble(), 5);

    LoadAccountTree(q, sql, {}, "", "20x4");
    // The rows are loaded afresh, so the row added by the call before is gone as well.
    EXPECT_EQ(q.rowCount(), 4) << "a year that is no number merges nothing";
}

VM_INSTANTIATE_DB_TEST(CodeLookupsTest);

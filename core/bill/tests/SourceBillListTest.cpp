// The source-bill picker's listing, and the referenced mark that the calling bill's save sets
// and its delete clears.
#include "TestEnv.h"
#include "TestBillKind.h"

#include "BillModel.h"
#include "DateTexts.h"
#include "SourceBillList.h"

using vmtest::DbTest;

class SourceBillListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The work date is fixed to the day of the sample bills so that the tests do not depend on
        // the current date.
        env->dm().WorkDate = QDate(2026, 3, 10);
        // ID, date, audited, department, partner, referenced
        const struct {
            // Each row differs for a reason: A3 is not audited, A5 is a day earlier, A2 has
            // another department and partner, and A4 is already referenced. "A%" carries a
            // wildcard in its number and sits in sub-department 0101. `yy` is null or "F" for a
            // free bill, and both must count as unreferenced.
            const char *id, *rq, *sh, *bm, *dw, *yy;
        } rows[] = {
            {"A1", "2026-03-10 09:00:00", "T", "01", "S1", nullptr}, {"A2", "2026-03-10 10:00:00", "T", "02", "S2", "F"},
            {"A3", "2026-03-10 11:00:00", "F", "01", "S1", nullptr}, {"A4", "2026-03-10 12:00:00", "T", "01", "S1", "T"},
            {"A5", "2026-03-09 12:00:00", "T", "01", "S1", nullptr}, {"A%", "2026-03-10 08:00:00", "T", "0101", "S1", nullptr},
        };
        for (const auto &r : rows)
            db().exec("insert into DHD_ZB(ID,RQ,SH,BMBM,DWBM,YY) values(?,?,?,?,?,?)",
                      {r.id, r.rq, r.sh, r.bm, r.dw, r.yy ? QVariant(r.yy) : QVariant()});
    }
    Db::Connection &db() { return env->db(); }
    // Keeps the order of the listing, so the expected lists also check the sorting by date: "A%"
    // at 08:00 comes before A1 at 09:00.
    QStringList ids(const SourceBillList &rules, const SqlCondition &q)
    {
        RowSetModel list;
        rules.run(list, q);
        QStringList out;
        for (int r = 0; r < list.rowCount(); ++r)
            out << list.value(r, "ID").toString();
        return out;
    }
    // A null mark reads as an empty string, which lets the tests tell a bill never referenced ("")
    // from one given back ("F").
    QString yy(const QString &id) { return db().scalar("select YY from DHD_ZB where ID=?", {id}).toString(); }
};

TEST_P(SourceBillListTest, ListsAuditedBillsOfThePeriodByTheTickedFilters)
{
    const QDate day(2026, 3, 10);
    // Starting from the four audited bills of the day, the unreferenced filter removes A4 and the
    // limit to partner S1 removes A2. Department "%" stands for no restriction.
    const struct {
        const char *department;
        bool limitPartner, unreferenced;
        QStringList expected;
    } cases[] = {
        {"%", false, false, {"A%", "A1", "A2", "A4"}},
        {"%", false, true, {"A%", "A1", "A2"}},
        {"%", true, true, {"A%", "A1"}},
        {"0101", false, false, {"A%"}}, // a department takes its sub-departments
        {"02", false, false, {"A2"}},
    };
    SourceBillList rules("", "S1", "DHD_ZB", 4);
    for (const auto &c : cases)
        EXPECT_EQ(ids(rules, rules.listing(day, day, c.department, c.limitPartner, c.unreferenced)), c.expected)
            << c.department << c.limitPartner << c.unreferenced;
    // One day more adds A5, which comes first as the oldest.
    EXPECT_EQ(ids(rules, rules.listing(day.addDays(-1), day, "%", false, false)),
              QStringList({"A5", "A%", "A1", "A2", "A4"}));
    // Without a partner the limit does nothing.
    SourceBillList noPartner("", "", "DHD_ZB", 0);
    EXPECT_EQ(ids(noPartner, noPartner.listing(day, day, "%", true, false)).size(), 4);
}

TEST_P(SourceBillListTest, ANumberPrefixListsBillsOfAnyStateAndIsMatchedLiterally)
{
    SourceBillList rules("", "S1", "DHD_ZB", 4);
    // Finds all six sample bills, including the unaudited A3, the referenced A4 and A5 of the day
    // before.
    EXPECT_EQ(ids(rules, rules.numberSearch("A")).size(), 6);
    EXPECT_EQ(ids(rules, rules.numberSearch("A3")), QStringList({"A3"}));
    // As a pattern this text would match all six numbers; the single hit shows that the percent
    // sign is escaped.
    EXPECT_EQ(ids(rules, rules.numberSearch("A%")), QStringList({"A%"}));
    EXPECT_EQ(ids(rules, rules.numberSearch("A' or '1'='1")), QStringList());
}

TEST_P(SourceBillListTest, DepartmentScopeAndTheTransfersSendingDepartment)
{
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    s.Code = "YG0012";
    // The scope is a list of quoted department codes. With "%" chosen it narrows the listing to
    // department 02, which leaves A2.
    s.QX_BM = "'02'";
    const QDate day(2026, 3, 10);
    SourceBillList rules("", "", "DHD_ZB", 0);
    EXPECT_EQ(ids(rules, rules.listing(day, day, "%", false, false)), QStringList({"A2"}));

    // Transfers keep their department in DCBMBM instead of BMBM, so the scope and the filter have
    // to use another column for this table.
    db().exec("insert into DBD_ZB(ID,RQ,SH,DCBMBM) values('T1','2026-03-10 09:00:00','T','02')");
    db().exec("insert into DBD_ZB(ID,RQ,SH,DCBMBM) values('T2','2026-03-10 09:00:00','T','01')");
    SourceBillList transfers("", "", "DBD_ZB", 0);
    EXPECT_EQ(transfers.departmentLabel(), "调出部门：");
    EXPECT_EQ(ids(transfers, transfers.listing(day, day, "%", false, false)), QStringList({"T1"}));
    EXPECT_EQ(ids(transfers, transfers.listing(day, day, "01", false, false)), QStringList({"T2"}));
}

TEST_P(SourceBillListTest, ModesAndUnknownTables)
{
    // The table must be a known bill table: BM_YG is refused although it is a plain name, and so
    // is a known name with further text behind it.
    EXPECT_THROW(SourceBillList("", "", "BM_YG", 0), std::invalid_argument);
    EXPECT_THROW(SourceBillList("", "", "DHD_ZB where 1=1", 0), std::invalid_argument);
    SourceBillList retail("", "C1", "XSD_ZB", 2);
    // A partner is given here too, yet this mode shows neither the bar nor the partner limit;
    // having a partner is not enough by itself.
    EXPECT_FALSE(retail.showsBar());
    EXPECT_FALSE(retail.showsPartnerLimit());
    SourceBillList receipt("01", "S1", "DHD_ZB", 4);
    EXPECT_TRUE(receipt.showsPartnerLimit());
    EXPECT_TRUE(receipt.unreferencedOnlyAtStart());
    EXPECT_EQ(SourceBillList::caption("采购订单"), "参考单据 - 采购订单");
    // Set and read through the class, without a picker object, so the choice is not tied to the
    // instance that made it.
    SourceBillList::rememberLimitPartner(true);
    EXPECT_TRUE(SourceBillList::limitPartnerRemembered());
}

class SourceReferenceTest : public SourceBillListTest {
protected:
    void SetUp() override
    {
        // Brings in the DHD_ZB sample bills that the reference tests pick from; it has to run
        // before the skip check below.
        SourceBillListTest::SetUp();
        if (IsSkipped())
            return;
        testbill::createTables(db());
        // The test bill has no field for a source, so the column is added here, after createTables
        // has made the table.
        db().exec("alter table TST_ZB add ID_DHD varchar(16)");
        db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values('C1','客户甲',2,0,0,0,0,0)");
        DMForm::ServerNow();
    }
    // The pair names the header field that holds the source number and the table whose YY mark
    // follows it; save and delete work from this entry.
    static BillKind kind()
    {
        BillKind k = testbill::kind();
        k.sourceReferences = {{"ID_DHD", "DHD_ZB"}};
        return k;
    }
    // Leaves the bill unsaved: picking a source by itself must not mark it.
    void start(BillModel &m, const QString &source)
    {
        ASSERT_TRUE(m.addNew());
        m.header().edit(0, "DWBM", "C1");
        m.header().edit(0, "ID_DHD", source);
    }
};

TEST_P(SourceReferenceTest, TheSaveMarksTheSourceAndTheDeleteFreesIt)
{
    {
        // Picked and abandoned: the order stays free.
        BillModel abandoned(kind());
        start(abandoned, "A1");
        abandoned.close();
    }
    EXPECT_EQ(yy("A1"), "");
    // The marks are also checked through the picker, since what counts is whether the order is
    // still offered.
    SourceBillList rules("", "S1", "DHD_ZB", 4);
    const QDate day(2026, 3, 10);
    EXPECT_TRUE(ids(rules, rules.listing(day, day, "%", false, true)).contains("A1"));

    BillModel bill(kind());
    start(bill, "A1");
    ASSERT_TRUE(bill.save(true));
    EXPECT_EQ(yy("A1"), "T");
    EXPECT_FALSE(ids(rules, rules.listing(day, day, "%", false, true)).contains("A1"));

    // A second bill made from the same order meanwhile is refused and writes nothing.
    BillModel second(kind());
    start(second, "A1");
    // Save must find the order already taken and stop before the header is written. The model
    // stays usable and is saved again at the end.
    EXPECT_FALSE(second.save(true));
    EXPECT_EQ(env->prompter().texts().last(), "保存失败！原因：参考单据[A1]已被其它单据引用！");
    EXPECT_EQ(db().scalar("select count(*) from TST_ZB where ID=?", {second.billId()}).toInt(), 0);

    // Another source: the first is given back.
    bill.header().edit(0, "ID_DHD", "A2");
    // One save moves the reference: A1 goes back to "F" and A2 becomes "T". Freeing only on delete
    // would leave A1 blocked for good.
    ASSERT_TRUE(bill.save(true));
    EXPECT_EQ(yy("A1"), "F");
    EXPECT_EQ(yy("A2"), "T");

    // Reopened from the database, the delete still knows its source.
    BillModel reopened(kind());
    // This model never saw the source being picked, so the number to free has to come from the
    // stored ID_DHD.
    ASSERT_TRUE(reopened.openNumber(bill.billId()));
    // The delete asks for confirmation, so the answer is queued before the call.
    env->prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(reopened.deleteBill());
    EXPECT_EQ(yy("A2"), "F");
    // The bill refused earlier now goes through unchanged, because A1 was freed when the first
    // bill moved to A2.
    EXPECT_TRUE(second.save(true));
    EXPECT_EQ(yy("A1"), "T");
}

VM_INSTANTIATE_DB_TEST(SourceBillListTest);
// Deriving from the other fixture does not carry over its instantiation; TEST_P cases run only for
// a suite that is instantiated itself.
VM_INSTANTIATE_DB_TEST(SourceReferenceTest);

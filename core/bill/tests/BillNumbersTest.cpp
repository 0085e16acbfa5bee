// Bill numbers, their daily serials in GG_LSH and stepping to neighbouring bills.
#include "TestEnv.h"

#include "BillNumbers.h"

#include <latch>
#include <thread>

using vmtest::DbTest;

// Proposes and commits bill numbers against a real database, then steps between the bills stored
// there. Each test starts on work date 2024-03-05 as operator YG0012 with infix 10. NextBillNumber
// only proposes a number, CommitBillNumber settles it and raises the serial in GG_LSH, and
// NeighbourBillId reads the bill tables. The tests check the returned text together with the
// GG_LSH row, because a proposal must leave the serial unchanged.
class BillNumbersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it uses env.
        if (IsSkipped())
            return;
        env->dm().WorkDate = QDate(2024, 3, 5);
        asOperator("YG0012", {}, "10");
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // With an empty id the number takes its operator part from the end of the code. QX_QT and
    // QX_BM hold quoted names, and the stepping tests depend on both: the first opens other
    // people's bills, the second limits the departments.
    void asOperator(const QString &code, const QString &id, const QString &infix)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.LoginName = "zhang";
        s.Code = code;
        s.Id = id;
        s.Name = "张三";
        s.BillNumberInfix = infix;
        s.QX_QT = "'SEE_ALL_DJ'";
        s.QX_BM = "'01'";
    }
    Db::Rows lshRows() { return db().select("select YGBM,DJLX,RQ,LSH from GG_LSH order by YGBM,DJLX"); }
    int storedSerial(const QString &kind = "XSD")
    {
        // The date is left out of the condition because an operator has one row per kind, which a
        // new day overwrites.
        return db().scalar("select LSH from GG_LSH where YGBM='YG0012' and DJLX=?", {kind}).toInt();
    }
    void addBill(const QString &table, const QString &id, const QString &zdr = "张三", const QString &bm = "01")
    {
        // Transfers keep their department in DCBMBM, and vouchers are inserted without one, so bm
        // has no effect for JZPZ_ZB.
        const QString dept = table == "DBD_ZB" ? "DCBMBM" : "BMBM";
        if (table == "JZPZ_ZB")
            db().exec("insert into JZPZ_ZB(ID,ZDR) values(?,?)", {id, zdr});
        else
            db().exec("insert into " + table + "(ID,ZDR," + dept + ") values(?,?,?)", {id, zdr, bm});
    }
};

TEST_P(BillNumbersTest, FirstNumberOfTheDay)
{
    // The parts are 240305 for the work date, 0012 from the operator code, 10 as infix and 0001 as
    // serial.
    EXPECT_EQ(DMForm::NextBillNumber("XSD"), "2403050012100001");
    const Db::Rows rows = lshRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("YGBM"), "YG0012");
    EXPECT_EQ(rows[0].text("DJLX"), "XSD");
    EXPECT_EQ(rows[0].text("RQ"), "20240305");
    // Asking creates the row with serial 0. The proposed 1 is only stored by a commit.
    EXPECT_EQ(rows[0].integer("LSH"), 0);
}

TEST_P(BillNumbersTest, OperatorPartAndInfix)
{
    // The login infix joins its arguments in order, so (1, 2) gives 12. The switch infix puts the
    // second argument plus one in front of the first, so (1, 2) gives 31 and (0, 0) gives 10. A
    // code shorter than four characters is used whole, which shortens the number.
    struct Case {
        const char *code;
        const char *id;
        QString infix;
        const char *number;
    } cases[] = {
        {"YG0012", "", DMForm::LoginBillNumberInfix(1, 0), "2403050012100001"},
        {"YG0012", "", DMForm::LoginBillNumberInfix(1, 2), "2403050012120001"},
        {"YG0012", "", DMForm::SwitchBillNumberInfix(0, 0), "2403050012100001"},
        {"YG0012", "", DMForm::SwitchBillNumberInfix(1, 2), "2403050012310001"},
        {"A01", "", "10", "240305A01100001"}, // 15 characters
        {"YG0012", "Z7", "10", "240305Z7100001"}, // the identifier as stored
        {"YG0012", "0033", "01", "2403050033010001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        asOperator(c.code, c.id, c.infix);
        // No case commits, so each still ends in 0001, even where several share operator YG0012.
        EXPECT_EQ(DMForm::NextBillNumber("XSD"), c.number);
    }
    // A two-digit second argument is not cut: 0 and 11 give 011 here, and 12 followed by 0 gives
    // 120 below.
    EXPECT_EQ(DMForm::LoginBillNumberInfix(0, 11), "011");
    EXPECT_EQ(DMForm::SwitchBillNumberInfix(0, 11), "120");
}

TEST_P(BillNumbersTest, SerialAdvancesOnlyWhenStored)
{
    const QString first = DMForm::NextBillNumber("XSD");
    EXPECT_EQ(DMForm::NextBillNumber("XSD"), first); // asking twice gives the same number
    // The commit moves LSH from 0 to 1, which is what makes the next proposal end in 0002.
    EXPECT_EQ(DMForm::CommitBillNumber("XSD", first), first);
    EXPECT_EQ(storedSerial(), 1);
    const QString second = DMForm::NextBillNumber("XSD");
    EXPECT_EQ(second, "2403050012100002");
    // Abandoned before its first save: the serial stays.
    EXPECT_EQ(DMForm::NextBillNumber("XSD"), second);
    EXPECT_EQ(storedSerial(), 1);
    // Kinds and operators count apart.
    EXPECT_EQ(DMForm::NextBillNumber("RKD"), "2403050012100001");
}

TEST_P(BillNumbersTest, NewDayReplacesTheRowOfTheOperatorAndKind)
{
    DMForm::CommitBillNumber("XSD", DMForm::NextBillNumber("XSD"));
    DMForm::CommitBillNumber("XSD", DMForm::NextBillNumber("XSD"));
    EXPECT_EQ(storedSerial(), 2);
    env->dm().WorkDate = QDate(2024, 3, 6);
    // The proposal itself resets the row when its date differs from the work date: RQ becomes
    // 20240306 and LSH falls from 2 to 0.
    EXPECT_EQ(DMForm::NextBillNumber("XSD"), "2403060012100001");
    const Db::Rows rows = lshRows();
    // Still one row: the old day is overwritten, not kept beside the new one.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("RQ"), "20240306");
    EXPECT_EQ(rows[0].integer("LSH"), 0);
}

TEST_P(BillNumbersTest, CommitStoresTheSerialOfTypedNumbers)
{
    // This creates the GG_LSH row that the commits below update.
    DMForm::NextBillNumber("XSD");
    // The cases share one row and must run in this order. The stored serial is the highest seen so
    // far: 7, then 7 for two unreadable endings and for the lower 3, then 12.
    struct Case {
        const char *number;
        int stored;
    } cases[] = {
        {"2403050012100007", 7}, // typed by hand: the next number follows it
        {"ABCD", 7},             // not a number: nothing stored
        {"24030500121000x1", 7},
        {"2403050012100003", 7}, // a free lower number is saved, the serial does not go back
        {"9912310099990012", 12}, // any number's last four digits count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DMForm::CommitBillNumber("XSD", c.number), c.number);
        EXPECT_EQ(storedSerial(), c.stored);
    }
    // The serial follows 12, while date, operator part and infix come from the session and not
    // from the number typed last.
    EXPECT_EQ(DMForm::NextBillNumber("XSD"), "2403050012100013");
}

TEST_P(BillNumbersTest, NumberTakenMeanwhileMovesToTheNextFreeSerial)
{
    const QString proposed = DMForm::NextBillNumber("XSD");
    // Another computer of the same operator saved the same number first, and one more by hand.
    addBill("XSD_ZB", proposed);
    addBill("XSD_ZB", "2403050012100002");
    // This stands for the other computer's commit, so the serial agrees with the first bill but
    // not with the one typed by hand.
    db().exec("update GG_LSH set LSH=1");
    // Committing the number and inserting the bill share a transaction, so serial and bill are
    // stored together or not at all.
    Db::Transaction tx(db());
    const QString saved = DMForm::CommitBillNumber("XSD", proposed);
    // 0001 and 0002 both have a bill, so the search goes on to 0003, and the stored serial follows
    // it.
    EXPECT_EQ(saved, "2403050012100003");
    addBill("XSD_ZB", saved);
    tx.commit();
    EXPECT_EQ(storedSerial(), 3);
}

TEST_P(BillNumbersTest, ANumberTakenMeanwhileIsLookedUpInTheKindsOwnTable)
{
    // A numbered record keeps its numbers in a table not named kind + "_ZB".
    const QString proposed = DMForm::NextBillNumber("TSTZD");
    db().exec("insert into GSP_TSTZD(ID,YPBM) values(?,'Y1')", {proposed});
    db().exec("update GG_LSH set LSH=1 where DJLX='TSTZD'");
    Db::Transaction tx(db());
    // The third argument names the table to search and the caption for a refusal. 0001 is found in
    // GSP_TSTZD, so the commit moves on to 0002.
    EXPECT_EQ(DMForm::CommitBillNumber("TSTZD", proposed, {"GSP_TSTZD", "停售通知单"}), "2403050012100002");
    tx.commit();
    EXPECT_EQ(storedSerial("TSTZD"), 2);
}

TEST_P(BillNumbersTest, TheDaysLastSerialUsedUpRefusesInWordsInsteadOfWrapping)
{
    DMForm::NextBillNumber("XSD");
    // One serial is left. Proposing does not look into the bill table, so 9999 is offered below
    // although a bill already has it.
    db().exec("update GG_LSH set LSH=9998");
    addBill("XSD_ZB", "2403050012109999"); // typed by hand earlier
    // the last serial is proposed, never "0000"
    const QString proposed = DMForm::NextBillNumber("XSD");
    EXPECT_EQ(proposed, "2403050012109999");
    // The first and third numbers belong to stored bills. The second has no bill but ends in
    // serial 0, which is refused as well.
    struct Case {
        const char *number;
    } cases[] = {{"2403050012109999"}, {"2403050012100000"}, {"2403050012100005"}};
    addBill("XSD_ZB", "2403050012100005");
    // From 9999 there is no later serial to move to, so a number that cannot be kept has to be
    // refused.
    db().exec("update GG_LSH set LSH=9999");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        // A refusal leaves the transaction uncommitted, so each case opens its own.
        Db::Transaction tx(db());
        try {
            DMForm::CommitBillNumber("XSD", c.number, {"XSD_ZB", "销售出库单"});
            ADD_FAILURE() << "no refusal";
        } catch (const Db::Error &e) {
            EXPECT_EQ(e.message(), "操作员[张三(YG0012)]今天的[销售出库单]单据号已经用完（每人每天最多9999张），"
                                   "请换一个操作员登录后再保存！");
        }
    }
    // The refusals leave the serial at 9999. The free number below is still accepted because it
    // needs no new serial.
    EXPECT_EQ(storedSerial(), 9999);
    // a free lower number typed by hand is still taken
    EXPECT_EQ(DMForm::CommitBillNumber("XSD", "2403050012100006"), "2403050012100006");
}

TEST_P(BillNumbersTest, TwoConnectionsSavingTheSameProposedNumberGetTwoNumbers)
{
    // Proposing beforehand also creates the GG_LSH row, so both threads compete for the same
    // existing row.
    const QString proposed = DMForm::NextBillNumber("XSD");
    const Db::ConnectionParams params = env->database().params();
    QString saved[2];
    const QStringList failures = vmtest::runConcurrently(params, 2, [&](Db::Connection &conn, int i) {
        // This overload works on the thread's own connection, the one that also inserts the bill.
        saved[i] = DMForm::CommitBillNumber(conn, "XSD", proposed);
        conn.exec("insert into XSD_ZB(ID,ZDR) values(?,?)", {saved[i], QString("张三")});
    });
    EXPECT_EQ(failures, QStringList({"", ""}));
    // Either thread may win 0001, so the two results are sorted before they are compared.
    QStringList both{saved[0], saved[1]};
    both.sort();
    EXPECT_EQ(both, QStringList({"2403050012100001", "2403050012100002"}));
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB").toInt(), 2);
    EXPECT_EQ(storedSerial(), 2);
}

TEST_P(BillNumbersTest, StepsThroughTheBillsOfTheKind)
{
    const QString today = "240305001210";
    // 0002 of today is left out on purpose, to step from a number that has no bill.
    for (const char *id : {"2403010012100001", "2403010012100002", "2403050012100001", "2403050012100003"})
        addBill("XSD_ZB", id);
    // When no later bill exists, the result is built from the current number: serial 3 plus 1
    // gives 0004. No serial has been stored in this test.
    struct Case {
        const char *current;
        const char *direction;
        QString expected;
    } cases[] = {
        {"2403050012100001", "prior", "2403010012100002"},
        {"2403050012100001", "next", "2403050012100003"},
        {"2403050012100002", "next", "2403050012100003"}, // a free number between two bills
        {"2403050012100003", "next", today + "0004"},     // the newest bill: today's next serial
        {"2403050012100003", "back", today + "0004"},     // any direction but "prior" steps forward
        {"2403010012100002", "prior", "2403010012100001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + c.direction);
        EXPECT_EQ(DMForm::NeighbourBillId("XSD", c.current, c.direction), c.expected);
    }
    EXPECT_TRUE(prompter().empty());
    // Without a current number there is nothing to step from, and the result is empty.
    EXPECT_EQ(DMForm::NeighbourBillId("XSD", "", "next"), QString());
}

TEST_P(BillNumbersTest, StepsBeyondTheEnds)
{
    const QString today = "240305001210";
    // There are no bills here, so results are computed from the current number. For today's own
    // numbers the serial moves by one and wraps between 9999 and 0001, so 0005 steps back to 0004.
    // Only stepping back from an earlier day keeps the number and shows a message.
    struct Case {
        const char *current;
        const char *direction;
        QString expected;
        bool message;
    } cases[] = {
        {"2403050012109999", "next", today + "0001", false},
        {"2403050012100001", "prior", today + "9999", false},
        {"2403050012100005", "prior", today + "0004", false},
        {"24030500121000x5", "next", today + "0001", false}, // unreadable serial: 0001 either way
        {"24030500121000x5", "prior", today + "0001", false},
        {"2403010012100007", "next", today + "0001", false}, // an earlier day's number: today's first
        {"2403059999100007", "next", today + "0001", false}, // another operator's number
        {"2403010012100007", "prior", "2403010012100007", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + c.direction);
        // Messages of the previous case would otherwise count in this one.
        prompter().clear();
        EXPECT_EQ(DMForm::NeighbourBillId("XSD", c.current, c.direction), c.expected);
        if (c.message) {
            ASSERT_EQ(prompter().records().size(), 1u);
            EXPECT_EQ(prompter().last(), "不好意思，前面已经没有单据了！");
            EXPECT_EQ(prompter().lastRecord()->caption, "提示");
        } else {
            EXPECT_TRUE(prompter().empty());
        }
    }
}

TEST_P(BillNumbersTest, OperatorWithoutSeeAllStepsOnlyThroughOwnBills)
{
    addBill("XSD_ZB", "2403010012100001", "张三");
    addBill("XSD_ZB", "2403010012100002", "李四");
    addBill("XSD_ZB", "2403010012100003", "张三");
    addBill("XSD_ZB", "2403010012100004", "张三", "02"); // another department
    EXPECT_EQ(DMForm::NeighbourBillId("XSD", "2403010012100001", "next"), "2403010012100002");
    // Without SEE_ALL_DJ the bill 0002 of the other maker is passed over.
    env->dm().SessionOperator.QX_QT = "'SEE_CB'";
    EXPECT_EQ(DMForm::NeighbourBillId("XSD", "2403010012100001", "next"), "2403010012100003");
    // 0004 is the operator's own bill but lies in department 02, outside QX_BM. Nothing is left,
    // so today's first number is returned.
    EXPECT_EQ(DMForm::NeighbourBillId("XSD", "2403010012100003", "next"), "2403050012100001");
    EXPECT_EQ(DMForm::NeighbourBillId("XSD", "2403010012100003", "prior"), "2403010012100001");
    // The login name admin lifts both limits, so 0004 in department 02 is reached.
    env->dm().SessionOperator.LoginName = "admin";
    EXPECT_EQ(DMForm::NeighbourBillId("XSD", "2403010012100003", "next"), "2403010012100004");
}

TEST_P(BillNumbersTest, TransfersAreScopedByTheirSendingDepartmentAndVouchersNotAtAll)
{
    addBill("DBD_ZB", "2403010012100001", "张三", "01");
    addBill("DBD_ZB", "2403010012100002", "张三", "02");
    addBill("DBD_ZB", "2403010012100003", "张三", "01");
    // 0002 is skipped although SEE_ALL_DJ is set: that right opens other makers' bills, not other
    // departments.
    EXPECT_EQ(DMForm::NeighbourBillId("DBD", "2403010012100001", "next"), "2403010012100003");
    addBill("JZPZ_ZB", "2403010012100001");
    addBill("JZPZ_ZB", "2403010012100002");
    EXPECT_EQ(DMForm::NeighbourBillId("JZPZ", "2403010012100001", "next"), "2403010012100002");
    // A kind that is not a plain name throws before any stepping takes place.
    EXPECT_THROW(DMForm::NeighbourBillId("XSD_ZB where 1=1;", "2403010012100001", "next"), std::invalid_argument);
}

VM_INSTANTIATE_DB_TEST(BillNumbersTest);

// The shift handover: what the open shift adds up to (by kind and settlement method, to the
// cent), the successor and password checks, the stamp and the floats in one transaction, the
// session handed to the successor, the numbers of a second handover, deleting held sales, the
// print variables and the look-ups of the shift.
#include "SalesTestBase.h"

#include "MD5.h"
#include "OperationLog.h"
#include "DateTexts.h"
#include "ShiftHandover.h"

// Runs the handover against a real database seeded with one cashier, a possible successor and a
// stopped employee. Each test first writes its bills, then opens the handover, because the totals
// are taken at opening and a bill added later is missing from them. From there a test either reads
// the computed row sets or goes on through successor, password and the yes/no question to the
// writes. The session operator set in the fixture decides whose bills count, so a test that
// changes it changes what the queries see.
class ShiftHandoverTest : public SalesTestBase {
protected:
    // The session belongs to Y01, so bills audited by 王收银 form the shift under test. Y01 starts
    // with a float of 0 and Y02 with 15, which lets a test tell a float that was moved from one
    // left alone. Passwords are stored as MD5 digests, while confirm() is given the plain text.
    void prepare() override
    {
        SalesTestBase::prepare();
        auto &op = env->dm().SessionOperator;
        op.Code = "Y01";
        op.Name = "王收银";
        op.LoginName = "wsy";
        op.QX_CD.clear();
        db().exec("insert into BM_YG(BM,MC,BMBM,DLMC,MM,QY_FLAG,CSJE,GW,QX_CD) values"
                  "('Y01','王收银','01','wsy',?,'T',0,'结算岗',''),"
                  "('Y02','李接班','01','ljb',?,'T',15,'结算岗','''QT_XSMX'''),"
                  "('Y03','赵停用','01','zty',?,'F',0,'结算岗','')",
                  {MD5::Md5Hex("1"), MD5::Md5Hex("secret"), MD5::Md5Hex("3")});
    }

    // Writes one bill header and its settlement rows. The settlement table follows from the header
    // table: "XSD_ZB" gives the prefix "XSD", hence "XSD_JS". A null handover is stored as NULL,
    // but an empty string is stored as it is, so both forms of a bill not yet handed over can be
    // produced.
    void sale(const QString &table, const QString &id, const QString &auditor, const QString &state,
              const QString &handover, double yjs, double ejs, double wjs,
              const std::vector<std::tuple<QString, QString, int, double>> &methods)
    {
        const QString prefix = table.left(3);
        const QDateTime when(QDate(2024, 6, 1), QTime(9, 0)); // days before the handover still count
        // Top-ups have no columns for amounts due, settled or in arrears: yjs fills both JE and
        // HJ, and ejs and wjs are ignored.
        if (prefix == "CZD")
            db().exec("insert into CZD_ZB(ID,RQ,SHR,SH,ID_JBD,JE,HJ) values(?,?,?,?,?,?,?)",
                      {id, when, auditor, state, handover.isNull() ? QVariant() : QVariant(handover), yjs, yjs});
        else
            db().exec("insert into " + table + "(ID,RQ,SHR,ZDR,SH,ID_JBD,YJS,EJS,WJS,TJE,ZZK,ZSL,ZJE) "
                      "values(?,?,?,?,?,?,?,?,?,1,0.5,1,?)",
                      {id, when, auditor, auditor, state, handover.isNull() ? QVariant() : QVariant(handover), yjs,
                       ejs, wjs, yjs});
        // XH restarts at 1 for each bill and numbers its settlement rows in the order given.
        int xh = 1;
        for (const auto &[code, name, kind, amount] : methods)
            db().exec("insert into " + prefix + "_JS(ID,XH,BM,MC,LX,JSJE) values(?,?,?,?,?,?)",
                      {id, xh++, code, name, kind, amount});
    }

    // Three sales that must stay out of the totals stand beside the ones that count, each failing
    // one condition: S3 is not audited, S4 has another auditor, S5 already carries a handover
    // number. Their large amounts make a leak into a sum obvious.
    void openShift()
    {
        // Split payment: 10.10 in cash and 5 by card make the 15.10 due, so just 10.10 may reach
        // the cash total.
        sale("XSD_ZB", "S1", "王收银", "T", {}, 15.10, 15.10, 0, {{"01", "现金", 0, 10.10}, {"02", "银行卡", 1, 5}});
        // Stored with an empty handover number instead of NULL, and still part of the open shift.
        // Of the 8 due 6 is settled and 2 stays in arrears, which makes it the one sale with
        // arrears in the open shift.
        sale("XSD_ZB", "S2", "王收银", "T", "", 8, 6, 2, {{"01", "现金", 0, 6}});
        sale("XSD_ZB", "S3", "王收银", "F", {}, 99, 99, 0, {{"01", "现金", 0, 99}});       // held
        sale("XSD_ZB", "S4", "赵收银", "T", {}, 77, 77, 0, {{"01", "现金", 0, 77}});       // another cashier
        sale("XSD_ZB", "S5", "王收银", "T", "JBOLD", 55, 55, 0, {{"01", "现金", 0, 55}}); // handed over
        // Return amounts are stored as positive numbers; the subtraction happens when the totals
        // are formed.
        sale("XTD_ZB", "T1", "王收银", "T", {}, 3.33, 3.33, 0, {{"01", "现金", 0, 3.33}});
        sale("XTD_ZB", "T2", "王收银", "T", {}, 2, 2, 0, {{"04", "医保", 1, 2}});
        sale("CZD_ZB", "C1", "王收银", "T", {}, 20, 0, 0, {{"01", "现金", 0, 20}});
    }

    // Call it after the bills and floats are in the database, since the header is filled from what
    // is there at this moment.
    std::unique_ptr<ShiftHandover> open() { return std::make_unique<ShiftHandover>(db(), ShiftHandoverPlace::Counter); }
};

TEST_P(ShiftHandoverTest, TotalsTheOpenShiftByKindAndMethodToTheCent)
{
    openShift();
    auto h = open();
    RowSetModel &z = h->header();
    EXPECT_EQ(z.value("SL1").toInt(), 2);
    EXPECT_EQ(z.value("SL2").toInt(), 2);
    EXPECT_EQ(z.value("SL3").toInt(), 1);
    // Cash alone: 10.10 from S1 and 6 from S2. The card payment of 5 is absent.
    EXPECT_DOUBLE_EQ(z.value("XJ1").toDouble(), 16.10);
    EXPECT_DOUBLE_EQ(z.value("XJ2").toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(z.value("XJ3").toDouble(), 20);
    // Cash sales less cash returns plus cash top-ups: 16.10 - 3.33 + 20 = 32.77.
    EXPECT_DOUBLE_EQ(z.value("YYJE").toDouble(), 32.77);
    // Equal to YYJE here because the cashier's opening float is 0; with a float the two differ by
    // that amount.
    EXPECT_DOUBLE_EQ(z.value("QXJE").toDouble(), 32.77);
    // Amounts due, whatever the method and including arrears: 15.10 + 8 = 23.10.
    EXPECT_DOUBLE_EQ(z.value("YJS1").toDouble(), 23.10);
    EXPECT_DOUBLE_EQ(z.value("WJS1").toDouble(), 2);
    EXPECT_DOUBLE_EQ(z.value("YJS2").toDouble(), 5.33);
    EXPECT_TRUE(z.value("WJS2").isNull()); // a sum of 0 stays empty
    EXPECT_EQ(z.value("JBR").toString(), "王收银");
    EXPECT_EQ(z.value("BMMC").toString(), "总部");

    // One row for each kind of bill: sales, returns, top-ups. Receipts stand in SXJ and refunds in
    // TXJ, so the return row leaves SXJ empty.
    RowSetModel &o = h->overview();
    ASSERT_EQ(o.rowCount(), 3);
    EXPECT_EQ(o.value(0, "MC").toString(), "销售出库单");
    EXPECT_DOUBLE_EQ(o.value(0, "SXJ").toDouble(), 16.10);
    EXPECT_DOUBLE_EQ(o.value(1, "TXJ").toDouble(), 3.33);
    EXPECT_TRUE(o.value(1, "SXJ").isNull());
    EXPECT_DOUBLE_EQ(o.value(2, "SXJ").toDouble(), 20);
    EXPECT_TRUE(o.value(2, "YJS").isNull()); // top-ups count only

    RowSetModel &m = h->methods();
    // Methods are summed across the kinds of bill. For cash, 10.10 + 6 + 20 = 36.10 received, less
    // 3.33 refunded, leaves 32.77. Method 04 occurs in a return alone, so its balance is negative.
    const struct {
        const char *code;
        double received, refunded, balance;
    } expected[] = {{"01", 36.10, 3.33, 32.77}, {"02", 5, 0, 5}, {"04", 0, 2, -2}};
    ASSERT_EQ(m.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(expected[r].code);
        EXPECT_EQ(m.value(r, "BM").toString(), expected[r].code);
        EXPECT_EQ(m.value(r, "XH").toInt(), r + 1);
        EXPECT_DOUBLE_EQ(m.value(r, "SK").toDouble(), expected[r].received);
        EXPECT_DOUBLE_EQ(m.value(r, "TK").toDouble(), expected[r].refunded);
        EXPECT_DOUBLE_EQ(m.value(r, "YE").toDouble(), expected[r].balance);
    }
    // The loop cannot tell an empty cell from a zero, because a null QVariant converts to 0; this
    // checks that the cell is really empty.
    EXPECT_TRUE(m.value(1, "TK").isNull());
}

// With no bills the counts and cash sums stay empty, yet the expected cash still holds the opening
// float: 0 + 12.5 = 12.5. The handover must remain possible, as the float has to change hands.
TEST_P(ShiftHandoverTest, AnEmptyShiftStillMovesTheFloat)
{
    db().exec("update BM_YG set CSJE=12.5 where BM='Y01'");
    auto h = open();
    EXPECT_TRUE(h->header().value("SL1").isNull());
    EXPECT_TRUE(h->header().value("XJ1").isNull());
    EXPECT_DOUBLE_EQ(h->header().value("YYJE").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h->header().value("QXJE").toDouble(), 12.5);
    EXPECT_FALSE(h->openingFloatEditable()); // a float received cannot be retyped
    EXPECT_EQ(h->methods().rowCount(), 0);
    h->chooseSuccessor("Y02");
    // The amount left replaces the successor's float and is not added to it: Y02 goes from 15 to
    // 7, not to 22, while Y01 drops to 0.
    h->setLeftCash(7);
    // The answer is queued before confirm(), which asks its question while it runs.
    env->prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(h->confirm("secret"));
    EXPECT_DOUBLE_EQ(db().scalar("select CSJE from BM_YG where BM='Y01'").toDouble(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select CSJE from BM_YG where BM='Y02'").toDouble(), 7);
}

// Y01 has a stored float of 0, so the field is open for typing. The typed amount raises the
// expected cash at once: 32.77 + 100 = 132.77.
TEST_P(ShiftHandoverTest, TheOpeningFloatCanBeTypedWithoutOne)
{
    openShift();
    auto h = open();
    EXPECT_TRUE(h->openingFloatEditable());
    h->setOpeningFloat(100);
    EXPECT_DOUBLE_EQ(h->header().value("QXJE").toDouble(), 132.77);
}

// The attempts follow the order of the checks: missing successor, wrong password, then the
// question declined. The database is examined after the last one, so it covers all three refusals.
TEST_P(ShiftHandoverTest, RefusesWithoutSuccessorOrWithTheWrongPassword)
{
    openShift();
    auto h = open();
    const QStringList successors = [&] {
        QStringList names;
        for (int r = 0; r < h->successors().rowCount(); ++r)
            names << h->successors().value(r, "MC").toString();
        return names;
    }();
    EXPECT_EQ(successors, QStringList{"李接班"}); // neither the cashier nor a stopped employee

    EXPECT_FALSE(h->confirm("secret"));
    EXPECT_EQ(env->prompter().last(), "请先填写[接班人]！");
    h->chooseSuccessor("Y02");
    EXPECT_EQ(h->header().value("GBR").toString(), "李接班");
    EXPECT_FALSE(h->confirm("wrong"));
    EXPECT_EQ(env->prompter().last(), "[密码]错,请重新填写!");
    // The password is now right, so the refusal comes from the declined question alone.
    env->prompter().answer(PromptButton::No);
    EXPECT_FALSE(h->confirm("secret"));
    EXPECT_EQ(db().scalar("select count(*) from JBD_ZB").toInt(), 0);
    // The one numbered bill is S5 from the earlier handover. S2 holds an empty string, hence the
    // second condition.
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID_JBD is not null and ID_JBD<>''").toInt(), 1);
}

TEST_P(ShiftHandoverTest, ConfirmStampsTheShiftMovesTheFloatsAndHandsTheSessionOver)
{
    openShift();
    auto h = open();
    // Read before confirming, because the stamps and the stored record are looked up by the number
    // the open handover already had.
    const QString number = h->number();
    // Audited after the window opened: stamped, though not in the stored totals.
    sale("XSD_ZB", "S6", "王收银", "T", {}, 4, 4, 0, {{"01", "现金", 0, 4}});
    h->chooseSuccessor("Y02");
    h->setRemark("正常交班");
    env->prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(h->confirm("secret"));
    EXPECT_TRUE(h->completed());

    for (const char *id : {"S1", "S2", "S6"})
        EXPECT_EQ(db().scalar("select ID_JBD from XSD_ZB where ID=?", {QString(id)}).toString(), number) << id;
    // An empty text covers NULL as well. S3 is not audited and S4 is another cashier's, so both
    // stay open for a later handover.
    for (const char *id : {"S3", "S4"})
        EXPECT_TRUE(db().scalar("select ID_JBD from XSD_ZB where ID=?", {QString(id)}).toString().isEmpty()) << id;
    EXPECT_EQ(db().scalar("select ID_JBD from XSD_ZB where ID='S5'").toString(), "JBOLD");
    EXPECT_EQ(db().scalar("select count(*) from XTD_ZB where ID_JBD=?", {number}).toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from CZD_ZB where ID_JBD=?", {number}).toInt(), 1);
    // No BBYE: the successor keeps the float he had.
    EXPECT_DOUBLE_EQ(db().scalar("select CSJE from BM_YG where BM='Y02'").toDouble(), 15);

    // The stored record keeps the totals from the opening: SL1 is 2 although three sales, S6 among
    // them, carry the number.
    const Db::Row z = db().first("select * from JBD_ZB where ID=?", {number});
    ASSERT_GT(z.count(), 0);
    EXPECT_EQ(z.text("GBR"), "李接班");
    EXPECT_EQ(z.text("SH"), "T");
    EXPECT_EQ(z.text("BZ"), "正常交班");
    EXPECT_FALSE(z.isNull("SJ"));
    EXPECT_EQ(z.integer("SL1"), 2);
    EXPECT_DOUBLE_EQ(z.number("YYJE"), 32.77);
    EXPECT_DOUBLE_EQ(z.number("YJS2"), 5.33);
    // One detail row for each settlement method: cash, card and 04.
    EXPECT_EQ(db().scalar("select count(*) from JBD_MX where ID=?", {number}).toInt(), 3);
    EXPECT_DOUBLE_EQ(db().scalar("select YE from JBD_MX where ID=? and BM='04'", {number}).toDouble(), -2);

    EXPECT_FALSE(h->confirm("secret")); // one-shot
    // The session changes in this separate step, after confirm() has succeeded; confirming alone
    // writes the database.
    h->handOverSession();
    const auto &op = env->dm().SessionOperator;
    EXPECT_EQ(op.Name, "李接班");
    EXPECT_EQ(op.Code, "Y02");
    EXPECT_EQ(op.LoginName, "ljb");
    // The quotes belong to the stored value: the tripled quotes in the fixture's SQL yield one
    // literal quote on each side.
    EXPECT_EQ(op.QX_CD, "'QT_XSMX'");
    EXPECT_EQ(op.LoginPassword, "secret"); // the lock screen now asks for the successor's password
    // Both entries are expected, the leaving one under the old operator's name and the entering
    // one under the successor's.
    const QStringList log = [&] {
        QStringList lines;
        db().forEach("select MC, CONTENT from GG_LOG order by ID", {}, [&](const Db::Row &r) {
            lines << r.text("MC") + ":" + r.text("CONTENT");
        });
        return lines;
    }();
    EXPECT_TRUE(log.contains("王收银:退出[前台]-交班")) << log.join(" | ").toStdString();
    EXPECT_TRUE(log.contains("李接班:进入[前台]-接班")) << log.join(" | ").toStdString();
}

TEST_P(ShiftHandoverTest, AFailedWriteLeavesTheShiftOpen)
{
    openShift();
    auto h = open();
    h->chooseSuccessor("Y02");
    // The number is taken meanwhile: the insert fails after the stamps, all of it rolls back.
    db().exec("insert into JBD_ZB(ID,SH) values(?,'T')", {h->number()});
    // Records every call of the hook in order, so a missing switch-off on the failure path would
    // show up as a list of one.
    QList<bool> busy;
    h->busy = [&busy](bool on) { busy << on; };
    env->prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(h->confirm("secret"));
    EXPECT_EQ(busy, (QList<bool>{true, false})); // the hourglass is gone before the message
    EXPECT_TRUE(env->prompter().last().startsWith("交(接)班失败！"));
    // The stamps made before the failing insert must be gone, otherwise these sales would belong
    // to a handover that did not take place.
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID_JBD=?", {h->number()}).toInt(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("select CSJE from BM_YG where BM='Y02'").toDouble(), 15);
    EXPECT_FALSE(h->completed());
}

TEST_P(ShiftHandoverTest, ASecondHandoverOfTheDayStepsItsNumber)
{
    // A free number is returned unchanged, and a taken one steps on until a gap is found: with
    // 0001 and 0002 taken the result is 0003. Only the last four digits move, so 9999 wraps to
    // 0000 and the date part stays as it is.
    const struct {
        QStringList taken;
        QString proposed, expected;
    } cases[] = {
        {{}, "JBD202406030001", "JBD202406030001"},
        {{"JBD202406030001"}, "JBD202406030001", "JBD202406030002"},
        {{"JBD202406030001", "JBD202406030002"}, "JBD202406030001", "JBD202406030003"},
        {{"JBD202406039999"}, "JBD202406039999", "JBD202406030000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        // Each case starts from an empty table, or numbers taken by an earlier case would shift
        // its result.
        db().exec("delete from JBD_ZB");
        for (const QString &id : c.taken)
            db().exec("insert into JBD_ZB(ID,SH) values(?,'T')", {id});
        EXPECT_EQ(ShiftHandover::FreeNumber(db(), c.proposed), c.expected);
    }
}

// A bill goes only if it is both unaudited and the operator's own. S3 meets both conditions, S1 is
// audited, and S7 is held by another cashier.
TEST_P(ShiftHandoverTest, DeletingHeldSalesTakesOnlyTheOperatorsUnauditedBills)
{
    openShift();
    sale("XSD_ZB", "S7", "赵收银", "F", {}, 1, 1, 0, {});
    for (const char *id : {"S1", "S3", "S7"})
        db().exec("insert into XSD_MX(ID,XH,YPBM,SL,JE) values(?,1,'Y001',1,1)", {QString(id)});
    // Only the login changes; the operator's name stays 王收银. S7 surviving shows that this login
    // does not extend the deletion to other cashiers' bills.
    env->dm().SessionOperator.LoginName = "admin";
    env->prompter().answer(PromptButton::No);
    EXPECT_FALSE(ShiftHandover::DeleteHeldSales(db()));
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID='S3'").toInt(), 1);
    env->prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(ShiftHandover::DeleteHeldSales(db()));
    EXPECT_EQ(env->prompter().last(), "删除成功！");
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID='S3'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from XSD_MX where ID='S3'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from XSD_ZB where ID in ('S1','S7')").toInt(), 2);
    // The lines of S1 and S7 remain; those of S3 went together with its header.
    EXPECT_EQ(db().scalar("select count(*) from XSD_MX").toInt(), 2);
}

TEST_P(ShiftHandoverTest, PrintVariables)
{
    openShift();
    auto h = open();
    h->chooseSuccessor("Y02");
    h->setLeftCash(10);
    // Names are accepted in square brackets and in lower case too. SJJE is the expected cash less
    // the amount left: 32.77 - 10 = 22.77. SKHJ matches the sum of the method balances: 32.77 + 5
    // - 2 = 35.77. The JSFS_JB and JSJE_JB values come from method row 0, which is cash.
    const struct {
        const char *name;
        QVariant value;
    } cases[] = {
        {"JBR", "王收银"},   {"[GBR]", "李接班"}, {"kdsl", 2},          {"TDSL", 2},      {"CZSL", 1},
        {"BBSK", 16.10},     {"BBTK", 3.33},      {"BBCZ", 20},         {"YYJE", 32.77},  {"QXJE", 32.77},
        {"BBYE", 10},        {"SJJE", 22.77},     {"SKHJ", 35.77},      {"YJS_JB", 23.10}, {"WJS_JB", 2},
        {"JSFS_JB", "现金"}, {"JSJE_JB", 32.77},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariant> v = h->printVariable(c.name, 0);
        ASSERT_TRUE(v.has_value());
        // Texts must match exactly; counts and amounts are compared as doubles with a small
        // tolerance, since the expected values mix integers and decimals.
        if (c.value.typeId() == QMetaType::QString)
            EXPECT_EQ(v->toString(), c.value.toString());
        else
            EXPECT_NEAR(v->toDouble(), c.value.toDouble(), 1e-9);
    }
    // A name the handover does not know gives no value at all, which a caller can tell apart from
    // a known variable that is empty.
    EXPECT_FALSE(h->printVariable("DWMC", 0).has_value());
}

TEST_P(ShiftHandoverTest, TheBillsOfTheShiftOrOfToday)
{
    openShift();
    const QDateTime now = DMForm::ServerNow();
    // S2 and S5 move to the current day while the other bills keep 1 June 2024. The Today period
    // then lists S5 although it is already handed over, and leaves out S1 although it is still
    // open.
    db().exec("update XSD_ZB set RQ=? where ID in ('S2','S5')", {now});
    ShiftBills bills(db());
    const struct {
        ShiftTotals::Kind kind;
        ShiftPeriod period;
        bool arrears;
        QStringList ids;
    } cases[] = {
        {ShiftTotals::Sales, ShiftPeriod::OpenShift, false, {"S1", "S2"}},
        {ShiftTotals::Sales, ShiftPeriod::OpenShift, true, {"S2"}},
        {ShiftTotals::Sales, ShiftPeriod::Today, false, {"S2", "S5"}},
        {ShiftTotals::Returns, ShiftPeriod::OpenShift, false, {"T1", "T2"}},
        {ShiftTotals::TopUps, ShiftPeriod::OpenShift, true, {"C1"}}, // no arrears box for top-ups
    };
    for (const auto &c : cases) {
        // The same object serves all cases, so each query has to replace the rows of the one
        // before.
        bills.query(c.kind, c.period, c.arrears);
        QStringList ids;
        for (int r = 0; r < bills.rows().rowCount(); ++r)
            ids << bills.rows().value(r, "ID").toString();
        EXPECT_EQ(ids, c.ids) << int(c.kind) << int(c.period) << c.arrears;
    }
}

TEST_P(ShiftHandoverTest, TheDrugsOfTheShiftNetOfReturns)
{
    openShift();
    // Y001 is sold in two bills, 3 + 1 = 4. The 9 in S4 belong to another cashier and must not
    // appear, even under the admin login set below.
    db().exec("insert into XSD_MX(ID,XH,YPBM,SL,JE,XSCB,XSML) values('S1',1,'Y001',3,12,6,6),('S2',1,'Y001',1,4,2,2),"
              "('S2',2,'Y002',2,4,2,2),('S4',1,'Y001',9,36,18,18)");
    db().exec("insert into XTD_MX(ID,XH,YPBM,SL,JE,XSCB,XSML) values('T1',1,'Y001',1,4,2,2)");
    addStock("B1", 7, QDate(2026, 1, 1));
    env->dm().SessionOperator.LoginName = "admin";
    ShiftDrugs drugs(db());
    drugs.query("%", ShiftPeriod::OpenShift);
    RowSetModel &r = drugs.rows();
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.value(0, "YPBM").toString(), "Y001");
    EXPECT_DOUBLE_EQ(r.value(0, "XSSL").toDouble(), 4);
    EXPECT_DOUBLE_EQ(r.value(0, "THSL").toDouble(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, "SXSL").toDouble(), 3);
    // Net of the return: 12 + 4 - 4 = 12 in sales and 6 + 2 - 2 = 6 in margin, a rate of 50
    // percent.
    EXPECT_DOUBLE_EQ(r.value(0, "SXJE").toDouble(), 12);
    EXPECT_DOUBLE_EQ(r.value(0, "XSML").toDouble(), 6);
    EXPECT_DOUBLE_EQ(r.value(0, "XSMLL").toDouble(), 50);
    EXPECT_DOUBLE_EQ(r.value(0, "KCSL").toDouble(), 7);
    EXPECT_TRUE(r.value(1, "THSL").isNull());
    EXPECT_TRUE(r.value(1, "KCSL").isNull());
    // The last row is the total. Its rate is worked out from the summed amounts, 8 / 16 = 50
    // percent, and is not the sum of the rates above it.
    EXPECT_EQ(r.value(2, "YPMC").toString(), "合  计");
    EXPECT_DOUBLE_EQ(r.value(2, "SXJE").toDouble(), 16);
    EXPECT_DOUBLE_EQ(r.value(2, "XSML").toDouble(), 8);
    EXPECT_DOUBLE_EQ(r.value(2, "XSMLL").toDouble(), 50);
}

TEST_P(ShiftHandoverTest, TheHandoverRecordsOfAPeriodAndDepartment)
{
    // J1 and J2 fall on the last day of the queried period, which is included; J3 lies before it.
    // J2 differs from J1 by its department, so "%" finds two records and "01" finds one.
    db().exec("insert into JBD_ZB(ID,RQ,BMBM,SH,XJ1) values('J1',?,'01','T',5),('J2',?,'02','T',6),('J3',?,'01','T',7)",
              {QDateTime(QDate(2024, 6, 3), QTime()), QDateTime(QDate(2024, 6, 3), QTime()),
               QDateTime(QDate(2024, 5, 1), QTime())});
    env->dm().SessionOperator.LoginName = "admin";
    ShiftRecords records(db());
    records.query(QDate(2024, 6, 1), QDate(2024, 6, 3), "%");
    EXPECT_EQ(records.rows().rowCount(), 2);
    records.query(QDate(2024, 6, 1), QDate(2024, 6, 3), "01");
    ASSERT_EQ(records.rows().rowCount(), 1);
    EXPECT_EQ(records.rows().value(0, "ID").toString(), "J1");
}

// A TEST_P case runs only once its suite is instantiated; without this line none of the tests
// above would be executed.
VM_INSTANTIATE_DB_TEST(ShiftHandoverTest);

// The settlement split: rows from the enabled methods, sums to the cent, the retail return's
// refusal above the amount due, leaving without confirming, and an insured sale's refund.
#include "TestEnv.h"
#include "TestBillKind.h"

#include "BillModel.h"
#include "DateTexts.h"
#include "SettlementSplit.h"

using vmtest::DbTest;

class SettlementSplitTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it must be checked here
        // before the database is used.
        if (IsSkipped())
            return;
        testbill::createTables(db());
        db().exec("insert into BM_WLDW(BM,MC,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE) values('C1','客户甲',2,0,0,0,0,0)");
        // The rows cover the cases the split tells apart: "05" is disabled and must not be listed,
        // "09" is of kind 9 and gets no row of its own, and "03" is the card that takes the
        // insurance part.
        const struct {
            const char *bm, *mc;
            int lx;
            const char *qy;
        } methods[] = {{"01", "现金", 0, "T"}, {"02", "银行", 1, "T"}, {"03", "医保卡", 3, "T"},
                       {"04", "支票", 2, "T"},  {"05", "停用", 0, "F"}, {"09", "多帐户", 9, "T"}};
        for (const auto &m : methods)
            db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG,KMBM) values(?,?,?,?,'1001')", {m.bm, m.mc, m.lx, m.qy});
        // The default method, expected back in JSFSBM when a confirmed split has no row left.
        env->dm().GlobalSettings.JSFS = "01";
        DMForm::ServerNow();
        fresh();
    }
    // A new bill in a model of its own (an unsaved bill keeps its proposed number).
    void fresh()
    {
        bill = std::make_unique<BillModel>(testbill::kind());
        ASSERT_TRUE(bill->addNew());
        bill->header().edit(0, "DWBM", "C1");
    }
    Db::Connection &db() { return env->db(); }
    // Call this before constructing the split, as the tests do; the open amount WJS is worked out
    // against it.
    void due(double amount) { bill->header().setValue(0, "YJS", amount); }
    double header(const char *field) { return bill->header().value(0, field).toDouble(); }
    // Gives "method:line number" in row order, so one comparison checks which methods are listed,
    // their order and that XH runs on without gaps.
    QStringList methods()
    {
        QStringList out;
        for (int r = 0; r < bill->settlements().rowCount(); ++r)
            out << bill->settlements().value(r, "BM").toString() + ":" + bill->settlements().value(r, "XH").toString();
        return out;
    }
    // Returns -1 when the method has no row, so check the result before using it as an index.
    int rowOf(const QString &bm)
    {
        for (int r = 0; r < bill->settlements().rowCount(); ++r)
            if (bill->settlements().value(r, "BM").toString() == bm)
                return r;
        return -1;
    }
    std::unique_ptr<BillModel> bill;
};

TEST_P(SettlementSplitTest, APurchaseReceiptSplitOverTwoMethodsKeepsOnlyThoseRows)
{
    due(1000);
    SettlementSplit split(*bill, "RKD", "", false);
    // Purchase bills list the kinds 0, 1 and 9 only; the multi-account method gets no row.
    EXPECT_EQ(methods(), QStringList({"01:1", "02:2"}));
    EXPECT_EQ(bill->settlements().currentRow(), 0);
    EXPECT_TRUE(split.setAmount(0, "600"));
    EXPECT_TRUE(split.setAmount(1, "400"));
    // WJS follows each entry without waiting for confirm: 1000 - 600 - 400 = 0.
    EXPECT_DOUBLE_EQ(header("WJS"), 0);
    ASSERT_TRUE(split.confirm());
    EXPECT_DOUBLE_EQ(header("XJS"), 1000);
    EXPECT_DOUBLE_EQ(header("EJS"), 1000);
    // The rows live in the bill until it is saved; confirming alone does not put them into TST_JS,
    // so the count is taken after the save.
    ASSERT_TRUE(bill->save(true));
    EXPECT_EQ(db().scalar("select count(*) from TST_JS where ID=?", {bill->billId()}).toInt(), 2);
    EXPECT_DOUBLE_EQ(db().scalar("select WJS from TST_ZB where ID=?", {bill->billId()}).toDouble(), 0);
}

TEST_P(SettlementSplitTest, SumsBalanceToTheCentAndTheRetailReturnRefusesTooMuch)
{
    // `open` is the amount due less the sum of the rows, so 100 - (60 + 40.01) = -0.01. In doubles
    // 0.1 + 0.2 comes out slightly above 0.3, which an unrounded comparison would refuse. The last
    // case adds 3.35 three times to reach exactly 10.05.
    const struct {
        const char *kind;
        double due;
        QStringList amounts; // per row in order
        bool accepted;
        double open;
    } cases[] = {
        {"XTD_POS", 0.3, {"0.1", "0.2"}, true, 0},       // 0.1 + 0.2 is no residue above 0.3
        {"XTD_POS", 100, {"60", "40.01"}, false, -0.01}, // a cent too much is refused
        {"RKD", 100, {"60", "40.01"}, true, -0.01},      // the purchase receipt accepts it
        {"XTD", 10.05, {"3.35", "3.35", "3.35"}, true, 0},
    };
    for (const auto &c : cases) {
        fresh();
        due(c.due);
        // Without this the refusal text of the second case would still be there when the third
        // expects none.
        env->prompter().clear();
        SettlementSplit split(*bill, c.kind, "", false);
        for (int r = 0; r < c.amounts.size(); ++r)
            ASSERT_TRUE(split.setAmount(r, c.amounts[r]));
        // Only confirm refuses the excess: the entries before it are accepted, and WJS still shows
        // the -0.01 after the refusal.
        EXPECT_EQ(split.confirm(), c.accepted) << c.kind << c.due;
        EXPECT_DOUBLE_EQ(header("WJS"), c.open) << c.kind << c.due;
        EXPECT_EQ(env->prompter().texts(), c.accepted ? QStringList() : QStringList{kSplitAboveDue}) << c.kind;
    }
}

TEST_P(SettlementSplitTest, LeavingWithoutConfirmingDropsTheRowsAndReopeningKeepsThem)
{
    due(50);
    {
        SettlementSplit split(*bill, "XTD", "", false);
        // A return lists kinds 0 to 3, four rows in method order, where the purchase receipt above
        // has two.
        EXPECT_EQ(methods(), QStringList({"01:1", "02:2", "03:3", "04:4"}));
        split.setAmount(1, "20");
        split.abandon();
    }
    // Abandoning takes back the entered 20 as well: the paid amount returns to 0 and the open
    // amount to the full 50.
    EXPECT_EQ(bill->settlements().rowCount(), 0);
    EXPECT_DOUBLE_EQ(header("XJS"), 0);
    EXPECT_DOUBLE_EQ(header("WJS"), 50);

    {
        SettlementSplit split(*bill, "XTD", "", false);
        split.setAmount(1, "20");
        // Text that is no number is refused and row 3 stays without an amount, so confirm below
        // drops it with the other unused rows.
        EXPECT_TRUE(split.setAmount(3, "abc") == false);
        // Confirming is allowed with 30 of the 50 still open; the check is against paying too
        // much, not too little.
        ASSERT_TRUE(split.confirm());
    }
    // The remaining row was number 2 in the list and becomes number 1 once the empty rows are
    // removed.
    EXPECT_EQ(methods(), QStringList({"02:1"}));
    // A split opened on a bill that has confirmed rows shows those rows instead of building the
    // method list; reset() is the way back to the full list, with the whole 50 open again.
    SettlementSplit again(*bill, "XTD", "", false);
    EXPECT_EQ(methods(), QStringList({"02:1"}));
    again.reset();
    EXPECT_EQ(methods(), QStringList({"01:1", "02:2", "03:3", "04:4"}));
    EXPECT_DOUBLE_EQ(header("WJS"), 50);
}

TEST_P(SettlementSplitTest, TheRetailReturnsMethodFollowsTheRowsLeft)
{
    // No row left gives the default "01", a single row gives its own method, and several rows give
    // the multi-account method "09". The amounts stand in row order 01, 02, 03, 04 and stay within
    // the 5 due, as this kind refuses more.
    const struct {
        QStringList amounts;
        const char *method;
    } cases[] = {{{"", "", "", ""}, "01"}, {{"", "5", "", ""}, "02"}, {{"3", "2", "", ""}, "09"}};
    for (const auto &c : cases) {
        fresh();
        due(5);
        SettlementSplit split(*bill, "XTD_POS", "", false);
        for (int r = 0; r < c.amounts.size(); ++r)
            split.setAmount(r, c.amounts[r]);
        ASSERT_TRUE(split.confirm());
        EXPECT_EQ(bill->header().value(0, "JSFSBM").toString(), c.method);
    }
}

TEST_P(SettlementSplitTest, AnInsuredSaleIsRefundedOnTheInsuranceCardRow)
{
    env->dm().GlobalSettings.YBInterfaceType = "万达";
    // The insurance part is the sum of the five parts before HJ: 10 + 1 + 2 + 3 + 4.5 = 20.5. Of
    // the 30 due, 9.5 is left for another method.
    db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,VisitNumber,TCZF,DETC,GWYBZ,JGDZ,GRZF,HJ) "
              "values('XSD','S1','P01','V9',10,1,2,3,4.5,30)");
    due(30);
    // The sale's record is stored under XSD with the sale's number, while the split is opened for
    // XTD_POS; the third argument is what links the two.
    SettlementSplit split(*bill, "XTD_POS", "S1", true);
    EXPECT_DOUBLE_EQ(split.insurancePart(), 20.5);
    const int card = rowOf("03");
    ASSERT_GE(card, 0);
    EXPECT_EQ(bill->settlements().currentRow(), card);
    EXPECT_DOUBLE_EQ(bill->settlements().value(card, "JSJE").toDouble(), 20.5);
    // The card row is filled from the record and must not be edited, or the refund would no longer
    // match what the insurance paid.
    EXPECT_FALSE(split.setAmount(card, "1"));
    EXPECT_EQ(env->prompter().texts().last(), kInsuranceRowFixed);
    ASSERT_TRUE(split.setAmount(rowOf("01"), "9.5"));
    ASSERT_TRUE(split.confirm());
    // Confirming writes a record for the return itself: the person is copied from the sale, but
    // the kind becomes XTD, not XTD_POS, and the number is that of this bill.
    BillRowSet &ins = bill->insurance();
    ASSERT_EQ(ins.rowCount(), 1);
    EXPECT_EQ(ins.value(0, "DJLX").toString(), "XTD");
    EXPECT_EQ(ins.value(0, "DJID").toString(), bill->billId());
    EXPECT_EQ(ins.value(0, "PersonCode").toString(), "P01");
    EXPECT_EQ(ins.value(0, "Status").toString(), "0");
    EXPECT_DOUBLE_EQ(ins.value(0, "HJ").toDouble(), 30);
    // Card and cash rows are both left, so the header takes the multi-account method.
    EXPECT_EQ(bill->header().value(0, "JSFSBM").toString(), "09");
}

// The method list counts the sale's records in its own statement: the record is read only for
// the referenced sale's own kind and number, and also when no method is enabled to count it.
TEST_P(SettlementSplitTest, TheRefundFindsTheSalesOwnInsuranceRecordWhateverMethodsAreEnabled)
{
    env->dm().GlobalSettings.YBInterfaceType = "万达";
    // `part` is 20.5 only when the stored record is for XSD and S1, with or without enabled
    // methods. A record of sale S2, one of kind XTD, or none at all must give 0, although the
    // split always asks for S1.
    const struct {
        const char *kind, *sale;
        bool methodsEnabled;
        double part;
    } cases[] = {{"XSD", "S1", true, 20.5}, {"XSD", "S1", false, 20.5}, {"XSD", "S2", true, 0},
                 {"XTD", "S1", true, 0},    {"XTD", "S1", false, 0},    {nullptr, nullptr, true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind ? c.kind : "-") + (c.methodsEnabled ? " enabled" : " none enabled"));
        // Records of the previous case must go first, or the S1 sale would still be found in the
        // cases that expect 0.
        db().exec("delete from YB_JSXX");
        // Set before the split is made, because its constructor reads the methods. "05" is left
        // out so that it stays disabled.
        db().exec("update BM_JSFS set QY_FLAG=? where BM<>'05'", {c.methodsEnabled ? "T" : "F"});
        if (c.kind)
            db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,VisitNumber,TCZF,DETC,GWYBZ,JGDZ,GRZF,HJ) "
                      "values(?,?,'P01','V9',10,1,2,3,4.5,30)",
                      {c.kind, c.sale});
        fresh();
        due(30);
        SettlementSplit split(*bill, "XTD_POS", "S1", true);
        EXPECT_DOUBLE_EQ(split.insurancePart(), c.part);
        ASSERT_TRUE(split.confirm());
        // The refund record depends on the insurance part, not on a card row: it is also written
        // when no method is enabled and no row could be shown.
        EXPECT_EQ(bill->insurance().rowCount(), c.part > 0 ? 1 : 0);
    }
}

// A method list queued ahead is taken by the next split of the same arguments once answered,
// and by no other: a split of another kind, sale or insurance read, a second split, or one made
// before the queued read was answered reads the list as it stands.
TEST_P(SettlementSplitTest, AQueuedMethodListIsTakenOnlyByTheSplitItWasReadFor)
{
    // An unanswered read is expected to be passed over on PostgreSQL only; with the other database
    // kind the queued list is taken even without a statement in between.
    const bool server = db().kind() == Db::Kind::PostgreSQL;
    // A second connection renames method "02" behind the split's back. The name in the row then
    // tells which read was used: "银行" is the queued list, "银行转账" a read made after the change.
    Db::Connection other;
    other.open(env->database().params());
    const struct {
        const char *name, *kind, *sale;
        bool insurance, answered, taken;
    } cases[] = {{"the same split", "XTD_POS", "S1", true, true, true},
                 {"another sale", "XTD_POS", "S2", true, true, false},
                 {"another kind", "XTD", "S1", true, true, false},
                 {"without insurance", "XTD_POS", "S1", false, true, false},
                 {"not yet answered", "XTD_POS", "S1", true, false, !server}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the name the previous case changed, before the list is queued.
        other.exec("update BM_JSFS set MC=? where BM=?", {"银行", "02"});
        fresh();
        due(30);
        const auto queued = SettlementSplit::queueMethods(*bill, "XTD_POS", "S1", true);
        // The statement itself does not matter: running one on the same connection gets the queued
        // read answered. It has to come before the rename, so that the queued list holds the old
        // name.
        if (c.answered)
            db().scalar("select count(*) from BM_JSFS");
        other.exec("update BM_JSFS set MC=? where BM=?", {"银行转账", "02"});
        SettlementSplit split(*bill, c.kind, c.sale, c.insurance);
        ASSERT_GE(rowOf("02"), 0);
        EXPECT_EQ(bill->settlements().value(rowOf("02"), "MC").toString(), c.taken ? "银行" : "银行转账");
        if (!c.taken)
            continue;
        // Taken once.
        split.abandon();
        // The rows were dropped above so that this split has to build its list anew; with the
        // queued answer used up it must see the new name, even for identical arguments.
        SettlementSplit again(*bill, c.kind, c.sale, c.insurance);
        EXPECT_EQ(bill->settlements().value(rowOf("02"), "MC").toString(), "银行转账");
    }
    // Lists that no split took must not stay behind as deferred statements either.
    EXPECT_EQ(db().deferredStatements(), 0);
}

TEST_P(SettlementSplitTest, TheYinhaiCancellationMustSucceedBeforeTheRefundIsRecorded)
{
    env->dm().GlobalSettings.YBInterfaceType = "银海";
    db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,VisitNumber,TCZF,GRZF) values('XSD','S1','P01','V9',10,5)");
    due(15);
    // Both locals are captured by reference: `askedFor` brings out the visit number the callback
    // was given, and changing `answer` later makes the same callback succeed.
    QString askedFor;
    bool answer = false;
    SettlementSplit::setYinhaiCancellation([&](BillRowSet &record, const QString &, const QString &, const QString &,
                                               QString &sequence, QString &validate) {
        askedFor = record.value(0, "VisitNumber").toString();
        // Sequence and validation are filled even when the answer is false, so the check for no
        // insurance row shows that confirm goes by the return value and not by these texts.
        sequence = "SEQ1";
        validate = "VAL1";
        return answer;
    });
    SettlementSplit split(*bill, "XTD_POS", "S1", true);
    EXPECT_FALSE(split.confirm());
    EXPECT_EQ(askedFor, "V9");
    EXPECT_EQ(bill->insurance().rowCount(), 0);
    // A failed cancellation leaves the split open, so the same object can be confirmed again once
    // the cancellation succeeds.
    EXPECT_FALSE(split.confirmed());
    answer = true;
    ASSERT_TRUE(split.confirm());
    EXPECT_EQ(bill->insurance().value(0, "BusinessSequence").toString(), "SEQ1");
    EXPECT_EQ(bill->insurance().value(0, "BusinessValidate").toString(), "VAL1");
    // The callback is set for the class, not for one split, and refers to locals of this test; it
    // has to be removed before they go out of scope.
    SettlementSplit::setYinhaiCancellation({});
}

TEST_P(SettlementSplitTest, AnAuditedBillIsOnlyShown)
{
    due(10);
    {
        // The block ends this split before the audit, so the one opened afterwards is the first to
        // see the audited state.
        SettlementSplit split(*bill, "RKD", "", false);
        split.setAmount(0, "10");
        ASSERT_TRUE(split.confirm());
    }
    ASSERT_TRUE(bill->audit());
    SettlementSplit shown(*bill, "RKD", "", false);
    EXPECT_TRUE(shown.readOnly());
    EXPECT_FALSE(shown.setAmount(0, "3"));
    // On an audited bill abandon must not drop the rows as it does on an open one, and confirm
    // returns true without anything having been changed.
    shown.abandon();
    EXPECT_EQ(methods(), QStringList({"01:1"}));
    EXPECT_TRUE(shown.confirm());
}

VM_INSTANTIATE_DB_TEST(SettlementSplitTest);

// The member bills on both kinds: a top-up crediting the card and the advance received and its
// un-audit taking exactly that off again, the recharge type's fixed amount, the points bill moving
// points between remaining and redeemed, and the redemption history.
#include "MemberBills.h"

#include "BillModel.h"
#include "StockBillTest.h"

#include <memory>

// The seeded figures of H001 agree with each other: CARD_CZ 200 - CARD_XF 50 = CARD_YE 150, and
// LJJF 300 - DXJF 200 = SYJF 100. The tests compute their expected values from these, so a changed
// seed changes the expectations below. H002 starts at zero.
class MemberBillsTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        env->dm().SessionOperator.Department = "01";
        env->dm().WorkDate = QDate(2024, 6, 3);
        // The code tables are emptied first, so the inserted codes cannot collide with rows
        // already there.
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_JSFS");
        db().exec("insert into BM_JSFS(BM,MC,LX,KMBM,KMQC,QY_FLAG) values('01','现金',0,'1001','现金','T')");
        db().exec("delete from BM_CZLX");
        // Type 01 adds 50 to 500 and type 03 adds 10 to 100; type 02 has zeros, which leaves the
        // amount to be typed.
        db().exec("insert into BM_CZLX(BM,MC,CZJE,ZSJE,QY_FLAG) values('01','充500送50',500,50,'T'),('02','自由充值',0,0,'T'),"
                  "('03','充100送10',100,10,'T')");
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LLBM,QY_FLAG,CARD_CZ,CARD_XF,CARD_YE,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,"
                  "LJJF,DXJF,SYJF) values('H001','张三','ZS',3,'01','T',200,50,150,0,150,0,0,-150,300,200,100),"
                  "('H002','张思','ZS2',3,'01','T',0,0,0,0,0,0,0,0,0,0,0)");
        // Records the message in place of showing it: member code, total credited and the CARD_YE
        // of the row handed over.
        MemberBills::services().topUpMessage = [this](const Db::Row &member, double total) {
            messages << QString("%1 %2 %3").arg(member.text("BM")).arg(total).arg(member.value("CARD_YE").toDouble());
        };
    }
    void TearDown() override
    {
        // The services outlive the single test, while their callbacks capture this fixture or
        // locals of a test body. Resetting them here keeps a later test from calling into
        // destroyed objects.
        MemberBills::services() = {};
        StockBillTest::TearDown();
    }
    double member(const char *column, const char *code = "H001")
    {
        // A column name cannot be a bound parameter, so it is put into the text; the member code
        // is bound.
        return db().scalar(QString("select %1 from BM_WLDW where BM=?").arg(column), {code}).toDouble();
    }
    std::unique_ptr<BillModel> newBill(const QString &code, const char *memberCode = "H001")
    {
        auto bill = std::make_unique<BillModel>(MemberBills::KindOf(code));
        EXPECT_TRUE(bill->addNew());
        // edit goes through the rules for typed input, such as the member lookup and the refusals
        // tested below. setValue is used where a value should go in without them.
        bill->header().edit(0, "DWBM", memberCode);
        EXPECT_EQ(bill->header().value(0, "DWBM").toString(), memberCode);
        bill->header().setValue(0, "JBRBM", "001");
        return bill;
    }
    std::unique_ptr<BillModel> topUp(const char *type, double amount = 0)
    {
        auto bill = newBill(MemberBills::kTopUp);
        // The type goes in before the amount, because it fills JE and ZS and decides whether JE
        // may be typed at all. An amount of 0 keeps what the type brought.
        bill->header().edit(0, "LXBM", type);
        if (amount != 0)
            bill->header().edit(0, "JE", amount);
        bill->header().edit(0, "JSFSBM", "01");
        return bill;
    }
    QStringList messages;
};

TEST_P(MemberBillsTest, ATopUpCreditsCardAndAdvanceAndItsUnauditTakesExactlyThatOff)
{
    auto bill = topUp("03");
    EXPECT_TRUE(MemberBills::AmountFixed(*bill));
    // The bill has not been saved yet; audit stores it as well, as the rows read by its ID
    // afterwards show.
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    // HJ is payment plus gift, 100 + 10 = 110, while the settlement row below holds just the 100
    // paid.
    EXPECT_DOUBLE_EQ(db().scalar("select HJ from CZD_ZB where ID=?", {bill->billId()}).toDouble(), 110);
    EXPECT_DOUBLE_EQ(db().scalar("select JSJE from CZD_JS where ID=? and XH=1", {bill->billId()}).toDouble(), 100);
    // The whole 110 is credited: 200 + 110 = 310 topped up and 150 + 110 = 260 on the card. WLYE
    // moves the other way, from -150 to -260.
    EXPECT_DOUBLE_EQ(member("CARD_CZ"), 310);
    EXPECT_DOUBLE_EQ(member("CARD_YE"), 260);
    EXPECT_DOUBLE_EQ(member("YUSYE"), 260);
    EXPECT_DOUBLE_EQ(member("WLYE"), -260);
    // The balance in the message is already 260, so the member's row was read after the credit.
    EXPECT_EQ(messages, QStringList{"H001 110 260"});

    ASSERT_TRUE(bill->unaudit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(member("CARD_CZ"), 200);
    EXPECT_DOUBLE_EQ(member("CARD_YE"), 150);
    EXPECT_DOUBLE_EQ(member("YUSYE"), 150);
    EXPECT_DOUBLE_EQ(member("WLYE"), -150);
    EXPECT_EQ(messages.size(), 1); // no message on the un-audit
}

TEST_P(MemberBillsTest, TheRechargeTypeDecidesWhetherTheAmountMayBeTyped)
{
    auto bill = topUp("01");
    EXPECT_DOUBLE_EQ(bill->header().value(0, "JE").toDouble(), 500);
    EXPECT_DOUBLE_EQ(bill->header().value(0, "ZS").toDouble(), 50);
    EXPECT_FALSE(bill->header().edit(0, "JE", 300)); // the type's own amount
    EXPECT_FALSE(bill->header().edit(0, "ZS", 10));  // never typed
    ASSERT_TRUE(bill->save(true));
    // 500 of the type plus its gift of 50.
    EXPECT_DOUBLE_EQ(db().scalar("select HJ from CZD_ZB where ID=?", {bill->billId()}).toDouble(), 550);

    auto free = topUp("02", 80);
    EXPECT_FALSE(MemberBills::AmountFixed(*free));
    EXPECT_DOUBLE_EQ(free->header().value(0, "JE").toDouble(), 80);
    // The settlement row follows the typed amount without being edited itself.
    EXPECT_DOUBLE_EQ(free->settlements().value(0, "JSJE").toDouble(), 80);
}

TEST_P(MemberBillsTest, TopUpSaveChecksRefuseInOrderAndSaveNothing)
{
    struct Case {
        const char *name;
        // Breaks one field of an otherwise complete bill, so the message can only come from the
        // check of that field.
        std::function<void(BillModel &)> spoil;
        QString message;
    };
    const std::vector<Case> cases{
        {"member", [](BillModel &b) { b.header().setValue(0, "DWBM", QVariant()); }, "请先填写[会员]！"},
        {"amount", [](BillModel &b) { b.header().setValue(0, "JE", 0); }, "[充值金额]不能为零！"},
        {"method", [](BillModel &b) { b.header().setValue(0, "JSFSBM", QVariant()); }, "请先填写[结算方式]！"},
        {"department", [](BillModel &b) { b.header().setValue(0, "BMBM", QVariant()); }, "请先填写[部门]！"},
        {"handler", [](BillModel &b) { b.header().setValue(0, "JBRBM", QVariant()); }, "请先填写[经办人]！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bill for each case, so that one case's broken field does not reach the next.
        auto bill = topUp("02", 80);
        c.spoil(*bill);
        // Cleared so that last() cannot return a message left by an earlier step.
        prompter().clear();
        EXPECT_FALSE(bill->save());
        EXPECT_EQ(prompter().last(), c.message);
        EXPECT_EQ(db().scalar("select count(*) from CZD_ZB where ID=?", {bill->billId()}).toInt(), 0);
    }
}

TEST_P(MemberBillsTest, ABookedOrAuditedTopUpRefusesWhatItsStateForbids)
{
    auto bill = topUp("02", 80);
    ASSERT_TRUE(bill->audit());
    prompter().clear();
    EXPECT_FALSE(bill->deleteBill());
    EXPECT_EQ(prompter().last(), "该单已审核通过，不能删除！");

    // The voucher number is written directly to the table, past the open model. A second model is
    // opened so that it reads the bill as booked.
    db().exec("update CZD_ZB set PZH='记-1' where ID=?", {bill->billId()});
    auto again = std::make_unique<BillModel>(MemberBills::TopUpKind());
    ASSERT_TRUE(again->openNumber(bill->billId()));
    prompter().clear();
    EXPECT_FALSE(again->unaudit());
    EXPECT_EQ(prompter().last(), "该单已记帐，取消审核前，请先反记帐(编制)！");
    // The refused un-audit leaves the credit in place: 150 + 80 = 230.
    EXPECT_DOUBLE_EQ(member("CARD_YE"), 230);
}

TEST_P(MemberBillsTest, TwoWindowsAuditingOneTopUpCreditTheMemberOnce)
{
    auto first = topUp("02", 80);
    ASSERT_TRUE(first->save(true));
    auto second = std::make_unique<BillModel>(MemberBills::TopUpKind());
    // The second model loads the bill while it is still unaudited, so its own copy does not know
    // of the first window's audit.
    ASSERT_TRUE(second->openNumber(first->billId()));
    ASSERT_TRUE(first->audit());
    EXPECT_FALSE(second->audit());
    // Credited once, 150 + 80 = 230; a second credit would give 310.
    EXPECT_DOUBLE_EQ(member("CARD_YE"), 230);
}

TEST_P(MemberBillsTest, AMemberChosenAmongSeveralMatchesIsTheOneCredited)
{
    int offered = 0;
    // Receives the matching member rows and returns the index of the chosen one, not its code.
    MemberBills::services().chooseMember = [&](const Db::Rows &rows) {
        offered = int(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text("BM") == "H002")
                return int(i);
        return -1;
    };
    auto bill = std::make_unique<BillModel>(MemberBills::TopUpKind());
    ASSERT_TRUE(bill->addNew());
    // "ZS" matches the JP of both members, ZS and ZS2, so the choice is offered with two rows.
    bill->header().edit(0, "DWBM", "ZS");
    EXPECT_EQ(offered, 2);
    bill->header().setValue(0, "JBRBM", "001");
    bill->header().edit(0, "LXBM", "02");
    bill->header().edit(0, "JE", 40);
    bill->header().edit(0, "JSFSBM", "01");
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(member("CARD_YE", "H002"), 40);
    EXPECT_DOUBLE_EQ(member("CARD_YE", "H001"), 150);

    prompter().clear();
    auto none = std::make_unique<BillModel>(MemberBills::TopUpKind());
    ASSERT_TRUE(none->addNew());
    // No member matches "QQ", so a message appears and there is nothing to choose from.
    none->header().edit(0, "DWBM", "QQ");
    EXPECT_EQ(prompter().last(), "无符合条件的往来单位！");
}

TEST_P(MemberBillsTest, PointsBillsMovePointsBetweenRemainingAndRedeemed)
{
    auto bill = newBill(MemberBills::kRedemption);
    prompter().clear();
    // H001 has 100 points left: 120 is refused while typing, and exactly 100 is allowed.
    EXPECT_FALSE(bill->header().edit(0, "DXJF", 120));
    EXPECT_EQ(prompter().last(), "[兑现积分]不能大于[剩余积分]！");
    ASSERT_TRUE(bill->header().edit(0, "DXJF", 100));
    bill->header().setValue(0, "DXNR", "保温杯");
    ASSERT_TRUE(bill->audit()) << prompter().last().toStdString();
    // Audit moves the 100 points: remaining 100 - 100 = 0, redeemed 200 + 100 = 300. The un-audit
    // restores both.
    EXPECT_DOUBLE_EQ(member("SYJF"), 0);
    EXPECT_DOUBLE_EQ(member("DXJF"), 300);
    ASSERT_TRUE(bill->unaudit());
    EXPECT_DOUBLE_EQ(member("SYJF"), 100);
    EXPECT_DOUBLE_EQ(member("DXJF"), 200);
    // The content typed on the bill is still listed although the bill is no longer audited.
    EXPECT_EQ(MemberBills::RedemptionContents(db(), "01"), QStringList{"保温杯"});
}

// Both bills were typed against 100 remaining points; the second audit finds 20 left and refuses,
// as the sale's audit refuses a shortfall.
TEST_P(MemberBillsTest, TwoPointsBillsEnteredBeforeEitherIsAuditedCannotOverdrawThePoints)
{
    auto a = newBill(MemberBills::kRedemption);
    auto b = newBill(MemberBills::kRedemption);
    ASSERT_TRUE(a->header().edit(0, "DXJF", 80));
    ASSERT_TRUE(b->header().edit(0, "DXJF", 80));
    ASSERT_TRUE(a->audit());
    prompter().clear();
    // After the first audit 100 - 80 = 20 points remain, less than the 80 on this bill. The entry
    // check passed earlier, so the audit has to compare with the stored points again.
    EXPECT_FALSE(b->audit());
    EXPECT_TRUE(prompter().last().contains("[兑现积分]不能大于[剩余积分]！")) << prompter().last().toStdString();
    EXPECT_DOUBLE_EQ(member("SYJF"), 20);
    EXPECT_DOUBLE_EQ(member("DXJF"), 280);
    // The refused bill exists in the table, but unaudited.
    EXPECT_EQ(db().scalar("select SH from DFD_ZB where ID=?", {b->billId()}).toString(), "F");
}

TEST_P(MemberBillsTest, TheHistoryListsSalesReturnsAndPointsBillsWithTheirTotal)
{
    // XS2 is not audited, so its 20 points must appear neither in the list nor in the total.
    db().exec("insert into XSD_ZB(ID,RQ,DWBM,DXJF,SH,JBRMC) values('XS1',?,'H001',30,'T','甲'),('XS2',?,'H001',20,'F','甲')",
              {QDateTime(QDate(2024, 5, 1), QTime()), QDateTime(QDate(2024, 5, 2), QTime())});
    db().exec("insert into XTD_ZB(ID,RQ,DWBM,DXJF,SH) values('XT1',?,'H001',10,'T')", {QDateTime(QDate(2024, 5, 3), QTime())});
    db().exec("insert into DFD_ZB(ID,RQ,DWBM,DXJF,DXNR,SH) values('DF1',?,'H001',50,'毛巾','T')",
              {QDateTime(QDate(2024, 5, 4), QTime())});
    const auto rows = MemberBills::RedemptionHistory(db(), "H001");
    // Three audited bills and the total row.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].kind, "销售出库单");
    EXPECT_DOUBLE_EQ(rows[0].points.toDouble(), 30);
    EXPECT_EQ(rows[0].content, "用积分兑换现金");
    // A return gives points back and counts negative, so the total is 30 - 10 + 50 = 70.
    EXPECT_DOUBLE_EQ(rows[1].points.toDouble(), -10);
    EXPECT_EQ(rows[2].content, "毛巾");
    EXPECT_EQ(rows[3].kind, "合  计");
    // The total row carries no date, which tells it apart from the bills.
    EXPECT_FALSE(rows[3].date.isValid());
    EXPECT_DOUBLE_EQ(rows[3].points.toDouble(), 70);
}

// Runs the tests above once for each database kind the macro supplies.
VM_INSTANTIATE_DB_TEST(MemberBillsTest);

// The purchase order on the bill frame: a new order's defaults, drug entry and its open quantity,
// the save's refusals, the advance's posting on audit and un-audit, and the receipts made from
// the order, which move its received and open quantities and keep it audited.
#include "ReceiptTestBase.h"

#include "BillModel.h"
#include "PurchaseOrder.h"
#include "PurchaseReceipt.h"
#include "RowSetModel.h"
#include "FakeHttpServer.h"

// Drives a PurchaseOrder through the bill model the way a user would and checks the results in the
// database and in the recorded prompts. Edits go into lines() and header(), the order derives
// prices, open quantities and totals from them, save() stores the bill in DHD_ZB, DHD_MX and
// DHD_JS, and audit() and unaudit() move the advance into and out of the supplier's YUFYE. A bill
// number has to be opened before anything is typed. Tests share the seed rows of prepare(), so
// changing a price or code there changes the expected numbers throughout the class.
class PurchaseOrderTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        // The balances start at 0, so advancePaid() reads exactly what an audit posted. G01 has
        // both a DH and an SJ number because a new order joins them in LXDH, giving "0571-1 139".
        db().exec("insert into BM_WLDW(BM,MC,JP,DH,SJ,LXR,DWLX,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY','0571-1','139','张三',1,0,0,0,0,0,'T'),"
                  "('G02','华北医药','HBYY','010-2','','',1,0,0,0,0,0,'T')");
        // The two drugs differ on purpose. Y001 has a GZJ of 2.5 beside a JJ of 2, so a test can
        // tell which price was taken, while the GZJ of 0 on Y002 forces the fallback to its JJ of
        // 1. Y001 also names G02 as its own supplier, unlike the default G01, and its MJSL of 10
        // makes whole packages computable.
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,JLDW,MJSL,CB_FLAG,JJ,GZJ,PFJ,LSJ,HYJ,GHSBM,GHSMC,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','盒',10,'M',2,2.5,3,4,3.5,'G02','华北医药','T'),"
                  "('Y002','6901234567809','棉签','100支','MQ','包',0,'M',1,0,1.5,2,1.8,'','','T')");
        db().exec("insert into BM_JSFS(BM,MC,LX,KMBM,QY_FLAG) values('01','现金',0,'1001','T')");
        db().exec("insert into BM_YG(BM,MC,QY_FLAG) values('0000','管理员','T')");
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        model = std::make_unique<BillModel>(PurchaseOrder::Kind());
        PurchaseOrder::Services s;
        // Records the field names the order asks to focus instead of moving a real focus. The
        // lambda captures the fixture, so the order must not call it once the fixture is gone.
        s.focusField = [this](const QString &field) { focused << field; };
        // The fixture never deletes this object itself. It was built on *model, so `order` must
        // not be used after TearDown() has reset the model.
        order = new PurchaseOrder(*model, s);
    }
    // The model is released before the base class tears down. Left to the member's destructor, it
    // would still be alive while the base TearDown() runs.
    void TearDown() override
    {
        model.reset();
        StockBillTest::TearDown();
    }

    BillRowSet &lines() { return model->lines(); }
    BillRowSet &header() { return model->header(); }
    // A null cell or one that is no number reads as 0 here, so a test that must tell null from
    // zero has to ask the value for isNull() instead.
    double number(int row, const char *field) { return lines().value(row, field).toDouble(); }
    // The default number is the one the SQL texts of several tests spell out; change both
    // together.
    bool openNew(const QString &id = "DH240305000101") { return model->openNumber(id); }
    bool typeDrug(int row, const QString &text) { return lines().edit(row, "YPBM", text); }
    double advancePaid(const char *supplier = "G01")
    {
        return db().scalar("select YUFYE from BM_WLDW where BM=?", {QString::fromLatin1(supplier)}).toDouble();
    }
    // A saved order of `quantity` of Y001 at 2.5 with the advance `advance`.
    void saveOrder(double quantity, double advance)
    {
        // A failing ASSERT inside this helper only leaves the helper, not the calling test.
        // Callers therefore assert their own next step, such as the audit, rather than rely on the
        // order having been stored.
        ASSERT_TRUE(openNew());
        typeDrug(0, "Y001");
        lines().edit(0, "SL", QString::number(quantity));
        // The advance must stay within quantity times 2.5 or the save refuses it: 4 pieces make 10
        // and carry an advance of 6, 100 pieces make 250 and carry 100.
        header().edit(0, "YJS", QString::number(advance));
        ASSERT_TRUE(model->save()) << prompter().last().toStdString();
    }

    std::unique_ptr<BillModel> model;
    PurchaseOrder *order = nullptr;
    // Grows with every focus request, so a test that looks for one request clears it just before
    // the step it checks.
    QStringList focused;
};

// Under GspCheck a first-business drug is taken on a line only once its approval is audited; a
// drug without the flag needs no approval, but one that has an unaudited approval is refused too.
TEST_P(PurchaseOrderTest, UnderGspCheckADrugNeedsItsAuditedFirstBusinessApproval)
{
    env->dm().GlobalSettings.GspCheck = true;
    // G01 gets an audited approval of its own so that the default supplier is still taken with the
    // check switched on, and the refusals below concern the drug.
    db().exec("insert into GSP_FirstEnterprise(DWBM,SHR) values('G01','质管员')");
    // Only Y002 is exempted by 'F'. The seed sets no SY_FLAG for Y001, and the first case expects
    // such a drug to need an approval.
    db().exec("update BM_YP set SY_FLAG='F' where BM='Y002'");

    struct Case {
        const char *drug;
        const char *auditor; ///< the approval's SHR, or nullptr for no approval row
        QString refusal;     ///< empty: the drug is taken
    };
    // The last two cases show that the flag waives a missing approval but not a pending one: Y002
    // is taken without a row, yet refused once a row with an empty SHR exists.
    const Case cases[] = {
        {"Y001", nullptr, "该药品还没有进行首营品种审批！"},
        {"Y001", "", "该药品在首营品种审批表中还没有审核通过！"},
        {"Y001", "质管员", {}},
        {"Y002", nullptr, {}},
        {"Y002", "", "该药品在首营品种审批表中还没有审核通过！"},
    };
    int bill = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.drug) + " auditor " + (c.auditor ? c.auditor : "(no row)"));
        model->setNumberText({});
        ASSERT_TRUE(openNew(QString("DH2403050001%1").arg(++bill, 2, 10, QChar('0'))));
        ASSERT_EQ(header().value(0, "DWBM").toString(), "G01");
        // Removes the row of the previous case, so each drug is judged by its own approval or by
        // none.
        db().exec("delete from GSP_FirstMedicine");
        if (c.auditor)
            db().exec("insert into GSP_FirstMedicine(YPBM,SHR) values(?,?)",
                      {QString::fromLatin1(c.drug), QString::fromUtf8(c.auditor)});
        // Cleared after the order is opened, so that an empty prompter afterwards proves the drug
        // entry itself raised no message.
        prompter().clear();
        typeDrug(0, c.drug);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
            EXPECT_EQ(lines().value(0, "YPBM").toString(), c.drug);
        } else {
            EXPECT_EQ(prompter().last(), c.refusal);
            EXPECT_NE(lines().value(0, "YPBM").toString(), c.drug);
        }
    }
}

TEST_P(PurchaseOrderTest, ANewOrderTakesTheDefaultSupplierItsContactsAndTheDeliveryDateAMonthAhead)
{
    ASSERT_TRUE(openNew());
    EXPECT_EQ(header().text("DWBM"), "G01");
    EXPECT_EQ(header().text("DWMC"), "华东医药");
    EXPECT_EQ(header().text("LXR"), "张三");
    EXPECT_EQ(header().text("LXDH"), "0571-1 139");
    EXPECT_EQ(header().text("BMBM"), "01");
    EXPECT_EQ(header().text("JBRBM"), "0000");
    EXPECT_EQ(header().text("JBRMC"), "管理员");
    EXPECT_EQ(header().text("JSFSBM"), "01");
    EXPECT_EQ(header().text("ZZ"), "F");
    // Read only after the order was opened, since opening the first bill is what sets WorkDate.
    const QDate work = env->dm().WorkDate;
    EXPECT_EQ(Db::toDateTime(header().value(0, "RQ")).date(), work);
    EXPECT_EQ(Db::toDateTime(header().value(0, "JHRQ")).date(), work.addDays(30));
    EXPECT_EQ(order->stockDepartment(), "01");
}

// The delivery date of a new order is the one last typed, or read from an opened order, until
// another is: a month ahead only at first.
TEST_P(PurchaseOrderTest, ANewOrderKeepsTheDeliveryDateLastTypedOrOpened)
{
    ASSERT_TRUE(openNew("DH240305000101"));
    const QDate work = env->dm().WorkDate; // set by the first bill
    ASSERT_TRUE(work.isValid());
    EXPECT_EQ(Db::toDateTime(header().value(0, "JHRQ")).date(), work.addDays(30));
    header().edit(0, "JHRQ", QDateTime(work.addDays(7), QTime()));
    // The first order was never saved, so the seven days can't come from DHD_ZB; they have to be
    // remembered apart from the stored orders.
    ASSERT_TRUE(openNew("DH240305000102"));
    EXPECT_EQ(Db::toDateTime(header().value(0, "JHRQ")).date(), work.addDays(7));

    // Written straight into the table with a date of its own, twelve days ahead. Reading this
    // order must replace the remembered seven days, which the next new order then shows.
    db().exec("insert into DHD_ZB(ID,RQ,JHRQ,DWBM,BMBM,SH) values('DH1',?,?,'G01','01','F')",
              {QDateTime(work, QTime()), QDateTime(work.addDays(12), QTime())});
    ASSERT_TRUE(model->openNumber("DH1"));
    EXPECT_EQ(Db::toDateTime(header().value(0, "JHRQ")).date(), work.addDays(12));
    ASSERT_TRUE(openNew("DH240305000103"));
    EXPECT_EQ(Db::toDateTime(header().value(0, "JHRQ")).date(), work.addDays(12));
}

TEST_P(PurchaseOrderTest, ATypedSupplierIsFoundByCodePinyinOrPhoneAndAnUnknownOneClearsIt)
{
    ASSERT_TRUE(openNew());
    // "hdyy" matches the pinyin HDYY regardless of case, and "571" matches inside 0571-1 but not
    // inside 010-2. The unknown text comes last because the checks after the loop look at the
    // state it leaves.
    const std::pair<const char *, const char *> cases[] = {{"G02", "G02"}, {"hdyy", "G01"}, {"571", "G01"}, {"无此单位", ""}};
    for (const auto &[typed, expected] : cases) {
        SCOPED_TRACE(typed);
        header().edit(0, "DWBM", QString::fromUtf8(typed));
        EXPECT_EQ(header().text("DWBM"), expected);
    }
    EXPECT_EQ(prompter().last(), "无符合条件的供货商！");
    // The order drops the former supplier on a failed search, name included, whereas the purchase
    // receipt keeps the one it had. Don't merge the two rules.
    EXPECT_TRUE(header().text("DWMC").isEmpty());
}

// Traces one line from entry to totals: Y001 arrives with quantity 1, raising it to 10 gives 10 x
// 2.5 = 25, and one Y002 beside it makes the header quantity 11. As long as nothing has been
// received, the open quantity equals the ordered one.
TEST_P(PurchaseOrderTest, ATypedDrugFillsTheLineAndTheOpenQuantityFollowsTheQuantity)
{
    ASSERT_TRUE(openNew());
    ASSERT_TRUE(lines().rowCount() >= 1);
    typeDrug(0, "amxljn");
    EXPECT_EQ(lines().value(0, "YPBM").toString(), "Y001");
    EXPECT_EQ(lines().value(0, "DWBM").toString(), "G02") << "the drug's own supplier";
    EXPECT_DOUBLE_EQ(number(0, "SL"), 1);
    EXPECT_DOUBLE_EQ(number(0, "WDSL"), 1);
    EXPECT_DOUBLE_EQ(number(0, "DJ"), 2.5) << "the tracking price before the purchase price";
    EXPECT_DOUBLE_EQ(number(0, "ZK"), 100);
    lines().edit(0, "SL", "10");
    EXPECT_DOUBLE_EQ(number(0, "WDSL"), 10);
    EXPECT_DOUBLE_EQ(number(0, "JE"), 25);
    EXPECT_DOUBLE_EQ(header().value(0, "ZHJ").toDouble(), 25);
    const int second = model->appendLine();
    typeDrug(second, "Y002");
    EXPECT_DOUBLE_EQ(number(second, "DJ"), 1) << "no tracking price: the purchase price";
    EXPECT_DOUBLE_EQ(header().value(0, "ZSL").toDouble(), 11);
    EXPECT_FALSE(lines().edit(0, "SL", "x1")) << "not a number";
}

TEST_P(PurchaseOrderTest, TheSaveRefusesAnIncompleteOrder)
{
    struct Case {
        const char *how;
        std::function<void(BillModel &)> change;
        QString message;
        QString focus;
    };
    // Each case spoils one thing in an otherwise complete order of one Y001 at 2.5, which is why
    // an advance of 2.51 is already too much. The header fields are emptied with setValue, while
    // the advance and the quantity go through edit like typed input.
    const Case cases[] = {
        {"no buyer", [](BillModel &m) { m.header().setValue(0, "JBRBM", QVariant()); }, "请先填写[采购人]！", "JBRBM"},
        {"no settlement method", [](BillModel &m) { m.header().setValue(0, "JSFSBM", QVariant()); }, "请先填写[结算方式]！", "JSFSBM"},
        {"an advance above the total", [](BillModel &m) { m.header().edit(0, "YJS", "2.51"); }, "[预付]不能大于[总合计]！", "YJS"},
        {"a quantity of 0", [](BillModel &m) { m.lines().edit(0, "SL", "0"); }, "当前行的[数量(必须大于零)]还没有填写呢！", ""},
        {"only lines without drug", [](BillModel &m) {
             // Leaves two lines, neither with a drug. Having lines is not enough; the save wants
             // at least one that names a drug.
             m.lines().setValue(0, "YPBM", QVariant());
             m.appendLine();
         }, "还没有填写药品明细呢！", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Every case reopens the same number. It comes up as a new order each time because no
        // refused save stores a header, which the last check of the loop confirms.
        model->close();
        model->setNumberText({});
        ASSERT_TRUE(openNew());
        typeDrug(0, "Y001");
        // Cleared after the drug entry, so that a focus request recorded while typing can't
        // satisfy the check.
        focused.clear();
        c.change(*model);
        EXPECT_FALSE(model->save());
        EXPECT_EQ(prompter().last(), c.message);
        if (!c.focus.isEmpty()) {
            EXPECT_TRUE(focused.contains(c.focus)) << focused.join(',').toStdString();
        }
        EXPECT_EQ(db().scalar("select count(*) from DHD_ZB").toInt(), 0);
    }
}

TEST_P(PurchaseOrderTest, TheSaveWritesHeaderLinesAndTheSettlementRowOfTheAdvance)
{
    saveOrder(4, 6);
    const Db::Row h = db().first("select * from DHD_ZB where ID='DH240305000101'");
    EXPECT_DOUBLE_EQ(h.number("ZHJ"), 10);
    EXPECT_EQ(h.text("JSFSMC"), "现金");
    // The advance becomes a settlement row numbered 1, with the amount 6 and the account 1001 of
    // the order's settlement method.
    const Db::Row s = db().first("select * from DHD_JS where ID='DH240305000101'");
    EXPECT_EQ(s.integer("XH"), 1);
    EXPECT_EQ(s.text("KMBM"), "1001");
    EXPECT_DOUBLE_EQ(s.number("JSJE"), 6);
    EXPECT_DOUBLE_EQ(db().scalar("select WDSL from DHD_MX where ID='DH240305000101'").toDouble(), 4);
}

TEST_P(PurchaseOrderTest, TheAuditBooksTheAdvanceToTheSupplierAndTheUnauditTakesItBack)
{
    struct Case {
        double advance;
        QVariant unsettled; // WJS after the audit
    };
    // Without an advance the audit leaves WJS null rather than 0. With 100 of a 250 order paid
    // ahead, both WJS and the supplier's YUFYE become 100.
    const Case cases[] = {{0, QVariant()}, {100, 100.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.advance);
        model->close();
        model->setNumberText({});
        // saveOrder() uses a fixed number, so the rows of the previous case must go before it can
        // be created again.
        db().exec("delete from DHD_JS");
        db().exec("delete from DHD_MX");
        db().exec("delete from DHD_ZB");
        saveOrder(100, c.advance);
        ASSERT_TRUE(model->audit()) << prompter().last().toStdString();
        EXPECT_EQ(prompter().last(), "审核通过成功！");
        const QVariant wjs = db().scalar("select WJS from DHD_ZB where ID='DH240305000101'");
        if (c.unsettled.isNull())
            EXPECT_TRUE(wjs.isNull()) << wjs.toString().toStdString();
        else
            EXPECT_DOUBLE_EQ(wjs.toDouble(), c.unsettled.toDouble());
        EXPECT_DOUBLE_EQ(advancePaid(), c.advance);
        ASSERT_TRUE(model->unaudit()) << prompter().last().toStdString();
        // The return to 0 also matters for the loop, since each case compares the supplier's
        // balance with its own advance alone.
        EXPECT_DOUBLE_EQ(advancePaid(), 0);
        EXPECT_EQ(db().scalar("select SH from DHD_ZB where ID='DH240305000101'").toString(), "F");
    }
}

TEST_P(PurchaseOrderTest, AReceiptOfPartOfTheOrderLeavesTheRestOpenAndKeepsTheOrderAudited)
{
    saveOrder(10, 0);
    ASSERT_TRUE(model->audit()) << prompter().last().toStdString();

    // A second bill on the same database, open beside the order. The order's model is not told
    // about the receipt, so its un-audit has to find the reference in the tables.
    BillModel receiptModel(PurchaseReceipt::Kind());
    PurchaseReceipt::Services rs;
    rs.chooseSourceBill = [](const QString &, const QString &, int) { return QStringLiteral("DH240305000101"); };
    auto *receipt = new PurchaseReceipt(receiptModel, rs);
    ASSERT_TRUE(receiptModel.openNumber("R240305000101"));
    ASSERT_TRUE(receipt->takeOverSource(PurchaseReceipt::Source::Order));
    ASSERT_EQ(receiptModel.lines().rowCount(), 1);
    // The take-over proposes the open 10; cutting it to 6 leaves 4 open on the order line after
    // the receipt's audit.
    receiptModel.lines().edit(0, "SL", "6");
    ASSERT_TRUE(receiptModel.audit()) << prompter().last().toStdString();

    const Db::Row line = db().first("select YDSL,WDSL from DHD_MX where ID='DH240305000101'");
    EXPECT_DOUBLE_EQ(line.number("YDSL"), 6);
    EXPECT_DOUBLE_EQ(line.number("WDSL"), 4);

    // Once a receipt refers to the order, it can't be un-audited. The message names the receipt,
    // and SH keeps its 'T'.
    EXPECT_FALSE(model->unaudit());
    EXPECT_EQ(prompter().last(), "该单已被采购入库单(R240305000101)引用，不能取消审核！");
    EXPECT_EQ(db().scalar("select SH from DHD_ZB where ID='DH240305000101'").toString(), "T");
}

TEST_P(PurchaseOrderTest, AnOrderReferredToByAReceiptSavedMeanwhileIsNotUnaudited)
{
    saveOrder(10, 0);
    ASSERT_TRUE(model->audit());
    // The check before the transaction passes; the receipt arrives before the posting runs.
    BillKind kind = PurchaseOrder::Kind();
    // Running the posting directly bypasses model->unaudit() and its earlier check, so only the
    // check made by the posting itself can refuse.
    BillPosting posting{db(), *model, false};
    // SH is 'F': a receipt that is merely saved, not audited, already blocks the order.
    db().exec("insert into RKD_ZB(ID,SH,ID_DHD) values('R2','F','DH240305000101')");
    EXPECT_THROW(kind.post(posting), Db::Error);
    EXPECT_EQ(PurchaseOrder::ReceiptOf(db(), "DH240305000101"), "R2");
    EXPECT_EQ(PurchaseOrder::ReceiptOf(db(), "DH9"), "");
}

TEST_P(PurchaseOrderTest, SuggestedRowsFillTheEmptyCurrentLineAndThenNewOnesPricedAtTheSuggestedPrice)
{
    ASSERT_TRUE(openNew());
    ASSERT_EQ(lines().rowCount(), 1);
    // 25 pieces in packages of ten split into JS 2 and SS 5 and cost 25 x 2.5 = 62.5. The second
    // suggestion adds 3 x 1, so the header shows 65.5.
    order->takeSuggestions({{{"YPBM", "Y001"}, {"YPMC", "阿莫西林胶囊"}, {"MJSL", 10}, {"DHSL", 25}, {"DHDJ", 2.5}, {"CB", "M"}},
                            {{"YPBM", "Y002"}, {"YPMC", "棉签"}, {"DHSL", 3}, {"DHDJ", 1}, {"CB", "M"}}});
    ASSERT_EQ(lines().rowCount(), 2);
    EXPECT_EQ(lines().value(0, "YPBM").toString(), "Y001");
    EXPECT_DOUBLE_EQ(number(0, "SL"), 25);
    EXPECT_DOUBLE_EQ(number(0, "WDSL"), 25);
    EXPECT_DOUBLE_EQ(number(0, "JS"), 2) << "whole packages of ten";
    EXPECT_DOUBLE_EQ(number(0, "SS"), 5);
    EXPECT_DOUBLE_EQ(number(0, "JE"), 62.5);
    EXPECT_DOUBLE_EQ(number(1, "JE"), 3);
    EXPECT_DOUBLE_EQ(header().value(0, "ZJE").toDouble(), 65.5);
    // Y002 is already on the second line, yet the suggestion gets a line of its own instead of
    // raising that quantity.
    order->takeSuggestions({{{"YPBM", "Y002"}, {"DHSL", 1}, {"DHDJ", 1}}});
    EXPECT_EQ(lines().rowCount(), 3) << "a line with a drug is never overwritten";
}

TEST_P(PurchaseOrderTest, PageSubtotalsAreFormedEverySevenLinesWhenTheFormatSaysNone)
{
    RowSetModel set;
    DataField hj;
    hj.name = "HJ";
    set.addField(hj);
    set.setClientDataSet(true);
    set.open();
    for (int i = 1; i <= 9; ++i)
        set.setValue(set.appendRow(), "HJ", i);
    EXPECT_DOUBLE_EQ(PurchaseOrder::PageSubtotal(set, 2, 0), 28) << "lines 1 to 7";
    EXPECT_DOUBLE_EQ(PurchaseOrder::PageSubtotal(set, 8, 0), 17) << "lines 8 and 9";
    EXPECT_DOUBLE_EQ(PurchaseOrder::PageSubtotal(set, 3, 4), 10) << "lines 1 to 4";
    // The row argument counts from 0 and selects the page it lies on: with four lines a page, row
    // 3 is still on the first page and row 4 opens the second, 5 + 6 + 7 + 8 = 26.
    EXPECT_DOUBLE_EQ(PurchaseOrder::PageSubtotal(set, 4, 4), 26) << "lines 5 to 8";
}

TEST_P(PurchaseOrderTest, CopiedLinesKeepTheOrdersPricesOrSumTheListsQuantities)
{
    // The source order is fully received and carries a PFJ of 99, far from the drug's 3, so the
    // checks can tell copied values from fresh ones. Its 8 x 1.8 = 14.4 shows that the ZK of 90 is
    // not applied again to the DJ.
    db().exec("insert into DHD_MX(ID,NB,XH,YPBM,YPMC,SL,YDSL,WDSL,DJ,ZK,JE,RT,SE,HJ,PFJ,CB) values"
              "('OLD',1,1,'Y001','阿莫西林胶囊',8,8,0,1.8,90,14.4,0,0,14.4,99,'M')");
    db().exec("insert into BHD_MX(ID,NB,XH,YPBM,SL) values('B1',1,1,'Y002',2),('B1',2,2,'Y002',3),('B1',3,3,'Y001',1)");
    ASSERT_TRUE(openNew());
    order->copyFromOrder("OLD");
    ASSERT_EQ(lines().rowCount(), 1) << "the empty current line took the first row";
    EXPECT_DOUBLE_EQ(number(0, "DJ"), 1.8);
    EXPECT_DOUBLE_EQ(number(0, "ZK"), 90);
    EXPECT_DOUBLE_EQ(number(0, "WDSL"), 8) << "all open again";
    EXPECT_TRUE(lines().value(0, "YDSL").isNull());
    EXPECT_DOUBLE_EQ(number(0, "PFJ"), 3) << "the sale price fresh from the drug";
    EXPECT_EQ(lines().value(0, "DWBM").toString(), "G02");

    // The list's three rows become two lines, Y002 with 2 + 3 = 5 and Y001 with 1. They are added
    // below the copied line, and Y001 is not merged into the one already there, so the header
    // totals 14.4 + 2.5 + 5.
    order->copyFromSummedBill("BHD", "B1");
    ASSERT_EQ(lines().rowCount(), 3);
    EXPECT_EQ(lines().value(2, "YPBM").toString(), "Y002");
    EXPECT_DOUBLE_EQ(number(2, "SL"), 5) << "one line for the drug's two";
    EXPECT_DOUBLE_EQ(number(2, "WDSL"), 5);
    EXPECT_DOUBLE_EQ(number(2, "DJ"), 1);
    EXPECT_DOUBLE_EQ(number(1, "DJ"), 2.5) << "the tracking price";
    EXPECT_DOUBLE_EQ(header().value(0, "ZHJ").toDouble(), 14.4 + 2.5 + 5);
}

TEST_P(PurchaseOrderTest, ImportedLinesAreCompletedFromTheirDrugAndKeepAPriceTheyCarry)
{
    ASSERT_TRUE(openNew());
    lines().setValue(0, "YPBM", "Y001");
    lines().setValue(0, "SL", 20);
    lines().setValue(0, "DJ", 2.2);
    const int second = model->appendLine();
    lines().setValue(second, "YPTM", "6901234567809");
    lines().setValue(second, "SL", 4);
    // One call completes both lines: the first keeps its own 2.2, giving 20 x 2.2 = 44, and the
    // second is identified by its barcode and priced at 1, giving 4.
    order->completeImportedLines();
    EXPECT_EQ(lines().value(0, "YPMC").toString(), "阿莫西林胶囊");
    EXPECT_DOUBLE_EQ(number(0, "DJ"), 2.2);
    EXPECT_DOUBLE_EQ(number(0, "JE"), 44);
    EXPECT_DOUBLE_EQ(number(0, "JS"), 2);
    EXPECT_EQ(lines().value(second, "YPBM").toString(), "Y002") << "found by its barcode";
    EXPECT_DOUBLE_EQ(number(second, "DJ"), 1) << "no price: the purchase price";
    EXPECT_DOUBLE_EQ(number(second, "ZK"), 100);
    EXPECT_DOUBLE_EQ(number(second, "WDSL"), 4);
    EXPECT_DOUBLE_EQ(number(0, "HJ"), 44);
    EXPECT_DOUBLE_EQ(number(second, "HJ"), 4);
    EXPECT_DOUBLE_EQ(header().value(0, "ZHJ").toDouble(), 48);
}

TEST_P(PurchaseOrderTest, TheUpstreamStockIsMarkedPerLineAndTheAuditedOrderSubmitted)
{
    db().exec("update BM_YP set SKBM='P1' where BM='Y001'");
    env->dm().DefaultIni->WriteString("SK", "ServerAddr", "upstream.example");
    // A separate model and order are built after the server address was set, leaving the fixture's
    // own pair unused here.
    BillModel upstreamModel(PurchaseOrder::Kind());
    auto *upstream = new PurchaseOrder(upstreamModel);
    ASSERT_TRUE(upstream->upstreamEnabled());
    QByteArray reply = "7";
    // The handler captures `reply` by reference, so assigning it later changes what the next
    // request receives. It is declared before the server and therefore outlives it.
    vmtest::FakeHttpServer peer([&reply](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, reply}; });
    vmtest::HttpProxyScope proxy(peer.port());
    ASSERT_TRUE(upstreamModel.openNumber("DH240305000102"));
    upstreamModel.lines().edit(0, "YPBM", "Y001");
    upstreamModel.lines().edit(0, "SL", "4");
    const int second = upstreamModel.appendLine();
    upstreamModel.lines().edit(second, "YPBM", "Y002");
    upstream->markUpstreamStock();
    EXPECT_DOUBLE_EQ(upstreamModel.lines().value(0, "KCSL").toDouble(), 7);
    EXPECT_DOUBLE_EQ(upstreamModel.lines().value(second, "KCSL").toDouble(), -1) << "no product id";
    // Y002 has no SKBM, so it is marked -1 without a request and only Y001 reaches the server.
    EXPECT_EQ(peer.requests().size(), 1u);

    EXPECT_FALSE(upstream->submitUpstream()) << "only an audited order";
    ASSERT_TRUE(upstreamModel.audit()) << prompter().last().toStdString();
    // Code 0 is a refusal whose message is shown to the user; code 1 below counts as accepted.
    reply = R"({"code":0,"message":"商品已停售"})";
    EXPECT_FALSE(upstream->submitUpstream());
    EXPECT_EQ(prompter().last(), "提交失败！原因：商品已停售");
    reply = R"({"code":1,"message":""})";
    EXPECT_TRUE(upstream->submitUpstream());
    EXPECT_EQ(prompter().last(), "提交成功！");
}

// Supplies the parameters for the TEST_P cases; without an instantiation none of them would run.
VM_INSTANTIATE_DB_TEST(PurchaseOrderTest);

// The receiving note and the purchase acceptance on the bill frame, and the whole road of goods
// under GspCheck: order, note, acceptance, receipt. The order number is carried along, so the
// receipt made from the acceptance moves the order's received and open quantities.
#include "ReceiptTestBase.h"

#include "BillModel.h"
#include "DeliveryTakeover.h"
#include "FakeHttpServer.h"
#include "PurchaseAcceptance.h"
#include "PurchaseOrder.h"
#include "PurchaseReceipt.h"
#include "ReceivingNote.h"
#include "UpstreamService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Holds a note and an acceptance, each a bill frame with the object that adds its rules. Dialogs
// are replaced by callbacks that read their answers from `chosen` and record what they were asked
// or shown, so a test sets the answer first and then calls the take-over.
class ReceivingChainTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        TFormDM &dm = env->dm();
        // The settings come before the first BillModel is built, so the models start with
        // department, decimals and settlement method in place.
        UseReceiptSettings(dm);
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        // The DWBH numbers link suppliers to the supervision service: the query goes out with E01
        // of the default supplier, and the sender E02 that comes back must be resolved to G02.
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,DWBH,YINSYE,YUSYE,YINFYE,YUFYE,WLYE,QY_FLAG) values"
                  "('G01','华东医药','HDYY',1,'E01',0,0,0,0,0,'T'),('G02','华北医药','HBYY',1,'E02',0,0,0,0,0,'T')");
        // Each drug can be found in several ways, used by different tests: TM by scanner, ID as
        // the first seven digits of a supervision code, SKBM by the upstream product number. Y001
        // has CB_FLAG 'A' and needs batch and expiry, Y002 has 'N' and takes neither.
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,ID,SKBM,JLDW,MJSL,CB_FLAG,YXQX,JJ,GZJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','0.25g*24粒','AMXLJN','8100001','P1','盒',10,'A',730,2,2.5,3,4,3.5,'T'),"
                  "('Y002','6901234567809','棉签','100支','MQ','8200002','P2','包',0,'N',0,1,0,1.5,2,1.8,'T')");
        db().exec("insert into BM_JSFS(BM,MC,LX,KMBM,QY_FLAG) values('01','现金',0,'1001','T')");
        db().exec("insert into BM_YG(BM,MC,QY_FLAG) values('0000','管理员','T')");
        dm.GlobalSettings.DEFAULT_GHS = "G01";
        noteModel = std::make_unique<BillModel>(ReceivingNote::Kind());
        ReceivingNote::Services s;
        // A table without an answer gives an empty string, as QHash::value returns a default for
        // an unknown key.
        s.chooseSourceBill = [this](const QString &table, const QString &, int) { return chosen.value(table); };
        // Fills its three output parameters and returns true, as a user would who picks a bill and
        // confirms. The enterprise number is recorded so that a test can check whom the query was
        // about.
        s.chooseSupervisionBill = [this](const QString &enterprise, QString &type, QString &id, QString &sender) {
            askedEnterprise = enterprise;
            type = "101";
            id = "B1";
            sender = "E02";
            return true;
        };
        s.chooseUpstreamBill = [](const QString &) { return QStringLiteral("CK1"); };
        s.showText = [this](const QString &, const QString &prompt, const QString &text) { shown << prompt + text; };
        note = new ReceivingNote(*noteModel, s);
        acceptanceModel = std::make_unique<BillModel>(PurchaseAcceptance::Kind());
        // Stands in for the signature dialog. It gives the name 李四 only for the post 验收岗, so a
        // signature asked for under another post would come out without a name.
        acceptance = new PurchaseAcceptance(*acceptanceModel, s,
                                            [](const QString &, const QString &post, QString &code, QString &name) {
                                                code = "0001";
                                                name = post == QStringLiteral("验收岗") ? QStringLiteral("李四") : QString();
                                                return true;
                                            });
    }
    // The models go before the base class tears down its part, since they were built on its
    // environment. The plain pointers `note` and `acceptance` belong to these models' time and are
    // not to be used after this.
    void TearDown() override
    {
        noteModel.reset();
        acceptanceModel.reset();
        StockBillTest::TearDown();
    }

    // Expiry dates in the tests are counted from this day, so they stay in the future whenever the
    // suite runs.
    QDate work() const { return env->dm().WorkDate.isValid() ? env->dm().WorkDate : QDate::currentDate(); }
    // An audited order of `quantity` Y001 at 2.5, audited before GspCheck is switched on.
    void auditedOrder(const QString &id, double quantity)
    {
        // The order has a model of its own that ends with this function; what the tests use
        // afterwards is the audited order in the database.
        BillModel model(PurchaseOrder::Kind());
        new PurchaseOrder(model);
        ASSERT_TRUE(model.openNumber(id));
        model.lines().edit(0, "YPBM", "Y001");
        model.lines().edit(0, "SL", QString::number(quantity));
        // The order is put into review mode before its audit; the note, the acceptance and the
        // receipt in these tests are audited without this step.
        model.setReviewMode(true);
        ASSERT_TRUE(model.audit()) << prompter().last().toStdString();
    }
    // Supplies the two fields a note must have for a drug with CB_FLAG 'A'; without them its save
    // is refused.
    void batchAndExpiry(BillModel &m, int row)
    {
        m.lines().edit(row, "SCPH", "B2401");
        m.lines().edit(row, "YXQZ", QDateTime(work().addYears(2), QTime()));
    }
    // SUM over no rows is NULL, which becomes 0 as a double, so a drug that has no stock row reads
    // as 0.
    double stockOf(const char *drug)
    {
        return db().scalar("select sum(KCSL) from KC_KCDTB where YPBM=?", {QString::fromLatin1(drug)}).toDouble();
    }

    std::unique_ptr<BillModel> noteModel, acceptanceModel;
    ReceivingNote *note = nullptr;
    PurchaseAcceptance *acceptance = nullptr;
    QHash<QString, QString> chosen; // the source-bill dialog's answer by table
    QString askedEnterprise;
    QStringList shown;
};

// The road of one purchase with GspCheck on: 10 ordered, 10 received, 8 accepted, 8 put into
// stock, and the order shows 8 received and 2 open.
TEST_P(ReceivingChainTest, UnderGspCheckGoodsReachStockThroughNoteAcceptanceAndReceiptAndTheOrderShowsWhatCame)
{
    // The order has to be audited while GspCheck is still off; the next line switches it on for
    // the rest of the road.
    auditedOrder("DH1", 10);
    env->dm().GlobalSettings.GspCheck = true;

    ASSERT_TRUE(noteModel->openNumber("SH1"));
    // Typing a drug straight into the note is refused under GspCheck, and the refusal must leave
    // the line free for the take-over that follows.
    EXPECT_FALSE(noteModel->lines().edit(0, "YPBM", "Y001"));
    EXPECT_EQ(prompter().last(), "根据GSP要求，必须先采购才能收货！\r正确的操作方法是：点击[参考]，选择相应的[采购订货单]。");
    chosen["DHD_ZB"] = "DH1";
    ASSERT_TRUE(note->takeOverOrder());
    ASSERT_EQ(noteModel->lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(noteModel->lines().value(0, "SL").toDouble(), 10);
    // Y001 has 10 in MJSL, so 10 pieces make 10 / 10 = 1 in JS.
    EXPECT_DOUBLE_EQ(noteModel->lines().value(0, "JS").toDouble(), 1);
    EXPECT_DOUBLE_EQ(noteModel->header().value(0, "ZSL").toDouble(), 10);
    batchAndExpiry(*noteModel, 0);
    ASSERT_TRUE(noteModel->audit()) << prompter().last().toStdString();
    // Auditing a bill marks its source as used through YY. The same happens at each later step:
    // the acceptance marks the note, the receipt marks the acceptance.
    EXPECT_EQ(db().scalar("select YY from DHD_ZB where ID='DH1'").toString(), "T");
    // The order number travels with the goods from here on. It is what lets the receipt at the end
    // find the order line, although it is made from an acceptance.
    EXPECT_EQ(db().scalar("select LY_DHD from SHD_ZB where ID='SH1'").toString(), "DH1");
    EXPECT_DOUBLE_EQ(stockOf("Y001"), 0) << "the note posts nothing";

    ASSERT_TRUE(acceptanceModel->openNumber("YS1"));
    EXPECT_FALSE(acceptanceModel->lines().edit(0, "YPBM", "Y001"));
    EXPECT_EQ(prompter().last(), "根据GSP要求，必须先采购才能验收！\r正确的操作方法是：点击[参考]，选择相应的[采购订货单]或[采购收货单]。");
    chosen["SHD_ZB"] = "SH1";
    ASSERT_TRUE(acceptance->takeOverNote());
    BillRowSet &a = acceptanceModel->lines();
    ASSERT_EQ(a.rowCount(), 1);
    EXPECT_EQ(a.value(0, "SCPH").toString(), "B2401");
    // The accepted quantity starts out equal to the 10 that arrived; the inspector lowers it by
    // hand.
    EXPECT_DOUBLE_EQ(a.value(0, "HGSL").toDouble(), 10);
    // The arrival date comes from the date of the note, not from that of the acceptance.
    EXPECT_EQ(Db::toDateTime(a.value(0, "DHRQ")).date(), Db::toDateTime(noteModel->header().value(0, "RQ")).date());
    EXPECT_EQ(a.value(0, "YSJL").toString(), "合格");
    // 2 of the 10 are turned down. From here on 8 is the figure that counts, and it has to reach
    // the receipt, the stock and the order.
    a.edit(0, "HGSL", "8");
    ASSERT_TRUE(acceptanceModel->audit()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select YY from SHD_ZB where ID='SH1'").toString(), "T");
    EXPECT_DOUBLE_EQ(db().scalar("select HGSL from YSD_MX where ID='YS1'").toDouble(), 8);

    BillModel receiptModel(PurchaseReceipt::Kind());
    PurchaseReceipt::Services rs;
    // Answers YS1 whatever it is asked for, as this test takes over a single source.
    rs.chooseSourceBill = [](const QString &, const QString &, int) { return QStringLiteral("YS1"); };
    auto *receipt = new PurchaseReceipt(receiptModel, rs);
    ASSERT_TRUE(receiptModel.openNumber("RK1"));
    EXPECT_FALSE(receipt->enterDrug("Y001", DrugEntry::Typed));
    EXPECT_EQ(prompter().last(), "根据GSP要求，必须先验收才能入库！\r正确的操作方法是：点击[参考]，选择相应的[采购验收单]。");
    ASSERT_TRUE(receipt->takeOverSource(PurchaseReceipt::Source::Acceptance));
    ASSERT_EQ(receiptModel.lines().rowCount(), 1);
    // The receipt takes the accepted 8 and not the 10 that arrived.
    EXPECT_DOUBLE_EQ(receiptModel.lines().value(0, "SL").toDouble(), 8);
    ASSERT_TRUE(receiptModel.audit()) << prompter().last().toStdString();

    EXPECT_DOUBLE_EQ(stockOf("Y001"), 8);
    // 10 ordered less 8 received leaves 2 open. The goods turned down count as not delivered.
    const Db::Row line = db().first("select YDSL,WDSL from DHD_MX where ID='DH1'");
    EXPECT_DOUBLE_EQ(line.number("YDSL"), 8);
    EXPECT_DOUBLE_EQ(line.number("WDSL"), 2);
    EXPECT_EQ(db().scalar("select YY from YSD_ZB where ID='YS1'").toString(), "T");
    EXPECT_EQ(PurchaseOrder::ReceiptOf(db(), "DH1"), "RK1") << "the order is not un-audited under its receipt";
}

// Only an order lifts the note's GSP rule, and only until another number is entered.
TEST_P(ReceivingChainTest, TheGspRuleIsLiftedByATakenOrderAndReArmedByAnotherNumber)
{
    auditedOrder("DH1", 10);
    env->dm().GlobalSettings.GspCheck = true;
    db().exec("update BM_YP set SY_FLAG='F' where BM='Y002'"); // no first-business approval needed
    ASSERT_TRUE(noteModel->openNumber("SH1"));
    // Taking over the order is what lifts the rule: afterwards even Y002, which is not on that
    // order, may be added by hand.
    chosen["DHD_ZB"] = "DH1";
    ASSERT_TRUE(note->takeOverOrder());
    EXPECT_TRUE(note->enterDrug("Y002", DrugEntry::PickList)) << prompter().last().toStdString();
    ASSERT_TRUE(noteModel->openNumber("SH2"));
    // Clears the earlier prompts, so the text checked next can only come from the refusal under
    // SH2.
    prompter().clear();
    EXPECT_FALSE(note->enterDrug("Y002", DrugEntry::PickList));
    EXPECT_TRUE(prompter().last().startsWith("根据GSP要求，必须先采购才能收货！"));
    EXPECT_FALSE(note->fromSource());
}

// A new number fills the note with its usual conclusions, the default supplier, the session's
// department and a handler. The second half removes all suppliers and points the default at a code
// that does not exist: the note then creates supplier 10001 and uses it.
TEST_P(ReceivingChainTest, ANewNoteTakesTheConclusionsAndTheDefaultSupplierAndCreatesOneWhenThereIsNone)
{
    ASSERT_TRUE(noteModel->openNumber("SH1"));
    const BillRowSet &h = noteModel->header();
    EXPECT_EQ(h.text("SHTX_JL"), "相符");
    EXPECT_EQ(h.text("YSGJ_JL"), "合格");
    EXPECT_EQ(h.text("DHYP_JL"), "合格");
    EXPECT_EQ(h.text("DWBM"), "G01");
    EXPECT_EQ(h.text("BMBM"), "01");
    EXPECT_EQ(h.text("JBRBM"), "0000");
    EXPECT_EQ(h.text("SH"), "F");

    db().exec("delete from BM_WLDW");
    env->dm().GlobalSettings.DEFAULT_GHS = "G99";
    ASSERT_TRUE(noteModel->openNumber("SH2"));
    EXPECT_EQ(noteModel->header().text("DWBM"), "10001");
    EXPECT_EQ(noteModel->header().text("DWMC"), "我的供货商");
}

// The save's line findings, a later one replacing an earlier: CB 'N' saves with quantity 0.
TEST_P(ReceivingChainTest, TheNoteSaveReportsTheLastFindingOfTheFirstIncompleteLine)
{
    // Read together, the cases give the order of the checks. With all three fields missing the
    // expiry is reported, so it is looked at last; with just the batch or just the quantity
    // missing, that one is named.
    struct Case {
        const char *drug;
        const char *quantity;
        bool batch, expiry;
        const char *message; // empty: saved
    } cases[] = {
        {"Y002", "0", false, false, ""},
        {"Y001", "5", false, true, "当前行的[生产批号]还没有填写呢！"},
        {"Y001", "0", false, false, "当前行的[有效期至]还没有填写呢！"},
        {"Y001", "0", true, true, "当前行的[数量]还没有填写呢！"},
        {"Y001", "5", true, true, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.drug) + " " + c.quantity);
        // Each case gets a number of its own, so what a refused save left in the model does not
        // reach the next case.
        ASSERT_TRUE(noteModel->openNumber(QStringLiteral("SH%1").arg(++n)));
        noteModel->lines().edit(0, "YPBM", c.drug);
        // Makes sure the drug was accepted; without a drug on the line the later findings would
        // have another cause.
        ASSERT_EQ(noteModel->lines().value(0, "YPBM").toString(), c.drug);
        noteModel->lines().edit(0, "SL", c.quantity);
        if (c.batch)
            noteModel->lines().edit(0, "SCPH", "B1");
        if (c.expiry)
            noteModel->lines().edit(0, "YXQZ", QDateTime(work().addYears(1), QTime()));
        prompter().clear();
        const bool saved = noteModel->save(true);
        // An empty message in the table stands for a save that succeeds, so one field gives both
        // the wanted result and the wanted text.
        EXPECT_EQ(saved, QString::fromUtf8(c.message).isEmpty());
        if (!saved) {
            EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        }
    }
}

TEST_P(ReceivingChainTest, BatchAndExpiryAreTakenOnlyWhereTheDrugHasThemAndTemperaturesFillEveryLine)
{
    ASSERT_TRUE(noteModel->openNumber("SH1"));
    BillRowSet &lines = noteModel->lines();
    lines.edit(0, "YPBM", "Y002");
    // Y002 has CB_FLAG 'N', so the line turns down batch and expiry. The same edit on the line
    // with Y001 succeeds, which shows that the rule goes by the drug of the line.
    EXPECT_FALSE(lines.edit(0, "SCPH", "B1"));
    EXPECT_FALSE(lines.edit(0, "YXQZ", QDateTime(work(), QTime())));
    const int second = noteModel->appendLine();
    lines.setCurrentRow(second);
    lines.edit(second, "YPBM", "Y001");
    EXPECT_TRUE(lines.edit(second, "SCPH", "B1"));

    // Text that is no decimal is refused with a message that names the field.
    EXPECT_FALSE(note->setTemperature("QYWD", "abc"));
    EXPECT_EQ(prompter().last(), "[起运温度]不是合法的小数！");
    // The second line is current, yet both lines get 5.5: a temperature holds for the whole
    // delivery.
    EXPECT_TRUE(note->setTemperature("DHWD", "5.5"));
    EXPECT_DOUBLE_EQ(lines.value(0, "DHWD").toDouble(), 5.5);
    EXPECT_DOUBLE_EQ(lines.value(1, "DHWD").toDouble(), 5.5);
}

TEST_P(ReceivingChainTest, AnAuditedNoteIsNotDeletedAndItsUnauditRefusesNothing)
{
    ASSERT_TRUE(noteModel->openNumber("SH1"));
    noteModel->lines().edit(0, "YPBM", "Y002");
    ASSERT_TRUE(noteModel->audit());
    EXPECT_FALSE(noteModel->deleteBill());
    EXPECT_EQ(prompter().last(), "该单已审核通过，不能删除！");
    // Sets the mark an acceptance leaves on its note. The note can be un-audited all the same, and
    // the mark stays, because un-auditing does not reset YY.
    db().exec("update SHD_ZB set YY='T' where ID='SH1'"); // an acceptance took it
    EXPECT_TRUE(noteModel->unaudit());
    EXPECT_EQ(db().scalar("select YY from SHD_ZB where ID='SH1'").toString(), "T");
    // The answer to the confirmation has to be queued before deleteBill() asks for it.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(noteModel->deleteBill());
    // Deleting the bill takes its lines along, so no SHD_MX rows remain under the number.
    EXPECT_EQ(db().scalar("select count(*) from SHD_MX where ID='SH1'").toInt(), 0);
}

// ---- the acceptance ------------------------------------------------------------------------

TEST_P(ReceivingChainTest, TheAcceptanceRefusesExpiredDrugsAndMoreAcceptedThanArrived)
{
    // The first two cases mark the border: a drug that expires on the bill date is still accepted,
    // one that expired the day before is not. The third accepts 12 of 10 and is refused, the
    // fourth 6 of 10 and is saved.
    struct Case {
        int expiryDays; // from the bill date
        const char *quantity, *accepted;
        const char *message;
    } cases[] = {
        {0, "10", nullptr, ""},
        {-1, "10", nullptr, "当前行的药品已过期！！"},
        {30, "10", "12", "当前行的验收合格数量大于到货数量！！"},
        {30, "10", "6", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expiryDays);
        ASSERT_TRUE(acceptanceModel->openNumber(QStringLiteral("YS%1").arg(++n)));
        BillRowSet &lines = acceptanceModel->lines();
        lines.edit(0, "YPBM", "Y001");
        ASSERT_EQ(lines.value(0, "YPBM").toString(), "Y001");
        EXPECT_EQ(lines.value(0, "CY_SMS").toString(), "有");
        EXPECT_EQ(Db::toDateTime(lines.value(0, "DHRQ")).date(), Db::toDateTime(acceptanceModel->header().value(0, "RQ")).date());
        lines.edit(0, "SCPH", "B1");
        // The expiry is counted from the date of the bill and not from today, since the check
        // compares it with the bill.
        const QDate billDate = Db::toDateTime(acceptanceModel->header().value(0, "RQ")).date();
        lines.edit(0, "YXQZ", QDateTime(billDate.addDays(c.expiryDays), QTime()));
        // SL has to be typed before HGSL, because entering SL fills HGSL with the same value and
        // would overwrite an accepted quantity typed earlier.
        lines.edit(0, "SL", c.quantity);
        EXPECT_DOUBLE_EQ(lines.value(0, "HGSL").toDouble(), QString::fromLatin1(c.quantity).toDouble());
        if (c.accepted)
            lines.edit(0, "HGSL", c.accepted);
        prompter().clear();
        const bool saved = acceptanceModel->save(true);
        EXPECT_EQ(saved, QString::fromUtf8(c.message).isEmpty());
        if (!saved) {
            EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        }
    }
    // Lowering SL below a typed HGSL resets HGSL.
    BillRowSet &lines = acceptanceModel->lines();
    // The last case left 10 arrived and 6 accepted. With 4 arrived the 6 would be too many, so
    // HGSL comes down to 4.
    lines.edit(0, "SL", "4");
    EXPECT_DOUBLE_EQ(lines.value(0, "HGSL").toDouble(), 4);
}

TEST_P(ReceivingChainTest, TheBarcodeBoxSetsQuantityAndPriceAndObeysTheGspRule)
{
    ASSERT_TRUE(acceptanceModel->openNumber("YS1"));
    ASSERT_EQ(acceptance->barcodeEntered("6901234567892"), PurchaseAcceptance::BoxResult::Drug);
    BillRowSet &lines = acceptanceModel->lines();
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    EXPECT_EQ(acceptance->barcodeEntered("+5"), PurchaseAcceptance::BoxResult::Quantity);
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 5);
    EXPECT_DOUBLE_EQ(lines.value(0, "HGSL").toDouble(), 5);
    EXPECT_EQ(acceptance->barcodeEntered("12.50"), PurchaseAcceptance::BoxResult::Price);
    EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 62.5);
    EXPECT_EQ(acceptance->barcodeEntered("6901234567809"), PurchaseAcceptance::BoxResult::Drug);
    EXPECT_EQ(lines.rowCount(), 2) << "a scanned drug goes on a new line";

    // The signature goes to the current line. The name is the one the fixture's callback gives for
    // the post 验收岗.
    EXPECT_TRUE(acceptance->signSecond());
    EXPECT_EQ(lines.value(lines.currentRow(), "YSR2").toString(), "李四");

    env->dm().GlobalSettings.GspCheck = true;
    // A new number begins without a source, so with GspCheck on the very barcode that was accepted
    // above is refused.
    ASSERT_TRUE(acceptanceModel->openNumber("YS2"));
    EXPECT_EQ(acceptance->barcodeEntered("6901234567892"), PurchaseAcceptance::BoxResult::Refused);
    EXPECT_TRUE(prompter().last().startsWith("根据GSP要求，必须先采购才能验收！"));
}

// An acceptance may also be made from the order directly. An order has no batches, so SCPH stays
// empty for the inspector to fill in, and the arrival date falls back to the date of the order.
TEST_P(ReceivingChainTest, AnOrderTakenOverGivesTheOrderDateAndItsQuantitiesWithoutBatches)
{
    auditedOrder("DH1", 10);
    ASSERT_TRUE(acceptanceModel->openNumber("YS1"));
    chosen["DHD_ZB"] = "DH1";
    ASSERT_TRUE(acceptance->takeOverOrder());
    BillRowSet &lines = acceptanceModel->lines();
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 10);
    EXPECT_DOUBLE_EQ(lines.value(0, "HGSL").toDouble(), 10);
    EXPECT_TRUE(lines.value(0, "SCPH").toString().isEmpty());
    EXPECT_EQ(Db::toDateTime(lines.value(0, "DHRQ")).date(), Db::toDateTime(db().scalar("select RQ from DHD_ZB where ID='DH1'")).date());
    EXPECT_EQ(acceptanceModel->header().text("LY_DHD"), "DH1");
}

// Pictures stay in memory until the save; a removed line's row goes with it; another number
// drops the set.
TEST_P(ReceivingChainTest, InspectionPicturesAreWrittenWithTheAcceptanceAndFollowItsLines)
{
    ASSERT_TRUE(acceptanceModel->openNumber("YS1"));
    BillRowSet &lines = acceptanceModel->lines();
    lines.edit(0, "YPBM", "Y002");
    // Makes three lines of the same drug, so pictures cannot be matched by drug code and have to
    // follow the serial number of the line.
    for (int i = 1; i < 3; ++i) {
        lines.setCurrentRow(acceptanceModel->appendLine());
        lines.edit(i, "YPBM", "Y002");
    }
    const QByteArray jpeg("\xff\xd8\xff\xe0 picture", 14);
    for (int row : {0, 1}) {
        // openPictures() works on the current line, so the row is chosen first. It reports through
        // its argument whether the pictures may be changed: "F" for an open bill, "T" for an
        // audited one.
        lines.setCurrentRow(row);
        QString readOnly;
        ASSERT_TRUE(acceptance->openPictures(readOnly));
        EXPECT_EQ(readOnly, "F");
        RowSet &p = acceptance->pictures();
        p.setValue(p.currentRow(), "PIC3", jpeg);
    }
    ASSERT_EQ(db().scalar("select count(*) from YSD_TP").toInt(), 0) << "nothing before the save";
    // Remembered before a line is removed, as the stored picture row is tied to its line by this
    // value in SN.
    const int serial0 = lines.value(0, "XH").toInt();
    lines.setCurrentRow(1);
    acceptanceModel->removeLine(1);
    ASSERT_TRUE(acceptanceModel->save(true)) << prompter().last().toStdString();
    const Db::Rows stored = db().select("select SN,PIC3 from YSD_TP where ID='YS1'");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].value("SN").toInt(), serial0);
    EXPECT_EQ(stored[0].value("PIC3").toByteArray(), jpeg);

    // Auditing locks the pictures and un-auditing opens them again, without the bill being loaded
    // anew.
    ASSERT_TRUE(acceptanceModel->audit());
    QString readOnly;
    acceptanceModel->lines().setCurrentRow(0);
    ASSERT_TRUE(acceptance->openPictures(readOnly));
    EXPECT_EQ(readOnly, "T");
    ASSERT_TRUE(acceptanceModel->unaudit());
    ASSERT_TRUE(acceptance->openPictures(readOnly));
    EXPECT_EQ(readOnly, "F");

    // YS2 is written straight into the tables, so its pictures can only come from the database. XH
    // 77 on the line and SN 77 on the picture tie the two together.
    db().exec("insert into YSD_ZB(ID,SH,DWBM,BMBM,JBRBM) values('YS2','F','G01','01','0000')");
    db().exec("insert into YSD_MX(ID,XH,NB,YPBM,SL,CB) values('YS2',77,1,'Y002',1,'N')");
    db().exec("insert into YSD_TP(ID,SN,PIC0) values('YS2',77,?)", {QByteArray("B's")});
    ASSERT_TRUE(acceptanceModel->openNumber("YS2"));
    acceptanceModel->lines().setCurrentRow(0);
    ASSERT_TRUE(acceptance->openPictures(readOnly));
    // One row, that of YS2: the pictures held for YS1 were dropped when the number changed.
    EXPECT_EQ(acceptance->pictures().rowCount(), 1);
    EXPECT_EQ(acceptance->pictures().value("PIC0").toByteArray(), QByteArray("B's"));

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(acceptanceModel->deleteBill());
    // Pictures are in a table of their own and have to be deleted with the acceptance.
    EXPECT_EQ(db().scalar("select count(*) from YSD_TP where ID='YS2'").toInt(), 0);
}

// ---- take-overs from upstream systems ------------------------------------------------------

class ReceivingTakeOverTest : public ReceivingChainTest {
protected:
    // Starts a local server that answers any request with status 200 and this body, and sends HTTP
    // through it as a proxy, so the made-up host names need not exist. The body is captured by
    // value because requests come after this function has returned. The old proxy scope ends
    // before the server it points to is replaced.
    void answer(const QByteArray &body)
    {
        proxy.reset();
        server = std::make_unique<vmtest::FakeHttpServer>([body](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{200, body}; });
        proxy = std::make_unique<vmtest::HttpProxyScope>(server->port());
    }
    // Proxy first, then server, then the models of the base fixture: the same order as in
    // answer(), so the proxy setting does not outlast the server behind it.
    void TearDown() override
    {
        proxy.reset();
        server.reset();
        ReceivingChainTest::TearDown();
    }
    std::unique_ptr<vmtest::FakeHttpServer> server;
    std::unique_ptr<vmtest::HttpProxyScope> proxy;
};

TEST_P(ReceivingTakeOverTest, SupervisionCodesGiveALinePerRunOfOneDrugAndListEveryUnmatchedCode)
{
    env->dm().InstallSettings.DrugTraceBase = "http://trace.test/api/DrugTrace/";
    struct Case {
        // A line stands for a run of neighbouring codes and not for a total per drug: three codes
        // of Y001 in a row make one line of 3, but one code of Y002 between two of Y001 makes
        // three lines of 1.
        std::vector<std::pair<const char *, const char *>> items;
        std::vector<std::pair<const char *, double>> expected; // drug, quantity
        int unmatched;
    } cases[] = {
        {{{"81000010000000000001", "阿莫"}, {"81000010000000000002", "阿莫"}, {"81000010000000000003", "阿莫"}}, {{"Y001", 3}}, 0},
        {{{"81000010000000000001", "阿莫"}, {"82000020000000000001", "棉签"}, {"81000010000000000002", "阿莫"}},
         {{"Y001", 1}, {"Y002", 1}, {"Y001", 1}},
         0},
        {{{"81000010000000000001", "阿莫"}, {"89999990000000000001", "无名"}, {"81000010000000000002", "阿莫"},
          {"89999990000000000002", "无名二"}},
         {{"Y001", 1}},
         2},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        QByteArray body;
        {
            QJsonArray items;
            // All codes get the same batch and dates, so it is only the drug behind the code that
            // can end a run.
            for (const auto &[code, name] : c.items)
                items.append(QJsonObject{{"code", code}, {"prodName", QString::fromUtf8(name)}, {"produceBatchNo", "PB9"},
                                         {"produceDate", "2024-01-01"}, {"validEndDate", "2026-01-01"}});
            body = QJsonDocument(QJsonObject{{"code", 0}, {"message", items}}).toJson(QJsonDocument::Compact);
        }
        answer(body);
        shown.clear();
        ASSERT_TRUE(noteModel->openNumber(QStringLiteral("SH%1").arg(++n)));
        ASSERT_TRUE(note->takeOverSupervisionCodes());
        // The query uses the enterprise number of the supplier on the new note, which is the
        // default G01 with E01.
        EXPECT_EQ(askedEnterprise, "E01");
        BillRowSet &lines = noteModel->lines();
        ASSERT_EQ(size_t(lines.rowCount()), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(lines.value(int(i), "YPBM").toString(), c.expected[i].first);
            EXPECT_DOUBLE_EQ(lines.value(int(i), "SL").toDouble(), c.expected[i].second);
        }
        EXPECT_EQ(lines.value(0, "SCPH").toString(), "PB9");
        EXPECT_EQ(noteModel->header().text("DWBM"), "G02") << "the sender becomes the supplier";
        if (c.unmatched == 0) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            // The unmatched codes come in a single text, not in one message per code, so the
            // heading is checked once and the entries are counted inside it.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith("未在[药品资料]中找到以下电子监管码对应的药品信息："));
            EXPECT_EQ(shown[0].count("电子监管码："), c.unmatched);
        }
    }
}

TEST_P(ReceivingTakeOverTest, AnUpstreamBillFillsLinesOfItsKnownProductsAndSkipsTheOthers)
{
    // The address is read from the settings by InitServerAddress(), so it has to be written before
    // that call.
    env->dm().DefaultIni->WriteString("SK", "ServerAddr", "upstream.example");
    BLL_3::InitServerAddress();
    answer(R"([{"spid":"P1","pihao":"U1","baozhiqi":"2024-02-01","sxrq":"2026-02-01","shl":"20","dj":"2.2"},)"
           R"({"spid":"PX","pihao":"U2","shl":"5","dj":"9"},{"spid":"P2","pihao":"U3","shl":"3","dj":"1"}])");
    ASSERT_TRUE(acceptanceModel->openNumber("YS1"));
    ASSERT_TRUE(acceptance->takeOverUpstreamBill());
    BillRowSet &lines = acceptanceModel->lines();
    // PX stands between two known products and matches no SKBM. It must not leave an empty line
    // between theirs, so Y002 comes straight after Y001.
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, "YPBM").toString(), "Y001");
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "U1");
    EXPECT_EQ(Db::toDateTime(lines.value(0, "YXQZ")).date(), QDate(2026, 2, 1));
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 20);
    EXPECT_DOUBLE_EQ(lines.value(0, "HGSL").toDouble(), 20);
    EXPECT_DOUBLE_EQ(lines.value(0, "DJ").toDouble(), 2.2);
    // The upstream answer has no amount, so it is worked out from the line: 20 * 2.2 = 44.
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 44);
    EXPECT_EQ(lines.value(1, "YPBM").toString(), "Y002");
    EXPECT_TRUE(lines.value(1, "SCPH").toString().isEmpty()) << "no batch for a drug not costed by batch";
    // The unknown product is skipped without a word: either nothing was prompted, or the last
    // prompt does not name it.
    EXPECT_TRUE(prompter().records().empty() || !prompter().last().contains("PX"));
}

// The receipt's three take-overs of upstream deliveries.
TEST_P(ReceivingTakeOverTest, TheReceiptTakesOverUpstreamYonyouAndSupervisionBills)
{
    TFormDM &dm = env->dm();
    for (int i = 1; i <= 5; ++i)
        dm.InstallSettings.MakerDomain[i] = QStringLiteral("maker%1.test").arg(i);
    dm.SessionOperator.LineNo = 1;
    dm.InstallSettings.DrugTraceBase = "http://trace.test/api/DrugTrace/";
    dm.DefaultIni->WriteString("SK", "ServerAddr", "upstream.example");
    BLL_3::InitServerAddress();
    // YYBM may hold either of the two identifiers a delivery carries: U-1 is found through
    // product_id and C-2 through product_code.
    db().exec("update BM_YP set YYBM='U-1' where BM='Y001'");
    db().exec("update BM_YP set YYBM='C-2' where BM='Y002'");

    BillModel model(PurchaseReceipt::Kind());
    PurchaseReceipt::Services rs;
    QList<int> asked;
    // Records which kind of delivery was asked for, then answers with the same bill each time. The
    // order of the recorded numbers is checked at the end of the test.
    rs.chooseDeliveryBill = [&asked](int source, const QString &, QString &type, QString &id, QString &sender) {
        asked << source;
        type = "101";
        id = "B1";
        sender = "E02";
        return true;
    };
    rs.showText = [this](const QString &, const QString &prompt, const QString &text) { shown << prompt + text; };
    auto *receipt = new PurchaseReceipt(model, rs);
    BillRowSet &lines = model.lines();

    // The unknown product comes first here, the hardest place: the receipt's opening line must go
    // to the next product and not stay behind empty.
    answer(R"([{"spid":"PX","shl":"5","dj":"9"},{"spid":"P1","pihao":"U1","baozhiqi":"2024-02-01","sxrq":"2026-02-01","shl":"20","dj":"2.2"}])");
    ASSERT_TRUE(model.openNumber("RK1"));
    ASSERT_TRUE(receipt->takeOverSkBill());
    ASSERT_EQ(lines.rowCount(), 1) << "a product that is not ours leaves no line";
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "U1");
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 20);
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 44);
    EXPECT_EQ(lines.value(0, "CKBM").toString(), "0101");

    // The amount of 8.5 differs from 4 * 2 = 8 on purpose, to show that the delivered amount is
    // kept and not worked out again. The batch has blanks around it that must be trimmed.
    answer(R"({"retcode":"1","list":[{"product_id":"U-1","product_code":"","batch_no":" L1 ","manufacture_date":"20240101",)"
           R"("expires_date":"20260101","quantity":4,"price":2,"amount":8.5,"retail_price":5},)"
           R"({"product_id":"","product_code":"C-2","quantity":2,"price":1,"amount":2,"retail_price":2.5},)"
           R"({"product_id":"none","product_code":"none","quantity":9}]})");
    ASSERT_TRUE(model.openNumber("RK2"));
    ASSERT_TRUE(receipt->takeOverYonyouBill());
    ASSERT_EQ(lines.rowCount(), 2) << "matched by product id or product code";
    EXPECT_EQ(lines.value(0, "SCPH").toString(), "L1");
    EXPECT_DOUBLE_EQ(lines.value(0, "JE").toDouble(), 8.5) << "the relay's amount stands";
    EXPECT_DOUBLE_EQ(lines.value(0, "LSJ").toDouble(), 5);
    EXPECT_EQ(lines.value(1, "YPBM").toString(), "Y002");

    // An answer that reports failure makes the take-over return false and passes the service's own
    // text on to the user.
    answer(R"({"retcode":"0","retmsg":"没有权限"})");
    ASSERT_TRUE(model.openNumber("RK3"));
    EXPECT_FALSE(receipt->takeOverYonyouBill());
    EXPECT_EQ(prompter().last(), "没有权限");

    QJsonArray items;
    for (const char *code : {"81000010000000000001", "81000010000000000002", "81000010000000000003"})
        items.append(QJsonObject{{"code", code}, {"prodName", "阿莫"}, {"produceBatchNo", "PB9"}});
    answer(QJsonDocument(QJsonObject{{"code", 0}, {"message", items}}).toJson(QJsonDocument::Compact));
    ASSERT_TRUE(model.openNumber("RK4"));
    ASSERT_TRUE(receipt->takeOverSupervisionBill());
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines.value(0, "SL").toDouble(), 3);
    // The three codes fold into one line of 3, but each stays on record. Their UID is that of the
    // line, which is what ties the codes to it.
    ASSERT_EQ(model.traceCodes().rowCount(), 3);
    EXPECT_EQ(model.traceCodes().value(2, "CODE").toString(), "81000010000000000003");
    EXPECT_EQ(model.traceCodes().value(0, "UID").toString(), lines.value(0, "UID").toString());
    EXPECT_EQ(model.header().text("DWBM"), "G02");
    // One SK take-over, two from Yonyou and one from the supervision service. The failed attempt
    // asked as well, so 1 appears twice.
    EXPECT_EQ(asked, QList<int>({0, 1, 1, 2}));
    // Products skipped in the first two take-overs are not listed, and all supervision codes were
    // matched, so no text may have been shown.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_P(ReceivingTakeOverTest, AnEmptyOrFailedListQueryLeavesTheDialogsListAsItWas)
{
    env->dm().DefaultIni->WriteString("SK", "ServerAddr", "upstream.example");
    BLL_3::InitServerAddress();
    RowSetModel list;
    // The list gets its columns for this source before it is filled, and FillList() is then called
    // on the same model twice.
    DeliveryTakeover::PrepareList(DeliveryTakeover::Source::Upstream, list);
    // The later bill comes first in the answer, so the order of the rows shows whether the list
    // was sorted by date.
    answer(R"([{"djbh":"CK2","rq":"2024-03-02"},{"djbh":"CK1","rq":"2024-03-01"}])");
    DeliveryTakeover::FillList(DeliveryTakeover::Source::Upstream, "01", "2024-03-01", "2024-03-31", list);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.value(0, "ID").toString(), "CK1") << "in date order";
    EXPECT_EQ(DeliveryTakeover::ChosenId(list), "CK1");
    // An empty answer must not wipe the list: the user keeps the two bills of the previous query
    // and can still choose one.
    answer("");
    DeliveryTakeover::FillList(DeliveryTakeover::Source::Upstream, "01", "2024-03-01", "2024-03-31", list);
    EXPECT_EQ(list.rowCount(), 2);
    list.clearRows();
    EXPECT_EQ(DeliveryTakeover::ChosenId(list), "") << "no row: nothing chosen";
}

VM_INSTANTIATE_DB_TEST(ReceivingChainTest);
// The derived fixture is a suite of its own and needs its own instantiation; the line above does
// not cover its tests.
VM_INSTANTIATE_DB_TEST(ReceivingTakeOverTest);

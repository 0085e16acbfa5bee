// The stock bill window: a loss typed by keyboard takes stock out at its audit, and every stock
// kind is reachable from the menu and the bill opener.
#include "forms/KC_BillForm.h"
#include "forms/StockWindows.h"

#include "InsuranceSwitchboard.h"
#include "LineDeleteKey.h"
#include "OpenDJForm.h"
#include "StockBills.h"
#include "StockBillTest.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"

#include "IniFile.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

// Every expected figure in these tests is worked out from the rows laid down here: one department,
// one warehouse, and 20 units of Y001 in batch B1 at a cost of 2 each. Changing a quantity or
// price here changes the sums expected further down.
class TFormKC_BillTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        // The session's department has to match BMBM of the warehouse and of the stock row below,
        // because a new bill proposes its warehouse from it.
        env->dm().SessionOperator.Department = "01";
        // The tables are emptied before the inserts so that 0101 is the one warehouse to choose
        // from; the loss test expects it to be filled in without being asked for.
        db().exec("delete from BM_BM");
        db().exec("insert into BM_BM(BM,MC,QY_FLAG) values('01','总部','T')");
        db().exec("delete from BM_CK");
        db().exec("insert into BM_CK(BM,MC,BMBM,QY_FLAG) values('0101','主仓库','01','T')");
        // This is the person the tests write into JBRBM before they save a bill.
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','库管岗','T')");
        // JP holds the short code in capitals, while the tests type it in lower case ("amxljn"),
        // so the lookup must ignore case. The purchase price JJ is 2 and the retail price LSJ is
        // 4, far enough apart to show which of them values a line.
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,PFJ,LSJ,HYJ,QY_FLAG) values"
                  "('Y001','阿莫西林胶囊','AMXLJN','01','A',720,2,3,4,3.5,'T')");
        // The stock value has to agree with the quantity: KCSL 20 x CBJJ 2 = KCJE 40. The expiry
        // is bound as a year from today, so the batch is still valid whenever the tests run.
        db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
                  "values('01','0101','主仓库','Y001','B1',720,?,20,20,40,2,0,0,0,0)",
                  {QDateTime(QDate::currentDate().addYears(1), QTime())});
    }
    // A new bill of five of Y001 typed by keyboard, on a batch of its own with its dates, as an
    // overage comes in.
    void typeAnOverage(TFormKC_Bill &form)
    {
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        BillModel &m = form.model();
        // A fatal assertion leaves this helper and not the test that called it, which is why the
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(m.isNew()) << prompter().last().toStdString();
        m.header().edit(0, "JBRBM", "0000");
        // The drug goes first, since "+5" gives a quantity to the line the drug has just filled.
        scan(form, "amxljn");
        scan(form, "+5");
        ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
        // Batch and expiry are written after the scan because the scan may fill in a batch of its
        // own, as the loss test sees with B1. N1 has no stock row, so the line does not lean on
        // the batch prepared above.
        m.lines().setValue(0, "SCPH", "N1");
        m.lines().setValue(0, "YXQZ", QDateTime(QDate::currentDate().addYears(1), QTime()));
    }
    // Types `text` into the barcode box and presses Enter, as the clerk does.
    static void scan(TFormKC_Bill &form, const QString &text)
    {
        // The box is found by its object name, so renaming the widget in the form breaks this
        // helper. The Enter key is what submits the text; typing alone enters nothing.
        auto *box = form.findChild<QLineEdit *>("Edit_Codebar");
        ASSERT_TRUE(box);
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// Traces one loss through to the stock row: 5 of the 20 units leave at cost 2, so 15 units worth
// 30 must remain.
TEST_P(TFormKC_BillTest, ALossTypedByKeyboardTakesStockOutAtItsAudit)
{
    TFormKC_Bill form(QStringLiteral("BSD"));
    EXPECT_EQ(form.objectName(), "TFormKC_BSD");
    form.show();
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    EXPECT_EQ(m.header().value(0, "CKBM").toString(), "0101"); // the department's only warehouse
    m.header().edit(0, "JBRBM", "0000");

    scan(form, "amxljn");
    // The lower-case short code has found Y001, and the batch checked next comes from its stock
    // row without being typed.
    ASSERT_EQ(m.lines().value(0, "YPBM").toString(), "Y001") << prompter().last().toStdString();
    EXPECT_EQ(m.lines().value(0, "SCPH").toString(), "B1");
    scan(form, "+5");
    // The line is valued at cost: 5 x 2 = 10. At the retail price of 4 it would be 20.
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JE").toDouble(), 10);

    form.findChild<QToolButton *>("tbSave")->click();
    // The prompter is asked for its latest message, so each step's message is checked before the
    // next click can replace it.
    ASSERT_EQ(prompter().last(), "保存成功！");
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    // The figures are read back from the table and not from the model, so they show what the audit
    // posted: 20 - 5 = 15 units and 40 - 10 = 30 in value.
    const Db::Row row = db().first("select KCSL,KYSL,KCJE from KC_KCDTB where YPBM='Y001' and SCPH='B1'");
    EXPECT_DOUBLE_EQ(row.number("KCSL"), 15);
    EXPECT_DOUBLE_EQ(row.number("KYSL"), 15);
    EXPECT_DOUBLE_EQ(row.number("KCJE"), 30);
    // Once audited, the bill offers no second audit, which would take the same stock out again.
    EXPECT_FALSE(form.findChild<QPushButton *>("btOK")->isEnabled());
}

// Two of three boxes are opened into ten strips each. The boxes lose 40 in value and the strips
// gain the same 40, so the total stock value does not change.
TEST_P(TFormKC_BillTest, ASplitTypedInTheHeaderGeneratesItsLinesAndPostsBothSides)
{
    // The prices fit the split: a box at 20 equals ten strips at 2. With other prices the amounts
    // expected on the two sides would no longer match so plainly.
    db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,JLDW,QY_FLAG) values"
              "('BOX','阿莫西林胶囊(盒)','AMXLH','01','A',720,20,'盒','T'),('PCK','阿莫西林胶囊(板)','AMXLB','01','A',720,2,'板','T')");
    db().exec("insert into YP_SPLIT(YPBM,SPLIT_YPBM,YPMC,JLDW,SPLIT_NUM,CBBL) values('BOX','PCK','阿莫西林胶囊(板)','板',10,100)");
    // Three boxes at 20 make KCJE 60, leaving one box in stock after the split to check the
    // remainder on.
    db().exec("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,YXQX,YXQZ,KCSL,KYSL,KCJE,CBJJ,ZT,YDSL,JCSL,JRSL) "
              "values('01','0101','主仓库','BOX','H1',720,?,3,3,60,20,0,0,0,0)",
              {QDateTime(QDate::currentDate().addYears(1), QTime())});
    TFormKC_Bill form(QStringLiteral("CLD"));
    EXPECT_EQ(form.objectName(), "TFormKC_CLD");
    form.show();
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    // A new split starts with no line at all, unlike the price bills, which start with one empty
    // line.
    EXPECT_EQ(m.lines().rowCount(), 0);
    m.header().edit(0, "JBRBM", "0000");
    auto *drug = form.findChild<QLineEdit *>("DBEdit_BM");
    auto *batch = form.findChild<QLineEdit *>("DBEdit_PH");
    ASSERT_TRUE(drug && batch);
    drug->setFocus();
    QTest::keyClicks(drug, "amxlh");
    QTest::keyClick(drug, Qt::Key_Return);
    ASSERT_EQ(m.header().value(0, "YPBM").toString(), "BOX") << prompter().last().toStdString();
    // Choosing the drug also fills its batch from stock, where H1 is the one batch of BOX. The box
    // stays open to typing until the audit, as the last check of this test shows by contrast.
    EXPECT_EQ(batch->text(), "H1");
    EXPECT_FALSE(batch->isReadOnly());
    auto *quantity = form.findChild<QLineEdit *>("DBEdit_SL");
    quantity->setFocus();
    // Selecting the old text first lets the typed 2 replace it; otherwise the digit would join
    // whatever the box already held.
    quantity->selectAll();
    QTest::keyClicks(quantity, "2");
    QTest::keyClick(quantity, Qt::Key_Return);
    // Enter in the quantity box generates the line from YP_SPLIT: 2 boxes x SPLIT_NUM 10 = 20
    // strips, and 20 x 2 = 40.
    ASSERT_EQ(m.lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(m.lines().value(0, "SL").toDouble(), 20);
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JE").toDouble(), 40);

    // Lines are never added by hand.
    QWidget *grid = form.lineGrid()->view();
    // Both keys are sent to the grid itself, and the count must stay at the one generated line.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(m.lines().rowCount(), 1);

    form.findChild<QToolButton *>("tbSave")->click();
    ASSERT_EQ(prompter().last(), "保存成功！");
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    // One box of the three is left, worth 20. The strips enter stock under the batch number of the
    // box they came from, so H1 now exists for both drugs.
    EXPECT_DOUBLE_EQ(db().scalar("select KCJE from KC_KCDTB where YPBM='BOX'").toDouble(), 20);
    EXPECT_DOUBLE_EQ(db().scalar("select KCSL from KC_KCDTB where YPBM='PCK' and SCPH='H1'").toDouble(), 20);
    EXPECT_DOUBLE_EQ(db().scalar("select KCJE from KC_KCDTB where YPBM='PCK' and SCPH='H1'").toDouble(), 40);
    EXPECT_TRUE(batch->isReadOnly());
}

// One kit uses four units of Y001 at 2 and carries a further cost FY of 2, so it must enter stock
// at 4 x 2 + 2 = 10.
TEST_P(TFormKC_BillTest, AnAssemblyTypedInTheHeaderProposesItsComponentsAndPostsBothSides)
{
    // JJ is 0, so the kit's value can come only from its components and FY. CB_FLAG is 'M' here
    // and 'A' for Y001, which goes with the batch box being read-only further down.
    db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,YXQX,JJ,FY,JLDW,QY_FLAG) values('KIT','家庭药箱','JTYX','01','M',0,0,2,'箱','T')");
    db().exec("insert into YP_ASS(YPBM,ASS_YPBM,YPMC,ASS_NUM) values('KIT','Y001','阿莫西林胶囊',4)");
    TFormKC_Bill form(QStringLiteral("ASS"));
    // The code given to the constructor is "ASS" but the object name ends in "ZZD", so a window
    // name cannot be made by gluing the code to a prefix; formClass() has to be asked.
    EXPECT_EQ(form.objectName(), "TFormKC_ZZD");
    form.show();
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    m.header().edit(0, "JBRBM", "0000");
    auto *drug = form.findChild<QLineEdit *>("DBEdit_BM");
    ASSERT_TRUE(drug);
    drug->setFocus();
    QTest::keyClicks(drug, "jtyx");
    QTest::keyClick(drug, Qt::Key_Return);
    ASSERT_EQ(m.header().value(0, "YPBM").toString(), "KIT") << prompter().last().toStdString();
    EXPECT_TRUE(form.findChild<QLineEdit *>("DBEdit_PH")->isReadOnly()); // not kept by batch
    // Choosing the kit is enough to bring up its component line. No quantity has been typed, and
    // the 4 on the line is ASS_NUM for a single kit.
    ASSERT_EQ(m.lines().rowCount(), 1);
    EXPECT_DOUBLE_EQ(m.lines().value(0, "SL").toDouble(), 4);
    EXPECT_DOUBLE_EQ(m.header().value(0, "JE").toDouble(), 10);

    form.findChild<QToolButton *>("tbSave")->click();
    ASSERT_EQ(prompter().last(), "保存成功！");
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    // The components go out of batch B1, 20 - 4 = 16, and the kit comes in at the full 10, FY
    // included.
    EXPECT_DOUBLE_EQ(db().scalar("select KCSL from KC_KCDTB where YPBM='Y001' and SCPH='B1'").toDouble(), 16);
    EXPECT_DOUBLE_EQ(db().scalar("select KCJE from KC_KCDTB where YPBM='KIT'").toDouble(), 10);
}

TEST_P(TFormKC_BillTest, EveryStockKindIsAMenuItemAndABillWindowOfTheOpener)
{
    // The registry must be filled before it is searched. Several tests make this call, so
    // repeating it within one run has to be harmless.
    StockWindows::Register();
    // The list comes from StockBills, so a kind added there is tested here at once. "TFormKC_" has
    // 8 characters: mid(8) turns "TFormKC_BSD" into "BSD", which gives the menu name "KC_BSD".
    for (const QString &code : StockBills::Codes()) {
        // The menu item is named as the window: the assembly keeps its series "ZZD".
        EXPECT_TRUE(WindowRegistry::instance().contains("KC_" + TFormKC_Bill::formClass(code).mid(8))) << code.toStdString();
        EXPECT_TRUE(OpenDJForm::HasBillWindow(code)) << code.toStdString();
        EXPECT_TRUE(OpenDJForm::HasBillViewer(code)) << code.toStdString();
        TFormKC_Bill form(code);
        EXPECT_EQ(form.objectName(), TFormKC_Bill::formClass(code));
        // The index is negative when the field has no column, so this requires a drug code column
        // in the line grid of each kind.
        EXPECT_GE(form.lineGrid()->gridLayout().indexOfField("YPBM"), 0);
    }
}

// The audit saves the bill silently before it asks for the right: an operator who may enter
// bills but not audit them finds the bill saved, unaudited, after the refusal.
TEST_P(TFormKC_BillTest, ARefusedAuditRightLeavesTheBillSaved)
{
    StockWindows::Register();
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zdz";
    // Rights are kept as comma-separated lists of quoted codes, ready to stand inside an SQL "in
    // (...)", so the inner quotes belong to the value.
    s.QX_BM = "'01'";
    for (const char *code : {"BSD", "BYD"}) {
        SCOPED_TRACE(code);
        const QString kind = QString::fromLatin1(code);
        // For BSD this gives "'BSD1','BSD2'": the kind followed by a digit per right. These two
        // are enough to enter and save the bill, while the audit is still refused.
        s.QX_DJ = "'" + kind + "1','" + kind + "2'";
        // Without this, a refusal left over from the first kind could pass for the message of the
        // second.
        prompter().clear();
        const TWindowEntry *entry = WindowRegistry::instance().find("KC_" + kind);
        ASSERT_NE(entry, nullptr);
        // The window is created through its registry entry, as the menu does it. The unique_ptr
        // owns it, and the cast pointer below is only borrowed for the length of the pass.
        std::unique_ptr<QWidget> window(entry->Create());
        auto *form = qobject_cast<TFormKC_Bill *>(window.get());
        ASSERT_NE(form, nullptr);
        ASSERT_NO_FATAL_FAILURE(typeAnOverage(*form));
        BillModel &m = form->model();
        // The bill has not been saved yet. The audit button saves it without a message, so the
        // latest prompt is the refusal and not a report of a successful save.
        form->findChild<QPushButton *>("btOK")->click();
        EXPECT_EQ(prompter().last(), "对不起，您没有该单据的[审核权]！\r\r请在[系统维护->权限设置->单据]中设置！");
        const QString id = m.billId();
        ASSERT_FALSE(id.isEmpty());
        // The table names are put together from the kind, for example BSD_ZB for the header and
        // BSD_MX for the lines. SH stays "F" as long as the bill is unaudited.
        EXPECT_EQ(db().scalar("select SH from " + kind + "_ZB where ID=?", {id}).toString(), "F");
        EXPECT_DOUBLE_EQ(db().scalar("select sum(SL) from " + kind + "_MX where ID=?", {id}).toDouble(), 5);
        EXPECT_FALSE(m.isAudited());
        EXPECT_FALSE(m.isNew());
    }
}

// The insurer's end of the 易联众 upload: it records what it is sent and accepts or refuses.
struct RecordingInsurer : InsuranceModule {
    // The module is created by a factory and the test holds no pointer to it, so the record and
    // the answer are static. They outlive each instance and must be reset on each pass.
    static inline QStringList sent;
    static inline bool accepts = true;
    bool ReadInsuredPerson(QString &, QString &, int) override { return false; }
    bool UploadBill(const QString &kind, const RowSet &, const RowSet &) override
    {
        // The kind is noted before the answer is given, so a refused upload is counted as well.
        sent << kind;
        return accepts;
    }
};

// Print and export save the bill silently first, and that save hands the bill to the insurer as
// the audit's does: a refused upload stops the print or export, and nothing is saved.
TEST_P(TFormKC_BillTest, PrintAndExportUploadTheBillToTheInsurerFirst)
{
    StockWindows::Register();
    // The order matters: the factory is registered, the setting names it with the very same text,
    // and only then is the module created from the two.
    InsuranceModules::registerModule("易联众", [] { return std::make_unique<RecordingInsurer>(); });
    env->dm().GlobalSettings.YBInterfaceType = "易联众";
    DMForm::CreateInsuranceModule();
    // A destructor does this work so that it also runs when an assertion leaves the test early.
    // The two services are shared by the whole program and hold lambdas that refer to counters of
    // a single pass, and the module is freed before its factory is unregistered.
    struct Restore {
        ~Restore()
        {
            StockBills::services().printDocument = nullptr;
            StockBills::services().exportLines = nullptr;
            DMForm::FreeInsuranceModules();
            InsuranceModules::unregisterModule("易联众");
        }
    } restore;
    // Two kinds, two answers and two buttons make eight passes, each with a new window and a new
    // unsaved bill.
    for (const char *code : {"BSD", "BYD"})
        for (const bool accepts : {false, true})
            for (const char *button : {"tbPrint", "tbDC"}) {
                const QString kind = QString::fromLatin1(code);
                SCOPED_TRACE(kind.toStdString() + " " + button + (accepts ? " accepted" : " refused"));
                RecordingInsurer::sent.clear();
                RecordingInsurer::accepts = accepts;
                std::unique_ptr<QWidget> window(WindowRegistry::instance().find("KC_" + kind)->Create());
                auto *form = qobject_cast<TFormKC_Bill *>(window.get());
                ASSERT_NE(form, nullptr);
                int printed = 0, exported = 0;
                // The incremented counter is always above zero, so the service reports success
                // while it counts the call.
                StockBills::services().printDocument = [&](const Report::Document &, bool) { return ++printed > 0; };
                StockBills::services().exportLines = [&](BillModel &, const QString &) { ++exported; };
                ASSERT_NO_FATAL_FAILURE(typeAnOverage(*form));
                BillModel &m = form->model();
                form->findChild<QToolButton *>(button)->click();
                // Exactly one upload is expected whether it is accepted or not; a second save
                // within the same click would show up as a second entry.
                EXPECT_EQ(RecordingInsurer::sent, QStringList{kind});
                // Each button leads to one of the two services, so the sum is 1 after an accepted
                // upload and 0 after a refused one.
                EXPECT_EQ(printed + exported, accepts ? 1 : 0);
                // A refused bill is still new, meaning that the silent save wrote nothing.
                EXPECT_EQ(m.isNew(), !accepts);
                prompter().answer(PromptButton::Yes);
            }
}

// Hot key 801 (Ctrl+Del) deletes the current line, but not while the line cursor stands at the
// beginning of the lines just opened.
TEST_P(TFormKC_BillTest, HotKey801LeavesTheLinesJustOpenedAlone)
{
    StockWindows::Register();
    std::unique_ptr<QWidget> window(WindowRegistry::instance().find("KC_BSD")->Create());
    auto *form = qobject_cast<TFormKC_Bill *>(window.get());
    ASSERT_NE(form, nullptr);
    form->show();
    form->findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form->model();
    m.header().edit(0, "JBRBM", "0000");
    for (const char *quantity : {"+2", "+3"}) {
        // On the first pass the last line is the empty one the bill starts with, and it is used as
        // it is. On the second it holds Y001, so a line is appended and made current; without
        // that, "+3" would go to the first line.
        if (!m.lines().value(m.lines().rowCount() - 1, "YPBM").toString().isEmpty())
            m.lines().setCurrentRow(m.appendLine());
        scan(*form, "amxljn");
        scan(*form, quantity);
    }
    ASSERT_EQ(m.lines().rowCount(), 2) << prompter().last().toStdString();
    form->findChild<QToolButton *>("tbSave")->click();
    ASSERT_EQ(prompter().last(), "保存成功！");
    // The shared check can fail fatally inside its own function, which does not end this test,
    // hence the HasFatalFailure() test after it.
    ExpectTheDeleteKeySparesTheLinesJustOpened(*form, m.billId());
    if (HasFatalFailure())
        return;
    // Of the two lines, the one with quantity 2 is left. One more Ctrl+Del brings the count to 0,
    // so the shared check has removed exactly one line.
    EXPECT_DOUBLE_EQ(m.lines().value(0, "SL").toDouble(), 2);
    // Once the cursor has moved, the first line goes too.
    QTest::keyClick(form, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m.lines().rowCount(), 0);
}

TEST_P(TFormKC_BillTest, EachKindLabelsItsPersonBoxInItsOwnWords)
{
    // The spaces inside some labels are part of the text: the comparison is exact, so "经办人：" and
    // "经 办 人：" count as different.
    const struct {
        const char *code, *person;
    } cases[] = {
        {"BSD", "库管员："}, {"BYD", "库管员："},  {"TJD", "调价人："},    {"CXD", "经办人："},
        {"ASS", "组 装 人："}, {"CLD", "拆零人："}, {"ORD", "经 办 人："}, {"OCD", "经 办 人："},
    };
    for (const auto &c : cases) {
        TFormKC_Bill form(QString::fromLatin1(c.code));
        QStringList labels;
        for (const QLabel *l : form.findChildren<QLabel *>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(c.person))) << c.code;
    }
}

// The price bills' own controls: the category extraction, the price generation, the price
// target of the adjustment and the validity days of the promotion.
class TFormKC_PriceBillTest : public TFormKC_BillTest {
protected:
    void prepare() override
    {
        // The base rows come first, because the update of Y001 below needs the row to exist.
        TFormKC_BillTest::prepare();
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0001','定价员','定价岗','T')");
        db().exec("delete from BM_YPLB");
        // The category tree is carried by the codes: 0101 lies under 01 because it begins with it,
        // and 02 stands apart.
        db().exec("insert into BM_YPLB(BM,MC,CC,QY_FLAG) values('01','西药',1,'T'),('0101','抗生素',2,'T'),('02','中药',1,'T')");
        // Y001 is barred by DZ_FLAG and Y004 by QY_FLAG, so an extraction must leave out both.
        // Y003 is inserted ahead of Y002 so that a list in insertion order would be noticed.
        db().exec("update BM_YP set DZ_FLAG='F' where BM='Y001'");
        db().exec("insert into BM_YP(BM,MC,JP,LB,CB_FLAG,JJ,PFJ,LSJ,HYJ,DZ_FLAG,QY_FLAG) values"
                  "('Y003','板蓝根颗粒','BLGKL','02','M',5,6,7,6.5,'T','T'),"
                  "('Y002','头孢克肟片','TBKWP','0101','M',8,9,10,9.5,'T','T'),"
                  "('Y004','停用药','TYY','0101','M',1,1,1,1,'T','F')");
        // The adjustment window reads its starting target from here and writes it back on closing,
        // so the value is set for each test and does not depend on the one before.
        env->dm().DefaultIni->WriteString("TJD", "LX", "0");
    }
    static QPushButton *button(QWidget &form, const char *name) { return form.findChild<QPushButton *>(name); }
    // An empty line gives an empty string, so a fresh bill yields a list of one "" and not an
    // empty list.
    static QStringList drugs(BillModel &m)
    {
        QStringList codes;
        for (int r = 0; r < m.lines().rowCount(); ++r)
            codes << m.lines().value(r, "YPBM").toString();
        return codes;
    }
};

TEST_P(TFormKC_PriceBillTest, ExtractionTakesTheDiscountableDrugsInUseOfTheChosenCategoryOnlyWhenConfirmed)
{
    TFormKC_Bill form(QStringLiteral("TJD"));
    form.show();
    form.findChild<QToolButton *>("tbADD")->click();
    BillModel &m = form.model();
    ASSERT_TRUE(m.isNew());
    auto *category = form.findChild<QComboBox *>("DBLookupComboboxEh_LB");
    ASSERT_TRUE(category);
    EXPECT_EQ(category->currentData().toString(), "%"); // 全部 preset
    EXPECT_EQ(button(form, "BitBtn1")->text(), "提取[&T]");

    button(form, "BitBtn1")->click(); // the default answer is No
    EXPECT_EQ(prompter().last(), "您确信要提取选中类别中的全部药品吗?");
    EXPECT_EQ(drugs(m), QStringList{""});

    // The answer must be waiting before the click, as the question is asked and answered while
    // click() is still running.
    prompter().answer(PromptButton::Yes);
    button(form, "BitBtn1")->click();
    // Y002 is in 0101 and Y003 in 02, hence this order. The starting empty line has been filled
    // and does not remain among them.
    EXPECT_EQ(drugs(m), (QStringList{"Y002", "Y003"})); // by category, then code
    EXPECT_DOUBLE_EQ(m.lines().value(0, "LSJ_OLD").toDouble(), 10);
    EXPECT_DOUBLE_EQ(m.lines().value(0, "JJ").toDouble(), 8);

    category->setCurrentIndex(category->findData("01"));
    prompter().answer(PromptButton::Yes);
    button(form, "BitBtn1")->click();
    EXPECT_EQ(drugs(m), (QStringList{"Y002", "Y003", "Y002"})); // listed again, "01" covers "0101"
}

TEST_P(TFormKC_PriceBillTest, GenerationSetsTheChosenColumnFromThePurchasePriceOrRefusesABadPercentage)
{
    for (const char *code : {"TJD", "CXD"}) {
        TFormKC_Bill form(QString::fromLatin1(code));
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        BillModel &m = form.model();
        // Setting the drug through edit() also brings in its prices, which the generation needs:
        // purchase price 8 and old retail price 10.
        ASSERT_TRUE(m.lines().edit(0, "YPBM", "Y002")) << prompter().last().toStdString();
        auto *item = form.findChild<QComboBox *>("ComboBox_ZK");
        auto *percent = form.findChild<QLineEdit *>("Edit_ZK");
        ASSERT_TRUE(item && percent);
        EXPECT_EQ(item->count(), 8);
        EXPECT_EQ(item->currentText(), "零售价生成幅度");
        EXPECT_EQ(button(form, "BitBtn2")->text(), "执行[&R]");

        struct Case {
            int item;
            const char *typed;
            const char *column;
            double expected;
            const char *message;
        };
        // The cases run in order on the same line. Each result starts from the purchase price 8: 8
        // x 1.10 = 8.8, then 8 x 0.90 = 7.2 and not 8.8 x 0.90, and 8 x 1.25 = 10. The empty entry
        // leaves that 7.2 in place, and "1O", with a letter O, leaves the member price at 9.5.
        const Case cases[] = {
            {1, "10", "LSJ", 8.8, nullptr},
            {1, "-10", "LSJ", 7.2, nullptr},
            {0, "25", "PFJ", 10, nullptr},
            {1, "", "LSJ", 7.2, "请先填写[零售价生成幅度]！"},
            {2, "1O", "HYJ", 9.5, "[会员价生成幅度]不是合法的小数！"},
        };
        for (const Case &c : cases) {
            prompter().clear();
            item->setCurrentIndex(c.item);
            percent->setText(QString::fromUtf8(c.typed));
            button(form, "BitBtn2")->click();
            EXPECT_DOUBLE_EQ(m.lines().value(0, c.column).toDouble(), c.expected) << code << " " << c.typed;
            EXPECT_EQ(prompter().last(), c.message ? QString::fromUtf8(c.message) : QString()) << code;
        }
        EXPECT_DOUBLE_EQ(m.lines().value(0, "LSJ_OLD").toDouble(), 10); // the old price stays
        EXPECT_DOUBLE_EQ(m.lines().value(0, "P1").toDouble(), 0);
    }
}

TEST_P(TFormKC_PriceBillTest, TheAdjustmentTargetIsRememberedShownForAnOpenedBillAndFixedOnceAudited)
{
    QString saved;
    {
        // The first window lives in a block of its own, so it is closed and gone before the second
        // one reads the ini file and the bill.
        TFormKC_Bill form(QStringLiteral("TJD"));
        auto *rb1 = form.findChild<QRadioButton *>("RB1");
        auto *rb2 = form.findChild<QRadioButton *>("RB2");
        ASSERT_TRUE(rb1 && rb2);
        EXPECT_EQ(rb1->text(), "调整药品资料售价");
        EXPECT_EQ(rb2->text(), "调整选中部门售价");
        EXPECT_TRUE(rb1->isChecked()); // Default.ini says "0"
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        BillModel &m = form.model();
        EXPECT_EQ(m.header().value(0, "LX").toString(), "0");
        rb2->click();
        EXPECT_EQ(m.header().value(0, "LX").toString(), "1");
        m.header().edit(0, "JBRBM", "0001");
        ASSERT_TRUE(m.lines().edit(0, "YPBM", "Y002"));
        m.lines().edit(0, "LSJ", "12");
        form.findChild<QToolButton *>("tbSave")->click();
        ASSERT_EQ(prompter().last(), "保存成功！");
        saved = m.billId();
        EXPECT_EQ(db().scalar("select LX from TJD_ZB where ID=?", {saved}).toString(), "1");
        rb1->click(); // a saved, unaudited bill still changes its target
        form.findChild<QToolButton *>("tbSave")->click();
        EXPECT_EQ(db().scalar("select LX from TJD_ZB where ID=?", {saved}).toString(), "0");
        // The target is changed and audited without a save in between. The price posted for
        // department 01 shows that the audit took the new target along.
        rb2->click();
        form.findChild<QPushButton *>("btOK")->click();
        ASSERT_EQ(prompter().last(), "审核通过成功！");
        EXPECT_DOUBLE_EQ(db().scalar("select LSJ from YP_PRICE where BMBM='01' and YPBM='Y002'").toDouble(), 12);
        EXPECT_FALSE(rb1->isEnabled());
        EXPECT_FALSE(button(form, "BitBtn1")->isEnabled());
        EXPECT_FALSE(button(form, "BitBtn2")->isEnabled());
        form.close();
    }
    EXPECT_EQ(env->dm().DefaultIni->ReadString("TJD", "LX"), "1"); // written on close

    // The remembered target is set back to "0", so that RB2 can be checked in the new window only
    // because the opened bill says so.
    env->dm().DefaultIni->WriteString("TJD", "LX", "0");
    TFormKC_Bill form(QStringLiteral("TJD"));
    form.show();
    ASSERT_TRUE(form.model().openNumber(saved));
    EXPECT_TRUE(form.findChild<QRadioButton *>("RB2")->isChecked()); // the bill's own target
    form.findChild<QPushButton *>("btNotOK")->click();
    ASSERT_EQ(prompter().last(), "取消审核成功！");
    // Undoing the audit puts the department's price back from 12 to the old retail price 10, and
    // the target may be changed again.
    EXPECT_DOUBLE_EQ(db().scalar("select LSJ from YP_PRICE where BMBM='01' and YPBM='Y002'").toDouble(), 10);
    EXPECT_TRUE(form.findChild<QRadioButton *>("RB1")->isEnabled());
}

TEST_P(TFormKC_PriceBillTest, ThePromotionKeepsTheValidityDaysOfItsPickersAndOffersAllDepartments)
{
    // The pickers take their first dates from the work date when the window is built, so it is
    // fixed beforehand; the expected days then hold whatever the day of the run.
    env->dm().WorkDate = QDate(2026, 3, 1);
    QString saved;
    {
        TFormKC_Bill form(QStringLiteral("CXD"));
        EXPECT_FALSE(form.findChild<QRadioButton *>("RB1"));
        auto *from = form.findChild<QDateTimeEdit *>("DateTimePicker_SSSJ1");
        auto *to = form.findChild<QDateTimeEdit *>("DateTimePicker_SSSJ2");
        ASSERT_TRUE(from && to);
        EXPECT_EQ(from->date(), QDate(2026, 3, 1));
        EXPECT_EQ(to->date(), QDate(2026, 3, 31));
        auto *department = form.findChild<QComboBox *>("DBLookupComboboxEh_BM");
        EXPECT_GE(department->findData("%"), 0);
        form.show();
        form.findChild<QToolButton *>("tbADD")->click();
        BillModel &m = form.model();
        from->setDate(QDate(2026, 3, 10));
        to->setDate(QDate(2026, 3, 5)); // a period ending before it starts is kept as typed
        m.header().edit(0, "JBRBM", "0001");
        auto *ts = form.findChild<QLineEdit *>("Edit_TS");
        ASSERT_TRUE(ts);
        EXPECT_EQ(ts->placeholderText(), "特定日期(具体哪一天)");
        ASSERT_TRUE(m.lines().edit(0, "YPBM", "Y002"));
        form.findChild<QToolButton *>("tbSave")->click();
        ASSERT_EQ(prompter().last(), "保存成功！");
        saved = m.billId();
        const Db::Row row = db().first("select SSSJ1,SSSJ2 from CXD_ZB where ID=?", {saved});
        EXPECT_EQ(Db::toDateTime(row.value("SSSJ1")).date(), QDate(2026, 3, 10));
        EXPECT_EQ(Db::toDateTime(row.value("SSSJ2")).date(), QDate(2026, 3, 5));
    }
    // A new window would start at 1 and 31 March, so the 10th and the 5th seen below must come
    // from the opened bill.
    TFormKC_Bill form(QStringLiteral("CXD"));
    form.show();
    ASSERT_TRUE(form.model().openNumber(saved));
    EXPECT_EQ(form.findChild<QDateTimeEdit *>("DateTimePicker_SSSJ1")->date(), QDate(2026, 3, 10));
    EXPECT_EQ(form.findChild<QDateTimeEdit *>("DateTimePicker_SSSJ2")->date(), QDate(2026, 3, 5));
    form.findChild<QPushButton *>("btOK")->click();
    ASSERT_EQ(prompter().last(), "审核通过成功！");
    EXPECT_FALSE(form.findChild<QDateTimeEdit *>("DateTimePicker_SSSJ1")->isEnabled());
}

VM_INSTANTIATE_DB_TEST(TFormKC_BillTest);
// The derived fixture needs its own line, since a parameterized test belongs to the fixture it
// names and is not inherited. Without it the price bill tests would not run.
VM_INSTANTIATE_DB_TEST(TFormKC_PriceBillTest);

// The regional vendors' windows offscreen, opened through their menu items: the 银海 summary and
// detail over the vendor's report files and the uncertain-trade processing, the 东软(重庆) local
// settlement list and reconciliation download with their cancellation; the 哈工大 card dialog by
// keyboard from the card read, and the 浙大网新 disease dialog asked before a special disease's
// pre-settlement.
#include "VendorFixtures.h"

#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/InsuranceWindows.h"
#include "forms/MenuItemWindows.h"
#include "forms/YB_HgdForm.h"
#include "forms/YB_InputDeseaseForm.h"
#include "forms/YB_NeuSoft_CheckForm.h"
#include "forms/YB_NeuSoft_DetailForm.h"
#include "forms/YB_Yinhai_ConfirmForm.h"
#include "forms/YB_Yinhai_DetailForm.h"
#include "forms/YB_Yinhai_SummaryForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Works the windows of four vendor modules offscreen and checks both what they show and what the
// module sent. Each class registers the insurance windows in registerModule, so that openItem and
// runItem can find one by its menu name; the card and disease dialogs come up from a card read or
// a payment instead. A test that needs sales or returns commits them before it opens its window.
// Answers are queued in the prompter before the click that asks, and clearJournal sets the point
// from which sent trades are counted.
class YinhaiWindowsTest : public YinhaiFixture {
protected:
    void registerModule() override { InsuranceWindows::Register(); }
};

TEST_P(YinhaiWindowsTest, TheSummaryAndDetailShowTheVendorsFiles)
{
    auto summary = openItem<TFormYB_Yinhai_Summary>("YB_Yinhai_Summary");
    ASSERT_TRUE(summary);
    // No date is set first, so the query runs with the window's preset day, which is read back
    // further down for the check of the request.
    summary->tbHZ->trigger();
    RowSetModel &s = summary->result();
    ASSERT_EQ(s.rowCount(), 2) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(s.value(0, "XZLX").toString(), "职工医保");
    EXPECT_EQ(s.value(0, "RC").toInt(), 3);
    EXPECT_DOUBLE_EQ(s.value(1, "ZFY").toDouble(), 10);
    const QString day = summary->DateTimePicker1->date().toString("yyyy-MM-dd");
    EXPECT_TRUE(request("Q99A").contains("<begindate>" + day + "</begindate><enddate>" + day + "</enddate>"));

    auto detail = openItem<TFormYB_Yinhai_Detail>("YB_Yinhai_Detail");
    ASSERT_TRUE(detail);
    // `rows` counts the closing total: 2 is one person's row plus the total, 1 is the total alone.
    // The total is expected to stay at 人次:1 and 1.8 even when no person's row is shown, so it is
    // not a sum over the visible rows.
    struct Case {
        const char *person;
        int rows;
    } cases[] = {{"", 2}, {"none", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.person);
        detail->Edit_GRBH->setText(c.person);
        detail->tbHZ->trigger();
        RowSetModel &d = detail->result();
        ASSERT_EQ(d.rowCount(), c.rows);
        // The person's number is sent in both cases; an empty one still goes out, as an empty
        // element.
        EXPECT_TRUE(request("46").contains(QString("<aac001>") + c.person + "</aac001>"));
        EXPECT_EQ(d.value(c.rows - 1, "KH").toString(), "合计");
        EXPECT_EQ(d.value(c.rows - 1, "GRBH").toString(), "人次:1");
        EXPECT_DOUBLE_EQ(d.value(c.rows - 1, "GRZHZF").toDouble(), 1.8);
        // For "none" row 0 is already the total, so a person's name can be looked for only when
        // there are two rows.
        if (c.rows > 1) {
            EXPECT_EQ(d.value(0, "XM").toString(), "张三");
        }
    }
}

// Leaves two cancellations open, marks one return as audited, and expects a single click to send
// one confirm and one cancel.
TEST_P(YinhaiWindowsTest, UncertainTradesAreConfirmedWhenAnAuditedReturnCarriesThemAndCancelledOtherwise)
{
    // Two returns whose confirmation failed leave their cancellations open; one of them is then
    // found audited (as after a crash between the insurer and the commit).
    failTrades("confirm=网络中断");
    ASSERT_TRUE(commitSale());
    EXPECT_FALSE(commitReturn(saleId));
    // Copied now, because the second return below puts its own number into returnId.
    const QString audited = returnId;
    ASSERT_TRUE(commitSale());
    EXPECT_FALSE(commitReturn(saleId));
    // The failure has to end here, or the confirm sent by the dialog's processing would fail as
    // well.
    failNothing();
    // Sets the audit mark directly in the table, with no program code running. This mark is the
    // difference between the two returns that makes the processing confirm the one and cancel the
    // other.
    db().exec("update XTD_ZB set SH='T' where ID=?", {audited});
    const Db::Row carried = db().first("select BusinessSequence,BusinessValidate from YB_JSXX where DJLX='XTD' and DJID=?", {audited});
    ASSERT_FALSE(carried.text("BusinessSequence").isEmpty()) << "the return keeps the cancellation's numbers";

    runItem<TFormYB_Yinhai_Confirm>("YB_Yinhai_Confirm", [&](TFormYB_Yinhai_Confirm &dialog) {
        dialog.btHZ->click();
        // An ASSERT that fails in here leaves this callback alone; the checks after runItem still
        // run.
        ASSERT_EQ(dialog.trades().rowCount(), 2);
        EXPECT_FALSE(dialog.trades().value(0, "SettlementNumber").toString().isEmpty());
        // Drops the trades of the sales and returns above, so that the counts below cover the
        // processing alone.
        clearJournal();
        prompter().answer(PromptButton::Yes);
        dialog.btCL->click();
        EXPECT_EQ(dialog.trades().rowCount(), 0) << "listed again after the processing";
    });
    // Two open trades must give two requests in all; the next check ties the confirm to the
    // numbers stored with the audited return.
    EXPECT_EQ(journal().filter("confirm").size() + journal().filter("cancel").size(), 2);
    EXPECT_EQ(request("confirm"), carried.text("BusinessSequence") + "|" + carried.text("BusinessValidate"));
    EXPECT_NE(request("cancel"), carried.text("BusinessSequence"));
    EXPECT_TRUE(prompter().texts().contains("不确定交易处理完成！"));
}

// A TEST_P body runs only through an instantiation, so each test class in here needs a line like
// this one.
VM_INSTANTIATE_DB_TEST(YinhaiWindowsTest);

class NeuSoftWindowsTest : public NeuSoftFixture {
protected:
    void registerModule() override { InsuranceWindows::Register(); }
};

// Narrows the list by date and by insurance type down to one sale, then cancels that sale from the
// list.
TEST_P(NeuSoftWindowsTest, TheLocalListLeavesOutReturnedSalesAndCancelsTheCurrentOne)
{
    ASSERT_TRUE(commitSale());
    const QString returned = saleId;
    ASSERT_TRUE(commitReturn(returned)) << prompter().texts().join('\n').toStdString();
    ASSERT_TRUE(commitSale());
    const QString kept = saleId;
    // A return without a visit must not hide the other sales.
    db().exec("insert into YB_JSXX(DJLX,DJID,Status) values('XTD','XT-OLD','1')");

    auto list = openItem<TFormYB_NeuSoft_Detail>("YB_NeuSoft_Detail");
    ASSERT_TRUE(list);
    list->DateTimePicker1->setDate(QDate::currentDate());
    list->DateTimePicker2->setDate(QDate::currentDate());
    // With both ends on yesterday the sales of today fall outside the range; moving only the end
    // to today brings them in.
    list->DateTimePicker1->setDate(QDate::currentDate().addDays(-1));
    list->DateTimePicker2->setDate(QDate::currentDate().addDays(-1));
    list->tbHZ->trigger();
    EXPECT_EQ(list->result().rowCount(), 0) << "settled today";
    list->DateTimePicker2->setDate(QDate::currentDate());
    list->tbHZ->trigger();
    // Kept as a reference: the later queries refill the same model, and `r` is read again after
    // them.
    RowSetModel &r = list->result();
    // Two sales were committed and one of them returned, so one visit is left.
    ASSERT_EQ(r.rowCount(), 1) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(r.value(0, "DJID").toString(), kept);
    EXPECT_DOUBLE_EQ(r.value(0, "HJ").toDouble(), 6);
    EXPECT_EQ(list->DBGridEh1->footerText(0), "合计(记录:1)") << "the footer counts the visits";
    // Comparing the start leaves the number of decimals open: 6 and 6.00 both pass.
    EXPECT_TRUE(list->DBGridEh1->footerText(6).startsWith("6")) << list->DBGridEh1->footerText(6).toStdString();
    list->ComboBox_CBLB->setCurrentIndex(2);
    list->tbHZ->trigger();
    EXPECT_EQ(r.rowCount(), 0) << "the sale's insurance type is 1";
    // Index 1 brings the sale back into the list, since the cancellation below needs a row to
    // stand on.
    list->ComboBox_CBLB->setCurrentIndex(1);
    list->tbHZ->trigger();
    ASSERT_EQ(r.rowCount(), 1);

    // The cancellation takes the current row, so the row is chosen before the action is triggered.
    r.setCurrentRow(0);
    clearJournal();
    prompter().answer(PromptButton::Yes);
    list->tbCancel->trigger();
    EXPECT_EQ(journal(), QStringList({"99"}));
    // The settlement's row is kept with Status 2, not deleted.
    EXPECT_EQ(db().scalar("select Status from YB_JSXX where DJLX='XSD' and DJID=?", {kept}).toString(), "2");
}

TEST_P(NeuSoftWindowsTest, TheReconciliationDownloadCompletesItsRowsFromOurSales)
{
    ASSERT_TRUE(commitSale());
    // The second sale's number needs no copy: no sale follows it, so saleId still names it at the
    // end.
    const QString first = saleId;
    ASSERT_TRUE(commitSale());
    auto check = openItem<TFormYB_NeuSoft_Check>("YB_NeuSoft_Check");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->tbHZ->iconText(), "开始查询[&H]") << "the tool bar shows the icon text";
    check->ComboBox_DZLX->setCurrentIndex(1);
    check->tbHZ->trigger();
    EXPECT_TRUE(request("15").startsWith("15|2|2|")) << request("15").toStdString();
    RowSetModel &r = check->result();
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, "DJID").toString(), first);
    EXPECT_EQ(r.value(0, "PersonName").toString(), "赵六");
    EXPECT_DOUBLE_EQ(r.value(0, "YBFYHJ").toDouble(), 6);
    EXPECT_DOUBLE_EQ(r.value(0, "BDFYHJ").toDouble(), 6);
    // The action's text tells the state of the download: 开始查询 when it is complete, 继续查询 when more
    // is to come. The serial box is empty in the first state, so a new download starts from the
    // beginning.
    EXPECT_EQ(check->tbHZ->iconText(), "开始查询[&H]") << "the answer ended the download";
    EXPECT_TRUE(check->Edit_MBLSH->text().isEmpty());

    // Answered in parts: the screen goes on from the last serial until the insurer says done.
    qputenv("VMSIM_CHECK_PAGE", "1");
    // With the page size at 1 the two sales take two answers: this trigger brings the first sale,
    // the next one the second.
    check->tbHZ->trigger();
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, "DJID").toString(), first);
    EXPECT_EQ(check->tbHZ->iconText(), "继续查询[&H]");
    EXPECT_EQ(check->Edit_MBLSH->text(), r.value(0, "SettlementNumber").toString());
    check->tbHZ->trigger();
    // Unset right after the last request, because the variable belongs to the process and would
    // split the answers in later tests too.
    qunsetenv("VMSIM_CHECK_PAGE");
    // Still one row, now the second sale's: a continued download replaces the rows of the previous
    // part and does not add to them.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, "DJID").toString(), saleId);
    EXPECT_EQ(check->tbHZ->iconText(), "开始查询[&H]");
    EXPECT_TRUE(check->Edit_MBLSH->text().isEmpty());
}

VM_INSTANTIATE_DB_TEST(NeuSoftWindowsTest);

class HgdWindowsTest : public HgdFixture {
protected:
    void registerModule() override { InsuranceWindows::Register(); }

    // Reads the card as the counter does, `work` on the program's card dialog while it is up.
    bool readCard(const std::function<void(TFormYB_Hgd &)> &work)
    {
        bool shown = false;
        // Set up before the read, because ReadInsuredPerson returns only after the dialog is
        // closed. `work` closes it with F2 or Esc, which decides the result.
        whenModal<TFormYB_Hgd>(shown, work);
        QString customer, card;
        const bool read = DMForm::ReadInsuredPerson(customer, card, 0);
        EXPECT_TRUE(shown) << "the card read shows the dialog";
        return read;
    }
};

TEST_P(HgdWindowsTest, TheCardDialogIsWorkedByKeyboard)
{
    EXPECT_TRUE(readCard([&](TFormYB_Hgd &dialog) {
        dialog.EdtPassword->clear(); // the dialog is kept for the run
        QTest::keyClick(&dialog, Qt::Key_F2);
        EXPECT_TRUE(dialog.isVisible()) << "no confirmation before a card is read";
        EXPECT_FALSE(dialog.CmbYLLB->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_EQ(prompter().last(), "请输入证件密码！");
        QTest::keyClicks(dialog.EdtPassword, "123456");
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_TRUE(dialog.Memo1->toPlainText().startsWith("单位编号：U01\n\n单位名称：哈尔滨某厂"));
        EXPECT_TRUE(dialog.CmbYLLB->isEnabled());
        EXPECT_TRUE(dialog.BtnConfirm->isEnabled());
        // The category fills the disease list: index 1 offers two diseases, index 0 none, and the
        // box is enabled only while it has entries. The module sees the new category at once,
        // before F2 confirms.
        dialog.CmbYLLB->setCurrentIndex(1);
        EXPECT_EQ(dialog.CmbJBMC->count(), 2);
        EXPECT_TRUE(dialog.CmbJBMC->isEnabled());
        EXPECT_EQ(module().MedicalCategory(), "121");
        dialog.CmbYLLB->setCurrentIndex(0);
        EXPECT_EQ(dialog.CmbJBMC->count(), 0);
        EXPECT_FALSE(dialog.CmbJBMC->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_F2);
    })) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(CurrentInsuredPerson.CardNo, "HRB0001");

    // The second read ends with Esc and so reports failure. The kept dialog must not show the
    // previous person, although the password is still there.
    EXPECT_FALSE(readCard([&](TFormYB_Hgd &dialog) {
        EXPECT_EQ(dialog.EdtPassword->text(), "123456") << "the password stays typed";
        EXPECT_TRUE(dialog.Memo1->toPlainText().isEmpty());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
}

VM_INSTANTIATE_DB_TEST(HgdWindowsTest);

class InSoftWindowsTest : public InSoftFixture {
protected:
    void registerModule() override
    {
        setTradeSettings();
        InsuranceWindows::Register();
    }

    // Pays the sale by insurance while `work` answers the disease dialog that comes up.
    bool payAnswering(const std::function<void(TFormYB_InputDesease &)> &work)
    {
        bool asked = false;
        // The zero timer fires in the dialog's own event loop, which runs inside payWithInsurance;
        // it therefore has to be started before that call. `asked` stays false if another modal
        // window, or none, is up.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFormYB_InputDesease *>(QApplication::activeModalWidget());
            asked = dialog != nullptr;
            if (!dialog)
                return;
            work(*dialog);
            // Closes a dialog that `work` left open, for instance after a failed ASSERT; otherwise
            // payWithInsurance would not return.
            if (dialog->isVisible())
                dialog->reject();
        });
        PaymentSplit split(*saleModel, VoucherOptions{});
        split.open();
        const bool paid = split.payWithInsurance();
        EXPECT_TRUE(asked) << "the disease dialog came up";
        return paid;
    }
};

TEST_P(InSoftWindowsTest, TheDiseaseDialogIsAnsweredByKeyboardAndEscSendsNoPreSettlement)
{
    qputenv("VMSIM_SPECIAL", "1");
    startSale();
    EXPECT_FALSE(payAnswering([](TFormYB_InputDesease &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "请输入疾病信息");
        EXPECT_EQ(dialog.Edit_deseaseCode->text(), "T01") << "the card's disease comes preset";
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_FALSE(journal().contains("29"));

    // The same sale is paid again after the cancelled attempt, with a new PaymentSplit and no new
    // startSale.
    EXPECT_TRUE(payAnswering([](TFormYB_InputDesease &dialog) {
        dialog.Edit_deseaseCode->setFocus();
        QTest::keyClick(dialog.Edit_deseaseCode, Qt::Key_Return);
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit_deseaseName) << "Enter moves on";
        // Of 60 typed characters 50 are kept; the real name is then set in their place for the
        // request.
        QTest::keyClicks(dialog.Edit_deseaseName, QString(60, QLatin1Char('x')));
        EXPECT_EQ(dialog.Edit_deseaseName->text().size(), 50);
        dialog.Edit_deseaseName->setText("尿毒症");
        QTest::keyClick(dialog.Edit_deseaseName, Qt::Key_Return);
        // The cast gives null when the focus is not on a button, so it also checks that Enter
        // moved on from the name.
        auto *ok = qobject_cast<QPushButton *>(dialog.focusWidget());
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "确定(&O)");
        QTest::keyClick(ok, Qt::Key_Space);
        EXPECT_FALSE(dialog.isVisible()) << "确定(&O) closes the dialog";
    })) << prompter().texts().join('\n').toStdString();
    qunsetenv("VMSIM_SPECIAL");
    // The preset code and the typed name go out together, with an empty field between them.
    EXPECT_TRUE(request("29").contains("~T01~~尿毒症~~")) << request("29").toStdString();
}

VM_INSTANTIATE_DB_TEST(InSoftWindowsTest);

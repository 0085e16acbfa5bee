// The national platform's windows offscreen, each opened from its menu item: "医保对码(目录对照)"
// (the category tree gives the own-drug list, the filters narrow both lists, the automatic filter
// follows the current drug, 确认对码 maps it), the uploads and reconciliation, the person and
// settlement queries worked by keyboard, and the catalogue and dictionary queries. With 东软(赤峰)
// the mapping window's downloads ask first and its pop-up uploads the current drug's mapping.
#include "ChifengFixture.h"
#include "NationTestBase.h"

#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/InsuranceWindows.h"
#include "forms/MenuItemWindows.h"
#include "forms/NationDateRange.h"
#include "forms/YB_CheckLedgerForm.h"
#include "forms/YB_JxcUploadForm.h"
#include "forms/YB_MlcxForm.h"
#include "forms/YB_MlxzForm.h"
#include "forms/YB_NationQueryForm.h"
#include "forms/YB_YPXXForm.h"
#include "forms/YB_ZdcxForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Picks 上传目录对照 from the pop-up of the own-drug list `grid`; whether it could be picked.
static bool pickUploadFromPopUp(DataGrid *grid)
{
    // Stays false when no pop-up came up, when the item is missing and when it is disabled;
    // callers cannot tell these apart.
    bool enabled = false;
    // Started before the signal is sent, because the pop-up runs its own event loop inside the
    // emit. The result can therefore be read as soon as the emit returns.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions())
            if (a->text() == "上传目录对照") {
                // Noted before the trigger, so the result says that the item could be picked, not
                // how its upload ended.
                enabled = a->isEnabled();
                if (enabled)
                    a->trigger();
            }
        // Ends the pop-up's loop in the cases where nothing was picked; the emit would not return
        // otherwise.
        menu->close();
    });
    emit grid->customContextMenuRequested(QPoint(5, 5));
    return enabled;
}

class TFormYB_YPXXTest : public NationTestBase {
protected:
    void prepare() override
    {
        NationTestBase::prepare();
        // Leaves one category, so that the first item of the tree is the one both drugs are put
        // into.
        db().exec("delete from BM_YPLB");
        db().exec("insert into BM_YPLB(BM,MC,FL,QY_FLAG) values('01','西药','*','T')");
        // Y001 gets the same maker and approval number as catalogue entry XJ01, while XJ02 has
        // neither. That is what lets the automatic filter single out one row.
        db().exec("update BM_YP set LB='01',SCCJ='华北制药',PZWH='国药准字H001' where BM='Y001'");
        db().exec("update BM_YP set LB='01' where BM='Y002'");
        db().exec("insert into YB_YPXX(ID,YbCode,YbName,YbFactory,YbApproval,YbType) values"
                  "('1','XJ01','阿莫西林胶囊','华北制药','国药准字H001','101'),('2','XJ02','棉签','','','102')");
    }
    // The filters hide rows in the view and leave the data set as it is, so its rowCount would
    // still give 2 after a filter. The rows not hidden have to be counted instead.
    int visibleRows(DataGrid *grid)
    {
        int n = 0;
        for (int r = 0; r < grid->dataSet()->rowCount(); ++r)
            n += grid->view()->isRowHidden(r) ? 0 : 1;
        return n;
    }
};

TEST_P(TFormYB_YPXXTest, TheMenuItemOpensTheWindowThatMapsTheCurrentDrug)
{
    InsuranceWindows::Register();
    auto window = openItem<TFormYB_YPXX>("YB_YPXX");
    ASSERT_TRUE(window);
    TFormYB_YPXX *form = window.get();
    form->show();
    // QApplication::focusWidget answers for the active window only, so the window must be active
    // before the focus is checked.
    QApplication::setActiveWindow(form);
    EXPECT_EQ(form->windowTitle(), "医保对码(目录对照)");
    EXPECT_TRUE(form->findChild<QPushButton *>("btnUploadCheck")->isEnabled()) << "the national platform uploads the mapping";
    EXPECT_FALSE(form->findChild<QPushButton *>("btnDownloadDrug")->isEnabled());
    auto *grid1 = form->findChild<DataGrid *>("DBGridEh1");
    auto *grid2 = form->findChild<DataGrid *>("DBGridEh2");
    EXPECT_EQ(grid2->dataSet()->rowCount(), 2);
    EXPECT_EQ(grid1->dataSet()->rowCount(), 0) << "no drug before a category is chosen";

    auto *tree = form->findChild<QTreeWidget *>("tv_lb");
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // Setting the current item is not a click, so the click handler is called by hand to load the
    // drugs.
    tree->setCurrentItem(tree->topLevelItem(0));
    form->tv_lbClick();
    EXPECT_EQ(grid1->dataSet()->rowCount(), 2);

    // F1 and F2 go to their filters; typed text narrows the lists.
    QTest::keyClick(form, Qt::Key_F1);
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit *>("Edit_FilterContent1"));
    // The keys go to whatever widget has the focus, so the list narrows only if F1 really moved
    // there. The letters "mq" leave one of the two drugs.
    QTest::keyClicks(QApplication::focusWidget(), "mq");
    EXPECT_EQ(visibleRows(grid1), 1);
    // Cleared again so that both drugs are in view for the steps on the current drug.
    form->findChild<QLineEdit *>("Edit_FilterContent1")->clear();
    QTest::keyClick(form, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit *>("Edit_FilterContent2"));
    // Inserted as text, since this character has no key that a key click could press.
    form->findChild<QLineEdit *>("Edit_FilterContent2")->insert("棉");
    EXPECT_EQ(visibleRows(grid2), 1);

    // The automatic filter follows the current drug.
    form->findChild<QCheckBox *>("CheckBox2")->click();
    // Ticking the automatic filter drops the text typed by hand, which would otherwise narrow the
    // list along with it.
    EXPECT_TRUE(form->findChild<QLineEdit *>("Edit_FilterContent2")->text().isEmpty());
    // Goes to row 1 first, so that row 0 is a real change of the current drug for the filter to
    // follow.
    form->mapping().drugs().setCurrentRow(1);
    form->mapping().drugs().setCurrentRow(0);
    EXPECT_EQ(form->findChild<QLineEdit *>("Edit_FilterContent4")->text(), "国药准字H001");
    EXPECT_EQ(visibleRows(grid2), 1);

    // Both sides need a current row: Y001 on the left and XJ01 on the right. The mapping writes
    // the catalogue code into the drug's YBBM.
    form->mapping().catalogue().setCurrentRow(0);
    form->findChild<QPushButton *>("btnMatch")->click();
    EXPECT_EQ(db().scalar("select YBBM from BM_YP where BM='Y001'").toString(), "XJ01");

    // The platform's module uploads no single drug's mapping: the pop-up's item cannot be picked.
    prompter().clear();
    EXPECT_FALSE(pickUploadFromPopUp(grid1));
    EXPECT_TRUE(prompter().texts().isEmpty()) << prompter().texts().join('\n').toStdString();
    EXPECT_FALSE(bridge->trades().contains("3301"));
    form->close();
}

// Runs both dialogs through their registry entries; only the reconciliation is worked on, the
// upload is just opened and closed.
TEST_P(TFormYB_YPXXTest, TheUploadAndReconciliationItemsOpenTheirDialogs)
{
    InsuranceWindows::Register();
    // One settled sale for the reconciliation, with amounts that add up: 3.6 + 1.8 + 0.6 = 6. It
    // is dated now, so that a range of today finds it.
    db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,InsuranceType,SettlementNumber,VisitNumber,HJ,TCZF,GRZF,ZFZF,Status,SettlementDate) "
              "values('XSD','X1','P1','310','ST1','MD1',6,3.6,1.8,0.6,'1',?)",
              {QDateTime::currentDateTime()});
    // Points the uploads at a folder below the temporary directory, which is removed at the end of
    // the test.
    ini().WriteString("YB", "UploadFolder", QDir(QDir::tempPath()).filePath("vm-nation-upload"));
    struct Case {
        const char *item, *caption;
    } cases[] = {{"YB_JxcUpload", "进销存上传"}, {"YB_CheckLedger", "对账"}};
    for (const Case &c : cases) {
        // An item needs both its entry in the main menu and a window registered under the same
        // name, so the two are checked apart.
        ASSERT_NE(MainMenuTable::Find(c.item), nullptr) << c.item;
        const TWindowEntry *entry = WindowRegistry::instance().find(c.item);
        ASSERT_NE(entry, nullptr) << c.item;
        ASSERT_EQ(entry->Kind, TWindowKind::Modal) << c.item;
        QString title;
        int detailRows = -1;
        // Run blocks while its modal dialog is up, so the work is put on a timer first. If no
        // dialog comes, `title` stays empty and the comparison with the caption fails.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            if (auto *ledger = qobject_cast<TFormYB_CheckLedger *>(dialog)) {
                ledger->detailsRange().setRange(QDate::currentDate(), QDate::currentDate());
                ledger->findChild<QPushButton *>("btnDetails")->click();
                detailRows = ledger->details().rowCount();
            }
            // Closes either dialog, which lets Run return.
            dialog->reject();
        });
        entry->Run(nullptr);
        EXPECT_EQ(title, QString::fromUtf8(c.caption)) << c.item;
        if (QString(c.item) == "YB_CheckLedger") {
            EXPECT_EQ(detailRows, 2) << "the platform's result file fills the detail grid: " << prompter().last().toStdString();
        }
    }
    QDir(QDir(QDir::tempPath()).filePath("vm-nation-upload")).removeRecursively();
}

TEST_P(TFormYB_YPXXTest, TheServiceQueriesOpenFromTheirItemsAndAskForTheirRequiredInputs)
{
    InsuranceWindows::Register();
    runItem<TFormYB_NationQuery>("YB_Jzxxcx", [&](TFormYB_NationQuery &visits) {
        EXPECT_EQ(visits.windowTitle(), "就诊信息查询");
        // Enter moves from input to input and on to 查询 without pressing it.
        QLineEdit *person = visits.input("psn_no");
        person->setFocus();
        QTest::keyClick(person, Qt::Key_Return);
        EXPECT_EQ(visits.focusWidget(), visits.input("mdtrt_id"));
        QTest::keyClick(visits.input("mdtrt_id"), Qt::Key_Return);
        EXPECT_EQ(visits.focusWidget(), visits.findChild<QPushButton *>("btnQuery"));
        EXPECT_TRUE(visits.isVisible());
        EXPECT_FALSE(bridge->trades().contains("5201"));
        // Pressing 查询 with the category missing gives a message and no trade; the check after the
        // window confirms that no 5201 went out.
        visits.findChild<QPushButton *>("btnQuery")->click();
        EXPECT_EQ(prompter().last(), "请先选择[医疗类别]！");
    });
    EXPECT_FALSE(bridge->trades().contains("5201"));

    runItem<TFormYB_NationQuery>("YB_Zdxxcx", [&](TFormYB_NationQuery &diagnoses) {
        // The inputs are asked for one at a time: with the person given, the message names the
        // visit, and with both given the query runs.
        diagnoses.input("psn_no")->setText("P1");
        diagnoses.findChild<QPushButton *>("btnQuery")->click();
        EXPECT_EQ(prompter().last(), "请先填写[就诊ID]！");
        diagnoses.input("mdtrt_id")->setText("MD1");
        diagnoses.findChild<QPushButton *>("btnQuery")->click();
        ASSERT_EQ(diagnoses.result()->rowCount(), 1) << prompter().last().toStdString();
        EXPECT_EQ(diagnoses.result()->value(0, "diag_name").toString(), "高血压");
    });

    runItem<TFormYB_NationQuery>("YB_Fymxcx", [&](TFormYB_NationQuery &fees) {
        fees.input("psn_no")->setText("P1");
        fees.input("mdtrt_id")->setText("MD1");
        fees.findChild<QPushButton *>("btnQuery")->click();
        EXPECT_EQ(fees.result()->rowCount(), 2) << "the fee details come from the downloaded file";
    });
    // These three items are refused for the same missing input, the person's number, so one loop
    // covers them.
    for (const char *item : {"YB_Jsxxcx", "YB_Yyxxcx", "YB_Ljxxcx"})
        runItem<TFormYB_NationQuery>(item, [&](TFormYB_NationQuery &query) {
            query.findChild<QPushButton *>("btnQuery")->click();
            EXPECT_EQ(prompter().last(), "请先填写[人员编号]！") << item;
        });
}

TEST_P(TFormYB_YPXXTest, TheCataloguesAreDownloadedAndQueriedIntoTheirGrids)
{
    InsuranceWindows::Register();
    runItem<TFormYB_Mlxz>("YB_Mlxz", [&](TFormYB_Mlxz &download) {
        download.findChild<QPushButton *>("btnDownload")->click();
        // result() is a pointer, so it is checked before its rows are read.
        ASSERT_TRUE(download.result());
        ASSERT_EQ(download.result()->rowCount(), 1) << prompter().last().toStdString();
        EXPECT_EQ(download.result()->value(0, "drug_genname").toString(), "阿莫西林");
        EXPECT_FALSE(download.fileName()->text().isEmpty());
    });
    // The catalogue chosen when the window opens is the one downloaded; no choice was made in the
    // test.
    EXPECT_EQ(bridge->last("1301").infno, "1301");

    runItem<TFormYB_Mlcx>("YB_Mlcx", [&](TFormYB_Mlcx &query) {
        query.list()->setCurrentRow(1); // 【1312】
        ASSERT_TRUE(query.params());
        ASSERT_GE(query.params()->rowCount(), 2);
        query.params()->setValue(0, "value", "XJ01");
        // The second parameter is emptied to show that it is left out of the message. The page
        // size is not touched and goes out as 50.
        query.params()->setValue(1, "value", "");
        query.findChild<QPushButton *>("btnQuery")->click();
        ASSERT_TRUE(query.result());
        EXPECT_EQ(query.result()->rowCount(), 1);
    });
    const QJsonObject sent = bridge->last("1312").envelope.value("input").toObject().value("data").toObject();
    EXPECT_EQ(sent.value("hilist_code").toString(), "XJ01");
    EXPECT_FALSE(sent.contains("insu_admdvs")) << "a cleared parameter is not sent";
    EXPECT_EQ(sent.value("page_size").toString(), "50");

    QString shown;
    // Takes the raw reply into `shown` in place of a text window, so nobody has to close one
    // during the test.
    TYB_NationApi::setTextDialog([&](const QString &, const QString &, const QString &text) { shown = text; });
    runItem<TFormYB_Zdcx>("YB_Zdcx", [&](TFormYB_Zdcx &dictionary) {
        EXPECT_EQ(dictionary.list()->count(), 206);
        EXPECT_EQ(dictionary.list()->item(13)->text(), "【gend】性别");
        dictionary.list()->setCurrentRow(13);
        dictionary.findChild<QPushButton *>("btnQuery")->click();
        ASSERT_TRUE(dictionary.result());
        EXPECT_EQ(dictionary.result()->rowCount(), 2);
        EXPECT_EQ(dictionary.result()->value(1, "label").toString(), "女");
        EXPECT_FALSE(shown.isEmpty()) << "the raw reply is shown first";
        // The list has 206 items, so index 205 is the last. Its query is the last 1901 sent, which
        // is the one read after the window.
        dictionary.list()->setCurrentRow(205);
        dictionary.findChild<QPushButton *>("btnQuery")->click();
    });
    // Must be reset before the test ends, because the function set above refers to the local
    // `shown`.
    TYB_NationApi::setTextDialog(nullptr);
    EXPECT_EQ(bridge->last("1901").envelope.value("input").toObject().value("data").toObject().value("type").toString(), "")
        << "the empty last item sends an empty type";
}

VM_INSTANTIATE_DB_TEST(TFormYB_YPXXTest);

// The mapping window with 东软(赤峰): both downloads and the pop-up's upload ask first, a No sends
// nothing, and the pop-up sends the current drug's mapping alone.
class YB_YPXXChifengTest : public ChifengFixture {
protected:
    void registerModule() override { InsuranceWindows::Register(); }
    void prepare() override
    {
        // The base class sets up its data first; the changes below build on its drugs.
        ChifengFixture::prepare();
        db().exec("delete from BM_YPLB");
        db().exec("insert into BM_YPLB(BM,MC,FL,QY_FLAG) values('01','西药','*','T')");
        db().exec("update BM_YP set LB='01'");
        // Mapped like Y001, but the pop-up sends the drug it stands on only.
        db().exec("update BM_YP set YBBM='YB001' where BM='Y002'");
    }
    // The tests compare this count before and after a click, so trades sent earlier do not disturb
    // them.
    int sentTrades(const char *trade) const { return int(trades().count(QLatin1String(trade))); }
};

TEST_P(YB_YPXXChifengTest, TheDownloadsAskFirstAndANoSendsNothing)
{
    auto form = openItem<TFormYB_YPXX>("YB_YPXX");
    ASSERT_TRUE(form);
    const struct {
        const char *button, *question;
        bool asksAgain; // the approvals then ask whether to clear the refused drugs' codes
    } cases[] = {{"btnDownloadDrug", "您确信要下载医保药品(目录)吗?", false},
                 {"btnDownloadCheck", "您确信要下载定点目录对照审批结果吗?", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto *button = form->findChild<QPushButton *>(c.button);
        ASSERT_TRUE(button->isEnabled());
        // Both downloads send trade 1300, so the second case starts with one already sent. The
        // checks therefore use the difference and not the total.
        const int before = sentTrades("1300");
        prompter().clear();
        prompter().answer(PromptButton::No);
        button->click();
        // Comparing the whole list shows that a No ends the matter after one question.
        EXPECT_EQ(prompter().texts(), QStringList{c.question});
        EXPECT_EQ(sentTrades("1300"), before) << "a No sends nothing";

        prompter().clear();
        prompter().answer(PromptButton::Yes);
        // The approvals ask twice, so a second answer is queued behind the Yes; the No declines
        // the clearing of codes.
        if (c.asksAgain)
            prompter().answer(PromptButton::No);
        button->click();
        // Only the first text is compared, since others may follow it once the download runs.
        EXPECT_EQ(prompter().texts().value(0), c.question);
        EXPECT_EQ(sentTrades("1300"), before + 1) << prompter().texts().join('\n').toStdString();
    }
}

TEST_P(YB_YPXXChifengTest, ThePopUpUploadsTheCurrentDrugsMappingAfterItsQuestion)
{
    auto form = openItem<TFormYB_YPXX>("YB_YPXX");
    ASSERT_TRUE(form);
    form->show();
    auto *tree = form->findChild<QTreeWidget *>("tv_lb");
    ASSERT_GT(tree->topLevelItemCount(), 0);
    tree->setCurrentItem(tree->topLevelItem(0));
    form->tv_lbClick();
    RowSetModel &drugs = form->mapping().drugs();
    // Looks the drug up by its code, because its place in the list is not fixed by the test; -1
    // means that it is not listed.
    int row = -1;
    for (int r = 0; r < drugs.rowCount(); ++r)
        if (drugs.value(r, "BM").toString() == "Y001")
            row = r;
    ASSERT_GE(row, 0);
    // The pop-up works on the current drug, so this row decides whose mapping is sent.
    drugs.setCurrentRow(row);
    auto *grid = form->findChild<DataGrid *>("DBGridEh1");

    const auto pickUpload = [grid] { return pickUploadFromPopUp(grid); };

    prompter().answer(PromptButton::No);
    // True here means that the item could be picked; the question that follows is still answered
    // with No.
    ASSERT_TRUE(pickUpload()) << "the interface uploads one drug's mapping";
    EXPECT_EQ(prompter().last(), "您确信要上传医保目录对照吗?");
    EXPECT_FALSE(trades().contains("3130")) << "a No sends nothing";

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(pickUpload());
    QStringList uploads;
    for (const QString &s : sent())
        if (s.startsWith("3130^"))
            uploads << RecordInput(s);
    // One request is expected in all, since the refused attempt sent none.
    ASSERT_EQ(uploads.size(), 1) << prompter().texts().join('\n').toStdString();
    EXPECT_EQ(uploads[0].count('$'), 0) << "one drug";
    // The third field is the drug's own code. Y002 is mapped as well, so an upload of the whole
    // list would have carried it too.
    EXPECT_EQ(uploads[0].split('|').value(2), "Y001");
    EXPECT_EQ(prompter().last(), "目录对照完成！");
}

VM_INSTANTIATE_DB_TEST(YB_YPXXChifengTest);

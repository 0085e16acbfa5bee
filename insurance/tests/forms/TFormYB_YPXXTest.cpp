// The window "医保对码(目录对照)" offscreen: opened from its menu item, the category tree gives the
// own-drug list, the filters narrow both lists, the automatic filter follows the current drug,
// and 确认对码 maps the current drug to the current catalogue row.
#include "NationTestBase.h"

#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/InsuranceWindows.h"
#include "forms/NationDateRange.h"
#include "forms/TFormYB_CheckLedger.h"
#include "forms/TFormYB_JxcUpload.h"
#include "forms/TFormYB_YPXX.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Seeds one category, two own drugs in it and two catalogue rows; the row counts in the tests rest
// on these numbers.
class TFormYB_YPXXTest : public NationTestBase {
protected:
    void prepare() override
    {
        // Runs first because the updates below need the drugs Y001 and Y002 to be in BM_YP
        // already.
        NationTestBase::prepare();
        db().exec("delete from BM_YPLB");
        db().exec("insert into BM_YPLB(BM,MC,FL,QY_FLAG) values('01','西药','*','T')");
        // Y001 gets the factory and approval number of catalogue row XJ01, which lets the
        // automatic filter find that row.
        db().exec("update BM_YP set LB='01',SCCJ='华北制药',PZWH='国药准字H001' where BM='Y001'");
        db().exec("update BM_YP set LB='01' where BM='Y002'");
        db().exec("insert into YB_YPXX(ID,YbCode,YbName,YbFactory,YbApproval,YbType) values"
                  "('1','XJ01','阿莫西林胶囊','华北制药','国药准字H001','101'),('2','XJ02','棉签','','','102')");
    }
    // Counts the rows the view does not hide; the data set's own rowCount includes the hidden
    // ones.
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
    const TWindowEntry *entry = WindowRegistry::instance().find("YB_YPXX");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->Kind, TWindowKind::Single);
    std::unique_ptr<QWidget> window(entry->Create());
    auto *form = qobject_cast<TFormYB_YPXX *>(window.get());
    ASSERT_NE(form, nullptr);
    // The unique_ptr owns the form. With the attribute left on, close() at the end would have Qt
    // delete it as well.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    // The focus widget belongs to the active window, so the key checks below need the form active.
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
    tree->setCurrentItem(tree->topLevelItem(0));
    // Choosing the item in code is no mouse click, so the handler is called directly.
    form->tv_lbClick();
    EXPECT_EQ(grid1->dataSet()->rowCount(), 2);

    // F1 and F2 go to their filters; typed text narrows the lists.
    QTest::keyClick(form, Qt::Key_F1);
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit *>("Edit_FilterContent1"));
    // The keys go to whatever holds the focus, so the text arrives the way a user's typing would.
    QTest::keyClicks(QApplication::focusWidget(), "mq");
    EXPECT_EQ(visibleRows(grid1), 1);
    // Emptied so that this filter does not hold back a drug in the steps below.
    form->findChild<QLineEdit *>("Edit_FilterContent1")->clear();
    QTest::keyClick(form, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit *>("Edit_FilterContent2"));
    // Only XJ02, 棉签, has this character in its name, so one of the two catalogue rows stays.
    form->findChild<QLineEdit *>("Edit_FilterContent2")->insert("棉");
    EXPECT_EQ(visibleRows(grid2), 1);

    // The automatic filter follows the current drug.
    form->findChild<QCheckBox *>("CheckBox2")->click();
    EXPECT_TRUE(form->findChild<QLineEdit *>("Edit_FilterContent2")->text().isEmpty());
    // Going to the second drug first makes the return to the first a real change of the current
    // drug, which the filter follows.
    form->mapping().drugs().setCurrentRow(1);
    form->mapping().drugs().setCurrentRow(0);
    EXPECT_EQ(form->findChild<QLineEdit *>("Edit_FilterContent4")->text(), "国药准字H001");
    EXPECT_EQ(visibleRows(grid2), 1);

    // The current rows are now Y001 and XJ01, the pair the button writes to BM_YP.
    form->mapping().catalogue().setCurrentRow(0);
    form->findChild<QPushButton *>("btnMatch")->click();
    EXPECT_EQ(db().scalar("select YBBM from BM_YP where BM='Y001'").toString(), "XJ01");
    form->close();
}

TEST_P(TFormYB_YPXXTest, TheUploadAndReconciliationItemsOpenTheirDialogs)
{
    InsuranceWindows::Register();
    // Dated today, so the settlement lies within the range given to the ledger dialog below; its
    // parts 3.6, 1.8 and 0.6 add up to 6.
    db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,InsuranceType,SettlementNumber,VisitNumber,HJ,TCZF,GRZF,ZFZF,Status,SettlementDate) "
              "values('XSD','X1','P1','310','ST1','MD1',6,3.6,1.8,0.6,'1',?)",
              {QDateTime::currentDateTime()});
    // Keeps the upload files under the temporary directory, where the last line of the test
    // removes them.
    ini().WriteString("YB", "UploadFolder", QDir(QDir::tempPath()).filePath("vm-nation-upload"));
    struct Case {
        const char *item, *caption;
    } cases[] = {{"YB_JxcUpload", "进销存上传"}, {"YB_CheckLedger", "对账"}};
    for (const Case &c : cases) {
        const TWindowEntry *entry = WindowRegistry::instance().find(c.item);
        ASSERT_NE(entry, nullptr) << c.item;
        ASSERT_EQ(entry->Kind, TWindowKind::Modal) << c.item;
        QString title;
        // Stays -1 when the detail step was not reached, which tells that apart from an empty
        // grid.
        int detailRows = -1;
        // Run blocks in the dialog's own event loop, so the work is queued beforehand and carried
        // out by that loop. The captures by reference hold because title and detailRows outlive
        // the call.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Without a dialog the title stays empty and the caption check below reports it.
            if (!dialog)
                return;
            title = dialog->windowTitle();
            if (auto *ledger = qobject_cast<TFormYB_CheckLedger *>(dialog)) {
                ledger->detailsRange().setRange(QDate::currentDate(), QDate::currentDate());
                ledger->findChild<QPushButton *>("btnDetails")->click();
                detailRows = ledger->details().rowCount();
            }
            // Ends the dialog's loop; until then Run does not return.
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

VM_INSTANTIATE_DB_TEST(TFormYB_YPXXTest);

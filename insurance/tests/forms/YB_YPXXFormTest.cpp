// The window "医保对码(目录对照)" offscreen: opened from its menu item, the category tree gives the
// own-drug list, the filters narrow both lists, the automatic filter follows the current drug,
// and 确认对码 maps the current drug to the current catalogue row.
#include "NationTestBase.h"

#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/InsuranceWindows.h"
#include "forms/NationDateRange.h"
#include "forms/YB_CheckLedgerForm.h"
#include "forms/YB_JxcUploadForm.h"
#include "forms/YB_MlcxForm.h"
#include "forms/YB_MlxzForm.h"
#include "forms/YB_NationQueryForm.h"
#include "forms/YB_YPXXForm.h"
#include "forms/YB_ZdcxForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

class TFormYB_YPXXTest : public NationTestBase {
protected:
    void prepare() override
    {
        NationTestBase::prepare();
        db().exec("delete from BM_YPLB");
        db().exec("insert into BM_YPLB(BM,MC,FL,QY_FLAG) values('01','西药','*','T')");
        db().exec("update BM_YP set LB='01',SCCJ='华北制药',PZWH='国药准字H001' where BM='Y001'");
        db().exec("update BM_YP set LB='01' where BM='Y002'");
        db().exec("insert into YB_YPXX(ID,YbCode,YbName,YbFactory,YbApproval,YbType) values"
                  "('1','XJ01','阿莫西林胶囊','华北制药','国药准字H001','101'),('2','XJ02','棉签','','','102')");
    }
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
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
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
    form->tv_lbClick();
    EXPECT_EQ(grid1->dataSet()->rowCount(), 2);

    // F1 and F2 go to their filters; typed text narrows the lists.
    QTest::keyClick(form, Qt::Key_F1);
    EXPECT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit *>("Edit_FilterContent1"));
    QTest::keyClicks(QApplication::focusWidget(), "mq");
    EXPECT_EQ(visibleRows(grid1), 1);
    form->findChild<QLineEdit *>("Edit_FilterContent1")->clear();
    QTest::keyClick(form, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), form->findChild<QLineEdit *>("Edit_FilterContent2"));
    form->findChild<QLineEdit *>("Edit_FilterContent2")->insert("棉");
    EXPECT_EQ(visibleRows(grid2), 1);

    // The automatic filter follows the current drug.
    form->findChild<QCheckBox *>("CheckBox2")->click();
    EXPECT_TRUE(form->findChild<QLineEdit *>("Edit_FilterContent2")->text().isEmpty());
    form->mapping().drugs().setCurrentRow(1);
    form->mapping().drugs().setCurrentRow(0);
    EXPECT_EQ(form->findChild<QLineEdit *>("Edit_FilterContent4")->text(), "国药准字H001");
    EXPECT_EQ(visibleRows(grid2), 1);

    form->mapping().catalogue().setCurrentRow(0);
    form->findChild<QPushButton *>("btnMatch")->click();
    EXPECT_EQ(db().scalar("select YBBM from BM_YP where BM='Y001'").toString(), "XJ01");
    form->close();
}

TEST_P(TFormYB_YPXXTest, TheUploadAndReconciliationItemsOpenTheirDialogs)
{
    InsuranceWindows::Register();
    db().exec("insert into YB_JSXX(DJLX,DJID,PersonCode,InsuranceType,SettlementNumber,VisitNumber,HJ,TCZF,GRZF,ZFZF,Status,SettlementDate) "
              "values('XSD','X1','P1','310','ST1','MD1',6,3.6,1.8,0.6,'1',?)",
              {QDateTime::currentDateTime()});
    ini().WriteString("YB", "UploadFolder", QDir(QDir::tempPath()).filePath("vm-nation-upload"));
    struct Case {
        const char *item, *caption;
    } cases[] = {{"YB_JxcUpload", "进销存上传"}, {"YB_CheckLedger", "对账"}};
    for (const Case &c : cases) {
        const TWindowEntry *entry = WindowRegistry::instance().find(c.item);
        ASSERT_NE(entry, nullptr) << c.item;
        ASSERT_EQ(entry->Kind, TWindowKind::Modal) << c.item;
        QString title;
        int detailRows = -1;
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
    for (const char *item : {"YB_Jzxxcx", "YB_Zdxxcx", "YB_Jsxxcx", "YB_Fymxcx", "YB_Yyxxcx", "YB_Ljxxcx"}) {
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        ASSERT_NE(entry, nullptr) << item;
        EXPECT_EQ(entry->Kind, TWindowKind::Modal) << item;
    }
    TFormYB_NationQuery visits("5201", module()->Service());
    visits.findChild<QPushButton *>("btnQuery")->click();
    EXPECT_EQ(prompter().last(), "请先选择[医疗类别]！");
    EXPECT_FALSE(bridge->trades().contains("5201"));

    TFormYB_NationQuery diagnoses("5202", module()->Service());
    diagnoses.input("psn_no")->setText("P1");
    diagnoses.findChild<QPushButton *>("btnQuery")->click();
    EXPECT_EQ(prompter().last(), "请先填写[就诊ID]！");
    diagnoses.input("mdtrt_id")->setText("MD1");
    diagnoses.findChild<QPushButton *>("btnQuery")->click();
    ASSERT_EQ(diagnoses.result()->rowCount(), 1) << prompter().last().toStdString();
    EXPECT_EQ(diagnoses.result()->value(0, "diag_name").toString(), "高血压");

    TFormYB_NationQuery fees("5204", module()->Service());
    fees.input("psn_no")->setText("P1");
    fees.input("mdtrt_id")->setText("MD1");
    fees.findChild<QPushButton *>("btnQuery")->click();
    EXPECT_EQ(fees.result()->rowCount(), 2) << "the fee details come from the downloaded file";
}

TEST_P(TFormYB_YPXXTest, TheCataloguesAreDownloadedAndQueriedIntoTheirGrids)
{
    InsuranceWindows::Register();
    for (const char *item : {"YB_Mlxz", "YB_Mlcx"})
        ASSERT_NE(WindowRegistry::instance().find(item), nullptr) << item;

    TFormYB_Mlxz download(module()->Service());
    download.findChild<QPushButton *>("btnDownload")->click();
    ASSERT_TRUE(download.result());
    ASSERT_EQ(download.result()->rowCount(), 1) << prompter().last().toStdString();
    EXPECT_EQ(download.result()->value(0, "drug_genname").toString(), "阿莫西林");
    EXPECT_FALSE(download.fileName()->text().isEmpty());
    EXPECT_EQ(bridge->last("1301").infno, "1301");

    TFormYB_Mlcx query(module()->Service());
    query.list()->setCurrentRow(1); // 【1312】
    ASSERT_TRUE(query.params());
    ASSERT_GE(query.params()->rowCount(), 2);
    query.params()->setValue(0, "value", "XJ01");
    query.params()->setValue(1, "value", "");
    query.findChild<QPushButton *>("btnQuery")->click();
    const QJsonObject sent = bridge->last("1312").envelope.value("input").toObject().value("data").toObject();
    EXPECT_EQ(sent.value("hilist_code").toString(), "XJ01");
    EXPECT_FALSE(sent.contains("insu_admdvs")) << "a cleared parameter is not sent";
    EXPECT_EQ(sent.value("page_size").toString(), "50");
    ASSERT_TRUE(query.result());
    EXPECT_EQ(query.result()->rowCount(), 1);

    ASSERT_NE(WindowRegistry::instance().find("YB_Zdcx"), nullptr);
    TFormYB_Zdcx dictionary(module()->Service());
    EXPECT_EQ(dictionary.list()->count(), 206);
    EXPECT_EQ(dictionary.list()->item(13)->text(), "【gend】性别");
    QString shown;
    TYB_NationApi::setTextDialog([&](const QString &, const QString &, const QString &text) { shown = text; });
    dictionary.list()->setCurrentRow(13);
    dictionary.findChild<QPushButton *>("btnQuery")->click();
    ASSERT_TRUE(dictionary.result());
    EXPECT_EQ(dictionary.result()->rowCount(), 2);
    EXPECT_EQ(dictionary.result()->value(1, "label").toString(), "女");
    EXPECT_FALSE(shown.isEmpty()) << "the raw reply is shown first";
    dictionary.list()->setCurrentRow(205);
    dictionary.findChild<QPushButton *>("btnQuery")->click();
    TYB_NationApi::setTextDialog(nullptr);
    EXPECT_EQ(bridge->last("1901").envelope.value("input").toObject().value("data").toObject().value("type").toString(), "")
        << "the empty last item sends an empty type";
}

VM_INSTANTIATE_DB_TEST(TFormYB_YPXXTest);

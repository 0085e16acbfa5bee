// The windows of the rejection reports, the herbal drawer checks, the readings and the reaction
// reports as the program registers them: the rejection list's 编辑 opens purchasing's dialog on
// the row and the list stands on it afterwards; the dates that need ChangeBillRQ; the keepers
// offered for the persons; the reaction report's tab pages.
#include "GspFormsTestBase.h"

#include "RejectionReport.h"
#include "UrlOpener.h"
#include "forms/DataGrid.h"
#include "forms/GSP_DocForm.h"
#include "forms/GSP_YPJSBGDForms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrl>

namespace {

class HandKeptRecordFormsTest : public GspFormsTest {
protected:
    void SetUp() override
    {
        GspFormsTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YP(BM,TM,MC,GG,JP,JLDW,LB,QY_FLAG) values('Y002','6901234567809','棉签','100支','MQ','包','01','T')");
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values('0001','王保管','01','库管岗','T')");
        db().exec("insert into BM_YG(BM,MC,BMBM,GW,QY_FLAG) values('0002','李营业','01','营业员','T')");
    }
    /// A user without other rights.
    void clerk()
    {
        env->dm().SessionOperator.LoginName = "zhang";
        env->dm().SessionOperator.QX_QT = "";
    }
};

// Two refused units registered from the acceptance appear in the list of reports of their day;
// 编辑 opens purchasing's dialog on the row under the cursor, and the list stands on it after.
TEST_P(HandKeptRecordFormsTest, TheRejectionListEditsInPurchasingsDialogAndStandsOnTheEditedReport)
{
    auto list = open("GSP_YPJSBGD");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->objectName(), "FormGSP_YPJSBGD_List");
    EXPECT_EQ(list->list().rows().rowCount(), 0);
    for (double quantity : {2.0, 1.0}) {
        RejectionReport report(db());
        report.load(0);
        ASSERT_TRUE(report.enterDrug("Y002", true));
        report.setValue("SL", quantity);
        ASSERT_TRUE(report.save(QDateTime()));
    }
    // Dated with the working date, which the server's clock may have moved.
    list->DateTimePicker1->setDate(env->dm().WorkDate);
    list->DateTimePicker2->setDate(env->dm().WorkDate);
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 2);
    EXPECT_DOUBLE_EQ(list->list().rows().value(0, "SL").toDouble(), 2);
    list->list().rows().setCurrentRow(0);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormGSP_YPJSBGD_Add *>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen = true;
        EXPECT_EQ(d->windowTitle(), "药品拒收报告单－编辑");
        EXPECT_DOUBLE_EQ(d->report().value("SL").toDouble(), 2);
        d->reject();
    });
    list->tbEdit->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(list->list().rows().currentRow(), 0);
    seen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormGSP_YPJSBGD_Add *>(QApplication::activeModalWidget());
        if (!d)
            return;
        seen = true;
        EXPECT_EQ(d->windowTitle(), "药品拒收报告单－新增");
        d->reject();
    });
    list->tbAdd->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(list->list().rows().currentRow(), 1) << "after 新增: the last row";
    EXPECT_NE(list->tbTJ, nullptr); // its saved conditions
}

TEST_P(HandKeptRecordFormsTest, OnlyChangeBillRQMovesTheDatesOfTheDrawerChecksAndTheReadings)
{
    clerk();
    for (const char *item : {"GSP_ZYYPZDFHJL", "GSP_ZYYPQDFHJL", "GSP_ZDJCKHJL", "GSP_WSDCJB"}) {
        SCOPED_TRACE(item);
        const Gsp::Record *record = Gsp::RecordOfItem(item);
        ASSERT_NE(record, nullptr);
        TFormGSP_Add dialog(*record, nullptr, nullptr);
        const bool inspection = QLatin1String(item) == QLatin1String("GSP_ZDJCKHJL");
        const char *date = inspection ? "KHRQ" : QLatin1String(item) == QLatin1String("GSP_WSDCJB") ? "RecordTime"
                           : QLatin1String(item) == QLatin1String("GSP_ZYYPZDFHJL") ? "ZDRQ" : "QDRQ";
        ASSERT_NE(dialog.control(date), nullptr);
        EXPECT_EQ(dialog.control(date)->isEnabled(), inspection);
        if (auto *time = dialog.findChild<QTimeEdit *>(QStringLiteral("TimePicker_") + QString(date).toUpper())) {
            EXPECT_FALSE(time->isEnabled());
        } else {
            EXPECT_NE(QLatin1String(item), QLatin1String("GSP_WSDCJB")) << "the reading has a time picker";
        }
    }
    env->dm().SessionOperator.QX_QT = "'ChangeBillRQ'";
    TFormGSP_Add reading(*Gsp::RecordOfItem("GSP_WSDCJB"), nullptr, nullptr);
    EXPECT_TRUE(reading.control("RecordTime")->isEnabled());
    EXPECT_TRUE(reading.findChild<QTimeEdit *>("TimePicker_RECORDTIME")->isEnabled());
}

TEST_P(HandKeptRecordFormsTest, ThePersonsOfferTheDepartmentsKeepersAndTheReportKeepsItsGroupsOnPages)
{
    env->dm().GlobalSettings.Limit_GW = true; // the post limits the employees offered
    TFormGSP_Add check(*Gsp::RecordOfItem("GSP_ZYYPZDFHJL"), nullptr, nullptr);
    for (const char *person : {"ZDR", "FHR"}) {
        auto *box = qobject_cast<QComboBox *>(check.control(person));
        ASSERT_NE(box, nullptr) << person;
        EXPECT_TRUE(box->isEditable());
        EXPECT_GE(box->findText("王保管"), 0) << person;
        EXPECT_LT(box->findText("李营业"), 0) << person;
    }

    // The areas offered follow the department chosen in the dialog.
    insert("GSP_WSDCJB", "HouseCode,HouseName,DeviceName", {"02", "二部", "二部冷库"});
    TFormGSP_Add reading(*Gsp::RecordOfItem("GSP_WSDCJB"), nullptr, nullptr);
    auto *area = qobject_cast<QComboBox *>(reading.control("DeviceName"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->count(), 0);
    area->setEditText("门口");
    QComboBox *department = reading.DBLookupComboboxEh_BM;
    ASSERT_NE(department, nullptr);
    department->setCurrentIndex(department->findData("02"));
    emit department->activated(department->currentIndex());
    ASSERT_EQ(area->count(), 1);
    EXPECT_EQ(area->itemText(0), "二部冷库");
    EXPECT_EQ(area->currentText(), "门口") << "what was typed stays";

    TFormGSP_Add report(*Gsp::RecordOfItem("GSP_YPBLFYBG"), nullptr, nullptr);
    auto *pages = report.findChild<QTabWidget *>("PageControl1");
    ASSERT_NE(pages, nullptr);
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i)
        titles << pages->tabText(i);
    EXPECT_EQ(titles, QStringList({"医院信息", "患者信息", "不良反应/事件", "可疑药品1", "可疑药品2", "可疑药品3", "并用药品1",
                                   "并用药品2", "并用药品3", "不良反应/事件的结果", "对原患疾病的影响", "相关报道及评价",
                                   "不良反应/事件分析"}));
    auto *sex = qobject_cast<QComboBox *>(report.control("HZ_XB"));
    ASSERT_NE(sex, nullptr);
    EXPECT_FALSE(sex->isEditable()); // only its items
    EXPECT_EQ(sex->currentText(), "男");
    EXPECT_TRUE(pages->widget(1)->isAncestorOf(sex));
}

// The library opens from its menu item; a file added shows as the last row, the filter box
// narrows the rows as it is typed, and a double click opens the current row's copy.
TEST_P(HandKeptRecordFormsTest, TheLibraryAddsFiltersAndOpensTheRowDoubleClicked)
{
    QTemporaryDir dir;
    auto opener = std::make_shared<RecordingOpener>();
    UrlOpener::setCurrent(opener);
    const TWindowEntry *entry = WindowRegistry::instance().find("GSP_DOC");
    ASSERT_TRUE(entry && entry->Create);
    std::unique_ptr<TFormGSP_Doc> library(qobject_cast<TFormGSP_Doc *>(entry->Create()));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->windowTitle(), "GSP常用文档");
    auto *first = library->findChild<QToolButton *>("btFirst");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toolTip(), "首行");
    QStringList titles; // an empty library shows its columns too
    const GridLayout &layout = library->grid()->gridLayout();
    for (int c = 0; c < layout.columnCount(); ++c)
        if (layout.column(c).visible)
            titles << layout.column(c).title;
    EXPECT_EQ(titles, QStringList({"文档名称", "作者", "上传时间"}));
    for (const char *name : {"质量手册.doc", "温湿度规程.xls"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("content");
        f.close();
        library->chooseFile = [path](QWidget *) { return path; };
        library->btAdd->click();
    }
    ASSERT_EQ(library->documents().rows().rowCount(), 2);
    EXPECT_EQ(library->documents().rows().currentRow(), 1);
    library->Edit_Filter->setText("手册");
    ASSERT_EQ(library->documents().rows().rowCount(), 1);
    library->documents().rows().setCurrentRow(0);
    QTableView *view = library->grid()->view();
    emit view->doubleClicked(view->model()->index(0, 0));
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.front().fileName(), "质量手册.doc");
    library->chooseFile = [](QWidget *) { return QString(); }; // cancelled: nothing added
    library->btAdd->click();
    EXPECT_EQ(db().scalar("select count(*) from GSP_DOC").toInt(), 2);
    UrlOpener::setCurrent(nullptr);
}

// The pharmacists' list has no period: its report is answered 部门 only; the service list's
// period carries the whole days' times.
TEST_P(HandKeptRecordFormsTest, ThePharmacistsReportKnowsTheDepartmentOnly)
{
    auto pharmacists = open("GSP_YSXX");
    ASSERT_TRUE(pharmacists);
    pharmacists->tbHZClick();
    EXPECT_FALSE(pharmacists->reportVariable("起始日期").has_value());
    EXPECT_FALSE(pharmacists->reportVariable("截止日期").has_value());
    EXPECT_EQ(pharmacists->reportVariable("部门").value_or(QVariant()).toString(), "全部");
    auto service = open("GSP_YSZGFWJL");
    ASSERT_TRUE(service);
    service->DateTimePicker1->setDate(QDate(2024, 3, 1));
    service->DateTimePicker2->setDate(QDate(2024, 3, 5));
    service->tbHZClick();
    EXPECT_EQ(service->reportVariable("起始日期").value_or(QVariant()).toString(), "2024-03-01 00:00:00");
    EXPECT_EQ(service->reportVariable("截止日期").value_or(QVariant()).toString(), "2024-03-05 23:59:59");
}

// The filter boxes whose texts the Parts make report variables: the person file's name and the
// prescription register's three person boxes; the ledgers' and the other boxes are not.
TEST_P(HandKeptRecordFormsTest, OnlyTheNamedFilterBoxesAreReportVariables)
{
    const struct {
        const char *item, *box, *variable;
        bool answered;
    } cases[] = {
        {"GSP_YGJKDA", "Edit1", "姓名", true},          {"GSP_CFYXSJL", "ComboBox_CFYS", "处方医师", true},
        {"GSP_CFYXSJL", "Edit_CustomerName", "姓名", false}, {"GSP_SBXX", "Edit2", "设备名称", false},
        {"GSP_YGPXJL", "Edit_XM", "姓名", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.variable);
        auto list = open(c.item);
        ASSERT_TRUE(list);
        QWidget *box = list->findChild<QWidget *>(c.box);
        ASSERT_NE(box, nullptr);
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            edit->setText("张三");
        else if (auto *combo = qobject_cast<QComboBox *>(box))
            combo->setEditText("张三");
        const std::optional<QVariant> v = list->reportVariable(QString::fromUtf8(c.variable));
        EXPECT_EQ(v.has_value(), c.answered);
        if (c.answered && v) {
            EXPECT_EQ(v->toString(), "张三");
        }
    }
}

VM_INSTANTIATE_DB_TEST(HandKeptRecordFormsTest);

} // namespace

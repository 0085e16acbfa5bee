// The report window frame under a small report: the ranking after every summary, the warehouse
// list that follows the department, the supplier box, the marketing classes and the drill-down of
// a row to its bill.
#include "forms/ReportWindow.h"

#include "TestEnv.h"
#include "forms/DataGrid.h"
#include "forms/Keyboard.h"
#include "forms/CX_TJForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

#include <vector>

namespace {

// Receipts by supplier, ranked by amount or quantity.
class SupplierReport : public ReportWindow {
public:
    SupplierReport() : ReportWindow({"FormTestReport", "测试报表", {}, {}, false, true})
    {
        addWarehouseList();
        addSupplierBox();
        addMarketingClassList();
        defineResult({{"BM", "编码", FieldKind::Text, 10, 10}, {"MC", "名称", FieldKind::Text, 20, 10},
                      {"SL", "数量"}, {"JE", "金额"}, {"ID", "单据", FieldKind::Text, 16, 10}},
                     {}, true);
        setRanking({{"按金额", "JE"}, {"按数量", "SL"}}, "BM");
        setBillFields("LX", "ID");
    }
    QString lastStatement;

protected:
    void run() override
    {
        ReportFrame::Statement s;
        s.select = "select Z.DWBM,Z.DWBM,sum(M.SL),sum(M.JE),max(Z.ID) from RKD_ZB Z,RKD_MX M";
        s.where = "Z.ID=M.ID";
        s.groupBy = "Z.DWBM";
        const SqlCondition sql = s.build(period(), standardFilter().equals("Z.DWBM", supplierCode()));
        lastStatement = sql.text;
        table().clear();
        table().append(FormDM->MainConnection.select(sql.text, sql.params), {"BM", "MC", "SL", "JE", "ID"});
        table().finish({"SL", "JE"}, "MC", "合计");
    }
};

class ReportWindowTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        Db::Connection &d = env->db();
        d.exec("delete from BM_WLDW");
        d.exec("delete from BM_YXFL");
        d.exec("insert into BM_WLDW(BM,MC,JP,DWLX,QY_FLAG) values('G1','华东医药','HDYY',1,'T'),"
               "('G2','华北医药','HBYY',1,'T'),('G3','东方药业','DFYY',1,'T')");
        d.exec("insert into BM_YXFL(BM,MC,QY_FLAG) values('2','处方药','T'),('1','非处方药','T'),('3','停用','F')");
        d.exec("insert into BM_CK(BMBM,BM,MC,QY_FLAG) values('01','0101','主仓','T'),('01','0102','副仓','T')");
        d.exec("insert into RKD_ZB(ID,RQ,BMBM,DWBM,SH) values('R1','2024-06-01 09:00:00','01','G1','T'),"
               "('R2','2024-06-01 10:00:00','01','G2','T'),('R3','2024-06-01 11:00:00','01','G3','T')");
        d.exec("insert into RKD_MX(ID,NB,YPBM,SL,JE,CKBM) values('R1',1,'Y1',9,10,'0101'),('R2',1,'Y1',1,30,'0102'),"
               "('R3',1,'Y1',5,20,'0101')");
    }
    static QStringList ranks(SupplierReport &w)
    {
        QStringList out;
        for (int r = 0; r < w.result().rowCount(); ++r)
            out << w.result().value(r, "BM").toString() + "/" + w.result().value(r, "IsMC").toString();
        return out;
    }
    static void summarise(SupplierReport &w)
    {
        w.DateTimePicker1->setDate(QDate(2024, 6, 1));
        w.DateTimePicker2->setDate(QDate(2024, 6, 1));
        w.tbHZ->trigger();
    }
};

TEST_P(ReportWindowTest, TheRankingRunsAfterEverySummaryAndOnEveryChoice)
{
    SupplierReport w;
    summarise(w);
    EXPECT_EQ(ranks(w), (QStringList{"/", "G2/1", "G3/2", "G1/3"}));
    w.rankButtons->button(1)->click();
    EXPECT_EQ(ranks(w), (QStringList{"/", "G1/1", "G3/2", "G2/3"}));
    // Without a ranking the rows follow their codes and keep the last ranks.
    w.rankButtons->button(2)->click();
    EXPECT_EQ(ranks(w), (QStringList{"/", "G1/1", "G2/3", "G3/2"}));
    summarise(w);
    EXPECT_EQ(ranks(w), (QStringList{"/", "G1/", "G2/", "G3/"}));
}

TEST_P(ReportWindowTest, TheWarehouseListFollowsTheDepartment)
{
    SupplierReport w;
    EXPECT_FALSE(w.DBLookupComboboxEh_CK->isEnabled());
    EXPECT_EQ(w.DBLookupComboboxEh_CK->currentText(), "全部");
    w.DBLookupComboboxEh_BM->setCurrentIndex(w.DBLookupComboboxEh_BM->findData("01"));
    ASSERT_TRUE(w.DBLookupComboboxEh_CK->isEnabled());
    EXPECT_EQ(w.warehouseCode(), "%");
    w.DBLookupComboboxEh_CK->setCurrentIndex(w.DBLookupComboboxEh_CK->findData("0102"));
    summarise(w);
    EXPECT_EQ(ranks(w), (QStringList{"/", "G2/1"}));
    // Back to 全部: the warehouse is reset and the list holds only 全部.
    w.DBLookupComboboxEh_BM->setCurrentIndex(w.DBLookupComboboxEh_BM->findData("%"));
    EXPECT_EQ(w.DBLookupComboboxEh_CK->count(), 1);
    EXPECT_EQ(w.warehouseCode(), "%");
}

TEST_P(ReportWindowTest, TheSupplierBoxAndTheMarketingClasses)
{
    SupplierReport w;
    struct Case {
        const char *typed;
        QString code, name, message;
    } cases[] = {
        {"G2", "G2", "华北医药", ""},
        {"df", "G3", "东方药业", ""},
        {"%", "", "", "无符合条件的供货商！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        env->prompter().clear();
        w.Edit_GHSBM->setText(c.typed);
        w.stGHSMC->clear();
        w.Edit_GHSBMExit();
        EXPECT_EQ(w.supplierCode(), c.code);
        EXPECT_EQ(w.stGHSMC->text(), c.name);
        EXPECT_EQ(env->prompter().last(), c.message);
    }
    // Several matches are chosen among.
    int offered = 0;
    ConditionPickers::instance().amongPartners = [&](const Db::Rows &rows) {
        offered = int(rows.size());
        return 1;
    };
    w.Edit_GHSBM->setText("yy");
    w.stGHSMC->clear();
    w.Edit_GHSBMExit();
    ConditionPickers::instance().amongPartners = nullptr;
    EXPECT_EQ(offered, 3);
    EXPECT_FALSE(w.supplierCode().isEmpty());
    w.Edit_GHSBM->setText("G3");
    w.stGHSMC->clear();
    w.Edit_GHSBMExit();
    summarise(w);
    EXPECT_EQ(ranks(w), (QStringList{"/", "G3/1"}));

    QStringList classes;
    for (int i = 0; i < w.ComboBox_YXFL->count(); ++i)
        classes << w.ComboBox_YXFL->itemText(i);
    EXPECT_EQ(classes, (QStringList{"全部", "非处方药", "处方药"}));
    EXPECT_EQ(w.marketingClass(), "全部");
}

TEST_P(ReportWindowTest, ADoubleClickOpensTheRowsBill)
{
    SupplierReport w;
    summarise(w);
    EXPECT_EQ(w.DBGridEh1->toolTip(), "双击－打开单据");
    DataField kind;
    kind.name = "LX";
    w.result().addField(kind);
    w.result().setValue(1, "LX", "采购入库单");
    w.result().setCurrentRow(1);
    w.DBGridEh1DblClick();
    // No window is registered for the kind in this test, so the opener says so.
    EXPECT_TRUE(env->prompter().last().contains("采购入库单")) << env->prompter().last().toStdString();
}

// A clerk types each end of the range whole, in any of the day forms a date cell takes, and Tab
// goes on to the next box. What was typed over a day already there (after Backspace too) is the
// day that stays; a text that is no day gives the box its date back.
TEST_P(ReportWindowTest, TheDateBoxesTakeADayTypedWholeAndTabGoesOn)
{
    SupplierReport w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QDate before(2024, 6, 1);
    const struct {
        const char *name;
        std::vector<int> keysFirst; // keys before the text, on the box with its whole text selected
        const char *typed;
        QDate landed;
    } cases[] = {
        {"compact", {}, "20261231", {2026, 12, 31}},
        {"dashes", {}, "2026-12-31", {2026, 12, 31}},
        {"slashes", {}, "2026/12/31", {2026, 12, 31}},
        {"slashes unpadded", {}, "2026/1/5", {2026, 1, 5}},
        {"after backspace", {Qt::Key_Backspace}, "20261231", {2026, 12, 31}},
        {"day retyped at the end", {Qt::Key_End, Qt::Key_Backspace, Qt::Key_Backspace}, "08", {2024, 6, 8}},
        {"no such day", {}, "20260230", before},
        {"half a day", {}, "202612", before},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.DateTimePicker1->setDate(before);
        w.DateTimePicker2->setDate(before);
        w.DateTimePicker1->setFocus(Qt::TabFocusReason);
        for (const int key : c.keysFirst)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(w.DateTimePicker1->date(), c.landed);
        EXPECT_EQ(w.DateTimePicker1->text(), c.landed.toString("yyyy-MM-dd"));
        ASSERT_TRUE(w.DateTimePicker2->hasFocus() || w.DateTimePicker2->isAncestorOf(QApplication::focusWidget()));
        // The second box too, and Tab leaves it for the box after it.
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (c.keysFirst.empty()) {
            EXPECT_EQ(w.DateTimePicker2->date(), c.landed);
        }
        EXPECT_FALSE(w.DateTimePicker2->hasFocus() || w.DateTimePicker2->isAncestorOf(QApplication::focusWidget()));
    }
    // Enter takes the typed day too.
    w.DateTimePicker1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), "2025.3.9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2025, 3, 9));
    EXPECT_TRUE(w.DateTimePicker1->calendarPopup());
    // A clerk who clicks into the box, anywhere in its text, types the day whole as after Tab.
    QLineEdit *text = w.DateTimePicker2->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    w.DateTimePicker1->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() / 3, text->height() / 2));
    QTest::qWait(20);
    ASSERT_TRUE(w.DateTimePicker2->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "20261231");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.DateTimePicker2->date(), QDate(2026, 12, 31));
}

// The summary's letter pressed while a day is still being typed sums over the typed day, not the
// one the box held before; a text that is no day gives the box its day back first. As in the
// program: the window in the main window's work area, its letters pressed by the key filter.
TEST_P(ReportWindowTest, TheSummaryLetterTakesTheDayBeingTyped)
{
    DMForm::InstallChildMnemonics();
    QMainWindow frame;
    auto *area = new QMdiArea;
    frame.setCentralWidget(area);
    auto *w = new SupplierReport;
    area->addSubWindow(w)->show();
    frame.resize(1000, 700);
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    const struct {
        const char *name;
        const char *typed;
        QDate to;
        QStringList ranks;
    } cases[] = {
        {"a day", "2024-06-30", {2024, 6, 30}, {"/", "G2/1", "G3/2", "G1/3"}},
        {"no day", "202613", {2024, 5, 31}, {"/"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->DateTimePicker1->setDate(QDate(2024, 5, 1));
        w->DateTimePicker2->setDate(QDate(2024, 5, 31));
        w->DateTimePicker2->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
        EXPECT_EQ(w->DateTimePicker2->date(), c.to);
        EXPECT_EQ(w->DateTimePicker2->text(), c.to.toString("yyyy-MM-dd"));
        EXPECT_EQ(ranks(*w), c.ranks);
    }
}

} // namespace

VM_INSTANTIATE_DB_TEST(ReportWindowTest);


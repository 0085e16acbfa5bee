// Bill windows opened through the program's own opener show their lines as the operator set them
// up: the stored column layout (title, width, hidden columns), the account set's decimals, dates
// as days, and cost columns hidden from an operator without the cost right.
#include "../SalesTestBase.h"

#include "BillGridDataSet.h"
#include "GridLayout.h"
#include "OpenDJForm.h"
#include "forms/BillFormBase.h"
#include "forms/DataGrid.h"
#include "forms/MdiTabs.h"
#include "forms/PurchaseWindows.h"
#include "forms/SalesWindows.h"
#include "forms/StockWindows.h"
#include "forms/MainForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include <memory>

namespace {

struct BillCase {
    const char *kind;     // the opener's key and the layout key
    const char *quantity; // the line's quantity column
    const char *discount; // its discount column, or null
    const char *cost;     // a column shown only with the cost right
};

const BillCase kCases[] = {
    {"XSD", "XS", "ZK", "XSCB"}, // 销售出库单
    {"DBD", "SL", nullptr, "DJ"}, // 调拨单
    {"RKD", "SL", "ZK", "DJ"},    // 购进入库单
};

} // namespace

class BillWindowLayoutTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        SalesWindows::Register();
        StockWindows::Register();
        PurchaseWindows::Register();
        main = std::make_unique<TFormMain>();
        main->show();
    }
    void TearDown() override
    {
        main.reset();
        SalesTestBase::TearDown();
    }

    // A stored, unaudited bill of the kind with one line of Y001 made on 2026-07-01.
    QString storeBill(const BillCase &c)
    {
        const QString kind = c.kind;
        const QString id = kind + "0001";
        db().exec("insert into " + kind + "_ZB(ID,RQ,SH) values(?,?,'F')", {id, QDateTime(QDate(2024, 6, 3), QTime(9, 30))});
        const QString number = kind == "XSD" ? "XH" : "NB";
        db().exec("insert into " + kind + "_MX(ID," + number + ",YPBM,YPMC,SCCJ,SCPH,SCRQ,YXQZ," + c.quantity
                      + (c.discount ? QString(",") + c.discount : QString()) + ",DJ,JE) values(?,1,'Y001','阿莫西林胶囊',"
                      "'华北制药股份有限公司','B1',?,?,1" + (c.discount ? QString(",100") : QString()) + ",2,2)",
                  {id, QDateTime(QDate(2026, 7, 1), QTime()), QDateTime(QDate(2028, 6, 30), QTime())});
        return id;
    }
    // One GG_TB_GS row of the administrator's layout under the kind.
    void storeColumn(const QString &key, int index, const QString &title, int width, bool shown)
    {
        db().exec("insert into GG_TB_GS(CZYBM,BBName,XH,DisplayName_Old,DisplayName_New,DisplayWidth,AllowDisplay) "
                  "values(?,?,?,'',?,?,?)",
                  {env->dm().SessionOperator.Code, key, index, title, width, shown ? "T" : "F"});
    }
    BillFormBase *open(const QString &kind, const QString &id)
    {
        OpenDJForm::OpenBillByKind(kind, id, 0);
        QMdiSubWindow *w = DMForm::MainFrame().Area ? DMForm::MainFrame().Area->activeSubWindow() : nullptr;
        auto *form = w ? qobject_cast<BillFormBase *>(w->widget()) : nullptr;
        EXPECT_TRUE(form && form->model().billId() == id) << kind.toStdString() << " " << prompter().last().toStdString();
        return form && form->model().billId() == id ? form : nullptr;
    }
    static QString cell(BillFormBase &form, const QString &field)
    {
        const GridLayout &layout = form.lineGrid()->gridLayout();
        const int column = layout.indexOfField(field);
        EXPECT_GE(column, 0) << field.toStdString();
        return layout.tableModel()->index(0, column).data(Qt::DisplayRole).toString();
    }
    static const GridColumn &column(BillFormBase &form, const QString &field)
    {
        const GridLayout &layout = form.lineGrid()->gridLayout();
        return layout.column(layout.indexOfField(field));
    }

    // Closes the bill window (its bill first, so no question is asked) and lets it go.
    static void closeAll(BillFormBase &form)
    {
        form.model().close();
        DMForm::MainFrame().Area->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TFormMain> main;
};

TEST_P(BillWindowLayoutTest, TheStoredLayoutDecimalsAndDaysShowWhenTheWindowOpens)
{
    for (const BillCase &c : kCases) {
        SCOPED_TRACE(c.kind);
        const QString id = storeBill(c);
        // The layout rows are counted in the window's own column order: look it up once.
        int name = -1, maker = -1;
        {
            BillFormBase *probe = open(c.kind, id);
            ASSERT_TRUE(probe);
            name = probe->lineGrid()->gridLayout().indexOfField("YPMC");
            maker = probe->lineGrid()->gridLayout().indexOfField("SCCJ");
            ASSERT_GE(name, 0);
            ASSERT_GE(maker, 0);
            // Before any layout the drug's name is widened to show it whole.
            EXPECT_GT(column(*probe, "YPMC").width, 30);
            closeAll(*probe);
        }
        storeColumn(c.kind, name, "品名", 30, true);
        storeColumn(c.kind, maker, "", 90, false);

        BillFormBase *form = open(c.kind, id);
        ASSERT_TRUE(form);
        const GridColumn &shownName = column(*form, "YPMC");
        EXPECT_EQ(shownName.title, "品名");
        EXPECT_EQ(shownName.width, 30); // the operator's width, not widened to the contents
        EXPECT_EQ(form->lineGrid()->view()->columnWidth(name), 30);
        EXPECT_FALSE(column(*form, "SCCJ").visible);
        EXPECT_TRUE(form->lineGrid()->view()->isColumnHidden(maker));

        EXPECT_EQ(cell(*form, c.quantity), "1.00");
        if (c.discount) {
            EXPECT_EQ(cell(*form, c.discount), "100.00");
        }
        EXPECT_EQ(cell(*form, "DJ"), "2.0000");
        EXPECT_EQ(cell(*form, "SCRQ"), "2026-07-01");
        EXPECT_EQ(cell(*form, "YXQZ"), "2028-06-30");

        // Entry admits the shown decimals of a quantity, and no more.
        prompter().clear();
        EXPECT_TRUE(form->lineData().setText(0, c.quantity, "1.5"));
        EXPECT_DOUBLE_EQ(form->model().lines().value(0, c.quantity).toDouble(), 1.5);
        form->lineData().setText(0, c.quantity, "1.555");
        EXPECT_DOUBLE_EQ(form->model().lines().value(0, c.quantity).toDouble(), 1.5);
        EXPECT_TRUE(prompter().last().contains("小数部分超出允许范围")) << prompter().last().toStdString();
        closeAll(*form);
    }
}

TEST_P(BillWindowLayoutTest, CostColumnsAreHiddenWithoutTheCostRightWhateverTheLayoutSays)
{
    for (const BillCase &c : kCases) {
        SCOPED_TRACE(c.kind);
        const QString id = storeBill(c);
        for (const bool hidden : {false, true}) {
            env->dm().GlobalSettings.CostsHidden = hidden;
            BillFormBase *form = open(c.kind, id);
            ASSERT_TRUE(form);
            EXPECT_EQ(column(*form, c.cost).visible, !hidden);
            EXPECT_EQ(form->lineGrid()->view()->isColumnHidden(form->lineGrid()->gridLayout().indexOfField(c.cost)), hidden);
            EXPECT_TRUE(column(*form, "YPMC").visible);
            const int cost = form->lineGrid()->gridLayout().indexOfField(c.cost);
            closeAll(*form);
            if (!hidden)
                storeColumn(c.kind, cost, "", 80, true); // a stored "shown" does not show it either
        }
    }
}

TEST_P(BillWindowLayoutTest, AShownDecimalBeyondTheColumnsOwnIsNotTyped)
{
    // The account set shows six decimals of a price; the bill's column keeps four.
    db().exec("update GG_TB_XS set XSW=6 where XM='单价'");
    const QString id = storeBill(kCases[2]);
    BillFormBase *form = open("RKD", id);
    ASSERT_TRUE(form);
    EXPECT_EQ(cell(*form, "DJ"), "2.000000");
    prompter().clear();
    EXPECT_TRUE(form->lineData().setText(0, "DJ", "2.1234"));
    EXPECT_DOUBLE_EQ(form->model().lines().value(0, "DJ").toDouble(), 2.1234);
    form->lineData().setText(0, "DJ", "2.123456");
    EXPECT_DOUBLE_EQ(form->model().lines().value(0, "DJ").toDouble(), 2.1234);
    EXPECT_TRUE(prompter().last().contains("小数部分超出允许范围")) << prompter().last().toStdString();
    closeAll(*form);
}

VM_INSTANTIATE_DB_TEST(BillWindowLayoutTest);

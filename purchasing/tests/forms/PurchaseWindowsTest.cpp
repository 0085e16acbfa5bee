// The order, receipt and return windows as their menu items open them: the hot keys they share
// put the cursor on the same header boxes, and only while a bill is open for editing.
#include "forms/PurchaseWindows.h"

#include "ReceiptTestBase.h"
#include "WindowRegistry.h"
#include "forms/BillFormBase.h"
#include "forms/DataGrid.h"

#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

class PurchaseWindowsTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        UseReceiptSettings(env->dm());
        db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('01','现金',0,'T')");
        db().exec("insert into BM_YG(BM,MC,GW,QY_FLAG) values('0000','管理员','采购岗','T')");
    }
};

TEST_P(PurchaseWindowsTest, TheSharedHotKeysPutTheCursorOnTheHeaderBoxesOfAnOpenBill)
{
    PurchaseWindows::Register();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *focused; ///< the object name of the widget that takes the focus
    };
    const Key keys[] = {{Qt::Key_4, Qt::ControlModifier, "Edit_DWBM"},
                        {Qt::Key_3, Qt::ControlModifier, "DBLookupComboboxEh_BM"},
                        {Qt::Key_5, Qt::ControlModifier, "DBLookupComboboxEh_JBR"},
                        {Qt::Key_9, Qt::ControlModifier, "DBLookupComboboxEh_JSFS"},
                        {Qt::Key_0, Qt::ControlModifier, "Edit_BZ"},
                        {Qt::Key_2, Qt::ControlModifier, "DateTimePicker1"},
                        {Qt::Key_1, Qt::ControlModifier, "Edit_ID"}};
    for (const char *item : {"CG_DHD", "CG_RKD", "CG_THD"}) {
        SCOPED_TRACE(item);
        const TWindowEntry *entry = WindowRegistry::instance().find(item);
        ASSERT_NE(entry, nullptr);
        std::unique_ptr<QWidget> window(entry->Create());
        auto *form = qobject_cast<BillFormBase *>(window.get());
        ASSERT_NE(form, nullptr);
        form->show();
        const auto focused = [form] { return form->focusWidget() ? form->focusWidget()->objectName() : QString(); };

        // No bill open: the boxes are not for typing into.
        QTest::keyClick(form, Qt::Key_4, Qt::ControlModifier);
        EXPECT_NE(focused(), "Edit_DWBM");

        form->findChild<QToolButton *>("tbADD")->click();
        ASSERT_TRUE(form->model().isOpen()) << prompter().last().toStdString();
        for (const Key &k : keys) {
            QTest::keyClick(form, k.key, k.modifiers);
            EXPECT_EQ(focused(), k.focused) << "after the key of " << k.focused;
        }
        QTest::keyClick(form, Qt::Key_F6);
        QTableView *view = form->lineGrid()->view();
        EXPECT_EQ(form->focusWidget(), view);
        EXPECT_EQ(view->currentIndex().column(), form->lineGrid()->gridLayout().indexOfField("YPBM"));
    }
}

VM_INSTANTIATE_DB_TEST(PurchaseWindowsTest);

// The partner and classification windows on a demo account set: registration, the kinds an
// operator may open, the tree and the list of a category, and the drug-category tree.
#include "forms/ClassificationWindows.h"
#include "forms/PartnerWindows.h"
#include "forms/ChoiceJyfwForm.h"
#include "forms/ZL_JBForm.h"
#include "forms/ZL_WLDWForm.h"
#include "forms/ZL_YPLBForm.h"

#include "PartnerEditors.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/CategoryTreeView.h"
#include "forms/DataGrid.h"

#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// VM_SCREENSHOT=1 shows the window for a few seconds, to look at it on a screen.
void showIfAsked(QWidget &w)
{
    // Only the presence of the variable counts, so VM_SCREENSHOT=0 shows the window as well.
    if (!qEnvironmentVariableIsSet("VM_SCREENSHOT"))
        return;
    w.resize(1280, 680);
    w.show();
    // qWait keeps the event loop running, so the window paints and reacts while the test pauses
    // for five seconds.
    QTest::qWait(5000);
}

// Walks the whole tree, nested levels included, and returns the first match. The result is null
// when no node carries the code, so callers check it before they select it.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &data)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (BLL_1::NodeData(*it) == data)
            return *it;
    return nullptr;
}

class PartnerWindowsTest : public testing::Test {
protected:
    // Built anew for each case and destroyed after the case's local windows, so a window can use
    // the data module until its own destructor has run.
    vmtest::TestEnv env{Db::Kind::SQLite, true};
};

TEST_F(PartnerWindowsTest, EveryItemIsRegistered)
{
    ClassificationWindows::Register();
    PartnerWindows::Register();
    const WindowRegistry &r = WindowRegistry::instance();
    for (const char *item : {"ZL_YPLB", "ZL_JBLB", "ZL_CFLB", "ZL_JBZL", "FZ_PWJJ", "ZL_WLDW", "ZL_DWLB"}) {
        // ASSERT stops the case here, because the next line dereferences the entry that was found.
        ASSERT_NE(r.find(item), nullptr) << item;
        EXPECT_EQ(r.find(item)->Kind, TWindowKind::Single) << item;
    }
    for (const char *item : {"ZL_YXFL", "ZL_JYFW"}) {
        ASSERT_NE(r.find(item), nullptr) << item;
        EXPECT_EQ(r.find(item)->Kind, TWindowKind::Modal) << item;
    }
}

TEST_F(PartnerWindowsTest, PartnerWindowListsTheSelectedCategory)
{
    TFormZL_WLDW w;
    EXPECT_TRUE(w.RB[0]->isChecked());
    QTreeWidgetItem *root = w.tv_lb->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "供货商类别");
    EXPECT_EQ(w.partners().rows().rowCount(), 4);
    QTreeWidgetItem *node = findNode(w.tv_lb, "101");
    ASSERT_NE(node, nullptr);
    // Selecting the node is what refills the list: four partners at the root become the two of
    // category 101.
    w.tv_lb->setCurrentItem(node);
    EXPECT_EQ(w.partners().category(), "101");
    EXPECT_EQ(w.partners().rows().rowCount(), 2);
    // The two listed rows have indexes 0 and 1, so the inserted one is row 2. Its code is the
    // category code 101 followed by the four-digit number 0003.
    w.nvInsert->click();
    EXPECT_EQ(w.partners().rows().value(2, "BM").toString(), "1010003");
    showIfAsked(w);
    // The answer has to be queued before close(), which asks about the unsaved row and returns
    // only after the question is settled.
    env.prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(w.close());
}

TEST_F(PartnerWindowsTest, OperatorWithoutRightsOpensOnCustomers)
{
    // A reference into the shared session, changed before the window is constructed because the
    // test expects the constructor to pick its starting kind from these rights.
    TSessionOperator &s = env.dm().SessionOperator;
    s.LoginName = "zdz";
    s.Code = "010101";
    s.QX_QT.clear();
    s.QX_BM = "'01'";
    TFormZL_WLDW w;
    EXPECT_FALSE(w.RB[0]->isEnabled());
    EXPECT_FALSE(w.RB[1]->isEnabled());
    EXPECT_FALSE(w.RB[2]->isEnabled());
    // The buttons count from 0 and the kinds from 1, so RB[3] stands for kind 4.
    EXPECT_TRUE(w.RB[3]->isChecked());
    EXPECT_EQ(w.partners().kind(), 4);
    EXPECT_EQ(w.tv_lb->topLevelItem(0)->text(0), "普通客户类别");
    // A click on a disabled kind changes nothing, also when called directly.
    w.RB1Click(1);
    EXPECT_EQ(w.partners().kind(), 4);
}

TEST_F(PartnerWindowsTest, ScopePickListTicksAndJoins)
{
    // The text passed in comes back ticked, so pressing OK at once returns it unchanged.
    TFormChoiceJyfw dialog(nullptr, "中成药");
    EXPECT_EQ(dialog.windowTitle(), "<<经营范围>>选择");
    dialog.btOKClick();
    EXPECT_EQ(dialog.result(), "中成药");
    // Row 2 is the one ticked at the start. With it cleared nothing is left to join and the result
    // is empty.
    dialog.choice().setTicked(2, false);
    dialog.btOKClick();
    EXPECT_EQ(dialog.result(), "");

    // The grid shows the name and the tick only, not the table's own columns.
    const GridLayout &grid = dialog.DBGridEh1->gridLayout();
    // Collects FIELD=title for the visible columns only. Upper-casing the field name keeps the
    // comparison independent of the case the database reports.
    QStringList shown;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.column(c).visible)
            shown << grid.column(c).fieldName.toUpper() + "=" + grid.column(c).title;
    EXPECT_EQ(shown, (QStringList{"MC=经营范围", "XZ=选择"}));
}

TEST_F(PartnerWindowsTest, DrugCategoryAndDiseaseWindows)
{
    TFormZL_YPLB w;
    QTreeWidgetItem *root = w.tv_lb->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "药品类别");
    EXPECT_GT(w.editor().rows().rowCount(), 0);
    showIfAsked(w);

    TFormZL_JB diseases;
    EXPECT_EQ(diseases.tv_lb->topLevelItem(0)->text(0), "疾病类别");
    // No category has been selected yet, so the insert is refused with a message instead of adding
    // a row.
    diseases.nvInsert->click();
    EXPECT_EQ(env.prompter().last(), "请先在左侧窗口中选择具体的[疾病类别]！");
}

} // namespace

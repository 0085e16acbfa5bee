// The drug editor window on a demo account set: the tree with its special nodes, the listed drugs,
// the refused insert at the root, a new drug under a leaf, the filter line, the page bar and the
// close question. VELMORA_SHOW_MS keeps the window on screen that long (for looking at it).
#include "forms/ZL_YPForm.h"

#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/DrugWindows.h"
#include "forms/PickListDelegate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Looks at the direct children only, so a leaf is reached by calling this once per level. Returns
// null when no child carries the code.
QTreeWidgetItem *childWithData(QTreeWidgetItem *parent, const QString &data)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->data(0, Qt::UserRole).toString() == data)
            return parent->child(i);
    return nullptr;
}

void showFor(QWidget &w)
{
    // An unset or non-numeric variable reads as 0, and the helper then returns without showing the
    // window.
    const int ms = qEnvironmentVariableIntValue("VELMORA_SHOW_MS");
    if (ms <= 0)
        return;
    w.show();
    // A local event loop keeps the window painting and usable until the timer ends it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The environment is created in SetUp and released in TearDown. Each form is a local of the test
// body, so it is gone before the data module it uses.
class ZL_YPFormTest : public testing::Test {
protected:
    void SetUp() override { env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite, true); }
    void TearDown() override { env.reset(); }
    std::unique_ptr<vmtest::TestEnv> env;
};

TEST_F(ZL_YPFormTest, ListsTheDemoDrugsUnderTheirTree)
{
    TFormZL_YP form;
    form.resize(1200, 720);
    EXPECT_EQ(form.windowTitle(), "药品资料");
    QTreeWidget *tree = form.tree();
    // The category root plus at least two command nodes, which sit beside the root and not under
    // it.
    ASSERT_GE(tree->topLevelItemCount(), 3);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "药品类别");
    QStringList tops;
    for (int i = 0; i < root->childCount(); ++i)
        tops << root->child(i)->text(0);
    EXPECT_EQ(tops, QStringList({"01.西药", "02.中成药", "03.中药饮片", "04.医疗器械", "05.保健品"}));
    QStringList commands;
    // Starts at 1 because item 0 is the category root. The order of the command nodes is left
    // open, so only their presence is checked.
    for (int i = 1; i < tree->topLevelItemCount(); ++i)
        commands << tree->topLevelItem(i)->text(0);
    EXPECT_TRUE(commands.contains("新增类别"));
    EXPECT_TRUE(commands.contains("刷新列表"));

    // At the root the drugs of all categories are listed. The bounds allow the demo data to change
    // a little without breaking the test.
    const int all = form.master().drugs().rowCount();
    EXPECT_GE(all, 300);
    EXPECT_LE(all, 400);
    EXPECT_EQ(form.grid()->gridLayout().frozenCount(), 4);
    EXPECT_FALSE(form.findChild<QTabWidget *>("PageControl1")->isVisible());
    showFor(form);
}

// Insert is tried at three levels. The root and a category with subcategories refuse it, each with
// its own message, and only a leaf gets a new row.
TEST_F(ZL_YPFormTest, InsertAtTheRootIsRefusedAndUnderALeafTakesTheNextCode)
{
    TFormZL_YP form;
    auto *insert = form.findChild<QPushButton *>("nbInsert");
    ASSERT_TRUE(insert);
    insert->click();
    EXPECT_EQ(env->prompter().last(), "请先在左侧窗口中选择具体的[药品类别]！");

    QTreeWidgetItem *westernDrugs = childWithData(form.tree()->topLevelItem(0), "01");
    ASSERT_TRUE(westernDrugs);
    form.tree()->setCurrentItem(westernDrugs);
    // setCurrentItem does not emit itemClicked, the signal that stands for the user's click, so it
    // is sent by hand.
    emit form.tree()->itemClicked(westernDrugs, 0);
    insert->click();
    EXPECT_EQ(env->prompter().last(), "请先在左侧窗口中选择[01.西药]的最下一级类别！");

    QTreeWidgetItem *leaf = childWithData(westernDrugs, "0101");
    ASSERT_TRUE(leaf);
    emit form.tree()->itemClicked(leaf, 0);
    const int before = form.master().drugs().rowCount();
    // Code and cost method of the last drug are read before the insert, because the new row is
    // expected to continue from them.
    const QString last = form.master().drugs().value(before - 1, "BM").toString();
    const QString lastCost = form.master().drugs().value(before - 1, "CB_FLAG").toString();
    insert->click();
    ASSERT_EQ(form.master().drugs().rowCount(), before + 1);
    const int row = form.master().drugs().currentRow();
    // Drops the four digits of the category, adds one to the rest and pads it to four digits
    // again: after 01010012 comes 01010013.
    EXPECT_EQ(form.master().drugs().value(row, "BM").toString(),
              QStringLiteral("0101%1").arg(last.mid(4).toInt() + 1, 4, 10, QLatin1Char('0')));
    // The cost method of the category's last drug (the demo keeps medicines by batch).
    EXPECT_EQ(form.master().drugs().value(row, "CB_FLAG").toString(), lastCost);
    EXPECT_EQ(lastCost, "A");

    // Closing with the new row asks first; No keeps the window.
    env->prompter().answer(PromptButton::No);
    form.show();
    // The new row is unsaved, so the close event is refused after the No and close() returns
    // false.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(env->prompter().last(), "数据还没有保存，您确信要退出吗？");
}

TEST_F(ZL_YPFormTest, FilterLineAndPageBar)
{
    TFormZL_YP form;
    auto *field = form.findChild<QComboBox *>("cbField");
    auto *filter = form.findChild<QLineEdit *>("edFilter");
    // The field is chosen before the text, since changing the field empties the filter, as checked
    // below.
    field->setCurrentText("简拼");
    // Typed in lower case although JP is compared in upper case, so the filter must ignore case.
    // It may match anywhere in the value.
    filter->setText("gml");
    const RowSetModel &rows = form.master().drugs();
    // Without at least one row the loop below would pass without checking anything.
    ASSERT_GT(rows.rowCount(), 0);
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_TRUE(rows.value(r, "JP").toString().contains("GML")) << rows.value(r, "MC").toString().toStdString();
    field->setCurrentText("全部");
    EXPECT_TRUE(filter->text().isEmpty()) << "a new field starts without a filter";

    auto *pageSize = form.findChild<QLineEdit *>("edPageSize");
    pageSize->setText("50");
    // setText does not emit editingFinished, so the signal is sent by hand to make the page size
    // take effect.
    emit pageSize->editingFinished();
    // The demo set has several hundred drugs, so the first page is full and there is a second one
    // to turn to.
    EXPECT_EQ(rows.rowCount(), 50);
    EXPECT_TRUE(form.findChild<QLabel *>("lbPage")->text().startsWith("第1页"));
    form.findChild<QPushButton *>("btNext")->click();
    EXPECT_EQ(form.master().page(), 2);
    // The page size goes to the ini file only on this call, so it has to come before the read.
    form.master().writeSettings();
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("FormZL_YP", "PageSize"), 50);
}

TEST_F(ZL_YPFormTest, MorePropertiesShowThePagesOfTheCurrentDrug)
{
    TFormZL_YP form;
    form.resize(1200, 760);
    // isVisible() is true only if the parents are shown too, so the form must be on screen before
    // the pages are checked.
    form.show();
    auto *more = form.findChild<QCheckBox *>("cbMore");
    more->setChecked(true);
    auto *pages = form.findChild<QTabWidget *>("PageControl1");
    EXPECT_TRUE(pages->isVisible());
    EXPECT_EQ(pages->tabText(pages->currentIndex()), "GSP属性");
    auto *side = form.findChild<QPushButton *>("btnYPSJ");
    EXPECT_FALSE(side->isEnabled()) << "no editor registered for the button yet";
    showFor(form);
}

// The marketing-category column offers the enabled names and still takes other text.
TEST_F(ZL_YPFormTest, MarketingCategoryColumnOffersTheEnabledNames)
{
    // Category 02 is disabled before the form is built, so the pick-list has to leave it out.
    env->db().exec("update BM_YXFL set QY_FLAG='F' where BM='02'");
    TFormZL_YP form;
    PickListDelegate *list = DMForm::ColumnPickList(form.grid(), "YXFL");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isEditable());
    QStringList expected;
    // The expected names come from the table itself, in code order, so the test follows the demo
    // data. The next check keeps two empty lists from passing as equal.
    env->db().forEach("select MC from BM_YXFL where QY_FLAG='T' order by BM", {},
                      [&expected](const Db::Row &r) { expected << r.text("MC"); });
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(list->items(), expected);
    EXPECT_FALSE(list->items().contains("促销药品"));
    const int column = form.grid()->gridLayout().indexOfField("YXFL");
    // The pick-list works only if the grid's view uses this very delegate for the column, so the
    // pointers are compared.
    EXPECT_EQ(form.grid()->view()->itemDelegateForColumn(column), list);
}

TEST(DrugWindows, RegistersTheDrugEditor)
{
    // Register fills the shared window registry and also sets the callback that opens the category
    // editor from a pick-list. The bool conversion checks that the callback is set, without
    // running it.
    DrugWindows::Register();
    EXPECT_TRUE(WindowRegistry::instance().contains("ZL_YPZL"));
    EXPECT_TRUE(bool(DrugWindows::pickLists().openCategoryEditor));
}

} // namespace

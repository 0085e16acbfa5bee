// Pick lists in grid cells: what a choice or a typed text stores, and the list staying with its
// field when the columns move.
#include "TestEnv.h"

#include "../GridTestData.h"
#include "forms/DataGrid.h"
#include "forms/PickListDelegate.h"

#include <QComboBox>
#include <QTableView>

using namespace gridtest;

namespace {

class PickListDelegateTest : public testing::Test {
protected:
    void SetUp() override
    {
        fillLines(lines);
        grid.setDataSet(&lines);
    }
    QStringList itemsAt(QTableView *view, int column)
    {
        auto *list = dynamic_cast<PickListDelegate *>(view->itemDelegateForColumn(column));
        return list ? list->items() : QStringList();
    }
    /// Opens the cell's editor, lets `edit` change it and stores what it holds.
    void editCell(int row, const QString &field, const std::function<void(QComboBox *)> &edit)
    {
        QTableView *view = grid.view();
        const QModelIndex index = view->model()->index(row, grid.gridLayout().indexOfField(field));
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
        std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), QStyleOptionViewItem(), index));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        ASSERT_NE(combo, nullptr);
        delegate->setEditorData(combo, index);
        edit(combo);
        delegate->setModelData(combo, view->model(), index);
    }

    vmtest::TestEnv env{Db::Kind::SQLite, false};
    RowSetModel lines;
    DataGrid grid;
};

TEST_F(PickListDelegateTest, ChoiceOrTypedTextIsStored)
{
    struct Case {
        const char *name;
        bool editable;
        QStringList values;
        std::function<void(QComboBox *)> edit;
        const char *stored;
    } cases[] = {
        {"item chosen", false, {}, [](QComboBox *c) { c->setCurrentIndex(1); }, "乙"},
        {"value of the chosen position", false, {"A", "B", "C"}, [](QComboBox *c) { c->setCurrentIndex(2); }, "C"},
        {"other text typed", true, {}, [](QComboBox *c) { c->setEditText("自填"); }, "自填"},
        {"typed text where values are stored", true, {"A", "B", "C"},
         [](QComboBox *c) {
             EXPECT_FALSE(c->isEditable());
             c->setCurrentIndex(0);
         },
         "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DMForm::SetColumnPickList(&grid, "YPMC", {"甲", "乙", "丙"}, c.editable, c.values);
        editCell(0, "YPMC", c.edit);
        EXPECT_EQ(lines.value(0, "YPMC").toString(), c.stored);
    }
    // A text that is not in the list starts the editable list with that text.
    DMForm::SetColumnPickList(&grid, "YPMC", {"甲"}, true);
    lines.setValue(1, "YPMC", QString("板蓝根"));
    editCell(1, "YPMC", [](QComboBox *c) { EXPECT_EQ(c->currentText(), "板蓝根"); });
    EXPECT_EQ(lines.value(1, "YPMC").toString(), "板蓝根");
}

TEST_F(PickListDelegateTest, ListsStayWithTheirFieldsWhenColumnsMove)
{
    GridLayout &layout = grid.gridLayout();
    DMForm::SetColumnPickList(&grid, "YPMC", {"甲"}, false);
    DMForm::SetColumnPickList(&grid, "JE", {"1", "2"}, true);
    ASSERT_EQ(itemsAt(grid.view(), layout.indexOfField("YPMC")), QStringList{"甲"});

    // The two columns swap places, as a stored layout may put them.
    QStringList order;
    for (int c = 0; c < layout.columnCount(); ++c)
        order << layout.column(c).fieldName;
    const int a = int(order.indexOf("YPMC")), b = int(order.indexOf("JE"));
    order.swapItemsAt(a, b);
    layout.clearColumns();
    for (const QString &f : order)
        layout.addColumn(f);
    for (QTableView *view : {grid.view(), grid.frozenView()}) {
        EXPECT_EQ(itemsAt(view, layout.indexOfField("YPMC")), QStringList{"甲"});
        EXPECT_EQ(itemsAt(view, layout.indexOfField("JE")), QStringList({"1", "2"}));
        for (int c = 0; c < layout.columnCount(); ++c)
            if (c != a && c != b) {
                EXPECT_EQ(view->itemDelegateForColumn(c), nullptr) << c;
            }
    }
    EXPECT_EQ(DMForm::ColumnPickList(&grid, "yxfl"), nullptr);
    ASSERT_NE(DMForm::ColumnPickList(&grid, "ypmc"), nullptr);

    // A field no column shows has no place; its list returns with the column.
    layout.clearColumns();
    layout.addColumn("YPBM");
    EXPECT_EQ(grid.view()->itemDelegateForColumn(0), nullptr);
    layout.addColumn("YPMC");
    EXPECT_EQ(itemsAt(grid.view(), 1), QStringList{"甲"});
}

} // namespace

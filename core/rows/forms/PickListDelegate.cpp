#include "forms/PickListDelegate.h"

#include "forms/DataGrid.h"

#include <QComboBox>
#include <QTableView>

#include <map>

PickListDelegate::PickListDelegate(const QStringList &items, bool editable, const QStringList &values, QObject *parent)
    : QStyledItemDelegate(parent), m_items(items), m_values(values), m_editable(editable && values.isEmpty())
{
}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("pickList"));
    combo->setEditable(m_editable);
    combo->addItems(m_items);
    combo->setMaxVisibleItems(20);
    return combo;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int i = m_values.isEmpty() ? combo->findText(text) : int(m_values.indexOf(text));
    if (i >= 0)
        combo->setCurrentIndex(i);
    else if (m_editable)
        combo->setEditText(text);
    else
        combo->setCurrentIndex(-1);
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const QString text = m_values.isEmpty() ? combo->currentText() : m_values.value(combo->currentIndex());
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}

namespace {

// The pick lists of one grid by field name, placed on both views at the columns showing their
// fields; placed again whenever the layout changes.
class GridPickLists : public QObject {
public:
    explicit GridPickLists(DataGrid *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("gridPickLists"));
        connect(&grid->gridLayout(), &GridLayout::columnsChanged, this, &GridPickLists::place);
        connect(&grid->gridLayout(), &GridLayout::layoutChanged, this, &GridPickLists::place);
    }

    void set(const QString &field, const QStringList &items, bool editable, const QStringList &values)
    {
        Lists &lists = m_lists[field.toUpper()];
        delete lists.main;
        delete lists.frozen;
        // A delegate serves one view.
        lists.main = new PickListDelegate(items, editable, values, m_grid->view());
        lists.frozen = new PickListDelegate(items, editable, values, m_grid->frozenView());
        place();
    }

    PickListDelegate *find(const QString &field) const
    {
        const auto it = m_lists.find(field.toUpper());
        return it == m_lists.end() ? nullptr : it->second.main;
    }

private:
    struct Lists {
        PickListDelegate *main = nullptr;
        PickListDelegate *frozen = nullptr;
    };

    void place()
    {
        QTableView *views[] = {m_grid->view(), m_grid->frozenView()};
        // Every column this placed before is cleared first, so two lists that swap places do not
        // clear each other.
        for (QTableView *v : views)
            for (const int c : m_placed)
                v->setItemDelegateForColumn(c, nullptr);
        m_placed.clear();
        const GridLayout &layout = m_grid->gridLayout();
        for (const auto &[field, lists] : m_lists) {
            const int c = layout.indexOfField(field);
            if (c < 0)
                continue;
            m_grid->view()->setItemDelegateForColumn(c, lists.main);
            m_grid->frozenView()->setItemDelegateForColumn(c, lists.frozen);
            m_placed.push_back(c);
        }
    }

    DataGrid *m_grid;
    std::map<QString, Lists> m_lists;
    std::vector<int> m_placed;
};

GridPickLists *pickListsOf(DataGrid *grid, bool create)
{
    // Only GridPickLists carries this name among a grid's children.
    auto *lists = static_cast<GridPickLists *>(
        grid->findChild<QObject *>(QStringLiteral("gridPickLists"), Qt::FindDirectChildrenOnly));
    if (!lists && create)
        lists = new GridPickLists(grid);
    return lists;
}

} // namespace

namespace DMForm {

void SetColumnPickList(DataGrid *grid, const QString &field, const QStringList &items, bool editable,
                       const QStringList &values)
{
    pickListsOf(grid, true)->set(field, items, editable, values);
}

PickListDelegate *ColumnPickList(DataGrid *grid, const QString &field)
{
    GridPickLists *lists = pickListsOf(grid, false);
    return lists ? lists->find(field) : nullptr;
}

} // namespace DMForm

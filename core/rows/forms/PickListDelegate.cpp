/*
 * Edits grid cells through a combo box or a masked time field, and keeps each such editor attached
 * to its field while columns move. A per-grid helper object, created on first use as a child of
 * the grid, holds two delegates per field, one for the main view and one for the frozen view.
 * Setting a field's editor or changing the grid's layout runs the same placement step, which
 * clears the columns used last time and looks each field up again. The delegates write to the
 * model only when the resulting text differs from the stored one.
 */
#include "forms/PickListDelegate.h"

#include "forms/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>
#include <QTableView>

#include <functional>
#include <map>

// A value list switches typing off whatever `editable` says: typed text has no position in the
// items, so no value could be found for it.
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
    // With items {"总部","自营"} and values {"1","2"}, a stored "2" is found at position 1 and the
    // combo shows "自营". Without values the stored text itself is looked up among the items.
    const int i = m_values.isEmpty() ? combo->findText(text) : int(m_values.indexOf(text));
    // A stored text outside the list is shown as typed text where typing is allowed; otherwise
    // nothing is selected, so the first item does not pose as the cell's value.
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

// Hours above 23 and minutes above 59 cannot be typed at all; blanks stand for digits not typed.
class TimeOfDayValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Runs while the operator types, so unfinished input has to pass: "2_:__" counts as 2 hours
    // and 0 minutes. Whether the time is complete is decided later by Normalised.
    State validate(QString &input, int &) const override
    {
        const QStringList parts = input.split(QLatin1Char(':'));
        if (parts.size() > 2)
            return Invalid;
        // An untyped part counts as 0; one that is no number becomes 100, which exceeds both
        // limits and is refused.
        const auto number = [](QString part) {
            part.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
            bool ok = true;
            const int n = part.isEmpty() ? 0 : part.toInt(&ok);
            return ok ? n : 100;
        };
        if (number(parts[0]) > 23)
            return Invalid;
        if (parts.size() == 2) {
            const QString minutes = parts[1];
            // The number alone would let "6_" through as 6 minutes, although no second digit could
            // make it valid, so a first digit above 5 is refused at once.
            if (number(minutes) > 59 || (!minutes.isEmpty() && minutes[0].isDigit() && minutes[0] > QLatin1Char('5')))
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

QWidget *TimeOfDayDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("timeEdit"));
    edit->setInputMask(QStringLiteral("90:00;_"));
    // The line edit is the validator's parent and deletes it along with itself.
    edit->setValidator(new TimeOfDayValidator(edit));
    return edit;
}

void TimeOfDayDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
}

void TimeOfDayDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const std::optional<QString> time = Normalised(static_cast<QLineEdit *>(editor)->text());
    // No value means an unfinished time, and the cell keeps what it had; an empty text is a value
    // and clears the cell.
    if (time && *time != index.data(Qt::EditRole).toString())
        model->setData(index, *time, Qt::EditRole);
}

// "_8:30" loses its blank and becomes "08:30"; "12:3_" becomes "12:3", fails the two-digit minutes
// and gives no value.
std::optional<QString> TimeOfDayDelegate::Normalised(const QString &typed)
{
    QString text = typed;
    text.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    // An untouched mask leaves just the colon. That is an emptied cell, not a bad time, so the
    // result holds an empty text.
    if (text.isEmpty() || text == QLatin1String(":"))
        return QString();
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.captured(1).toInt(), minutes = m.captured(2).toInt();
    // The pattern checks digits only, so "24:00" gets this far and is refused here.
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

namespace {

// The cell editors of one grid by field name (pick lists, time editors), placed on both views at
// the columns showing their fields; placed again whenever the layout changes.
class GridPickLists : public QObject {
public:
    explicit GridPickLists(DataGrid *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("gridPickLists"));
        connect(&grid->gridLayout(), &GridLayout::columnsChanged, this, &GridPickLists::place);
        connect(&grid->gridLayout(), &GridLayout::layoutChanged, this, &GridPickLists::place);
    }

    // Field names are upper-cased here and in find, so "lx" and "LX" share one entry. `make` runs
    // once per view, and the view it receives becomes the delegate's parent.
    void set(const QString &field, const std::function<QStyledItemDelegate *(QObject *view)> &make)
    {
        Lists &lists = m_lists[field.toUpper()];
        delete lists.main;
        delete lists.frozen;
        // A delegate serves one view.
        lists.main = make(m_grid->view());
        lists.frozen = make(m_grid->frozenView());
        place();
    }

    QStyledItemDelegate *find(const QString &field) const
    {
        const auto it = m_lists.find(field.toUpper());
        return it == m_lists.end() ? nullptr : it->second.main;
    }

private:
    struct Lists {
        QStyledItemDelegate *main = nullptr;
        QStyledItemDelegate *frozen = nullptr;
    };

    // The stored column numbers are those of the previous placement, not of the current layout,
    // which is why they are cleared before any field is looked up again.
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
            // A field without a column keeps its delegates and gets them back when a later layout
            // shows it.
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

// The cast relies on the object name, which the constructor sets. With `create` false a grid
// without editors stays untouched and the result is null.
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
    // The lambda may capture by reference because set calls it before returning.
    pickListsOf(grid, true)->set(field, [&](QObject *view) { return new PickListDelegate(items, editable, values, view); });
}

PickListDelegate *ColumnPickList(DataGrid *grid, const QString &field)
{
    GridPickLists *lists = pickListsOf(grid, false);
    // A field that has the time editor yields null here, since its delegate is of the other type.
    return lists ? dynamic_cast<PickListDelegate *>(lists->find(field)) : nullptr;
}

void SetColumnTimeOfDay(DataGrid *grid, const QString &field)
{
    pickListsOf(grid, true)->set(field, [](QObject *view) { return new TimeOfDayDelegate(view); });
}

} // namespace DMForm

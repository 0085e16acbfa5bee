#pragma once
// Drop-down lists and time-of-day editors in grid cells. The list belongs to a field, not to a column position: the
// operator's stored layout and the column set-up may move the column, and the list moves with it.
//
//   DMForm::SetColumnPickList(grid, "LX", {"总部", "自营", "加盟"}, false);
//   DMForm::SetColumnPickList(grid, "YXFL", names, true);   // other text may be typed as well

#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

class DataGrid;

/// The cell editor of one pick-list column: a combo box with the items. `editable` lets the
/// operator type other text. With `values`, the list shows `items` and stores the value of the
/// same position (never typed text then).
class PickListDelegate : public QStyledItemDelegate {
public:
    PickListDelegate(const QStringList &items, bool editable, const QStringList &values, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    const QStringList &items() const { return m_items; }
    bool isEditable() const { return m_editable; }

private:
    QStringList m_items;
    QStringList m_values;
    bool m_editable;
};

/// The cell editor of a time-of-day column stored as "hh:mm": typed through the mask "90:00", so
/// "8:30" is stored "08:30"; a time past 23:59 cannot be typed, an unfinished one is not taken,
/// and an emptied cell stores empty text.
class TimeOfDayDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    /// What the typed text stores: "hh:mm", empty text for nothing typed, none when it is no time.
    static std::optional<QString> Normalised(const QString &typed);
};

namespace DMForm {

/// Gives the grid's column of `field` a drop-down list (replacing one it had), wherever the
/// column stands now or later.
void SetColumnPickList(DataGrid *grid, const QString &field, const QStringList &items, bool editable,
                       const QStringList &values = {});
/// The pick list given to the field's column, or null when it has none.
PickListDelegate *ColumnPickList(DataGrid *grid, const QString &field);
/// Gives the grid's column of `field` the time-of-day editor (TimeOfDayDelegate), as the pick
/// lists are given.
void SetColumnTimeOfDay(DataGrid *grid, const QString &field);

} // namespace DMForm

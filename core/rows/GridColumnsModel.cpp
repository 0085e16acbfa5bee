/*
 * Presents a data set to Qt views through the columns laid out in a grid: rows match the data
 * set's one to one, while columns follow the grid and are tied to fields by name. Reads and edits
 * are translated to the data set, with check boxes, alignment and colours added on the way.
 * Changes travel back through relayed signals, so the connections made in setDataSet must match
 * the current data set.
 */
#include "GridColumnsModel.h"

#include "GridLayout.h"
#include "RowSetModel.h"

GridColumnsModel::GridColumnsModel(GridLayout &grid) : m_grid(grid) {}

// Accepts null, which leaves the grid's columns in place with no rows. The swap happens inside a
// model reset, so views drop the indexes they held into the old data set.
void GridColumnsModel::setDataSet(RowSetModel *dataSet)
{
    beginResetModel();
    // The old data set may live on; without this its signals would still announce changes for rows
    // this model no longer shows.
    for (const QMetaObject::Connection &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    if (dataSet) {
        connectDataSet();
        // A dataset destroyed before its grid leaves no rows behind for the views to read.
        m_connections << connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_dataSet = nullptr;
            endResetModel();
        });
    }
    endResetModel();
}

// Row numbers are the same on both sides, so row signals pass on unchanged. The "about to" and
// "done" signals must both be relayed, since Qt requires begin and end calls in pairs.
void GridColumnsModel::connectDataSet()
{
    RowSetModel *ds = m_dataSet;
    m_connections << connect(ds, &QAbstractItemModel::dataChanged, this,
                             [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                 // Fields and grid columns don't line up, so a change is widened
                                 // to the whole row. With no columns the range would end at -1, so
                                 // nothing is sent.
                                 if (columnCount() > 0)
                                     emit dataChanged(index(topLeft.row(), 0),
                                                      index(bottomRight.row(), columnCount() - 1));
                             });
    m_connections << connect(ds, &QAbstractItemModel::rowsAboutToBeInserted, this,
                             [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    m_connections << connect(ds, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    m_connections << connect(ds, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                             [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    m_connections << connect(ds, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    m_connections << connect(ds, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    m_connections << connect(ds, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // A sort moves rows: the view's persistent indexes follow their records. The change is told
    // as a row sort, so the column header keeps its sections (their widths) as they are.
    auto proxyPersistent = std::make_shared<QModelIndexList>();
    // Both lists are shared by the two handlers below: the first fills them before the sort and
    // the second reads them after it. Entries match by position.
    auto sourcePersistent = std::make_shared<QList<QPersistentModelIndex>>();
    m_connections << connect(ds, &QAbstractItemModel::layoutAboutToBeChanged, this,
                             [this, proxyPersistent, sourcePersistent] {
                                 // Sent before the list is taken, because views may create
                                 // persistent indexes in response and those must be moved too.
                                 emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
                                 *proxyPersistent = persistentIndexList();
                                 sourcePersistent->clear();
                                 for (const QModelIndex &p : *proxyPersistent)
                                     sourcePersistent->append(QPersistentModelIndex(m_dataSet->index(p.row(), 0)));
                             });
    m_connections << connect(ds, &QAbstractItemModel::layoutChanged, this, [this, proxyPersistent, sourcePersistent] {
        QModelIndexList moved;
        for (qsizetype i = 0; i < proxyPersistent->size(); ++i) {
            // The data set has by now moved its own persistent index with the record. A cell at
            // row 4, column 2 whose record went to row 0 becomes row 0, column 2.
            const QPersistentModelIndex &s = sourcePersistent->at(i);
            moved << (s.isValid() ? index(s.row(), proxyPersistent->at(i).column()) : QModelIndex());
        }
        changePersistentIndexList(*proxyPersistent, moved);
        proxyPersistent->clear();
        sourcePersistent->clear();
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
    m_connections << connect(ds, &QAbstractItemModel::columnsInserted, this, [this] { refreshColumns(); });
    m_connections << connect(ds, &QAbstractItemModel::headerDataChanged, this, [this] { refreshColumns(); });
}

// Looks the field up by name on each call, so the result stays right when the data set's fields
// shift. Gives -1 without a data set or outside the grid's columns.
int GridColumnsModel::fieldIndex(int column) const
{
    if (!m_dataSet || column < 0 || column >= m_grid.columnCount())
        return -1;
    return m_dataSet->indexOfField(m_grid.column(column).fieldName);
}

int GridColumnsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet ? 0 : m_dataSet->rowCount();
}

// Does not depend on the data set, so headers can be shown before one is assigned.
int GridColumnsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.columnCount();
}

QVariant GridColumnsModel::data(const QModelIndex &index, int role) const
{
    const int fi = fieldIndex(index.column());
    if (!index.isValid() || fi < 0)
        return {};
    const GridColumn &c = m_grid.column(index.column());
    // A check box column shows only the box, so the text roles return nothing. Any value whose
    // text differs from the checked one, null included, appears unchecked.
    if (c.checkBox) {
        if (role == Qt::CheckStateRole)
            return m_dataSet->value(index.row(), c.fieldName).toString() == c.checkedValue ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
    }
    if (role == Qt::TextAlignmentRole && c.alignment != Qt::Alignment()) {
        // A column that sets only a horizontal alignment is centred vertically: AlignRight becomes
        // AlignRight with AlignVCenter.
        const Qt::Alignment a = c.alignment & Qt::AlignVertical_Mask ? c.alignment : c.alignment | Qt::AlignVCenter;
        return QVariant::fromValue(a);
    }
    if (role == Qt::ForegroundRole && m_grid.cellColour()) {
        const QVariant colour = m_grid.cellColour()(index.row(), c.fieldName);
        // An invalid colour means the callback has no opinion, and the data set's own colour
        // applies.
        if (colour.isValid())
            return colour;
    }
    return m_dataSet->data(m_dataSet->index(index.row(), fi), role);
}

// Sends no dataChanged itself; views hear of an edit through what the data set emits.
bool GridColumnsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int fi = fieldIndex(index.column());
    if (!index.isValid() || fi < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn &c = m_grid.column(index.column());
    if (c.checkBox) {
        if (role != Qt::CheckStateRole)
            return false;
        const bool checked = value.toInt() == Qt::Checked;
        const QString before = m_dataSet->value(index.row(), c.fieldName).toString();
        m_dataSet->setValue(index.row(), c.fieldName, checked ? c.checkedValue : c.uncheckedValue);
        // The value is read back and compared, so the result is true only when the stored text
        // really changed. Checking a box that is already checked returns false.
        return m_dataSet->value(index.row(), c.fieldName).toString() != before;
    }
    if (role != Qt::EditRole)
        return false;
    return m_dataSet->setData(m_dataSet->index(index.row(), fi), value.toString(), Qt::EditRole);
}

// A cell whose column has no matching field is enabled but can't be selected or edited.
Qt::ItemFlags GridColumnsModel::flags(const QModelIndex &index) const
{
    const int fi = fieldIndex(index.column());
    if (!index.isValid() || fi < 0)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn &c = m_grid.column(index.column());
    const DataField &field = m_dataSet->fieldAt(fi);
    // The grid, the column and the field can each forbid editing on their own.
    const bool editable = !m_grid.isReadOnly() && !c.readOnly && !field.readOnly;
    // A check box is made checkable and not editable, so no text editor opens over it.
    if (editable)
        f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant GridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_grid.columnCount()) {
        const GridColumn &c = m_grid.column(section);
        if (role == Qt::DisplayRole)
            return c.title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment((c.titleRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// For a changed set of columns: a full reset makes views discard their selection and indexes.
// refreshColumns is the lighter choice when the columns themselves stay.
void GridColumnsModel::resetColumns()
{
    beginResetModel();
    endResetModel();
}

void GridColumnsModel::refreshColumns()
{
    if (columnCount() == 0)
        return;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // With no rows the last index would have row -1, so only the header change is announced.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

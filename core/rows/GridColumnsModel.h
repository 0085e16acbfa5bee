#pragma once
// The table a grid view shows: one column per grid column, each reading and writing its field of
// the grid's dataset. Column titles, read-only states and check boxes come from the grid layout.

#include <QAbstractTableModel>
#include <QPointer>

class GridLayout;
class RowSetModel;

class GridColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridColumnsModel(GridLayout &grid);

    /// Follows a new dataset (null shows no rows).
    void setDataSet(RowSetModel *dataSet);
    /// The dataset's field index of a grid column; -1 when the dataset has no such field.
    int fieldIndex(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    /// The dataset's texts; a check-box column answers CheckStateRole instead of text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// EditRole goes to the dataset as typed text; CheckStateRole stores the checked or unchecked
    /// value of the column.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    /// Editable only when the grid, the column and the field all allow it.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The grid's columns were added or removed.
    void resetColumns();
    /// Column properties changed: titles and cells are drawn again.
    void refreshColumns();

private:
    void connectDataSet();

    GridLayout &m_grid;
    QPointer<RowSetModel> m_dataSet;
    QList<QMetaObject::Connection> m_connections;
};

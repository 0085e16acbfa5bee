#pragma once
// A bill dataset as the data grid shows it: a RowSetModel that mirrors one BillRowSet. The
// grid, the layout rules and the footers work on RowSetModel fields, the bill frame on its own
// row set with keys and pending changes; this keeps the two in step. A cell typed in the grid is
// a user's edit of the bill's row set (its field hook and the price chain run there), and every
// change of the row set, the chain's included, comes back to the grid.

#include "RowSetModel.h"

#include <functional>

class BillRowSet;

namespace Db {
class Row;
}

/// The field of a column as the account set's column catalogue (GG_TB_MX) describes it: its
/// description as the title, numeric(p,s) with s decimals (typed text through the number entry),
/// int an integer, datetime a date-time, anything else text of its width. Without a catalogue
/// row the field is a plain text field under its name.
DataField CatalogueField(const QString &name, const Db::Row *column);

class BillGridDataSet : public RowSetModel {
    Q_OBJECT
public:
    /// Mirrors `rows` (not owned; it must outlive this). Fields follow the row set's columns:
    /// their kinds and decimals from the account set's column catalogue (GG_TB_MX) where it has
    /// the table, text otherwise; a window may change a field's kind or format afterwards.
    explicit BillGridDataSet(BillRowSet &rows, QObject *parent = nullptr);

    BillRowSet &rows() const { return m_rows; }

    /// The text colour of a line (a QColor; null for the grid's own), asked for every cell drawn.
    /// A date-time field without a format of the window's shows a value at midnight as its day
    /// ("2026-07-01") and one with a time of day in full.
    void setLineColour(std::function<QVariant(int row)> colour) { m_colour = std::move(colour); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void rebuild();
    void ensureFields();
    void copyRow(int row);
    void followCurrent();

    BillRowSet &m_rows;
    bool m_syncing = false;
    std::function<QVariant(int row)> m_colour;
};

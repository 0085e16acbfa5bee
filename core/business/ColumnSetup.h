#pragma once
// The rules of the column set-up dialog "表栏设置": the operator's stored columns of one grid
// under a layout key, edited in memory and written in one transaction on save, and applied to
// the grid when the dialog closes.

#include "GridLayout.h"
#include "RowSetModel.h"

#include <QString>

class ColumnSetup {
public:
    /// Opens the operator's GG_TB_GS rows for the key (in XH order) and the GG_TB_LS row. Without
    /// stored rows there is one row per grid column not tagged 1 (its index, title, width and
    /// visibility); stored rows take the current width of the column they stand for. Without a
    /// GG_TB_LS row the frozen count is the grid's. Throws Db::Error.
    ColumnSetup(GridLayout &grid, QString layoutKey, QString formCostColumns);

    /// The rows: XH, DisplayName_Old, DisplayName_New, DisplayWidth, AllowDisplay ("T"/"F").
    /// XH and DisplayName_Old are read-only. When costs are hidden for the operator, changes of
    /// AllowDisplay on a cost column's row are ignored.
    RowSetModel &rows() { return m_rows; }
    /// The stored field "锁定栏数" (LS).
    int frozenCount() const { return m_frozen; }
    void setFrozenCount(int count) { m_frozen = count; }

    /// "保存": refused without the right SetupBL (its message); otherwise writes the rows and the
    /// frozen count in one transaction and shows "保存成功！", or rolls back and shows "保存失败！"
    /// with the reason. True when written.
    bool save();
    /// "清空": after the same right check drops every row (the table changes at the next save).
    /// True when dropped.
    bool clear();
    /// The closing check and apply. False, with "显示列不能少于" + (LS + 1) + "！", when there are rows
    /// and LS is not below the number of rows marked "T": the dialog stays open. Otherwise, for
    /// an operator who holds SetupBL, the grid takes the titles, widths and visibility of the
    /// rows (row XH = column index; cost columns stay hidden when costs are hidden) and freezes
    /// LS columns; without the right the grid stays as it was. True when the dialog may close.
    bool close();

    /// The grid column a row stands for; -1 when the grid has no such column.
    int columnOfRow(int row) const;

private:
    bool lacksSetupRight();
    bool isCostRow(int row) const;

    GridLayout &m_grid;
    QString m_key;
    QString m_costColumns;
    RowSetModel m_rows;
    int m_frozen = 0;
    bool m_rightPassed = false;
};

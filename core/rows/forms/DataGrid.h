#pragma once
// The data grid of every list, bill and report window: a table view over a RowSetModel showing
// the columns of a GridLayout, with frozen columns, two-level titles in the layout's colours and
// sort markers, ellipsis buttons, and a footer row of sums and counts.
//
// Use:
//   DataGrid *grid = new DataGrid(this);            // object name as the form names it
//   grid->setDataSet(&lines);                       // the window's RowSetModel
//   grid->gridLayout().addColumn("YPBM", "编码", 80); // or none: one column per visible field
//   DMForm::ApplyGridLayout(grid->gridLayout(), "XSD", "[DJ][JE]");
//   DMForm::SetGridFooterSums(grid->gridLayout(), "YPBM", "SL,JE");
//   grid->setTitleClickSorts(true);                 // lists: sort on a title click
//   connect(grid, &DataGrid::editButtonClicked, ...);
//   DMForm::EditGridColumns(grid, "XSD", "[DJ][JE]"); // the column set-up button
// The grid's current row is the dataset's current row, both ways.

#include "GridLayout.h"

#include <QFrame>

#include <functional>

class QScrollBar;
class QTableView;
class RowSetModel;

class DataGrid : public QFrame {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    /// Shows the dataset (not owned). A grid without columns gets one per visible field.
    void setDataSet(RowSetModel *dataSet);
    RowSetModel *dataSet() const;
    /// Columns, frozen count and footer; the grid follows every change made through it, and a
    /// column width dragged by the user is written back into it.
    GridLayout &gridLayout() { return m_layout; }
    const GridLayout &gridLayout() const { return m_layout; }

    /// Title clicks sort the dataset by the clicked column (DMForm::SortGridByColumn). Off until
    /// set; titleClicked() is sent either way.
    void setTitleClickSorts(bool on) { m_titleSorts = on; }

    /// Lets the operator add lines: Down on the last row (and Insert, when `insertAppends`) calls
    /// `append`, which adds a line at the end and returns true, or refuses; the cursor then goes
    /// to the first editable cell of the new line. Without it, or while the layout is read-only,
    /// neither key (nor Enter on the last cell) adds anything.
    void setRowAppender(std::function<bool()> append, bool insertAppends = false);
    /// Enter commits the cell and moves to the next editable cell, on to the next line (added
    /// through the appender on the last line). Off until set: lists keep Enter for choosing.
    void setEnterMovesOn(bool on);

    /// The view of the rows (all columns; the frozen ones are drawn over it by frozenView()).
    /// Its doubleClicked tells the double clicks of the frozen cells as well.
    QTableView *view() const;
    QTableView *frozenView() const;
    /// The footer row; hidden unless the layout shows a footer.
    QWidget *footer() const;
    /// What the footer cell of a column shows now.
    QString footerText(int column) const;
    /// Widens every visible column whose title or shown text (of the first `rows` rows) would
    /// be cut, up to `maxWidth` pixels; no column is narrowed, and one whose width the operator
    /// chose (`GridColumn::keepWidth`) is left as it is. The grid does so by itself once the
    /// events of a new dataset, a requery or new columns have run (the window's formats and
    /// stored layout applied by then), unless a cell is being edited.
    void widenColumnsToContents(int maxWidth = 240, int rows = 200);
    /// A cell editor is open.
    bool isEditing() const;

signals:
    void titleClicked(int column);
    /// The ellipsis button of a cell was clicked (or Ctrl+Enter pressed on its cell).
    void editButtonClicked(int column, int row);

private:
    void applyLayout();
    void columnResized(int column, int newSize);

    GridLayout m_layout;
    class GridTableView *m_view = nullptr;
    class GridFooterBar *m_footer = nullptr;
    QScrollBar *m_scroll = nullptr;
    class QTimer *m_widen = nullptr; ///< widens the columns once the rows or columns are new
    bool m_titleSorts = false;
    bool m_applying = false;
    bool m_syncingRow = false;
};

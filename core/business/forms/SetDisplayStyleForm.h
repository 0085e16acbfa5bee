#pragma once
// The column set-up dialog "表栏设置" of any data grid: the operator's titles, widths, visibility
// and frozen columns under a layout key.

#include "ColumnSetup.h"

#include <QDialog>

class DataGrid;
class QPushButton;
class QSpinBox;

class TFormSetDisplayStyle : public QDialog {
    Q_OBJECT
public:
    /// Opens the stored rows of the grid's layout under the key; throws Db::Error.
    TFormSetDisplayStyle(DataGrid *grid, const QString &layoutKey, const QString &formCostColumns,
                         QWidget *parent = nullptr);
    ~TFormSetDisplayStyle() override;

    ColumnSetup &setup() { return m_setup; }
    DataGrid *rowsGrid() const { return m_rows; }

public slots:
    void btSaveClick();
    void btClearClick();
    void btExitClick();

protected:
    /// Every way of closing (Esc, the window's close box, 退出) runs the closing check first.
    void done(int result) override;

private:
    ColumnSetup m_setup;
    DataGrid *m_rows = nullptr;
    QSpinBox *m_frozen = nullptr;
};

namespace DMForm {

/// Runs the column set-up dialog for the grid modally. A database error while opening the rows
/// is shown as an error and the dialog is not opened.
void EditGridColumns(DataGrid *grid, const QString &layoutKey, const QString &formCostColumns);

} // namespace DMForm

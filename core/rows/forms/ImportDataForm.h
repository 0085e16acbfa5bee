#pragma once
// "导入外部数据": appends the rows of an Excel sheet to the dataset behind a form's grid, by the
// column mapping stored per form in GG_IMPORT.
//
// A form's import button creates it with its mapping key and its line grid, runs it modally and
// frees it; the rows go to the grid's dataset.

#include "ImportData.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ImportMappingModel;

class TFormImportData : public QDialog {
    Q_OBJECT
public:
    /// The grid's visible columns are the proposed mapping, its dataset (which it must show) the
    /// target. Throws Db::Error when the mapping cannot be read.
    TFormImportData(const QString &key, DataGrid &grid, QWidget *parent = nullptr);
    /// The same with the grid's visible columns (field name and title, in grid order) and dataset.
    TFormImportData(const QString &key, const std::vector<ImportColumn> &gridColumns, RowSet &target,
                    QWidget *parent = nullptr);
    ~TFormImportData() override;

    ImportData &importData() { return *m_data; }
    /// What browsing does once a file is chosen: shows the path and reads the sheet.
    void openSourceFile(const QString &path);

public slots:
    void btBrowseClick();
    void btSelectAllClick();
    void btUnselectAllClick();
    void btSaveClick();
    void btClearClick();
    void btImportClick();

protected:
    void done(int result) override;

private:
    /// Ends the edit of the current cell so that what is typed counts.
    void commitEdit();
    void reload();

    std::unique_ptr<ImportData> m_data;
    ImportMappingModel *m_model = nullptr;
    QLabel *lbNote = nullptr;
    QLineEdit *edFileName = nullptr;
    QPushButton *btBrowse = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QPushButton *btSelectAll = nullptr;
    QPushButton *btUnselectAll = nullptr;
    QPushButton *btSave = nullptr;
    QPushButton *btClear = nullptr;
    QPushButton *btImport = nullptr;
};

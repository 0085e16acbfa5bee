#pragma once
// The Excel writer behind every "导出" button: a dataset (any table model) written as a workbook
// with its title over the columns, a row of column titles and one row per record.

#include <QString>

class QAbstractItemModel;

class TCovExcel {
public:
    QString FileName;
    /// The rows to write, not owned; its display values and horizontal header titles are used.
    const QAbstractItemModel *DataSet = nullptr;
    QString Title;
    QString TitleFontName = QStringLiteral("宋体");
    int TitleFontSize = 9;

    /// Writes an .xlsx workbook to FileName: row 1 the title, merged and centred over the
    /// columns in the title font; row 2 the column titles; then the records, numbers and dates
    /// with the cell format of their kind ("0.00", "0_ ", "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss",
    /// "hh:mm:ss"), texts as text; thin borders from row 2 to the last record; columns as wide as
    /// their contents. Throws DMForm::FileError when the file cannot be written.
    void Export() const;
};

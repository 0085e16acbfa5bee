#pragma once
// One sheet of an Excel workbook read for an import: an .xlsx workbook (read from its zip parts:
// the workbook, its relationships, the shared strings, the styles and the sheet) or an Excel
// 97-2003 .xls workbook (through FreeXL). The sheet read is "Sheet1" when the workbook has one,
// else its first sheet. Row 1 names the columns; the rows below are the data, each cell with its
// own type. A cursor walks the data rows as an import consumes them.

#include "CovExcel.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <vector>

class ExcelSheet {
public:
    /// Reads the workbook (the two formats are told apart by their content). Cells come as text
    /// (QString), numbers (double), Booleans, dates (QDate), date-times (QDateTime, also for a
    /// date cell with a time of day) and times (QTime); empty cells and error values are null.
    /// A column without a name in row 1 is named "F" and its column number. Rows with no value
    /// at all are left out. Throws ExcelError with the reason.
    static ExcelSheet read(const QString &path);

    QString sheetName() const { return m_sheetName; }
    const QStringList &columns() const { return m_columns; }
    /// The column of a name, compared without regard to case; -1 when there is none.
    int columnIndex(const QString &name) const;

    int rowCount() const { return int(m_rows.size()); }
    /// A cell of a data row; null outside the sheet.
    QVariant value(int row, int column) const;

    /// The data row the cursor is on; rowCount() when it is past the last one.
    int position() const { return m_position; }
    void setPosition(int row) { m_position = row; }
    bool atEnd() const { return m_position >= rowCount(); }

private:
    friend class ExcelSheetBuilder;
    QString m_sheetName;
    QStringList m_columns;
    std::vector<std::map<int, QVariant>> m_rows; // the cells with a value, by column
    int m_position = 0;
};

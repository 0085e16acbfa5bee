#pragma once
// The Excel export: any dataset written as an .xlsx workbook (the file Excel and every other
// spreadsheet program opens) with a merged title row, a row of field labels, one row per record,
// a number format per field type, borders round the label and data rows, and columns fitted to
// their contents.
//
// The dataset is described neutrally, so a grid or a bare query can hand it over: the fields in
// order (name, label, type, Tag, visibility) and a RowSet with the rows. A grid passes its columns
// (title as label, the field's type and Tag, the column's visibility) and its row model.

#include "RowSet.h"

#include <QString>

#include <stdexcept>
#include <vector>

/// The field types that decide a column's number format.
enum class ExcelFieldType {
    Text,     ///< text, Boolean and every other type: the text format "@"
    Date,     ///< "yyyy-mm-dd"
    DateTime, ///< "yyyy-mm-dd hh:mm:ss" with a non-zero Tag, else "yyyy-mm-dd"
    Time,     ///< "hh:mm:ss"
    Float,    ///< float, currency, BCD: "0.00", or the field's own decimals
    Integer,  ///< small, plain, word and large integers: "0_ "
};

struct ExcelField {
    QString name;
    QString label; ///< the column's title; empty means the name
    ExcelFieldType type = ExcelFieldType::Text;
    int tag = 0;
    bool visible = true;
    /// Float fields: the decimals the cells show ("0" for none); -1 for the default "0.00".
    int decimals = -1;
};

/// A dataset to export: its fields in order and its rows (not owned; the export leaves them on
/// their first row).
struct ExcelDataSet {
    std::vector<ExcelField> fields;
    RowSet *rows = nullptr;
};

/// An export that could not be written. The message is what the caller shows.
class ExcelError : public std::runtime_error {
public:
    explicit ExcelError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct ExcelFont {
    QString name = QStringLiteral("宋体");
    int size = 9;
};

class TCovExcel {
public:
    /// The workbook to write.
    QString FileName;
    /// The dataset to export (not owned); null writes an empty sheet.
    const ExcelDataSet *DataSet = nullptr;
    /// Name and size of the title row's font.
    ExcelFont TitleFont;
    QString Title;

    const ExcelFont &GetTitleFont() const { return TitleFont; }

    /// Writes the workbook to FileName, replacing it only when the whole workbook was written.
    /// Throws ExcelError.
    void Export() const;
};

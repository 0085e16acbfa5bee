#pragma once
// The three kinds of table file of the table export and import, one file per table, the rows of
// the table in memory between the database and the file: our own table file (the tab-separated
// form of the seed files, so an exported table can serve as a seed file; docs/table-files.md),
// an Excel workbook with one sheet "sheet1" (written as .xlsx by libxlsxwriter, read as .xlsx or
// Excel 97-2003 .xls) and a dBASE table (.dbf through shapelib).

#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace TableTransfer {

/// The file kinds in the order of the dialog's "文件类型" choice.
enum class FileKind { Dbf = 0, Excel = 1, Table = 2 };

/// What a column holds, as the catalogue's type of the column says.
enum class ColumnType { Text, Integer, Number, DateTime, Bytes };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0; ///< varchar length or numeric precision; 0 when the type has none
    int scale = 0; ///< numeric decimals
    bool notNull = false;
};

/// A table's rows as they go to or come from a file. Values are null, texts, whole numbers
/// (qlonglong), numbers (double or their text), date-times (their stored text or QDate/QDateTime)
/// and bytes (QByteArray); a file's columns need not be the table's.
struct TableRows {
    std::vector<Column> columns;
    std::vector<QVariantList> rows;
};

/// A file that cannot be written or read; the message is the reason shown after "原因：".
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The file of a table in a folder: the folder (with or without its closing separator), the
/// table's name and the kind's extension (".tsv", ".xlsx", ".dbf"). An Excel file is read from
/// ".xlsx", or from ".xls" when only that exists.
QString FilePath(const QString &folder, const QString &table, FileKind kind);
/// The file of an import: FilePath, or for Excel the ".xls" file when there is no ".xlsx";
/// empty when the table has no file of the kind in the folder.
QString ExistingFile(const QString &folder, const QString &table, FileKind kind);

/// Writes the rows to a file of the kind (replacing a file of that name). Byte columns go only
/// into our own table file; the other two kinds leave them out. Throws FileError.
void WriteFile(const QString &path, FileKind kind, const TableRows &rows);
/// Reads a file of the kind. Column types of a workbook or a dBASE table are those of the file's
/// cells and fields; our own file reads every column as text (bytes as bytes). Throws FileError.
TableRows ReadFile(const QString &path, FileKind kind);

/// The dBASE field names of columns in their order (byte columns left out by the caller): a
/// dBASE name holds at most 10 bytes, so a longer name is cut, and a cut name that an earlier
/// one already has (in any case) ends in a number instead.
QStringList DbfFieldNames(const QStringList &columns);

} // namespace TableTransfer

/*
 * Writes and reads the rows of one table in three formats: a tab-separated text file, an Excel
 * workbook and a dBASE table. Callers pass a TableRows and a kind; WriteFile and ReadFile pick the
 * routine, and the errors it detects reach the caller as FileError. A row holds one value per
 * column, in column order, with a null for an empty database field. Workbooks and dBASE tables
 * leave out byte columns, and dBASE field names are shortened by a rule that the import repeats to
 * find the columns again.
 */
#include "TableTransferFiles.h"

#include "Database.h"
#include "ExcelSheet.h"
#include "TsvFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTextCodec>

#include <shapefil.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace TableTransfer {

namespace {

// dBASE keeps at most 254 bytes in a character field.
constexpr int kDbfTextBytes = 254;
// Counted in UTF-8 bytes, not characters: "员工编码" has 12 bytes and keeps only its first three
// characters.
constexpr int kDbfNameLength = 10;

QString numberText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

QString extension(FileKind kind)
{
    switch (kind) {
    case FileKind::Dbf:
        return QStringLiteral(".dbf");
    case FileKind::Excel:
        return QStringLiteral(".xlsx");
    case FileKind::Table:
        break;
    }
    return QStringLiteral(".tsv");
}

// ---- our own table file -------------------------------------------------------------------

void writeTable(const QString &path, const TableRows &t)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(), so a
    // failed export leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("无法写入文件[%1]：%2").arg(path, file.errorString()));
    QStringList header;
    for (const Column &c : t.columns)
        header << c.name;
    file.write(header.join(QLatin1Char('\t')).toUtf8() + '\n');
    QStringList fields;
    for (const QVariantList &row : t.rows) {
        fields.clear();
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const QVariant &v = row.at(int(i));
            fields << TsvFile::escape(v.isNull() || t.columns[i].type != ColumnType::Number ? v : QVariant(numberText(v)));
        }
        file.write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
    }
    if (!file.commit())
        throw FileError(QStringLiteral("无法写入文件[%1]：%2").arg(path, file.errorString()));
}

TableRows readTable(const QString &path)
{
    TsvFile f;
    try {
        f = TsvFile::read(path);
    } catch (const std::exception &e) {
        throw FileError(QString::fromUtf8(e.what()));
    }
    TableRows t;
    // The file carries no types, so the columns are all marked as text; an import converts by the
    // table's own column types and takes just the names from here.
    for (const QString &h : f.header())
        t.columns.push_back({h, ColumnType::Text});
    t.rows = f.rows();
    return t;
}

// ---- Excel workbook -----------------------------------------------------------------------

void check(lxw_error e, const QString &path)
{
    if (e != LXW_NO_ERROR)
        throw FileError(QStringLiteral("无法写入文件[%1]：%2").arg(path, QString::fromUtf8(lxw_strerror(e))));
}

void writeExcel(const QString &path, const TableRows &t)
{
    lxw_workbook_options options{};
    options.constant_memory = 1; // rows are written in order and not kept
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    if (!book)
        throw FileError(QStringLiteral("无法写入文件[%1]").arg(path));
    // Closes the workbook when a check() below throws. workbook_close releases the book whether or
    // not it succeeds, hence the pointer is cleared before the regular close; otherwise a second
    // close would follow on the same book.
    struct Closer {
        lxw_workbook *book;
        ~Closer()
        {
            if (book)
                workbook_close(book);
        }
    } closer{book};
    lxw_worksheet *sheet = workbook_add_worksheet(book, "sheet1");
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");
    // Maps sheet columns to table columns. With the second of three columns holding bytes, shown
    // is {0, 2}, so sheet column 1 takes its values from row.at(2).
    std::vector<size_t> shown;
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].type != ColumnType::Bytes)
            shown.push_back(i);
    for (size_t c = 0; c < shown.size(); ++c)
        check(worksheet_write_string(sheet, 0, lxw_col_t(c), t.columns[shown[c]].name.toUtf8().constData(), nullptr), path);
    // Row 0 holds the names. In constant-memory mode libxlsxwriter cannot return to a row once a
    // later one is begun, so the loops have to go row by row and r may only grow.
    lxw_row_t r = 1;
    for (const QVariantList &row : t.rows) {
        for (size_t c = 0; c < shown.size(); ++c) {
            const Column &col = t.columns[shown[c]];
            const QVariant &v = row.at(int(shown[c]));
            if (v.isNull())
                continue;
            const lxw_col_t x = lxw_col_t(c);
            switch (col.type) {
            case ColumnType::Integer:
            case ColumnType::Number:
                check(worksheet_write_number(sheet, r, x, v.toDouble(), nullptr), path);
                break;
            case ColumnType::DateTime: {
                const QDateTime d = Db::toDateTime(v);
                if (!d.isValid())
                    break;
                lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(),
                                d.time().hour(), d.time().minute(), double(d.time().second())};
                check(worksheet_write_datetime(sheet, r, x, &dt, dateFormat), path);
                break;
            }
            default:
                check(worksheet_write_string(sheet, r, x, v.toString().toUtf8().constData(), nullptr), path);
                break;
            }
        }
        ++r;
    }
    closer.book = nullptr;
    // The library assembles the file only on closing, so a full disk can show up as late as here
    // and the result has to be checked.
    check(workbook_close(book), path);
}

TableRows readExcel(const QString &path)
{
    ExcelSheet sheet;
    try {
        sheet = ExcelSheet::read(path);
    } catch (const ExcelError &e) {
        throw FileError(e.message());
    }
    TableRows t;
    for (const QString &c : sheet.columns())
        t.columns.push_back({c, ColumnType::Text});
    t.rows.reserve(size_t(sheet.rowCount()));
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < sheet.columns().size(); ++c)
            row << sheet.value(r, c);
        t.rows.push_back(row);
    }
    return t;
}

// ---- dBASE table --------------------------------------------------------------------------

struct DbfCloser {
    // DBFClose also writes out the pending record and the header with its record count, so a file
    // being written is complete only once the handle is released.
    void operator()(DBFInfo *h) const { DBFClose(h); }
};
using Dbf = std::unique_ptr<DBFInfo, DbfCloser>;

// The place of an entry in the fields vector is the field number in the file; column is the place
// in TableRows, which differs after a skipped byte column.
struct DbfField {
    size_t column;
    DBFFieldType type;
    int width, decimals;
};

void writeDbf(const QString &path, const TableRows &t)
{
    const QString cpg = QFileInfo(path).path() + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".cpg");
    // The old table and its code page file go first. With them gone, the existence check at the
    // end can only find a file made by this call.
    QFile::remove(path);
    QFile::remove(cpg);
    std::vector<DbfField> fields;
    QStringList columnNames;
    for (const Column &c : t.columns)
        if (c.type != ColumnType::Bytes)
            columnNames << c.name;
    const QStringList names = DbfFieldNames(columnNames);
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const Column &c = t.columns[i];
        if (c.type == ColumnType::Bytes)
            continue;
        switch (c.type) {
        case ColumnType::Integer:
            fields.push_back({i, FTInteger, 11, 0});
            break;
        case ColumnType::Number: {
            // Two characters more than the precision leave room for sign and decimal point, up to
            // 20 in total: width 10 and scale 2 give a field of 12 with 2 decimals. Without a
            // width, 18 is assumed and the field gets 20.
            const int precision = c.width > 0 ? c.width : 18;
            fields.push_back({i, FTDouble, std::min(precision + 2, 20), std::min(c.scale, 15)});
            break;
        }
        case ColumnType::DateTime:
            // Kept as the stored text: a dBASE date field has no time of day.
            fields.push_back({i, FTString, 19, 0});
            break;
        default: {
            // The declared width is just a starting point, since the field is measured in UTF-8
            // bytes: a column declared as 4 whose longest value is "系统日志" gets 12. The rows are
            // scanned beforehand because the width is fixed when the field is added, before the
            // first record is written.
            int width = std::clamp(c.width, 1, kDbfTextBytes);
            for (const QVariantList &row : t.rows) {
                const int bytes = int(row.at(int(i)).toString().toUtf8().size());
                if (bytes > kDbfTextBytes)
                    throw FileError(QStringLiteral("字段[%1]的值超过%2个字节，DBF文件无法容纳").arg(c.name).arg(kDbfTextBytes));
                width = std::max(width, bytes);
            }
            fields.push_back({i, FTString, width, 0});
            break;
        }
        }
    }
    Dbf dbf(DBFCreateEx(QFile::encodeName(path).constData(), "UTF-8"));
    if (!dbf)
        throw FileError(QStringLiteral("无法写入文件[%1]").arg(path));
    for (size_t f = 0; f < fields.size(); ++f)
        if (DBFAddField(dbf.get(), names.at(int(f)).toUtf8().constData(), fields[f].type, fields[f].width, fields[f].decimals) < 0)
            throw FileError(QStringLiteral("无法写入文件[%1]：字段[%2]").arg(path, names.at(int(f))));
    int record = 0;
    for (const QVariantList &row : t.rows) {
        for (size_t f = 0; f < fields.size(); ++f) {
            const DbfField &field = fields[f];
            const QVariant &v = row.at(int(field.column));
            const int x = int(f);
            int ok = 0;
            if (v.isNull())
                ok = DBFWriteNULLAttribute(dbf.get(), record, x);
            else if (field.type == FTInteger)
                ok = DBFWriteIntegerAttribute(dbf.get(), record, x, int(v.toLongLong()));
            else if (field.type == FTDouble)
                ok = DBFWriteDoubleAttribute(dbf.get(), record, x, v.toDouble());
            else if (t.columns[field.column].type == ColumnType::DateTime)
                ok = DBFWriteStringAttribute(dbf.get(), record, x, Db::storedDateTimeText(v).toUtf8().constData());
            else
                ok = DBFWriteStringAttribute(dbf.get(), record, x, v.toString().toUtf8().constData());
            // Shapelib reports a value it had to cut to the field's width as a failure, which
            // makes the export stop rather than go on with shortened data.
            if (!ok)
                throw FileError(QStringLiteral("无法写入文件[%1]：第%2行字段[%3]的值太长").arg(path).arg(record + 1).arg(names.at(x)));
        }
        ++record;
    }
    dbf.reset();
    if (!QFileInfo::exists(path))
        throw FileError(QStringLiteral("无法写入文件[%1]").arg(path));
}

TableRows readDbf(const QString &path)
{
    Dbf dbf(DBFOpen(QFile::encodeName(path).constData(), "rb"));
    if (!dbf)
        throw FileError(QStringLiteral("无法读取文件[%1]").arg(path));
    // A damaged header can name more records than the file holds: each would be a failed read.
    if (dbf->nRecords < 0 || dbf->nRecordLength <= 0
        || QFileInfo(path).size() < qint64(dbf->nHeaderLength) + qint64(dbf->nRecords) * dbf->nRecordLength)
        throw FileError(QStringLiteral("文件[%1]已损坏：记录数超过文件长度").arg(path));
    // Without a code page the file is taken for one of the Chinese code page, as the old files are.
    const QString codePage = QString::fromLatin1(DBFGetCodePage(dbf.get())).trimmed();
    // The codec serves field names and texts alike. GB18030 includes GBK and GB2312, so one codec
    // covers files in either; an absent or different code page ends up there too.
    QTextCodec *codec = codePage.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
                                || codePage.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0
                            ? QTextCodec::codecForName("UTF-8")
                            : QTextCodec::codecForName("GB18030");
    TableRows t;
    const int fieldCount = DBFGetFieldCount(dbf.get());
    std::vector<DBFFieldType> types;
    std::vector<char> native;
    for (int f = 0; f < fieldCount; ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        const DBFFieldType type = DBFGetFieldInfo(dbf.get(), f, name, &width, &decimals);
        types.push_back(type);
        native.push_back(DBFGetNativeFieldType(dbf.get(), f));
        Column c{codec->toUnicode(name).trimmed(), ColumnType::Text, width, decimals};
        // Shapelib reports a wide number field as FTDouble even without decimals, so an integer
        // column exported with width 11 comes back as Number. That does no harm on import, where
        // valueFor rounds it for an integer column.
        if (type == FTInteger)
            c.type = ColumnType::Integer;
        else if (type == FTDouble)
            c.type = ColumnType::Number;
        else if (type == FTDate)
            c.type = ColumnType::DateTime;
        t.columns.push_back(c);
    }
    const int records = DBFGetRecordCount(dbf.get());
    for (int r = 0; r < records; ++r) {
        // dBASE only marks a deleted record and keeps it in the file until the table is packed, so
        // such records are still part of the count and are passed over here.
        if (DBFIsRecordDeleted(dbf.get(), r))
            continue;
        QVariantList row;
        for (int f = 0; f < fieldCount; ++f) {
            // An empty character field counts as null for shapelib, so empty and missing text
            // arrive alike; valueFor decides between them by notNull.
            if (DBFIsAttributeNULL(dbf.get(), r, f)) {
                row << QVariant();
                continue;
            }
            switch (types[size_t(f)]) {
            case FTInteger:
                row << QVariant(qlonglong(std::llround(DBFReadDoubleAttribute(dbf.get(), r, f))));
                break;
            case FTDouble:
                row << QVariant(DBFReadDoubleAttribute(dbf.get(), r, f));
                break;
            case FTDate:
                row << QVariant(QDate::fromString(QString::fromLatin1(DBFReadStringAttribute(dbf.get(), r, f)),
                                                  QStringLiteral("yyyyMMdd")));
                break;
            case FTLogical: {
                // A logical field becomes text: T and Y in either case give "T", and any other
                // mark gives "F".
                const char c = DBFReadLogicalAttribute(dbf.get(), r, f)[0];
                row << QVariant(QString(QLatin1Char(c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 'T' : 'F')));
                break;
            }
            default:
                row << QVariant(codec->toUnicode(DBFReadStringAttribute(dbf.get(), r, f)));
                break;
            }
        }
        t.rows.push_back(row);
    }
    return t;
}

} // namespace

QString FilePath(const QString &folder, const QString &table, FileKind kind)
{
    return QDir(QDir::fromNativeSeparators(folder)).filePath(table + extension(kind));
}

QString ExistingFile(const QString &folder, const QString &table, FileKind kind)
{
    const QString path = FilePath(folder, table, kind);
    if (QFileInfo::exists(path))
        return path;
    // Only the lookup for an existing file accepts the older .xls; with both files present the
    // .xlsx is taken.
    if (kind == FileKind::Excel) {
        const QString old = QDir(QDir::fromNativeSeparators(folder)).filePath(table + QStringLiteral(".xls"));
        if (QFileInfo::exists(old))
            return old;
    }
    return {};
}

QStringList DbfFieldNames(const QStringList &columns)
{
    // The longest start of a name that fits in `bytes` bytes of UTF-8.
    const auto cut = [](const QString &name, int bytes) {
        QString out;
        int used = 0;
        for (const QChar c : name) {
            used += int(QString(c).toUtf8().size());
            if (used > bytes)
                break;
            out += c;
        }
        return out;
    };
    QStringList names;
    for (const QString &column : columns) {
        QString name = cut(column, kDbfNameLength);
        // Clashes ignore case, as the lookup on import does. COMPUTER_NAME and COMPUTER_NOTE both
        // cut to COMPUTER_N; the second becomes COMPUTER_1, its own name being cut to 9 bytes to
        // make room for the digit. A two-digit number leaves 8 bytes. The result depends on the
        // order of the names, so export and import must pass the same list.
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n) {
            const QString suffix = QString::number(n);
            name = cut(column, kDbfNameLength - int(suffix.size())) + suffix;
        }
        names << name;
    }
    return names;
}

void WriteFile(const QString &path, FileKind kind, const TableRows &rows)
{
    switch (kind) {
    case FileKind::Dbf:
        writeDbf(path, rows);
        return;
    case FileKind::Excel: {
        // Written beside the old workbook, which is replaced only by a complete one.
        const QString part = path + QStringLiteral(".part");
        QFile::remove(part);
        try {
            writeExcel(part, rows);
        } catch (...) {
            QFile::remove(part);
            throw;
        }
        // QFile::rename does not overwrite, so the old workbook has to go first; up to this point
        // it is untouched, even if writing the new one failed.
        QFile::remove(path);
        if (!QFile::rename(part, path))
            throw FileError(QStringLiteral("无法写入文件[%1]").arg(path));
        return;
    }
    case FileKind::Table:
        writeTable(path, rows);
        return;
    }
}

TableRows ReadFile(const QString &path, FileKind kind)
{
    switch (kind) {
    case FileKind::Dbf:
        return readDbf(path);
    case FileKind::Excel:
        return readExcel(path);
    case FileKind::Table:
        break;
    }
    return readTable(path);
}

} // namespace TableTransfer

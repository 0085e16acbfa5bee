/*
 * Reads one worksheet of an Excel file into memory, sending zip-based workbooks down one path and
 * the rest to FreeXL. Both paths pick a sheet, turn its cells into typed variants and hand them to
 * a shared builder, which makes row 0 the column names and the remaining rows the data. On the zip
 * path the relationships, shared strings and styles must be loaded before the cells, because a
 * cell holds only indexes into them. Failures surface as ExcelError, so a caller gets either a
 * complete sheet or an exception.
 */
#include "ExcelSheet.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <map>
#include <memory>

// Collects the cells row by row and turns them into the sheet.
class ExcelSheetBuilder {
public:
    // Coordinates count from 0 and cells may arrive in any order. Setting a cell twice keeps the
    // later value, but an empty later value does not erase the earlier one.
    void setCell(int row, int column, const QVariant &value)
    {
        if (row < 0 || column < 0 || value.isNull())
            return;
        // An empty string in a variant is not null, so it needs its own test; otherwise it would
        // create a row and widen the sheet.
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            return;
        m_cells[row][column] = value;
        // The width grows with data cells as well as header cells, so a value to the right of the
        // last title still gets a column.
        m_width = std::max(m_width, column + 1);
    }

    // Names run over the full width: with titles in columns 0 and 1 and a value in column 3, the
    // last two columns become "F3" and "F4". With no row 0 at all, each column gets such a name.
    ExcelSheet build(const QString &sheetName) const
    {
        ExcelSheet sheet;
        sheet.m_sheetName = sheetName;
        const auto header = m_cells.find(0);
        for (int c = 0; c < m_width; ++c) {
            QString name;
            if (header != m_cells.end()) {
                const auto it = header->second.find(c);
                if (it != header->second.end())
                    name = textOf(it->second).trimmed();
            }
            sheet.m_columns << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
        }
        // The map yields rows in ascending order and holds none without a value. Data rows are
        // therefore packed: if only rows 0, 1 and 4 have cells, row 4 becomes data row 1 and its
        // sheet position is lost.
        for (const auto &[row, cells] : m_cells)
            if (row != 0)
                sheet.m_rows.push_back(cells);
        return sheet;
    }

private:
    // Turns a header cell into a name whatever its type. Fifteen significant digits keep a numeric
    // title such as 2024 as "2024" and hide binary rounding noise in fractions.
    static QString textOf(const QVariant &v)
    {
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            return QString::number(d, 'g', 15);
        }
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return v.toString();
    }

    // Cells by row, then by column, both from 0. Ordered maps are what lets build() emit the rows
    // in sheet order.
    std::map<int, std::map<int, QVariant>> m_cells;
    // One more than the highest column that received a value; 0 while nothing has been stored.
    int m_width = 0;
};

namespace {

// Parts bigger than this are refused rather than read into memory.
constexpr zip_uint64_t kMaxPartSize = 256u * 1024 * 1024;

QString fileCorrupt() { return QStringLiteral("文件格式不正确"); }

// ---- xlsx ------------------------------------------------------------------------------------

class ZipArchive {
public:
    // Throws when the archive can't be opened. The destructor does not run in that case, so it
    // never sees a null handle.
    explicit ZipArchive(const QString &path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            // The message belongs to the error object, so it is copied into a QString before
            // zip_error_fini releases it.
            const QString reason = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            throw ExcelError(reason);
        }
    }
    // Discarding closes the archive without writing anything back, which suits a handle opened
    // read-only.
    ~ZipArchive() { zip_discard(m_zip); }
    // The handle has a single owner; a copy would discard it a second time.
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool has(const QString &name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    /// The bytes of a part; empty when the archive has no such part.
    QByteArray part(const QString &name) const
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
        if (index < 0)
            return {};
        zip_stat_t st;
        // The declared size is checked before the buffer is allocated, so an oversized part fails
        // here and not in memory allocation. An entry whose size is unknown is refused too.
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize)
            throw ExcelError(fileCorrupt());
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            throw ExcelError(QString::fromLocal8Bit(zip_strerror(m_zip)));
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        // A part of size 0 skips the read and returns empty bytes, which callers can't tell from
        // an absent part.
        const zip_int64_t n = st.size ? zip_fread(f, bytes.data(), st.size) : 0;
        zip_fclose(f);
        // The file handle is already closed at this point, so the throw leaks nothing. A short
        // read or a read error (-1) both differ from the expected size.
        if (n != zip_int64_t(st.size))
            throw ExcelError(fileCorrupt());
        return bytes;
    }

private:
    zip_t *m_zip = nullptr;
};

// The id attribute of a sheet element is looked up by this namespace, so the prefix the workbook
// uses for it doesn't matter.
const QString kRelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Call this after a read loop: atEnd() is also true once the reader has hit an error, so a loop
// that ended early looks like one that finished.
void failOnXmlError(const QXmlStreamReader &xml)
{
    if (xml.hasError())
        throw ExcelError(fileCorrupt() + QStringLiteral("：") + xml.errorString());
}

// The targets of a relationships part by their ids, as paths inside the archive.
QHash<QString, QString> relationships(const QByteArray &bytes, const QString &baseFolder)
{
    QHash<QString, QString> targets;
    if (bytes.isEmpty())
        return targets;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
            continue;
        const QString target = xml.attributes().value(QLatin1String("Target")).toString();
        // A relative target is taken from the folder of the part that names it.
        QStringList parts;
        // A leading slash means the archive root. With base folder "xl/", "worksheets/sheet1.xml"
        // becomes "xl/worksheets/sheet1.xml", "/xl/styles.xml" becomes "xl/styles.xml" and
        // "../a.xml" becomes "a.xml".
        for (const QString &p : (target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target).split(QLatin1Char('/'))) {
            if (p == QLatin1String("..")) {
                // A ".." above the archive root is dropped, so the result can't begin with one.
                if (!parts.isEmpty())
                    parts.removeLast();
            } else if (p != QLatin1String(".") && !p.isEmpty()) {
                parts << p;
            }
        }
        targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), parts.join(QLatin1Char('/')));
    }
    failOnXmlError(xml);
    return targets;
}

// The text of a string item: its <t> runs, without the phonetic runs <rPh>.
QString stringItem(QXmlStreamReader &xml)
{
    QString text;
    // The name is copied because xml.name() changes with each token. Remembering it lets the same
    // loop serve shared items (si) and inline ones (is).
    const QString end = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// An item without text is still appended as an empty string, since cells refer to strings by
// position and a gap would shift the later ones.
QStringList sharedStrings(const QByteArray &bytes)
{
    QStringList strings;
    if (bytes.isEmpty())
        return strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings << stringItem(xml);
    }
    failOnXmlError(xml);
    return strings;
}

enum class DateKind { None, Date, Time, DateTime };

// What a number format shows, by the letters of its code outside quoted texts, escapes and
// bracketed parts ([Red], [$-804]); an elapsed-time part such as [h] counts as time.
DateKind dateKindOfCode(const QString &code)
{
    QString letters;
    bool inQuote = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (inQuote) {
            inQuote = c != QLatin1Char('"');
        } else if (c == QLatin1Char('"')) {
            inQuote = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three characters apply to the one after them, so that character is skipped as
            // well: in "0\d" the d is literal text and doesn't make the format a date.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // Elapsed hours, minutes and seconds are all recorded as "h", so that "[mm]" is not
            // later taken for a month.
            if (!inner.isEmpty() && (inner.front() == QLatin1Char('h') || inner.front() == QLatin1Char('m') ||
                                     inner.front() == QLatin1Char('s')))
                letters += QLatin1Char('h');
            // An unclosed bracket swallows the rest of the code, so scanning stops.
            if (close < 0)
                break;
            i = close;
        } else {
            letters += c.toLower();
        }
    }
    // The letter m is left out of both tests because it may mean month or minute; it decides only
    // when no y, d, h or s is present.
    const bool date = letters.contains(QLatin1Char('y')) || letters.contains(QLatin1Char('d'));
    const bool time = letters.contains(QLatin1Char('h')) || letters.contains(QLatin1Char('s'));
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    // A lone "m" (month names such as "mmm") is a date.
    return letters.contains(QLatin1Char('m')) && !letters.contains(QLatin1Char('0')) &&
                   !letters.contains(QLatin1Char('#'))
               ? DateKind::Date
               : DateKind::None;
}

// Used for ids that the styles part doesn't define itself. Id 14 gives Date, 22 gives DateTime,
// and ids outside the listed ranges are treated as plain numbers.
DateKind dateKindOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

// The date kind of every cell style (the index a cell's "s" attribute names).
std::vector<DateKind> cellStyles(const QByteArray &bytes)
{
    std::vector<DateKind> styles;
    if (bytes.isEmpty())
        return styles;
    QHash<int, QString> customFormats;
    QXmlStreamReader xml(bytes);
    // Only xf elements inside cellXfs count. The same element name is used in cellStyleXfs, and
    // including those would shift the index that cells refer to.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt"))
                customFormats.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                     xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                const auto custom = customFormats.constFind(id);
                // A format defined in the workbook takes precedence over the built-in meaning of
                // the same id.
                styles.push_back(custom != customFormats.cend() ? dateKindOfCode(*custom) : dateKindOfBuiltIn(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    failOnXmlError(xml);
    return styles;
}

// The whole part of a serial counts days and the fraction is the time of day. In the 1900 system
// 45292 as Date gives 2024-01-01, 45292.5 gives that day at 12:00 as a QDateTime, and 0.75 as Time
// gives 18:00.
QVariant dateFromSerial(double serial, DateKind kind, bool date1904)
{
    // A serial outside the range is returned as the plain number, so the value is kept rather than
    // turned into a wrong date.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return serial;
    // Rounding to milliseconds comes before the split into days and time, so a fraction just short
    // of midnight carries into the next day instead of giving a time of 24:00.
    qint64 ms = qRound64(serial * 86400000.0);
    qint64 days = ms / 86400000;
    ms %= 86400000;
    if (kind == DateKind::Time && days == 0)
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    // The 1900 system counts the non-existent 1900-02-29 as day 60.
    QDate base = date1904 ? QDate(1904, 1, 1) : days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    const QDate d = base.addDays(days);
    // A date format hides a time of day, but the value may still have one; it is then returned as
    // a QDateTime so that nothing is dropped.
    if (ms == 0 && kind == DateKind::Date)
        return d;
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// "B12" → column 1 (from 0), row 11 (from 0); false for a malformed reference.
bool parseReference(QStringView ref, int &row, int &column)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        // Letters are digits in base 26 running from A = 1, without a zero: "AA" is 1 * 26 + 1 =
        // 27, which is column 26 from 0.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // The limit, column "XFD", is tested inside the loop so that a long run of letters can't
        // overflow the integer.
        if (c > 16384)
            return false;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// Walks the sheet once and passes each cell that has a value to the builder. Cells must be inside
// the order of the document, because positions may be left out and then follow from the previous
// row or cell.
void readSheetXml(const QByteArray &bytes, const QStringList &strings, const std::vector<DateKind> &styles,
                  bool date1904, ExcelSheetBuilder &builder)
{
    QXmlStreamReader xml(bytes);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            // A row without a usable number follows the one before it; starting from -1 makes the
            // first such row 0.
            row = ok && r >= 1 ? r - 1 : row + 1;
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            // These defaults hold when the cell has no reference. When it has one, the reference
            // wins over the row element, and counting continues from there.
            int r = row, c = column + 1;
            if (a.hasAttribute(QLatin1String("r")) && !parseReference(a.value(QLatin1String("r")), r, c))
                throw ExcelError(fileCorrupt());
            row = r;
            column = c;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString v;
            QString inlineText;
            bool hasValue = false;
            // Reads on to the cell's end tag, so other children such as a formula are passed over
            // and only the stored result is used.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
                    v = xml.readElementText();
                    hasValue = true;
                } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
                    inlineText = stringItem(xml);
                    hasValue = true;
                } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
                    break;
                }
            }
            // A cell that carries only formatting has no value and is skipped, though the column
            // counter has already moved past it.
            if (!hasValue)
                continue;
            QVariant value;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = v.toInt(&ok);
                // Also throws when the shared strings part is absent, since the list is then empty
                // and no index is in range.
                if (!ok || index < 0 || index >= strings.size())
                    throw ExcelError(fileCorrupt());
                value = strings[index];
            } else if (type == QLatin1String("inlineStr")) {
                value = inlineText;
            } else if (type == QLatin1String("str")) {
                value = v;
            } else if (type == QLatin1String("b")) {
                value = v.trimmed() == QLatin1String("1");
            } else if (type == QLatin1String("e")) {
                // An error value such as #N/A becomes a null variant, which setCell ignores.
                value = QVariant();
            } else if (type == QLatin1String("d")) {
                value = QDateTime::fromString(v, Qt::ISODate);
            } else {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok)
                    throw ExcelError(fileCorrupt());
                // A style index beyond the list is tolerated: the cell is then read as a plain
                // number.
                const DateKind kind = style >= 0 && size_t(style) < styles.size() ? styles[size_t(style)] : DateKind::None;
                value = kind == DateKind::None ? QVariant(d) : dateFromSerial(d, kind, date1904);
            }
            builder.setCell(row, column, value);
        }
    }
    failOnXmlError(xml);
}

// Follows the package from its root relationships to the workbook, then from the workbook's
// relationships to the sheet. The conventional paths serve as fallbacks where a relationship
// doesn't name the workbook, strings or styles, but the sheet itself must be reachable by its id.
ExcelSheet readXlsx(const QString &path)
{
    const ZipArchive zip(path);
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    for (const QString &target : relationships(zip.part(QStringLiteral("_rels/.rels")), QString()))
        if (target.endsWith(QLatin1String("workbook.xml")) && zip.has(target))
            workbookPath = target;
    const QByteArray workbook = zip.part(workbookPath);
    if (workbook.isEmpty())
        throw ExcelError(fileCorrupt());
    const qsizetype slash = workbookPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : workbookPath.left(slash + 1);
    // The relationships of a part lie in a "_rels" folder beside it: "xl/workbook.xml" has
    // "xl/_rels/workbook.xml.rels".
    const QString relsPath = folder + QStringLiteral("_rels/") + workbookPath.mid(slash + 1) + QStringLiteral(".rels");
    const QHash<QString, QString> rels = relationships(zip.part(relsPath), folder);

    struct SheetRef {
        QString name;
        QString rid;
    };
    std::vector<SheetRef> sheets;
    bool date1904 = false;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString v = xml.attributes().value(QLatin1String("date1904")).toString();
            date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            sheets.push_back({xml.attributes().value(QLatin1String("name")).toString(),
                              xml.attributes().value(kRelationshipsNs, QLatin1String("id")).toString()});
        }
    }
    failOnXmlError(xml);
    if (sheets.empty())
        throw ExcelError(fileCorrupt());
    // Points into the vector, so sheets must not be changed from here on.
    const SheetRef *chosen = &sheets.front();
    for (const SheetRef &s : sheets)
        if (s.name.compare(QLatin1String("Sheet1"), Qt::CaseInsensitive) == 0) {
            chosen = &s;
            break;
        }
    const QString sheetPath = rels.value(chosen->rid);
    // An unknown relationship id yields an empty path, which ends in the same error as a missing
    // or empty sheet part.
    const QByteArray sheetXml = sheetPath.isEmpty() ? QByteArray() : zip.part(sheetPath);
    if (sheetXml.isEmpty())
        throw ExcelError(fileCorrupt());

    QString stringsPath = folder + QStringLiteral("sharedStrings.xml");
    QString stylesPath = folder + QStringLiteral("styles.xml");
    for (const QString &target : rels) {
        if (target.endsWith(QLatin1String("sharedStrings.xml")))
            stringsPath = target;
        else if (target.endsWith(QLatin1String("styles.xml")))
            stylesPath = target;
    }
    ExcelSheetBuilder builder;
    // Absent strings or styles parts come through as empty lists. That is no error by itself, as a
    // sheet of plain numbers needs neither.
    readSheetXml(sheetXml, sharedStrings(zip.part(stringsPath)), cellStyles(zip.part(stylesPath)), date1904, builder);
    return builder.build(chosen->name);
}

// ---- xls -------------------------------------------------------------------------------------

QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("文件不存在或无法读取");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("内存不足");
    case FREEXL_CRAFTED_FILE:
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return fileCorrupt();
    default: return fileCorrupt() + QStringLiteral("(FreeXL %1)").arg(code);
    }
}

// Wraps the FreeXL calls so that any result but FREEXL_OK becomes an ExcelError and the code after
// it can rely on success.
void checkXl(int code)
{
    if (code != FREEXL_OK)
        throw ExcelError(freexlError(code));
}

ExcelSheet readXls(const QString &path)
{
    const void *handle = nullptr;
    checkXl(freexl_open(QFile::encodeName(path).constData(), &handle));
    // Closes the workbook on every way out from here, including the exceptions that checkXl throws
    // in the loops below.
    std::unique_ptr<const void, int (*)(const void *)> closer(handle, freexl_close);
    unsigned int count = 0;
    checkXl(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count));
    if (count == 0)
        throw ExcelError(fileCorrupt());
    unsigned short chosen = 0;
    QString chosenName;
    for (unsigned short i = 0; i < count; ++i) {
        const char *name = nullptr;
        checkXl(freexl_get_worksheet_name(handle, i, &name));
        const QString n = QString::fromUtf8(name ? name : "");
        // The first sheet is the default, so its name is kept in case no later one matches.
        if (i == 0)
            chosenName = n;
        if (n.compare(QLatin1String("Sheet1"), Qt::CaseInsensitive) == 0) {
            chosen = i;
            chosenName = n;
            break;
        }
    }
    // Must come before the dimensions and cells are asked for, as FreeXL answers those for the
    // active worksheet.
    checkXl(freexl_select_active_worksheet(handle, chosen));
    unsigned int rows = 0;
    unsigned short columns = 0;
    checkXl(freexl_worksheet_dimensions(handle, &rows, &columns));
    ExcelSheetBuilder builder;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            checkXl(freexl_get_cell_value(handle, r, c, &cell));
            QVariant v;
            switch (cell.type) {
            // Integers are widened to double so that numbers have one type, whichever workbook
            // format they come from.
            case FREEXL_CELL_INT: v = double(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: v = cell.value.double_value; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: v = QString::fromUtf8(cell.value.text_value); break;
            // FreeXL delivers dates and times as text, which is parsed back here into typed
            // values.
            case FREEXL_CELL_DATE: v = QDate::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd")); break;
            case FREEXL_CELL_DATETIME:
                v = QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                break;
            case FREEXL_CELL_TIME: v = QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss")); break;
            // Null cells leave the variant invalid, and setCell then drops them.
            default: break;
            }
            builder.setCell(int(r), int(c), v);
        }
    }
    return builder.build(chosenName);
}

} // namespace

ExcelSheet ExcelSheet::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ExcelError(f.errorString());
    // The content decides and not the file extension: a zip archive starts with these four bytes.
    // The file is closed again before either reader opens it by path.
    const QByteArray magic = f.read(4);
    f.close();
    return magic == QByteArray("PK\x03\x04", 4) ? readXlsx(path) : readXls(path);
}

// When two columns share a name, the leftmost one is found.
int ExcelSheet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Cells without a value are not stored, so an empty cell and a column outside the sheet both give
// a null variant.
QVariant ExcelSheet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const auto &cells = m_rows[size_t(row)];
    const auto it = cells.find(column);
    return it == cells.end() ? QVariant() : it->second;
}

/*
 * Writes a row set to an xlsx file with a title row, a label row and one bordered row per record.
 * Export drives it: writeSheet fills a workbook under a temporary name, closing it produces the
 * file, and a rename puts it in place of the target. Cell values are typed by the field, not by
 * the variant, and fall back to text when they do not convert. Column widths are gathered while
 * the cells are written, so they are set last. Failures from the library or the file system leave
 * as ExcelError, after the temporary file has been removed.
 */
#include "CovExcel.h"

#include "Gbk.h"
#include "Database.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Excel's column width is counted in characters of the standard font, where a Chinese character
// takes two: the GBK byte width is that count.
constexpr double kMaxColumnWidth = 255;

// A negative count means the field sets none and shows 2 places; the cap of 15 is about the number
// of digits a double holds reliably.
int decimalsOf(const ExcelField &f) { return f.decimals < 0 ? 2 : std::min(f.decimals, 15); }

QByteArray numberFormatOf(const ExcelField &f)
{
    switch (f.type) {
    case ExcelFieldType::Date: return "yyyy-mm-dd";
    case ExcelFieldType::DateTime: return f.tag != 0 ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
    case ExcelFieldType::Time: return "hh:mm:ss";
    case ExcelFieldType::Float: {
        const int d = decimalsOf(f);
        // Three decimals give "0.000"; zero is handled apart because "0." would leave a bare
        // decimal point in the cell.
        return d == 0 ? QByteArray("0") : "0." + QByteArray(d, '0');
    }
    // The underscore and the space after it make Excel leave a gap one space wide after the
    // number; shownText adds a space to match.
    case ExcelFieldType::Integer: return "0_ ";
    case ExcelFieldType::Text: break;
    }
    return "@";
}

// Days since 1899-12-30 with the time as the fraction: Excel's serial date of the 1900 system
// (right for every date from March 1900 on).
double serialOf(const QDateTime &dt)
{
    static const QDate epoch(1899, 12, 30);
    // Noon on 1900-03-01 gives 61.5: 61 whole days and half of the 86400000 milliseconds of a day.
    const double days = double(epoch.daysTo(dt.date()));
    return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime dateTimeOf(const QVariant &v, ExcelFieldType type)
{
    if (type == ExcelFieldType::Time) {
        // Tries a real time first, then text such as "08:30:00", then the time part of a full
        // date-time. The date added below only makes the result a valid QDateTime; writeSheet uses
        // the time alone.
        QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = Db::toDateTime(v).time();
        return t.isValid() ? QDateTime(QDate(1899, 12, 30), t) : QDateTime();
    }
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return Db::toDateTime(v);
}

QString textOf(const QVariant &v)
{
    // Spelled out because QVariant would turn a bool into lower-case "true" or "false".
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

bool isBlank(const QVariant &v) { return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); }

// The text a cell shows, for fitting its column.
QString shownText(const QVariant &v, const ExcelField &f)
{
    if (isBlank(v))
        return QString();
    switch (f.type) {
    // Only the width matters for dates and times, so a sample as long as the number format stands
    // in for the value: 10 characters for a date, 19 with the time.
    case ExcelFieldType::Date: return QStringLiteral("0000-00-00");
    case ExcelFieldType::DateTime: return QString(f.tag != 0 ? 19 : 10, QLatin1Char('0'));
    case ExcelFieldType::Time: return QStringLiteral("00:00:00");
    case ExcelFieldType::Float: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QString::number(d, 'f', decimalsOf(f)) : textOf(v);
    }
    case ExcelFieldType::Integer: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QString::number(d, 'f', 0) + QLatin1Char(' ') : textOf(v);
    }
    case ExcelFieldType::Text: break;
    }
    return textOf(v);
}

QByteArray utf8(const QString &s) { return s.toUtf8(); }

class Workbook {
public:
    // workbook_new returns null when it fails, so the caller must test get() before using the
    // book.
    explicit Workbook(const QString &path) : m_book(workbook_new(QFile::encodeName(path).constData())) {}
    ~Workbook()
    {
        // A workbook that was not closed on purpose is written nowhere that counts (a temporary
        // file the caller removes), but libxlsxwriter frees its memory only in workbook_close.
        if (m_book)
            workbook_close(m_book);
    }
    lxw_workbook *get() const { return m_book; }
    lxw_error close()
    {
        lxw_workbook *b = m_book;
        // Cleared before the call because workbook_close frees the workbook even when it reports
        // an error; the destructor must not close it a second time.
        m_book = nullptr;
        return workbook_close(b);
    }

private:
    lxw_workbook *m_book;
};

void check(lxw_error e)
{
    if (e != LXW_NO_ERROR)
        throw ExcelError(QString::fromUtf8(lxw_strerror(e)));
}

void writeSheet(lxw_workbook *book, const ExcelDataSet *dataSet, const QString &title, const ExcelFont &font)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    if (!sheet)
        throw ExcelError(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
    // The sheet has already been added, so a missing data set still gives a file that opens, with
    // one empty sheet.
    if (!dataSet)
        return;

    // Holds pointers into dataSet->fields, which must not change during the export. The position
    // in this list is the Excel column, so hidden fields leave no gap.
    std::vector<const ExcelField *> fields;
    for (const ExcelField &f : dataSet->fields)
        if (f.visible)
            fields.push_back(&f);
    const int n = int(fields.size());

    lxw_format *titleFormat = workbook_add_format(book);
    const QByteArray fontName = utf8(font.name);
    format_set_font_name(titleFormat, fontName.constData());
    format_set_font_size(titleFormat, font.size);
    format_set_align(titleFormat, LXW_ALIGN_CENTER);
    format_set_align(titleFormat, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *titleRow = workbook_add_format(book);
    format_set_font_name(titleRow, fontName.constData());
    format_set_font_size(titleRow, font.size);
    // The row grows with its font as Excel would grow it.
    check(worksheet_set_row(sheet, 0, std::max(LXW_DEF_ROW_HEIGHT, std::ceil(font.size * 1.5)), titleRow));
    const QByteArray titleText = utf8(title);
    // The title spans all the columns, but libxlsxwriter refuses to merge a single cell, so with
    // one column or none it is written to the first cell alone.
    if (n >= 2)
        check(worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(n - 1), titleText.constData(), titleFormat));
    else
        check(worksheet_write_string(sheet, 0, 0, titleText.constData(), titleFormat));
    if (n == 0)
        return;

    lxw_format *labelFormat = workbook_add_format(book);
    format_set_border(labelFormat, LXW_BORDER_THIN);
    std::vector<lxw_format *> cellFormats;
    std::vector<double> widths(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        lxw_format *f = workbook_add_format(book);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_num_format(f, numberFormatOf(*fields[size_t(c)]).constData());
        cellFormats.push_back(f);
        const QString label = fields[size_t(c)]->label.isEmpty() ? fields[size_t(c)]->name : fields[size_t(c)]->label;
        check(worksheet_write_string(sheet, 1, lxw_col_t(c), utf8(label).constData(), labelFormat));
        // Widths start from the label, so a column of short or blank values still shows its
        // heading.
        widths[size_t(c)] = Gbk::byteWidth(label);
    }

    RowSet *rows = dataSet->rows;
    const int rowCount = rows ? rows->rowCount() : 0;
    for (int r = 0; r < rowCount; ++r) {
        // Rows 0 and 1 hold the title and the labels, so record 0 goes to index 2, which Excel
        // shows as row 3.
        const lxw_row_t excelRow = lxw_row_t(r + 2);
        for (int c = 0; c < n; ++c) {
            const ExcelField &f = *fields[size_t(c)];
            const QVariant v = rows->value(r, f.name);
            lxw_format *format = cellFormats[size_t(c)];
            const lxw_col_t col = lxw_col_t(c);
            widths[size_t(c)] = std::max(widths[size_t(c)], double(Gbk::byteWidth(shownText(v, f))));
            if (isBlank(v)) {
                // A blank cell is still written, because the format carries the border and the
                // grid would otherwise have holes.
                check(worksheet_write_blank(sheet, excelRow, col, format));
                continue;
            }
            // Stays false when a value does not fit its field type, such as "n/a" in a Float
            // field; the cell then gets the original text, so no data is dropped.
            bool written = false;
            switch (f.type) {
            case ExcelFieldType::Float:
            case ExcelFieldType::Integer: {
                bool ok = false;
                double d = v.toDouble(&ok);
                // An xlsx number cell cannot hold infinity or NaN, so these go to the text
                // fallback as well.
                if (ok && std::isfinite(d)) {
                    // A field with its own decimals holds what the grid shows, so sums agree.
                    if (f.type == ExcelFieldType::Float && f.decimals >= 0) {
                        const double scale = std::pow(10.0, decimalsOf(f));
                        // With 2 decimals 2.346 becomes 234.6, then 235, then 2.35. A field
                        // without its own decimals shows 2 places but keeps the full value in the
                        // cell.
                        const double rounded = std::round(d * scale) / scale;
                        // Multiplying a very large value by the scale can overflow to infinity;
                        // the unrounded number is kept then.
                        if (std::isfinite(rounded))
                            d = rounded;
                    }
                    check(worksheet_write_number(sheet, excelRow, col, d, format));
                    written = true;
                }
                break;
            }
            case ExcelFieldType::Date:
            case ExcelFieldType::DateTime:
            case ExcelFieldType::Time: {
                const QDateTime dt = dateTimeOf(v, f.type);
                if (dt.isValid()) {
                    // A time is stored as the bare fraction of a day, so 18:00 becomes 0.75 with
                    // no date part.
                    const double serial = f.type == ExcelFieldType::Time ? dt.time().msecsSinceStartOfDay() / 86400000.0
                                                                         : serialOf(dt);
                    check(worksheet_write_number(sheet, excelRow, col, serial, format));
                    written = true;
                }
                break;
            }
            case ExcelFieldType::Text: break;
            }
            if (!written)
                check(worksheet_write_string(sheet, excelRow, col, utf8(textOf(v)).constData(), format));
        }
    }
    // A side effect for the caller: the set's current row ends at 0, wherever it stood before the
    // export.
    if (rows)
        rows->setCurrentRow(0);

    // One character of margin is added and the result held between 1 and 255. A widest text of
    // four Chinese characters counts 8 and gives a width of 9.
    for (int c = 0; c < n; ++c)
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                                   std::min(kMaxColumnWidth, std::max(1.0, widths[size_t(c)] + 1)), nullptr));
}

} // namespace

void TCovExcel::Export() const
{
    // The temporary file goes into the target's own directory, so the final rename stays within
    // one file system. The object's address in its name keeps exporters that are alive together in
    // one process apart.
    const QFileInfo target(FileName);
    // Written beside the target first, so that a failed export leaves an existing file alone.
    const QString temporary =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".%1.tmp").arg(quintptr(this));
    const QString cannotWrite = QStringLiteral("无法写入文件[") + FileName + QStringLiteral("]");
    {
        Workbook book(temporary);
        if (!book.get())
            throw ExcelError(cannotWrite);
        try {
            writeSheet(book.get(), DataSet, Title, TitleFont);
        } catch (...) {
            // Closing writes the file out, so the removal has to come after it. The result of this
            // close is ignored, because the exception already under way tells the real cause.
            book.close();
            QFile::remove(temporary);
            throw;
        }
        // libxlsxwriter assembles the file only on closing, so a full disk or an unwritable
        // directory may first show up here.
        const lxw_error e = book.close();
        if (e != LXW_NO_ERROR) {
            QFile::remove(temporary);
            throw ExcelError(cannotWrite + QStringLiteral("：") + QString::fromUtf8(lxw_strerror(e)));
        }
    }
    // On POSIX systems rename replaces an existing target in one step, so a reader finds either
    // the old file or the complete new one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        throw ExcelError(cannotWrite);
    }
}

/*
 * Writes a table model into an .xlsx workbook through libxlsxwriter. Export writes the title and
 * column titles, then looks for a kind in each column to fix its cell format, and then writes the
 * records while it measures their texts. The formats must exist before the first record, and the
 * widths are known only after the last one, so the columns are sized at the end. The library
 * produces the file in workbook_close, so writing errors show up there.
 */
#include "CovExcel.h"

#include "DateTexts.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

namespace {

enum class CellKind { Text, Number, Integer, Date, DateTime, Time };

// Types not listed, such as bool and QString, become Text and are written through toString.
CellKind kindOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return CellKind::Number;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return CellKind::Integer;
    case QMetaType::QDate: return CellKind::Date;
    case QMetaType::QDateTime: return CellKind::DateTime;
    case QMetaType::QTime: return CellKind::Time;
    default: return CellKind::Text;
    }
}

// Text leaves the switch and gets "@", Excel's format for cells taken as text.
const char *numberFormat(CellKind kind)
{
    switch (kind) {
    case CellKind::Number: return "0.00";
    case CellKind::Integer: return "0_ ";
    case CellKind::Date: return "yyyy-mm-dd";
    case CellKind::DateTime: return "yyyy-mm-dd hh:mm:ss";
    case CellKind::Time: return "hh:mm:ss";
    case CellKind::Text: break;
    }
    return "@";
}

// An invalid part stays zero from the {} initialisation. With year 0 libxlsxwriter takes the value
// as a time only, so 06:00:00 is stored as 0.25 of a day.
lxw_datetime excelTime(const QDate &d, const QTime &t)
{
    lxw_datetime x{};
    if (d.isValid()) {
        x.year = d.year();
        x.month = d.month();
        x.day = d.day();
    }
    if (t.isValid()) {
        x.hour = t.hour();
        x.min = t.minute();
        x.sec = t.second() + t.msec() / 1000.0;
    }
    return x;
}

// Excel's column width unit is about one Latin character; Chinese characters take two.
double textWidth(const QString &text)
{
    // For example "名称AB" gives 2 + 2 + 1 + 1 = 6.
    double w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

// The result is a temporary that lives to the end of the calling expression, so its constData()
// may go straight into a library call but must not be kept.
QByteArray utf8(const QString &s) { return s.toUtf8(); }

} // namespace

void TCovExcel::Export() const
{
    const QAbstractItemModel *m = DataSet;
    // Without a dataset both counts are 0 and the workbook holds just the title.
    const int columns = m ? m->columnCount() : 0;
    const int rows = m ? m->rowCount() : 0;
    lxw_workbook *book = workbook_new(QFile::encodeName(FileName).constData());
    if (!book)
        throw DMForm::FileError(QStringLiteral("无法创建文件[") + FileName + QStringLiteral("]"));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);

    lxw_format *titleFormat = workbook_add_format(book);
    format_set_font_name(titleFormat, utf8(TitleFontName).constData());
    format_set_font_size(titleFormat, TitleFontSize);
    format_set_align(titleFormat, LXW_ALIGN_CENTER);
    format_set_align(titleFormat, LXW_ALIGN_VERTICAL_CENTER);
    worksheet_set_row(sheet, 0, TitleFontSize * 1.6, titleFormat);
    // A merged range needs at least two cells, so with one column or none the title goes into the
    // first cell alone.
    if (columns > 1)
        worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(columns - 1), utf8(Title).constData(), titleFormat);
    else
        worksheet_write_string(sheet, 0, 0, utf8(Title).constData(), titleFormat);

    lxw_format *headFormat = workbook_add_format(book);
    format_set_border(headFormat, LXW_BORDER_THIN);
    // 4 is the least content width; with the margin of 2 added at the end no column is narrower
    // than 6.
    std::vector<double> widths(std::max(columns, 0), 4);
    for (int c = 0; c < columns; ++c) {
        const QString head = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        worksheet_write_string(sheet, 1, lxw_col_t(c), utf8(head).constData(), headFormat);
        widths[c] = std::max(widths[c], textWidth(head));
    }

    // A column takes the kind of its first non-empty value.
    std::vector<lxw_format *> cellFormats;
    std::vector<CellKind> kinds(std::max(columns, 0), CellKind::Text);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const QVariant v = m->data(m->index(r, c), Qt::DisplayRole);
            if (!v.isNull()) {
                kinds[c] = kindOf(v);
                break;
            }
        }
        lxw_format *f = workbook_add_format(book);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_num_format(f, numberFormat(kinds[c]));
        cellFormats.push_back(f);
    }

    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(r + 2);
        for (int c = 0; c < columns; ++c) {
            const QVariant v = m->data(m->index(r, c), Qt::DisplayRole);
            lxw_format *f = cellFormats[c];
            const lxw_col_t col = lxw_col_t(c);
            if (v.isNull()) {
                // The blank is written with the format so that an empty cell still has its border.
                worksheet_write_blank(sheet, row, col, f);
                continue;
            }
            // The cell is written by its own value's kind while the format follows the column's,
            // so a text in a number column is still written as text.
            switch (kindOf(v)) {
            case CellKind::Number:
            case CellKind::Integer: worksheet_write_number(sheet, row, col, v.toDouble(), f); break;
            case CellKind::Date: {
                lxw_datetime d = excelTime(v.toDate(), QTime(0, 0));
                worksheet_write_datetime(sheet, row, col, &d, f);
                break;
            }
            case CellKind::DateTime: {
                lxw_datetime d = excelTime(v.toDateTime().date(), v.toDateTime().time());
                worksheet_write_datetime(sheet, row, col, &d, f);
                break;
            }
            case CellKind::Time: {
                lxw_datetime d = excelTime({}, v.toTime());
                worksheet_write_datetime(sheet, row, col, &d, f);
                break;
            }
            case CellKind::Text: worksheet_write_string(sheet, row, col, utf8(v.toString()).constData(), f); break;
            }
            // The date 2024-01-31 counts 10 characters plus 2 for a non-text column; the final
            // margin makes the column 14 wide.
            const double w = kinds[c] == CellKind::Text ? textWidth(v.toString()) : textWidth(v.toString()) + 2;
            widths[c] = std::max(widths[c], w);
        }
    }
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2, 100.0), nullptr);

    if (workbook_close(book) != LXW_NO_ERROR)
        throw DMForm::FileError(QStringLiteral("无法写入文件[") + FileName + QStringLiteral("]"));
}

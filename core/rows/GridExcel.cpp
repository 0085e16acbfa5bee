/*
 * Turns datasets, grid layouts and plain table models into the fields and rows the Excel export
 * takes, and a grid into the column list for the import. The dataset overload hands out the
 * dataset itself as the row source, while the grid and table-model overloads copy values into the
 * caller's MapRowSet under generated names such as C0 and C1. Those two build the fields first and
 * then fill the rows by the same names, so a cell always lands under its own field.
 */
#include "GridExcel.h"

namespace {

// Bcd shares the float type, and the kinds that break out of the switch end at the text return
// below it.
ExcelFieldType typeOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer: return ExcelFieldType::Integer;
    case FieldKind::Bcd:
    case FieldKind::Float: return ExcelFieldType::Float;
    case FieldKind::Date: return ExcelFieldType::Date;
    case FieldKind::DateTime: return ExcelFieldType::DateTime;
    case FieldKind::Text:
    case FieldKind::Other: break;
    }
    return ExcelFieldType::Text;
}

} // namespace

ExcelDataSet ExcelDataSetOf(RowSetModel &dataSet)
{
    ExcelDataSet set;
    set.rows = &dataSet;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const DataField &f = dataSet.fieldAt(i);
        set.fields.push_back({f.name, f.title(), typeOf(f.kind), f.tag, f.visible});
    }
    return set;
}

ExcelDataSet ExcelDataSetOf(const GridLayout &grid, MapRowSet &rows, const std::function<bool(int row)> &shown)
{
    ExcelDataSet data;
    RowSetModel *ds = grid.dataSet();
    std::vector<int> sources; // the dataset field of each exported column, -1 for none
    for (int i = 0; i < grid.columnCount(); ++i) {
        const GridColumn &c = grid.column(i);
        if (!c.visible)
            continue;
        // Without a dataset, or with a field it lacks, the column is still exported, and -1 makes
        // its cells empty later on.
        const int fi = ds ? ds->indexOfField(c.fieldName) : -1;
        ExcelField f;
        // The number is the grid position, hidden columns included: with column 1 hidden the names
        // run C0, C2. Two columns over the same field still get different names, which a field
        // name could not give.
        f.name = QStringLiteral("C%1").arg(i);
        f.label = QString(c.title).replace(QLatin1Char('|'), QLatin1Char('-'));
        if (fi >= 0) {
            const DataField &field = ds->fieldAt(fi);
            // A check-box column exports the value its field stores, such as "T", so it is text
            // whatever the field's kind.
            f.type = c.checkBox ? ExcelFieldType::Text : typeOf(field.kind);
            // A date-time shows its time unless its format leaves the time out.
            if (field.kind == FieldKind::DateTime)
                f.tag = field.displayFormat.isEmpty() || field.displayFormat.contains(QLatin1Char('h'), Qt::CaseInsensitive);
            if (f.type == ExcelFieldType::Float) {
                const int d = decimalsOfFormat(field.displayFormat);
                // A count taken from the format wins, 0 included. Without one, a Bcd field of size
                // 4 gets 4 decimals and a Float field gets -1.
                f.decimals = d >= 0 ? d : (field.kind == FieldKind::Bcd ? field.size : -1);
            }
        }
        data.fields.push_back(f);
        sources.push_back(fi);
    }
    const int rowCount = ds ? ds->rowCount() : 0;
    for (int r = 0; r < rowCount; ++r) {
        if (shown && !shown(r))
            continue;
        // Skipped rows make the target index differ from r, so the values below go to the index
        // returned here.
        const int row = rows.appendRow();
        for (size_t c = 0; c < data.fields.size(); ++c)
            rows.setValue(row, data.fields[c].name, sources[c] >= 0 ? ds->value(r, ds->fieldAt(sources[c]).name) : QVariant());
    }
    data.rows = &rows;
    return data;
}

std::vector<ImportColumn> ImportColumnsOf(const GridLayout &grid)
{
    std::vector<ImportColumn> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const GridColumn &c = grid.column(i);
        if (c.visible)
            columns.push_back({c.fieldName, c.title});
    }
    return columns;
}

ExcelDataSet ExcelDataSetOf(const QAbstractItemModel &model, MapRowSet &rows)
{
    // The display role steps in only when the edit role gives an invalid variant; a valid edit
    // value is kept even if it looks empty.
    auto cell = [&model](int r, int c) {
        const QModelIndex i = model.index(r, c);
        const QVariant v = i.data(Qt::EditRole);
        return v.isValid() ? v : i.data(Qt::DisplayRole);
    };
    ExcelDataSet data;
    for (int c = 0; c < model.columnCount(); ++c) {
        ExcelField f;
        f.name = QStringLiteral("C%1").arg(c);
        f.label = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The first non-null value settles the type and ends the scan. A column without one keeps
        // the default type of ExcelField.
        for (int r = 0; r < model.rowCount(); ++r) {
            const QVariant v = cell(r, c);
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
                f.type = ExcelFieldType::Float;
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                f.type = ExcelFieldType::Integer;
                break;
            case QMetaType::QDateTime:
                f.type = ExcelFieldType::DateTime;
                // There is no display format to consult here, so the tag is set outright to show
                // the time.
                f.tag = 1;
                break;
            case QMetaType::QDate:
                f.type = ExcelFieldType::Date;
                break;
            case QMetaType::QTime:
                f.type = ExcelFieldType::Time;
                break;
            default:
                f.type = ExcelFieldType::Text;
                break;
            }
            // Leaves the loop over the rows; the breaks above only left the switch.
            break;
        }
        data.fields.push_back(f);
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        const int row = rows.appendRow();
        for (int c = 0; c < model.columnCount(); ++c)
            rows.setValue(row, data.fields[c].name, cell(r, c));
    }
    data.rows = &rows;
    return data;
}

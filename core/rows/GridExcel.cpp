#include "GridExcel.h"

namespace {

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

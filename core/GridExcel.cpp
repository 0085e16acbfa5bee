/*
 * Translates a row set and a grid layout into the field and column descriptions used for Excel,
 * keeping their order.
 */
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
    // The set only points at the model, so dataSet must outlive it.
    set.rows = &dataSet;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const DataField &f = dataSet.fieldAt(i);
        // Hidden fields stay in the set with their flag, whereas ImportColumnsOf drops hidden
        // columns.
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

/*
 * Applies display rules to grids and datasets: number formats, stored layouts, hidden cost and
 * price columns, read-only states, sorting and added fields. Lists of field names are searched as
 * text without regard to case, in some places with commas or brackets framing the name. Routines
 * that change several grid columns hold a GridLayout::Update so the grid is notified once.
 * ApplyGridLayout combines most of the rules, and there the order of the steps decides which one
 * wins.
 */
#include "GridRules.h"

#include "DataModule.h"
#include "GridLayoutStore.h"

#include <map>

namespace {

// The name may stand anywhere in the list, with no separators checked. The empty test is needed
// because every string contains the empty string.
bool inList(const QString &list, const QString &fieldName)
{
    return !fieldName.isEmpty() && list.contains(fieldName, Qt::CaseInsensitive);
}

bool costsHidden() { return FormDM->GlobalSettings.CostsHidden; }

// The number format of one field; the size follows the table when `setSize` is true.
void applyNumberFormat(DataField &field, const DecimalsTable &decimals, bool setSize)
{
    // A field the table does not list is shown with 2 decimals, but its size stays. Only a Bcd
    // field takes its size from the table.
    const std::optional<int> d = decimals.decimalsOf(field.name);
    if (d && setSize && field.kind == FieldKind::Bcd)
        field.size = *d;
    field.displayFormat = numberFormat(d.value_or(2));
    field.editFormat = field.displayFormat;
}

} // namespace

DecimalsTable DecimalsTable::load()
{
    DecimalsTable table;
    // The order by XH matters, because decimalsOf() answers with the first entry that matches.
    FormDM->MainConnection.forEach(QStringLiteral("select FW,XSW from GG_TB_XS order by XH"), {},
                                   [&table](const Db::Row &r) {
                                       table.m_items.push_back({r.text(QStringLiteral("FW")), r.integer(QStringLiteral("XSW"))});
                                   });
    return table;
}

std::optional<int> DecimalsTable::decimalsOf(const QString &fieldName) const
{
    if (fieldName.isEmpty())
        return std::nullopt;
    // The commas stop partial matches: ",SL," is found in ",JJ,SL," but not in ",JJ,SL1,". An
    // entry's list therefore needs a comma at both ends as well.
    const QString framed = QLatin1Char(',') + fieldName + QLatin1Char(',');
    for (const Item &item : m_items)
        if (item.fieldList.contains(framed, Qt::CaseInsensitive))
            return item.decimals;
    return std::nullopt;
}

namespace DMForm {

bool IsCostColumn(const QString &fieldName, const QString &formCostColumns)
{
    if (fieldName.isEmpty())
        return false;
    // Brackets mark whole names, so "[JJ]" does not match "[JJ1]". The form's own list must
    // bracket its names in the same way, since it is simply appended to the common one.
    const QString bracketed = QLatin1Char('[') + fieldName + QLatin1Char(']');
    return (kCostColumns + formCostColumns).contains(bracketed, Qt::CaseInsensitive);
}

void ApplyDecimalFormats(RowSetModel &dataSet)
{
    const DecimalsTable decimals = DecimalsTable::load();
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        if (isNumericKind(dataSet.fieldAt(i).kind))
            applyNumberFormat(dataSet.fieldAt(i), decimals, true);
    dataSet.fieldsChanged();
}

void ApplyGridLayout(GridLayout &grid, const QString &layoutKey, const QString &formCostColumns)
{
    const TFormDM &dm = *FormDM;
    const QString op = dm.SessionOperator.Code;
    const DecimalsTable decimals = DecimalsTable::load();
    std::optional<int> frozen;
    std::map<int, Db::Row> stored;
    // Without a key nothing stored is read, yet the number formats and the hiding of costs below
    // still apply.
    if (!layoutKey.isEmpty()) {
        frozen = GridLayoutStore::frozenCount(op, layoutKey);
        for (const Db::Row &r : GridLayoutStore::columnRows(op, layoutKey))
            stored.emplace(r.integer(QStringLiteral("XH")), r);
    }
    RowSetModel *dataSet = grid.dataSet();
    // A client dataset keeps its Bcd sizes and takes just the formats.
    const bool setSizes = dataSet && !dataSet->isClientDataSet();
    const bool buttons = !layoutKey.isEmpty() && kQuantityButtonKeys.contains(layoutKey, Qt::CaseInsensitive);

    GridLayout::Update update(grid);
    // With 5 columns a stored count of 1 to 4 is taken; any other leaves the present frozen count
    // alone.
    if (frozen && *frozen > 0 && *frozen < grid.columnCount())
        grid.setFrozenCount(*frozen);
    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn &c = grid.column(i);
        DataField *f = grid.fieldOf(i);
        if (f && isNumericKind(f->kind)) {
            applyNumberFormat(*f, decimals, setSizes);
            c.titleRightAligned = true;
        } else if (f && f->kind == FieldKind::Date) {
            f->displayFormat = QStringLiteral("yyyy-MM-dd");
        }

        // Stored rows are matched by position, XH counting from 0, not by field name. The columns
        // must therefore stand in the order they had when the layout was saved.
        const auto row = stored.find(i);
        if (row != stored.end()) {
            c.width = row->second.integer(QStringLiteral("DisplayWidth"));
            c.keepWidth = true;
            // Any text other than exactly "T" hides the column.
            c.visible = row->second.text(QStringLiteral("AllowDisplay")) == QLatin1String("T");
            const QString title = row->second.text(QStringLiteral("DisplayName_New"));
            if (!title.isEmpty())
                c.title = title;
        }
        // Comes after the stored row, so a stored "T" cannot bring a hidden cost column back.
        if (costsHidden() && IsCostColumn(c.fieldName, formCostColumns))
            c.visible = false;
        // Copies the final state, after the stored layout and the cost rule. When two columns show
        // the same field, the later one decides.
        if (f)
            f->visible = c.visible;

        if (buttons && (c.fieldName.compare(QLatin1String("SL"), Qt::CaseInsensitive) == 0
                        || c.fieldName.compare(QLatin1String("XS"), Qt::CaseInsensitive) == 0))
            c.editButton = true;
    }
    // The update is still open here, so the dataset announces its new formats before the grid
    // sends layoutChanged().
    if (dataSet)
        dataSet->fieldsChanged();
}

void ShowPriceColumns(GridLayout &grid, const QString &allowed)
{
    GridLayout::Update update(grid);
    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn &c = grid.column(i);
        if (!inList(kPriceColumns, c.fieldName))
            continue;
        // JJ follows the cost setting alone, whatever `allowed` says, and is only ever hidden
        // here, not shown. The other price columns are shown or hidden by `allowed`, and an empty
        // list leaves them as they are.
        if (c.fieldName.compare(QLatin1String("JJ"), Qt::CaseInsensitive) == 0) {
            if (costsHidden())
                c.visible = false;
        } else if (!allowed.isEmpty()) {
            c.visible = inList(allowed, c.fieldName);
        }
    }
}

// The rules of ShowPriceColumns applied to the fields. Neither routine touches what the other
// changes, so grid columns keep their own visibility.
void ShowPriceFields(RowSetModel &dataSet, const QString &allowed)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        DataField &f = dataSet.fieldAt(i);
        if (!inList(kPriceColumns, f.name))
            continue;
        if (f.name.compare(QLatin1String("JJ"), Qt::CaseInsensitive) == 0) {
            if (costsHidden())
                f.visible = false;
        } else if (!allowed.isEmpty()) {
            f.visible = inList(allowed, f.name);
        }
    }
    dataSet.fieldsChanged();
}

void ShowWarehouseColumns(GridLayout &grid, bool visible)
{
    GridLayout::Update update(grid);
    for (int i = 0; i < grid.columnCount(); ++i)
        if (inList(QStringLiteral("CKBM,CKMC"), grid.column(i).fieldName))
            grid.column(i).visible = visible;
}

void SetColumnsReadOnly(GridLayout &grid, const QString &fieldNames, bool readOnly, TitleColour titleColour)
{
    GridLayout::Update update(grid);
    for (int i = 0; i < grid.columnCount(); ++i) {
        GridColumn &c = grid.column(i);
        if (!inList(fieldNames, c.fieldName))
            continue;
        c.readOnly = readOnly;
        c.titleColour = titleColour;
        if (c.fieldName.compare(QLatin1String("CKBM"), Qt::CaseInsensitive) == 0)
            c.editButton = true;
    }
}

// Goes by the title colour as it is now, so a column that SetColumnsReadOnly has turned to another
// colour is no longer reached.
void SetBlueColumnsReadOnly(GridLayout &grid, bool readOnly)
{
    GridLayout::Update update(grid);
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).titleColour == TitleColour::Blue)
            grid.column(i).readOnly = readOnly;
}

void HookBcdSetText(RowSetModel &dataSet, const FieldTextSetter &handler)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        DataField &f = dataSet.fieldAt(i);
        // Replaces whatever setter the field had; Bcd fields tagged 2 or higher keep theirs.
        if (f.kind == FieldKind::Bcd && f.tag < 2)
            f.setText = handler;
    }
}

void SortGridByColumn(GridLayout &grid, int column)
{
    RowSetModel *query = grid.dataSet();
    // Sorting waits until the dataset is back in Browse, so a row being edited or inserted is not
    // disturbed.
    if (!query || column < 0 || column >= grid.columnCount() || query->state() != DataState::Browse)
        return;
    const DataField *f = grid.fieldOf(column);
    if (!f || f->calculated)
        return;
    GridColumn &c = grid.column(column);
    // The marker is the memory between calls: an unmarked column sorts ascending first, then
    // descending, then ascending again.
    if (c.sortMarker == SortMarker::Ascending) {
        query->setSort(f->name + QStringLiteral(" DESC"));
        c.sortMarker = SortMarker::Descending;
    } else {
        query->setSort(f->name);
        c.sortMarker = SortMarker::Ascending;
    }
    grid.notifyChanged();
}

bool AddField(RowSetModel &dataSet, const QString &fieldName, const QString &displayLabel, FieldKind kind, int size,
              int displayWidth, bool visible)
{
    // Built apart and added at the end, so a refused kind returns false with the dataset
    // unchanged.
    DataField f;
    f.kind = kind;
    switch (kind) {
    case FieldKind::Text:
        f.size = size;
        break;
    case FieldKind::Integer:
        break;
    case FieldKind::Bcd:
        // Precision and size are fixed for Bcd; the `size` argument is not used.
        f.precision = 16;
        f.size = 4;
        break;
    case FieldKind::Date:
        break;
    case FieldKind::DateTime:
        // A size of 10 asks for the date alone, as "yyyy-MM-dd" fills ten characters. Other sizes
        // leave width and format at their defaults.
        if (size == 10) {
            f.displayWidth = 10;
            f.displayFormat = QStringLiteral("yyyy-MM-dd");
        }
        break;
    default:
        return false;
    }
    f.name = fieldName;
    f.componentName = dataSet.objectName() + fieldName;
    f.visible = visible;
    if (!displayLabel.isEmpty())
        f.label = displayLabel;
    // Runs after the switch, so a width given by the caller replaces the 10 set for a date alone.
    if (displayWidth > 0)
        f.displayWidth = displayWidth;
    dataSet.addField(f);
    return true;
}

} // namespace DMForm

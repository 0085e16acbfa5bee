#pragma once
// The common look and the per-operator memory of every grid: number formats from the decimals
// table GG_TB_XS, the operator's widths, visibility, titles and frozen columns, cost columns
// hidden from operators without SEE_CB, price and warehouse columns, read-only columns, the
// title-click sort and fields added at run time.
//
// A "list of field names" is a plain text, and a field is in it when its name is a substring of
// the text (so forms pass "PFJ,LSJ,HYJ"); names are compared without regard to case.

#include "GridLayout.h"
#include "RowSetModel.h"

#include <QString>

#include <optional>
#include <vector>

/// GG_TB_XS read once: the decimals of a field are XSW of the first row (in XH order) whose FW
/// holds the name between commas.
class DecimalsTable {
public:
    /// Reads GG_TB_XS from MainConnection; throws Db::Error.
    static DecimalsTable load();
    /// The decimals of the field; nullopt when no row names it ("DJ_HS" is not "DJ").
    std::optional<int> decimalsOf(const QString &fieldName) const;

private:
    struct Item {
        QString fieldList;
        int decimals;
    };
    std::vector<Item> m_items;
};

namespace DMForm {

/// The fixed cost columns; a form adds its own as bracketed names ("[DJ][JE]").
inline const QString kCostColumns = QStringLiteral("[JJ][GZJ][CBJJ][KCJE][XSCB][XSML][XSMLL]");
/// The price columns that ShowPriceColumns and ShowPriceFields handle.
inline const QString kPriceColumns = QStringLiteral("PFJ,LSJ,HYJ,P1,P2,P3,P4,P5,JJ");
/// Layout keys whose SL and XS columns get the ellipsis button.
inline const QString kQuantityButtonKeys = QStringLiteral("RKD,THD,XSD_POS,XTD_POS,DBD,QCKCD");

/// The field shows cost: "[name]" occurs in the fixed cost columns followed by the form's text.
bool IsCostColumn(const QString &fieldName, const QString &formCostColumns);

/// Number formats of every numeric field of the dataset: the decimals of GG_TB_XS become the
/// field's size and its display and edit format "0." + that many zeros; a field no row names
/// gets "0.00" and keeps its size. Throws Db::Error.
void ApplyDecimalFormats(RowSetModel &dataSet);

/// Everything a form does to its grid on creation, for the logged-in operator:
/// - numeric columns: the formats of ApplyDecimalFormats (the size only when the dataset is not a
///   client dataset) and right-aligned titles; date fields "yyyy-MM-dd";
/// - with a non-empty key, the operator's GG_TB_LS frozen count when it is above 0 and below the
///   number of columns (otherwise the frozen count stays), and per column the operator's stored
///   width, visibility and (when not empty) title from the GG_TB_GS row with XH = column index;
///   columns without a row keep their own; a stored width is kept from widening to contents;
/// - cost columns hidden when costs are hidden for the operator, whatever the stored row says;
/// - the decided visibility on the column and on its field;
/// - the ellipsis button on SL and XS for the keys that occur in kQuantityButtonKeys.
/// Throws Db::Error when a table cannot be read.
void ApplyGridLayout(GridLayout &grid, const QString &layoutKey, const QString &formCostColumns);

/// Price columns (field name in kPriceColumns): JJ is hidden when costs are hidden and otherwise
/// left alone; every other one is shown exactly when its name is in `allowed`, and left alone
/// when `allowed` is empty. Other columns are not touched.
void ShowPriceColumns(GridLayout &grid, const QString &allowed);
/// The same rule on the visibility of the dataset's fields.
void ShowPriceFields(RowSetModel &dataSet, const QString &allowed);
/// Shows or hides every column whose field name is in "CKBM,CKMC".
void ShowWarehouseColumns(GridLayout &grid, bool visible);
/// The read-only state and title colour of every column whose field name is in `fieldNames`;
/// a CKBM column among them also gets the ellipsis button. Forms pass read-only with the
/// window-text colour, or editable with blue.
void SetColumnsReadOnly(GridLayout &grid, const QString &fieldNames, bool readOnly, TitleColour titleColour);
/// The read-only state of every blue-titled column.
void SetBlueColumnsReadOnly(GridLayout &grid, bool readOnly);
/// Makes `handler` the text setter of every Bcd field whose tag is below 2.
void HookBcdSetText(RowSetModel &dataSet, const FieldTextSetter &handler);

/// The title-click sort: only when the grid's dataset is open and browsing and the column shows
/// a data field (not calculated). A column marked ascending sorts by its field descending and is
/// marked so; in every other case it sorts ascending and is marked ascending. The rows are
/// reordered in memory, not read again.
void SortGridByColumn(GridLayout &grid, int column);

/// Adds a field to an in-memory dataset: text of `size` characters, integer, Bcd (16 digits,
/// 4 decimals), date, or date-time (with size 10: display width 10 and format "yyyy-MM-dd").
/// Any other kind adds nothing and gives false. The label is set when given, the display width
/// when above 0; the component name is the dataset's object name followed by the field name.
bool AddField(RowSetModel &dataSet, const QString &fieldName, const QString &displayLabel, FieldKind kind, int size,
              int displayWidth, bool visible);

} // namespace DMForm

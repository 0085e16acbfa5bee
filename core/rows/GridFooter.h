#pragma once
// The footer row of a grid: running sums of numeric columns and a record count.

#include "GridLayout.h"

#include <QString>

namespace DMForm {

/// The footer font of every column becomes 宋体 9; a column whose field name is in `sumColumns`
/// (substring, see GridRules.h) and whose field is numeric sums its field; otherwise the column
/// whose field name is `countColumn` shows "合计(记录:" + the dataset's record count now + ")";
/// every other column shows nothing. The grid shows one footer row. The sums follow later
/// changes of the data; the count stays as it was at the call.
void SetGridFooterSums(GridLayout &grid, const QString &countColumn, const QString &sumColumns);

} // namespace DMForm

namespace GridFooter {

/// The text the footer cell of a column shows now: a sum column's total over all rows (nulls
/// left out) in its field's display format, a text column's text, empty otherwise.
QString cellText(const GridLayout &grid, int column);
/// The total of a sum column's field over all rows; 0 for other columns.
double sum(const GridLayout &grid, int column);

} // namespace GridFooter

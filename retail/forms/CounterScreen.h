#pragma once
// What the two counter screens (sale and return) show alike: the shop's title line, the clerk
// box of the bill's department.

#include "Database.h"
#include "GridLayout.h"
#include "RowSetModel.h"

#include <QString>

class QComboBox;
class QLabel;

namespace CounterScreen {

/// The title line from GG_XTBL: " - " and Adv_Word (else the unit's name) in the font of
/// Adv_FontName and Adv_FontSize. Returns the options row for what a screen shows more; empty
/// (the title cleared) when the row cannot be read.
Db::Row ShowTitle(QLabel *title);

/// The price and amount columns a counter grid shows of `field` ("DJ" or "JE"): with shelf prices
/// with tax (SJ_GZFS "DJ_HS") the cashier sees what the customer pays, "DJ_HS" and "HJ".
QString ShownPriceField(const QString &field);

} // namespace CounterScreen

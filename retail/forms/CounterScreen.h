#pragma once
// What the two counter screens (sale and return) show alike: the shop's title line, the clerk
// box of the bill's department and the quantity column's title with the doses.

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

/// The clerk box: the sales clerks (销售岗) of `department` read again when the department
/// changed or the box is empty, the bill's own clerk added when the list lacks it, and chosen.
void ShowClerks(QComboBox *box, RowSetModel &employees, const QString &department, const QString &clerk,
                const QString &clerkName);

/// The quantity column (XS) titled "数量" and, above one dose, with the number of doses.
void TitleQuantity(GridLayout &grid, double doses);

} // namespace CounterScreen

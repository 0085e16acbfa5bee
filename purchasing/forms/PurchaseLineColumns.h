#pragma once
// The line columns of the purchase order's, receipt's and return's windows. Each window lists its
// own in its order; the line number with the drug's description, and the prices with the tax,
// are the same on all three and come from here.

#include <initializer_list>
#include <vector>

namespace PurchaseLineColumns {

struct Column {
    const char *field;
    const char *title;
    int width;
    bool editable; ///< typed into (a blue title)
};
using Columns = std::vector<Column>;

/// NB, YPBM … PZWH: the line's number and the drug as the code tables describe it; only the code
/// is typed into.
const Columns &Drug();
/// YJ, YJ_HS, ZK, DJ, DJ_HS, JE, RT, SE, HJ: the prices, discount, amount and tax, all typed into.
const Columns &Prices();
/// The columns of `parts`, one part after another.
Columns Join(std::initializer_list<Columns> parts);

} // namespace PurchaseLineColumns

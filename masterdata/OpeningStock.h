#pragma once
// The opening stock bill (期初药品库存单, kind QCKCD): the goods on hand when an account set goes
// live, one line per department, warehouse, drug and batch. Its declaration for the bill frame:
// the line arithmetic, the save's line checks, and the audit that posts the lines into the stock
// rows by the stock-line rule (moving the lent and borrowed counts too, and nothing of partners,
// orders or receipt dates).

#include "BillKind.h"
#include "RowSet.h"
#include "StockPosting.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Db {
class Connection;
}
class BillModel;

namespace OpeningStock {

extern const QString kKind;    ///< "QCKCD"
extern const QString kCaption; ///< "期初药品库存单"

/// The kind's declaration with its hooks.
BillKind Kind();

/// Inside the audit's transaction: the lines from the last to the first (CB 'N' skipped); on
/// audit a batch-managed line sets its drug's shelf life from its dates. Throws Db::Error to
/// refuse (a stock row going negative).
void Post(Db::Connection &db, const RowSet &header, const RowSet &lines, bool audit, const StockPosting::Rules &rules);

/// The save's line checks: lines without a drug are removed; the first incomplete line is named
/// ("当前行的[<item>]还没有填写呢！", the last failing test naming the item); no line left:
/// "还没有填写药品明细呢！". Complete lines are numbered and the first sets the summary. True
/// refuses (the message shown).
bool CheckLines(BillModel &bill);

/// The line arithmetic after a field of line `row` changed.
void LineFieldChanged(BillModel &bill, int row, const QString &field);
/// ZSL and ZJE from the lines.
void Totals(BillModel &bill);

/// The choices a line entry may ask of the operator: the drug pick-list (the codes chosen), the
/// same in its add-new mode, and the list of several matching drugs (the row chosen, -1
/// cancelled). The master-data windows install them; without them the choice is not offered.
struct EntryHooks {
    std::function<QStringList()> chooseDrugs;
    std::function<QStringList()> addNewDrug;
    std::function<int(const Db::Rows &drugs)> chooseDrug;
};
EntryHooks &entryHooks();

/// Puts a drug on a line (modes: 1 a code from the pick-list, 2 text typed into the drug
/// column, 3 a code scanned and not found as a barcode, 4 a drug code found through a barcode).
/// True when a drug was put on a line.
bool FillLineFromDrug(BillModel &bill, const QString &key, int mode);

} // namespace OpeningStock

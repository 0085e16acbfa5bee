#pragma once
// The opening stock bill (期初药品库存单, kind QCKCD): the goods on hand when an account set goes
// live, one line per department, warehouse, drug and batch. Its declaration for the bill frame:
// the line arithmetic, the save's line checks, and the audit that posts the lines into the stock
// rows by the stock-line rule (moving the lent and borrowed counts too, and nothing of partners,
// orders or receipt dates).

#include "BillKind.h"
#include "BusinessHelpers.h"
#include "RowSet.h"
#include "StockPosting.h"

#include <QHash>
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
/// same in its add-new mode, the list of several matching drugs (the row chosen, -1 cancelled)
/// and the warehouse pick-list of a department (true with a warehouse chosen). The master-data
/// windows install them; without them the choice is not offered. `traceBatch` replaces the trace
/// platform's batch look-up of a scanned supervision code (ApiService::GetTraceCodeBatch).
struct EntryHooks {
    std::function<QStringList()> chooseDrugs;
    std::function<QStringList()> addNewDrug;
    std::function<int(const Db::Rows &drugs)> chooseDrug;
    std::function<bool(QString &code, QString &name, const QString &department)> chooseWarehouse;
    std::function<bool(const QString &code, QString &batch, QString &productionDate, QString &expiryDate)> traceBatch;
};
EntryHooks &entryHooks();

/// Puts a drug on a line (modes: 1 a code from the pick-list, 2 text typed into the drug
/// column, 3 a code scanned and not found as a barcode, 4 a drug code found through a barcode,
/// 5 a supervision code, which also becomes a code row of the line). True when a drug was put
/// on a line.
bool FillLineFromDrug(BillModel &bill, const QString &key, int mode);

/// Text typed into the drug column of line `row` (empty text changes nothing). A line that has
/// supervision codes keeps its drug; a supervision code is taken as scanned; other text goes
/// through FillLineFromDrug in mode 2. True when a drug was put on a line.
bool DrugTyped(BillModel &bill, int row, const QString &text);
/// A scanned supervision code: refused when the bill has it already, else its drug is put on a
/// line with the code, and the batch and dates the trace platform knows become the line's.
bool TraceCodeScanned(BillModel &bill, const QString &code);
/// Enter in the barcode box with non-empty text: "+" and a number sets the current line's SL,
/// a price its DJ, a supervision code is scanned, any other text is a barcode or a drug key.
void BarcodeEntered(BillModel &bill, const QString &text);

/// Whether text typed into `field` of line `row` is taken: JS only for a drug with MJSL above
/// 0, YXQZ only for a line with a shelf life, SCPH only for a batch-managed line, and then as the
/// last part of a scanned web address (`text` is changed so). Other fields take any text.
bool AcceptTypedText(const RowSet &lines, int row, const QString &field, QString &text);

/// Text typed into the warehouse code of line `row`: the line needs its drug; the department's
/// enabled warehouse of that code, else the one chosen from the pick-list, becomes the line's.
/// True when the line's warehouse was set.
bool WarehouseTyped(BillModel &bill, int row, const QString &text);
/// The warehouse column's button: the line needs its drug, then the pick-list of the department.
bool ChooseLineWarehouse(BillModel &bill, int row);
/// Sets the warehouse of line `row`; it becomes the warehouse last set, and the shelf location
/// is read again for it.
void SetLineWarehouse(BillModel &bill, int row, const QString &code, const QString &name);

/// The department's default warehouse, read when the department was chosen or the bill opened.
BLL_2::Warehouse DepartmentWarehouse(const BillModel &bill);
/// The warehouse columns are shown when the department has no default warehouse or the bill is
/// audited.
bool WarehouseColumnsShown(const BillModel &bill);

/// After an import added lines: every line with a drug code or barcode takes the drug's values
/// in its empty fields, its warehouse and location when empty, and the split or the sum of its
/// quantities; imported prices and amounts stay. Then the totals.
void CompleteImportedLines(BillModel &bill);

/// The footer texts by field: SL, JCSL, JRSL with the quantity decimals, JE, JS, SS with 2
/// decimals (a zero sum empty), and "合  计" under YPBM.
QHash<QString, QString> FooterTexts(const RowSet &lines);

} // namespace OpeningStock

#pragma once
// The stocktaking bill PDD (盘点单) on the stock bill frame, and the preparation list PDD_FB of a
// warehouse it may be generated from. A line holds a batch's book quantity ZMSL (as it was when
// the line was made), the counted quantity SPSL and their difference SL with its value JE; only
// the selected lines (FLAG 'T') count. Auditing adds each selected line's difference to its
// stock row; with the book re-check on, a row whose quantity no longer equals the line's ZMSL
// refuses the whole audit, so a count is never applied to another book than it was compared with.

#include "BillKind.h"
#include "Database.h"
#include "RowSet.h"

#include <QString>
#include <QStringList>

#include <functional>

class BillModel;

namespace Stocktaking {

/// PDD 盘点单.
BillKind Kind();

/// The bill's price column: the caption DJ_PDD of GG_XTBL as a field (CBJJ, PFJ, LSJ, ...),
/// CBJJ for any caption not in the list. Read once per bill.
QString PriceField(BillModel &bill);

/// Whether the audit first compares every line's ZMSL with its stock row (on at start).
void SetVerifyBook(BillModel &bill, bool on);
bool VerifyBook(BillModel &bill);

/// The bill is open and unaudited, department and warehouse filled (warned otherwise).
bool CheckCanGenerate(BillModel &bill);

/// A warehouse was chosen on an unaudited bill: its lines are of the old one and go.
void WarehouseChosen(BillModel &bill);

/// Puts the drug typed (barcode, code, initials or approval number) or picked (`exact` code) on
/// line `row`, with the batch of its only stock row. Only costed drugs ('M', 'A') in use are
/// found. A drug with several stock rows asks `chooseBatch` (batch-managed drugs only) for one.
/// False when department or warehouse is missing or no drug matches (warned).
bool EnterDrug(BillModel &bill, int row, const QString &text, bool exact,
               const std::function<QString()> &chooseBatch = {});
/// How a window lets the operator choose among a drug's batches for line `row` (null when
/// cancelled); typed drug codes go through it. Unset, no batch is chosen.
std::function<QString(BillModel &bill, int row)> &batchChooser();

/// A batch typed or picked for line `row` (batch-managed lines only): its book quantity,
/// dates, shelf and value. False when the line takes no batch.
bool EnterBatch(BillModel &bill, int row, const QString &batch);

/// 全选 / 全撤.
void SelectAll(BillModel &bill, bool selected);
/// 实盘数量置为零, after its question. False when not asked or declined.
bool ZeroCounts(BillModel &bill);

/// Way 1: lines for the drugs of the warehouse's preparation list whose counted total differs
/// from the book, the difference spread over the drug's batches. Asks before replacing lines.
bool GenerateFromList(BillModel &bill);

/// What way 2 reads of the book stock.
struct StockFilter {
    QString category = QStringLiteral("%"); ///< a BM_YPLB code prefix; "%" every category
    QString location;                       ///< a shelf prefix; empty every shelf
    bool withNegative = false;              ///< 含负库存药品: rows at and below zero too
};
/// Way 2: an unselected line per stock row of the department and warehouse.
bool GenerateFromStock(BillModel &bill, const StockFilter &filter);

// ---- the preparation list -------------------------------------------------------------------

/// The preparation list of one warehouse, edited in `rows` (the PDD_FB columns) until Save.
class PreparationList {
public:
    PreparationList(Db::Connection &db, RowSet &rows, QString department, QString warehouse);

    /// Reads the warehouse's rows ordered by NB.
    void open();
    /// How a drug is added: picked in the pick-list, typed into the code cell, a barcode scanned
    /// that YP_YPDM does not know, or one it knows (the text is then its drug code).
    enum class Entry { Picked = 1, Typed = 2, ScannedUnknown = 3, ScannedKnown = 4 };
    /// Adds a drug (see Entry); false when no enabled drug matches (warned unless the operator
    /// cancelled the choice among several).
    bool enterDrug(const QString &text, Entry how);
    /// Enter in the barcode box: the drug of the barcode counted once more.
    bool scan(const QString &barcode);
    /// The quantity box: the current row's count becomes SPSL − `remembered` + `typed`. False
    /// (the message of the number check shown) for a text that is not a valid quantity.
    bool setScannedQuantity(double remembered, const QString &typed);
    /// Drugs picked in the pick-list, the first into the current row.
    void enterPicked(const QStringList &codes);
    /// Completes the rows an Excel import brought in from the drug of their code or barcode.
    void completeImported();
    /// 清空盘点准备表 after its question; false when declined.
    bool clear();
    /// 导入盘点机数据: the list is emptied and refilled from the count machine's file (barcode and
    /// counted quantity by column). False when the file cannot be read or a barcode matches no
    /// drug (warned; the rows read before it stay).
    bool importCountFile(const QString &path);
    /// Saves the list in one transaction ("保存成功！"); rows without drug go.
    bool save();
    /// Pending changes since open or save.
    bool isModified() const { return m_modified; }
    void setModified() { m_modified = true; }

private:
    Db::Row findDrug(const QString &text, Entry how, bool &cancelled);
    void fillRow(int row, const Db::Row &drug);
    int rowOfDrug(const QString &field, const QString &value) const;

    Db::Connection &m_db;
    RowSet &m_rows;
    QString m_department, m_warehouse;
    bool m_modified = false;
};

/// The columns of the preparation list, in grid order.
const QStringList &PreparationColumns();

/// The missed drugs of a preparation list (TFormKC_LPMX1): drugs with stock rows in the
/// warehouse but no row in its list.
Db::Rows MissedDrugs(Db::Connection &db, const QString &department, const QString &warehouse,
                     const QString &category, const QString &location);
/// The missed batches of a stocktaking bill (TFormKC_LPMX2): stock rows of the warehouse without
/// a line of that drug and batch in bill `billId`.
Db::Rows MissedBatches(Db::Connection &db, const QString &department, const QString &warehouse,
                       const QString &billId, const QString &category, const QString &location);

} // namespace Stocktaking

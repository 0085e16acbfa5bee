#pragma once
// The stock rows KC_KCDTB (one per stock department, warehouse, drug and batch) and the one
// stock-line rule by which every stock-moving bill posts into them. A posting runs inside the
// caller's transaction: the row is appended when its key is new (an insert that does nothing
// when another posting appended it first) and changed by one relative update, so postings of the
// same key on several connections queue on the row and all count. Nothing is read first and
// written back: the update returns the row as it left it, and the average cost and the
// negative-stock check are taken from that.
//
// A bill posts all its lines at once (PostLines): lines of the same key are summed first, so each
// row is updated once, with the average cost folded into that update. On the server one
// statement over arrays locks the bill's rows in key order and updates them (the append, one
// statement, and the update of the appended rows only when a key is new); on the file kind each
// row takes one prepared update (and the append only when the row is new). What each line did,
// and which line a refusal names, is worked out from the rows the update returned.

#include "RowSet.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QDateTime>
#include <QVariant>

#include <functional>
#include <memory>

#include <vector>

namespace Db {
class Connection;
class RawRow;
}

namespace StockPosting {

/// The row look-up of a stock key (department, warehouse, drug, batch), all bound.
extern const QString kRowLookup;

/// The settings a posting obeys.
struct Rules {
    bool allowNegative = false; ///< ALLOW_FKC: the available quantity may go below 0
    int priceDecimals = 2;      ///< the unit-price decimals of the average cost CBJJ
    /// Which side the rows are on when a bill posts two ("调出仓库"), named in the refusal.
    QString place;
    /// The current settings of the data module.
    static Rules current();
};

/// A column the bill copies into the row, on append and on update alike; a null value clears it.
using CopiedColumns = QList<QPair<QString, QVariant>>;

/// One bill line's move of one stock row.
struct StockMove {
    QString department; ///< the stock department (see StockDepartment)
    QString warehouseCode, warehouseName;
    QString drugCode;
    QString batch; ///< empty for drugs without batches
    double quantity = 0; ///< KCSL and KYSL
    double amount = 0;   ///< KCJE, at cost without tax
    double lentOut = 0;    ///< JCSL moved with the line (opening stock)
    double borrowedIn = 0; ///< JRSL moved with the line (opening stock)
    /// KYSL alone, beside `quantity`: goods borrowed or lent move what can be sold, not what is
    /// owned.
    double availableOnly = 0;
    /// Of SCRQ, YXQX, YXQZ, RKRQ, YHRQ, DWBM, DWMC, HWBH, BZ (std::invalid_argument otherwise).
    CopiedColumns copied;
    /// Of `copied`, the columns the file kind writes only where the row holds another value after
    /// the moves (by a write after the update): an update that sets a column rewrites it, and an
    /// indexed one (YXQZ) its index entry, even when the value stays. The row ends the same either
    /// way. A column another move of the row copies in the update is not kept.
    QStringList keepsHeld;
};

/// The row as a posting left it.
struct PostedRow {
    bool appended = false;
    double KCSL = 0, KYSL = 0, KCJE = 0, CBJJ = 0;
    double availableBefore = 0; ///< KYSL before this posting
};

/// Posts one line: adds (`add`) or subtracts quantity, amount and the lent and borrowed counts,
/// copies the bill's columns, sets CBJJ = KCJE / KCSL (rounded to the price decimals) while KCSL
/// is above 0, and refuses a KYSL below 0 unless negative stock is allowed. A refusal or a
/// database error throws Db::Error for the caller to roll back; the refusal's message is
/// NegativeStockMessage(actionWord, the KYSL before the line).
PostedRow PostLine(Db::Connection &db, const StockMove &move, bool add, const QString &actionWord,
                   const Rules &rules);

/// What a line's row held before the bill, of the columns a sale's line checks read and its
/// moves do not copy: found false where the bill appended the row.
struct HeldRow {
    bool found = false;
    int state = 0;        ///< ZT: 1 stops the sale of the batch
    int shelfLife = 0;    ///< YXQX
    QDateTime expires;    ///< YXQZ
    QString storedExpiry; ///< YXQZ as the file kind stores it, null for none or on the server
};
/// The held row of a stock row read with ZT, YXQX, YXQZ from column `first` on; `fileKind`
/// keeps the stored expiry text (the server's text is its own rendering).
HeldRow HeldRowFrom(const Db::RawRow &r, int first, bool fileKind);
/// A check of move `move` against its row before the bill, made in the moves' order before that
/// move's own negative-stock check: it refuses by throwing Db::Error.
using MoveCheck = std::function<void(int move, const HeldRow &row)>;

/// Posts the lines of one bill in the order given, as PostLine would one after the other: the
/// result holds each line's row as that line left it, and the refusal names the first line that
/// takes KYSL below 0. With `check`, each move is checked before it, as if the moves before a
/// refused one alone had been posted (the caller rolls back what a refusal leaves).
std::vector<PostedRow> PostLines(Db::Connection &db, const std::vector<StockMove> &moves, bool add,
                                 const QString &actionWord, const Rules &rules, const MoveCheck &check = {});

/// PostLines in two steps, so that a posting's next statements go in one round trip with the
/// stock update: the constructor queues the update on the server (Connection::scanDeferred; the
/// file kind runs it), `finish` sends it if nothing has taken it along since, then checks and
/// ends the posting as PostLines does (same refusals, same result). `moves` must outlive it.
/// A row that another bill changed while the update waited for its lock is posted by `finish`
/// (the server's update misses it once): a statement between the two must not read or write
/// the bill's stock rows.
class QueuedLines {
public:
    QueuedLines(Db::Connection &db, const std::vector<StockMove> &moves, bool add, const QString &actionWord,
                const Rules &rules);
    std::vector<PostedRow> finish(const MoveCheck &check = {});

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// actionWord + "后，" + place + "当前行药品的可用库存数量(" + available + ")将为负数！".
QString NegativeStockMessage(const QString &actionWord, double availableBefore, const QString &place = {});

/// The department that holds the stock of a bill's department, read on `db` (a "科室" keeps its
/// stock under its parent FL).
QString StockDepartment(Db::Connection &db, const QString &department);
/// StockDepartment as a scalar subquery with its values, for a statement that reads it beside
/// its own work (the state guard's, BillKind::readWithGuard).
QPair<QString, QVariantList> StockDepartmentRead(const QString &department);

/// The columns a purchase receipt copies: DWBM, DWMC from the header; RKRQ and YHRQ the header's
/// RQ; SCRQ, YXQX, YXQZ, HWBH, BZ from line `row`.
CopiedColumns ReceiptCopies(const RowSet &header, const RowSet &lines, int row);
/// The header's part of ReceiptCopies (DWBM, DWMC, RKRQ, YHRQ; the date as its stored text), for a
/// bill's lines to take once.
CopiedColumns ReceiptHeaderCopies(const RowSet &header);
/// ReceiptCopies with the header's part given (ReceiptHeaderCopies).
CopiedColumns ReceiptCopies(const CopiedColumns &headerCopies, const RowSet &lines, int row);
/// The columns an opening-stock bill copies: SCRQ, YXQX, YXQZ, HWBH from line `row`.
CopiedColumns OpeningStockCopies(const RowSet &lines, int row);
/// The move of a returned line `row` in `department`: the line's warehouse, drug and batch as
/// they stand, its SL, the amount of `amountColumn`, and its production date, shelf life and
/// expiry to copy into the row (an invalid date as none).
StockMove ReturnLineMove(const RowSet &lines, int row, const QString &department, const QString &amountColumn);

} // namespace StockPosting

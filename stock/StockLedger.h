#pragma once
// The drug stock ledger (药品进销存台帐): every audited stock movement of one drug, optionally one
// batch, in a department and warehouse up to the end of a period, with the opening, period and
// closing totals and the running balance; overwriting the stock row with the closing balance
// (更新库存) and re-costing one movement at a new unit cost (重摊成本). No widgets: the window
// (forms/StockLedgerForm.h) shows what these return and asks what they need.

#include "Database.h"
#include "ReportFrame.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace StockLedger {

/// The conditions of a summary. Department and warehouse "%" mean all (the department then
/// limited to the operator's); an empty batch means all batches.
struct Conditions {
    QDate from, to;
    QString department = QStringLiteral("%");
    QString warehouse = QStringLiteral("%");
    QString drug;
    QString batch;
};

/// A number of a ledger row that may be empty, in the room of a double (empty is a NaN, which no
/// stored amount is): a ledger holds up to millions of rows of nine of them.
class Amount {
public:
    constexpr Amount() = default;
    constexpr Amount(std::nullopt_t) {}
    constexpr Amount(double value) : m_value(value) {}
    Amount(const std::optional<double> &value) : m_value(value ? *value : kEmpty) {}

    bool has_value() const { return !std::isnan(m_value); }
    explicit operator bool() const { return has_value(); }
    double operator*() const { return m_value; }
    double value_or(double other) const { return has_value() ? m_value : other; }
    operator std::optional<double>() const { return has_value() ? std::optional<double>(m_value) : std::nullopt; }
    friend bool operator==(const Amount &a, const Amount &b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }

private:
    static constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
    double m_value = kEmpty;
};

/// One ledger row. `sort` 0 is the opening total, 1 to 15 the movement sources, 98 the period
/// total, 99 the closing total. Empty cells are unset.
struct Row {
    int sort = 0;
    QTime time;
    QDate day; ///< the bill's date and time, kept apart: a local date-time per row costs time-zone look-ups
    QString kind; ///< 单据类型 (LX)
    QString id, note, batch, handler;
    Amount inQuantity, inPrice, inAmount;
    Amount outQuantity, outPrice, outAmount;
    Amount quantity, averageCost, value;

    QDateTime date() const { return QDateTime(day, time); }
};

enum class Outcome {
    Done,
    NoDrug,    ///< no drug chosen: nothing happens
    CrossYear, ///< "日期范围不能跨年度！": the ledger stays empty
};

/// Quantities and amounts in and out, summed.
struct Totals {
    double inQuantity = 0, inAmount = 0, outQuantity = 0, outAmount = 0;
};

struct Result {
    Outcome outcome = Outcome::Done;
    std::vector<Row> rows; ///< in the order of date, source, bill and batch
    double closingQuantity = 0, closingValue = 0;
    QString fromText, toText; ///< the range the sources were read over
    Totals opening;           ///< the movements before the from-date, as they were summed
};

/// The sixteen steps of a run short of the window: the year rule, the fifteen sources (set-based,
/// through the connection's kept statements), the three total rows and the running balance.
/// The movements before the from-date are summed by the database (one aggregate per source);
/// only the period's rows are read, straight from the client library. The period and closing
/// rows sort after every movement of the last day. Throws Db::Error.
Result Summarise(const Conditions &conditions);

/// The message of a refused update or re-costing; empty when it went through.
using Refusal = QString;

/// The bill kinds a movement can be re-costed on, by their 单据类型 text.
const QStringList &RecostableKinds();

/// The refusal of 更新库存 before it is asked: an unchosen department, warehouse, or (costing
/// 'A') batch.
Refusal CheckUpdateStockRow(const Conditions &conditions, const QString &costing);

/// 更新库存: the stock row of the summary's department, warehouse, drug and batch takes the
/// closing balance (appended when there is none). `warehouseName` is the warehouse list's text,
/// `costing` the drug's CB_FLAG. Refuses an unchosen department, warehouse, or (costing 'A') batch.
/// The available quantity is kept as KCSL − YDSL − JCSL + JRSL. Throws Db::Error.
Refusal UpdateStockRow(const Conditions &conditions, const QString &warehouseName, const QString &costing,
                       double closingQuantity, double closingValue);

/// Checks a row before asking for the new cost: the kind must be re-costable and the bill not
/// booked (PZH empty). Throws Db::Error.
Refusal CheckRecost(const Row &row);

/// 重摊成本: the lines of the row's bill for the drug (and the row's batch) are costed at `price`,
/// their difference moves the header totals and the value of the stock row(s) the bill touched;
/// all in one transaction. Throws Db::Error (rolled back).
void Recost(const Row &row, const QString &drug, double price);

/// 重摊成本 on the summary shown for `conditions`: as above, then only the re-costed bill's rows
/// are read again, put in their place, and the totals and running balance walked again in
/// memory, so `shown` becomes what a new summary gives without reading the other movements.
/// Throws Db::Error (the re-costing rolled back, `shown` unchanged).
void Recost(const Row &row, const Conditions &conditions, double price, Result &shown);

/// Whether an audited opening-stock bill is dated in the year: the year's movements then start
/// on its 1 January, and a range may not cross the year. Throws Db::Error.
bool OpensYear(int year);

/// A kind of movement as the reports over all drugs sum it: one of the ledger's sources, the
/// stocktake split by the sign of its lines.
enum class Movement {
    Receipt,        ///< 采购入库单
    SplitIn,        ///< 拆零单, the retail units made
    AssemblyIn,     ///< 组装单, the assembled product (header)
    SaleReturn,     ///< 销售退货单, at cost
    TransferIn,     ///< 调拨单 accepted, receiving side
    Overage,        ///< 报溢单
    Sale,           ///< 销售出库单, at cost
    PurchaseReturn, ///< 采购退货单
    StocktakeGain,  ///< 盘点单 lines above 0
    StocktakeLoss,  ///< 盘点单 lines below 0 (the sums are negative)
    Loss,           ///< 报损单
    SplitOut,       ///< 拆零单, the pack split (header)
    AssemblyOut,    ///< 组装单, the components
    TransferOut,    ///< 调拨单, sending side
    ValueOut,       ///< 库存调整单: an amount without a quantity
};

/// The drugs and stock a report over all drugs reads: department "%" the operator's departments
/// (the warehouse then ignored), a category code and those below it, a marketing class other
/// than "全部". Only drugs costed 'A' or 'M'; drugs marked hidden only with SEE_ALL_YP.
struct DrugScope {
    QString department = QStringLiteral("%");
    QString warehouse = QStringLiteral("%");
    QString category = QStringLiteral("%");
    QString marketingClass = QStringLiteral("全部");
};

/// The columns of BM_YP each per-drug row starts with.
QString DrugColumns(bool withRetailPrice);

/// Per drug, the quantity and amount of one kind of movement, over the audited bills dated in
/// the range: one grouped statement through the kept statements. Each row is the drug columns
/// then the two sums (the quantity 0 for ValueOut). Throws Db::Error.
Db::Rows SumByDrug(Movement movement, const ReportFrame::Period &range, const DrugScope &scope,
                   bool withRetailPrice);

/// Per drug, the quantity and amount of the audited opening-stock lines dated in the range, in
/// the same form. Throws Db::Error.
Db::Rows OpeningByDrug(const ReportFrame::Period &range, const DrugScope &scope, bool withRetailPrice);

} // namespace StockLedger

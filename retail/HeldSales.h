#pragma once
// Held sales and online-store orders of the counter. A held sale is an unaudited retail sale
// (XSD_ZB with SH 'F'); the held-sale list 提单 lists them by period, limited to the operator's
// own or department's when asked, and filters the listed rows. An online-store order is read
// from the store's web API and its products become the sale's lines over the stock
// department's batches, first expiry first; the sale names the order in ID_DHD.

#include "Database.h"
#include "RowSetModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

class BillModel;
class SalesOutbound;

class HeldSaleList {
public:
    /// The filter items of the item box, in its order.
    enum FilterItem { All, Number, Customer, Salesperson, Quantity, Amount };
    static QStringList FilterItemNames();

    /// Reads [Public] LIMIT_CZY and LIMIT_BM (both default on).
    explicit HeldSaleList(Db::Connection &db);

    RowSetModel &rows() { return m_rows; }
    bool limitOperator = true;   ///< 仅提取当前操作员的挂单
    bool limitDepartment = true; ///< 仅提取当前操作员所在部门的挂单
    /// Writes the two limits back (the list's close).
    void remember() const;

    /// The held sales dated `from` 00:00:00 to `to` 23:59:59, by date, then newest number first.
    /// Throws Db::Error.
    void query(const QDate &from, const QDate &to);
    /// Restricts the listed rows; an empty text shows them all. The quantity and amount items
    /// filter only by a number.
    void setFilter(int item, const QString &text);
    /// The current row's number; empty without a row.
    QString chosen() const;

private:
    void applyFilter();

    Db::Connection &m_db;
    RowSetModel m_rows;
    Db::Rows m_all;
    int m_item = All;
    QString m_text;
};

namespace HeldSales {

/// Opens held sale `id` in the counter's bill model; the operator who takes it back becomes its
/// maker (ZDR) at the next save. False when the bill did not open.
bool TakeBack(BillModel &model, const QString &id);

} // namespace HeldSales

/// The online-store orders pushed to a department, as the list 网店接单 shows them.
class OnlineStoreOrders {
public:
    explicit OnlineStoreOrders(const QString &department);

    /// RQ 下单日期, ID 订单号码, JE 订单金额, LX 网店类型.
    RowSetModel &rows() { return m_rows; }
    /// Asks the store for the orders of the period. A refusal shows `retmsg` (caption "提示")
    /// and keeps the rows; no reply changes nothing. True when the rows were replaced.
    bool query(const QDate &from, const QDate &to);

    /// Takes order `orderId` of `platform` over into `sale` of the stock department: confirms it
    /// to the store, names it in ID_DHD and places each product that is a drug of the account set
    /// at the order's price over the batches. False (and nothing changed) when the store gives no
    /// order.
    static bool TakeOver(SalesOutbound &sale, const QString &department, const QString &orderId,
                         const QString &platform);

private:
    QString m_department;
    RowSetModel m_rows;
};

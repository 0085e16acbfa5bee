#pragma once
// The sales order (XDD) as its window works it, without widgets: the kind's declaration for the
// bill frame and the order's own rules. An order moves no goods: its audit reserves the ordered
// quantities in a reservation row of the stock department (one per order and drug, batch = the
// order's number, no warehouse) and books the advance to the customer's advance-received
// balance; sales made from the order then deliver against it (SalesPosting) and release the
// reservation line by line.
//
// The order is a child of its bill model, so the kind's hooks (and the bill opener's audit) find
// it. What it needs of windows it asks through Services, which the form fills and tests fake.

#include "BillModel.h"
#include "Database.h"
#include "Decimal.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class SalesOrder : public QObject {
    Q_OBJECT
public:
    struct Services {
        /// Several partners match: the index chosen (taken even when cancelled, `cancelled` set).
        std::function<int(const Db::Rows &partners, bool &cancelled)> choosePartnerMatch;
        /// Several drugs match: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs, const QString &priceColumn)> chooseDrugMatch;
        /// A refused typed drug moves the focus back to the drug column.
        std::function<void()> focusBack;
    };

    static BillKind Kind();
    static SalesOrder *of(BillModel &model);

    /// Attaches to `model` (it becomes the order's parent); reads [XDD] LX.
    explicit SalesOrder(BillModel &model, Services services = {});

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    QString stockDepartment() const { return m_stockDepartment; }
    QString priceColumn() const { return m_priceColumn; }
    Decimal discountBasis() const { return m_discountBasis; }
    QString saleType() const { return m_saleType; }
    /// The operator may choose "批发" (CanUsePFJ).
    bool wholesaleAllowed() const { return m_wholesaleAllowed; }
    void writeSettings() const;

    struct Balances {
        double advance = 0, receivable = 0, payable = 0;
    };
    Balances balances() const { return m_balances; }

    /// The customer by code (and, typed, by pinyin, telephone or mobile); false when refused.
    bool applyCustomer(const QString &text, bool typed);
    /// The stock department of the header's department and its name.
    void departmentChanged();
    /// The settlement row of the chosen method (at most one, JSJE = YJS).
    void settlementMethodChanged();
    /// Hot key 406: the whole-bill discount; not a number gives 100.
    void setWholeDiscount(const QString &text);

    /// A drug into line `row`: `exact` a code (pick-list), else typed text; true when filled.
    bool lookupDrug(int row, const QString &text, bool exact);
    /// Every line priced again from the price column (customer or sale type changed).
    void repriceLines();
    void recalcTotals();

    /// "采购订货单(&C)": the lines of purchase order `id`, priced for this customer.
    void copyFromPurchaseOrder(const QString &id);
    /// "销售订货单(&D)": the lines of sales order `id` with their values.
    void copyFromSalesOrder(const QString &id);
    /// After the sheet import added lines: drugs completed, quantities split, amounts computed.
    void completeImportedLines(int firstRow);

    bool saveRefused();

    /// Inside the caller's transaction: the reservation rows of the order's costed lines and
    /// the advance (WJS, YUSYE). Throws Db::Error.
    static void PostReservation(Db::Connection &db, RowSet &header, const RowSet &lines, bool audit);
    /// A line of the stored order has already been delivered in part (YFSL above 0).
    static bool PartlyDelivered(Db::Connection &db, const QString &orderId);
    /// The number of the replenishment list made from the order; empty when there is none.
    static QString ReplenishmentOf(Db::Connection &db, const QString &orderId);

    /// The ten latest sale lines of the customer and drug, of any audit state (日期 RQ, 单号 ID, SL,
    /// DJ, JE, SE, HJ, JBRMC, BZ).
    static Db::Rows PastSales(Db::Connection &db, const QString &customer, const QString &drug);

    /// The audited orders of `drug` with something left to deliver, dated within [from, to],
    /// of department `department` and its sub-departments ("%": those the operator may see).
    static Db::Rows OpenReservations(Db::Connection &db, const QString &department, const QString &drug,
                                     const QDate &from, const QDate &to);

private:
    void opened();
    bool headerText(const QString &field, QVariant &value);
    void headerChanged(const QString &field);
    bool lineText(int row, const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);
    void readCustomer(const Db::Row &customer);
    double linePrice(const QString &drug) const;
    void priceLine(int row);
    void copyDrugColumns(int row, const Db::Row &drug);
    int targetLine();

    BillModel &m_model;
    Services m_services;
    bool m_suspended = false;
    bool m_wholesaleAllowed = true;
    QString m_stockDepartment;
    QString m_customerScope;
    QString m_priceColumn = QStringLiteral("LSJ");
    QString m_saleType = QStringLiteral("零售");
    Decimal m_discountBasis = Decimal::fromInt(100);
    Balances m_balances;
};

#pragma once
// The replenishment list (BHD): a department's request for goods at a reference price. It moves
// no stock and no money; its audit only marks it approved. Lines are entered by hand, made from
// an audited sales order for what the stock cannot cover, or proposed by the generator from the
// drugs' stock limits and the sales of a period.

#include "BillModel.h"
#include "Database.h"
#include "Decimal.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class Replenishment : public QObject {
    Q_OBJECT
public:
    struct Services {
        /// Several drugs match: the index chosen, -1 when cancelled.
        std::function<int(const Db::Rows &drugs)> chooseDrugMatch;
        /// A refused typed drug moves the focus back to the drug column.
        std::function<void()> focusBack;
    };

    static BillKind Kind();
    static Replenishment *of(BillModel &model);

    explicit Replenishment(BillModel &model, Services services = {});

    BillModel &model() const { return m_model; }
    Services &services() { return m_services; }

    /// The order a new list is made from (TFormXS_BHD.Create's OrderID); forgotten once used.
    void setOrder(const QString &orderId) { m_orderId = orderId; }
    QString order() const { return m_orderId; }
    /// "库存数量从总店取值": drug entry reads the head office's stock.
    void setHeadOfficeStock(bool on) { m_headOfficeStock = on; }
    bool headOfficeStock() const { return m_headOfficeStock; }
    QString stockDepartment() const { return m_stockDepartment; }

    void departmentChanged();

    /// The ways a drug reaches a line.
    enum class Entry { PickList = 1, Typed = 2, BarcodeText = 3, Barcode = 4 };
    /// A drug into line `row` (modes 1, 2) or the last empty line or a new one (modes 3, 4).
    bool lookupDrug(int row, const QString &text, Entry kind);
    enum class BoxResult { Empty, Quantity, Price, Drug, Refused };
    /// The barcode box on Enter.
    BoxResult barcodeEntered(const QString &text);
    void recalcTotals();

    /// One proposal of the generator.
    struct Proposal {
        Db::Row drug;       ///< the BM_YP row
        double minimum = 0, maximum = 0, onHand = 0;
        double quantity = 0; ///< BHSL: up to the highest stock
    };
    /// The drugs sold on audited sales of `department` ("%": those the operator may see) between
    /// the two dates, with a highest stock and on hand below their lowest; category `category`
    /// when not empty.
    static QList<Proposal> Generate(Db::Connection &db, const QString &department, const QString &category,
                                    const QDate &from, const QDate &to);
    /// The proposals as lines (appended even when the drug is already listed).
    void appendProposals(const QList<Proposal> &proposals);

    bool saveRefused();

private:
    void opened();
    bool headerText(const QString &field, QVariant &value);
    void headerChanged(const QString &field);
    bool lineText(int row, const QString &field, QVariant &value);
    void lineChanged(int row, const QString &field);
    void linesFromOrder();
    void fillDrug(int row, const Db::Row &drug, const char *priceColumn);

    BillModel &m_model;
    Services m_services;
    bool m_suspended = false;
    bool m_headOfficeStock = false;
    QString m_orderId;
    QString m_stockDepartment;
};

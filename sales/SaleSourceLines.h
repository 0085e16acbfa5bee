#pragma once
// The sale's lines taken from other documents: a sales order (what it has still to deliver, the
// header then naming the order), another sale, or a spreadsheet. Each places the quantities over
// the stock department's batches first expiry first, taking from a batch no more than it has
// available: a batch that is reserved for an order or lent out is never allocated. The price
// chain and the totals are the sale's.

#include "Database.h"
#include "Decimal.h"

#include <QSet>
#include <QString>

class SalesOutbound;

class SaleSourceLines {
public:
    explicit SaleSourceLines(SalesOutbound &sale);

    /// "处方[&I]" after the prescription pick-list chose prescription `id`: the patient into the
    /// header, the ephedrine limit checked, earlier prescription-drug lines replaced by the
    /// prescription's drugs over the batches, and every line priced with the prescription's
    /// markup on its base price. False when the limit or the register refused.
    bool fromPrescription(const QString &id);
    /// Every line takes the attached prescription's markup on the price it has, typed or not. The
    /// lines keyed in `kept` (XH) carry `previousMarkup`, an earlier prescription's, which is
    /// taken off first, so a second prescription replaces the markup instead of adding to it.
    void applyMarkup(Decimal previousMarkup, const QSet<QString> &kept);
    /// "销售订货单(&D)": the lines of order `id`, each for its undelivered quantity (WFSL); the
    /// header's ID_DHD names the order.
    void copyFromOrder(const QString &id);
    /// "销售出库单(&C)": the lines of sale `id` for their quantity (SL).
    void copyFromSale(const QString &id);
    /// The source lines, `quantityColumn` giving the quantity to place of each.
    void copySourceLines(const Db::Rows &source, const QString &quantityColumn);
    /// After the sheet import added lines from `firstRow` on: drugs, quantities, amounts and a
    /// batch with available stock completed.
    void completeImportedLines(int firstRow);

private:
    SalesOutbound &m_sale;
};

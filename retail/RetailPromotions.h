#pragma once
// The promotions the counter re-applies at every line change: per-drug gift and discount
// promotions (a free quantity, a reduction, or a gift drug per threshold reached), tiered
// reductions of the whole bill, bundle drugs expanded into their components. The arithmetic is
// in free functions; RetailPromotions applies it to the lines of one retail sale.

#include "Database.h"
#include "Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <vector>

class SalesOutbound;

namespace RetailRules {

/// One row of BM_ZPCX as the counter reads it.
struct Promotion {
    QString code, kind;                 ///< BM; LX "0" per drug, "1" bill tiers
    bool forMembers = true, forOthers = true; ///< HYKH, PTKH ("0" excludes)
    Decimal thresholdQuantity, thresholdAmount; ///< MZSL, MZJE
    Decimal freeQuantity, reduction, rate;      ///< ZSSL, ZSJE, ZSZK
    bool rateOnReached = false;                 ///< YQFB
    QString giftDrug;                           ///< ZPBM
    Decimal giftQuantity;                       ///< ZPSL
    Decimal tierAmount[3], tierReduction[3];    ///< JE1..3, ZS1..3
    QDateTime from, to;                         ///< QSSJ, JZSJ
    bool enabled = true;
    static Promotion fromRow(const Db::Row &row);
    /// Enabled, and `now` between QSSJ and JZSJ + 1 day.
    bool inForce(const QDateTime &now) const;
    bool appliesTo(bool member) const { return member ? forMembers : forOthers; }
};

/// How often a drug's threshold is reached by quantity `q` and amount `a`: by quantity when its
/// threshold quantity is reached, else by amount; 0 when neither is.
int TimesReached(const Promotion &p, Decimal q, Decimal a);

/// The amount of the reduction line (negative or 0) of a drug promotion reached `times` times;
/// the rate, when set, replaces the fixed reduction. `amount` is the drug's amount with tax,
/// `priceWithTax` its unit price with tax.
Decimal ReductionAmount(const Promotion &p, int times, Decimal amount, Decimal priceWithTax, int amountDecimals);

/// The reduction of a bill promotion for the amount `b` of its drugs: the highest tier reached.
Decimal TierReduction(const Promotion &p, Decimal b);

} // namespace RetailRules

class RetailPromotions {
public:
    explicit RetailPromotions(SalesOutbound &sale);

    /// The promotions in force for the stock department, read again (the department changed).
    void reload();
    const std::vector<RetailRules::Promotion> &inForce() const { return m_inForce; }

    /// The gift-promotion code of a drug in the stock department (YP_ZPCX): the first row, or
    /// the department's when the first is "ALL" and there are exactly two.
    QString promotionCodeOf(const QString &drug);

    /// The gift or discount promotion of the line; false when nothing applies.
    void applyGift(int row);
    /// Every gift line of the line's drug.
    void removeGifts(int row);
    /// The header's TJE from the bill tiers in force (only while any is in force).
    void applyBill();
    /// The components of a bundle line.
    void expandBundle(int row);

private:
    const RetailRules::Promotion *find(const QString &code) const;
    int fillFromDrug(int row, const QString &drug, const QString &belongsTo, bool gift);

    SalesOutbound &m_sale;
    std::vector<RetailRules::Promotion> m_inForce;
    QHash<QString, QString> m_codes; // drug -> promotion code, per department
};

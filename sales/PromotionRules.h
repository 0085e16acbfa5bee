#pragma once
// The arithmetic of the promotions (BM_ZPCX) every selling window applies, the sales outbound
// bill and the counter alike: when a promotion is in force and for whom, how often a drug's
// threshold is reached, the reduction of a drug promotion and the tier reduction of a bill one.

#include "Database.h"
#include "Decimal.h"

#include <QDateTime>
#include <QString>

namespace PromotionRules {

/// One row of BM_ZPCX.
struct Promotion {
    QString code, kind;                       ///< BM; LX "0" per drug, "1" bill tiers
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

} // namespace PromotionRules

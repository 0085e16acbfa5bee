#pragma once
// The price rules of a sales line, apart from the database: the header's discount basis and the
// price column for a customer, and the order in which a new line finds its price. The sales
// outbound bill gathers the candidate prices and asks these rules which one wins.

#include "Decimal.h"

#include <QString>

namespace SalesPricing {

/// The customer's side of the discount basis.
struct Customer {
    bool member = false;     ///< DWLX 3
    Decimal memberDiscount;  ///< SYZK (0: none)
    QString priceCaption;    ///< SYJG
    Decimal levelDiscount;   ///< full_discount of the member's level (0: none)
};
/// The whole-store discount in force for the department and day.
struct WholeStore {
    Decimal percentage = Decimal::fromInt(100); ///< QCDZ_BL, 100 when not active
    bool membersOnly = false;                   ///< QCDZ_VIP
};
struct HeaderDiscount {
    Decimal basis;       ///< the ZK of discountable lines
    QString priceColumn; ///< the BM_YP price field
};
/// The member's discount and price column, or 100 and PFJ ("批发") / LSJ; then, where a
/// whole-store discount is in force, the level discount and the whole-store percentage where
/// lower. The lowest percentage wins.
HeaderDiscount ResolveHeaderDiscount(const Customer &customer, const WholeStore &store, const QString &saleType);

/// The prices a new line could take, as found; 0 where none was found.
struct Candidates {
    Decimal bargainPrice;     ///< bargain_price of the drug (used only while the customer bought less)
    Decimal bargainQuantity;  ///< bargain_quantity
    Decimal boughtByCustomer; ///< the customer's total on audited sales
    Decimal promotion;        ///< the dated promotion price
    Decimal departmentPrice;  ///< the department's (or the drug's) value in the price column
    Decimal retail;           ///< the drug's LSJ
};
struct LinePrice {
    Decimal price;            ///< before the markup
    bool fixed = false;       ///< bargain or promotion: no further discount, no points
};
/// The first rule above 0 wins: bargain price, promotion, department price, retail price.
LinePrice NewLinePrice(const Candidates &c);
/// The price entered: price × (1 + markup / 100), at the price decimals.
Decimal WithMarkup(Decimal price, Decimal markupPercent, int priceDecimals);

/// A line's share of the bill's points: the amount that earns points at the bill's rate
/// (`base`), or the points of the drug's own rule (`extra`: "1-n" one point per n of amount,
/// "2-n" n per unit, "3-n" n% of the amount, "4-n" n% of the margin), rounded to `decimals`.
struct LinePoints {
    Decimal base, extra;
};
LinePoints PointsOfLine(bool earnsPoints, const QString &rule, Decimal quantity, Decimal amount, Decimal margin,
                        int decimals);
/// The points a member's bill earns: (base − points cash − vouchers without points) / amount per
/// point, rounded to `decimals`, plus the extra points; times `multiplier` when it is not 1, else
/// doubled for a double-points member. 0 when not above 0.
Decimal BillPoints(Decimal base, Decimal extra, Decimal pointsCash, Decimal noPointsVouchers, double perPoint,
                   double multiplier, bool doublePoints, int decimals);

} // namespace SalesPricing

/*
 * Pure arithmetic for pricing a sales line and counting a member's points; nothing is read or
 * stored here, so callers pass in the figures they gathered. A discount basis is a percentage of
 * the price to pay, so a lower figure is the better deal. Points come in two steps: PointsOfLine
 * splits each line into base and extra, and BillPoints takes the two figures for the bill.
 */
#include "SalesPricing.h"

#include "BusinessHelpers.h"

namespace SalesPricing {

HeaderDiscount ResolveHeaderDiscount(const Customer &customer, const WholeStore &store, const QString &saleType)
{
    const Decimal hundred = Decimal::fromInt(100);
    HeaderDiscount d;
    if (customer.member) {
        d.basis = customer.memberDiscount.isZero() ? hundred : customer.memberDiscount;
        d.priceColumn = BLL_2::PriceFieldOfCaption(customer.priceCaption);
    } else {
        d.basis = hundred;
        d.priceColumn = saleType == QStringLiteral("批发") ? QStringLiteral("PFJ") : QStringLiteral("LSJ");
    }
    // The level discount counts only inside this branch. With member discount 95, level 90 and
    // store 85, the basis goes 95, 90, 85; a members-only store at 100 still lets the level's 90
    // apply.
    if (store.percentage < hundred || store.membersOnly) {
        if (customer.member && customer.levelDiscount > Decimal() && customer.levelDiscount < d.basis)
            d.basis = customer.levelDiscount;
        if ((!store.membersOnly || customer.member) && store.percentage < d.basis)
            d.basis = store.percentage;
    }
    return d;
}

LinePrice NewLinePrice(const Candidates &c)
{
    // Strictly less: with a limit of 5, a customer who bought 4 still gets the bargain, one who
    // bought 5 falls through.
    if (c.bargainPrice > Decimal() && c.boughtByCustomer < c.bargainQuantity)
        return {c.bargainPrice, true};
    if (c.promotion > Decimal())
        return {c.promotion, true};
    if (c.departmentPrice > Decimal())
        return {c.departmentPrice, false};
    return {c.retail, false};
}

Decimal WithMarkup(Decimal price, Decimal markupPercent, int priceDecimals)
{
    if (markupPercent.isZero())
        return price;
    const Decimal hundred = Decimal::fromInt(100);
    return (price * (hundred + markupPercent) / hundred).rounded(priceDecimals);
}

LinePoints PointsOfLine(bool earnsPoints, const QString &rule, Decimal quantity, Decimal amount, Decimal margin,
                        int decimals)
{
    LinePoints p;
    if (!earnsPoints)
        return p;
    if (!rule.contains(QLatin1Char('-'))) {
        p.base = amount;
        return p;
    }
    // "1-20" gives 20. Unreadable text gives 0, so the line earns neither base nor extra, and the
    // division below never meets a zero.
    const Decimal n = Decimal::fromDouble(rule.mid(2, 10).toDouble());
    if (n <= Decimal())
        return p;
    const QChar kind = rule.at(0);
    Decimal points;
    if (kind == QLatin1Char('1'))
        points = amount / n;
    else if (kind == QLatin1Char('2'))
        points = n * quantity;
    else if (kind == QLatin1Char('3'))
        points = n * amount / Decimal::fromInt(100);
    else if (kind == QLatin1Char('4'))
        points = n * margin / Decimal::fromInt(100);
    p.extra = points.rounded(decimals);
    return p;
}

Decimal BillPoints(Decimal base, Decimal extra, Decimal pointsCash, Decimal noPointsVouchers, double perPoint,
                   double multiplier, bool doublePoints, int decimals)
{
    // With base 100, cash 20, vouchers 10, perPoint 10 and extra 3: 70 / 10 + 3 = 10.
    Decimal points = ((base - pointsCash - noPointsVouchers) / Decimal::fromDouble(perPoint != 0 ? perPoint : 1)).rounded(decimals) + extra;
    if (points <= Decimal())
        return Decimal();
    // A multiplier replaces the doubling: 10 points at 3 give 30, not 60.
    if (multiplier != 1)
        return (points * Decimal::fromDouble(multiplier)).rounded(decimals);
    return doublePoints ? points * Decimal::fromInt(2) : points;
}

} // namespace SalesPricing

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

} // namespace SalesPricing

/*
 * Turns a promotion row into a typed record and works out whether it runs now, how often a sale
 * reaches its threshold and what it takes off. For a drug promotion the count of times reached
 * feeds the reduction; a bill promotion goes by the bill's amount alone. Nothing here queries the
 * database or keeps state.
 */
#include "PromotionRules.h"

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
Decimal colDec(const Db::Row &row, const char *name) { return row.has(S(name)) ? Decimal::fromVariant(row.value(S(name))) : Decimal(); }
QString colText(const Db::Row &row, const char *name) { return row.has(S(name)) ? row.text(S(name)).trimmed() : QString(); }

} // namespace

namespace PromotionRules {

// A missing column reads as empty text or 0, so a row without HYKH or PTKH applies to that group,
// while one without QY_FLAG is disabled.
Promotion Promotion::fromRow(const Db::Row &r)
{
    Promotion p;
    p.code = colText(r, "BM");
    p.kind = colText(r, "LX");
    p.forMembers = colText(r, "HYKH") != QLatin1String("0");
    p.forOthers = colText(r, "PTKH") != QLatin1String("0");
    p.thresholdQuantity = colDec(r, "MZSL");
    p.thresholdAmount = colDec(r, "MZJE");
    p.freeQuantity = colDec(r, "ZSSL");
    p.reduction = colDec(r, "ZSJE");
    p.rate = colDec(r, "ZSZK");
    const QString yqfb = colText(r, "YQFB").toUpper();
    p.rateOnReached = yqfb == QLatin1String("T") || yqfb == QLatin1String("1") || yqfb == QLatin1String("TRUE");
    p.giftDrug = colText(r, "ZPBM");
    p.giftQuantity = colDec(r, "ZPSL");
    const char *amounts[3] = {"JE1", "JE2", "JE3"};
    const char *reductions[3] = {"ZS1", "ZS2", "ZS3"};
    for (int i = 0; i < 3; ++i) {
        p.tierAmount[i] = colDec(r, amounts[i]);
        p.tierReduction[i] = colDec(r, reductions[i]);
    }
    p.from = r.has(S("QSSJ")) ? r.dateTime(S("QSSJ")) : QDateTime();
    p.to = r.has(S("JZSJ")) ? r.dateTime(S("JZSJ")) : QDateTime();
    p.enabled = colText(r, "QY_FLAG") == QLatin1String("T");
    return p;
}

bool Promotion::inForce(const QDateTime &now) const
{
    return enabled && from.isValid() && to.isValid() && now >= from && now <= to.addDays(1);
}

int TimesReached(const Promotion &p, Decimal q, Decimal a)
{
    // Counts whole multiples: 25 against a threshold of 10 gives 2.
    if (p.thresholdQuantity > Decimal() && q >= p.thresholdQuantity)
        return int((q / p.thresholdQuantity).truncated(0).toDouble());
    if (p.thresholdAmount > Decimal() && a >= p.thresholdAmount)
        return int((a / p.thresholdAmount).truncated(0).toDouble());
    return 0;
}

Decimal ReductionAmount(const Promotion &p, int times, Decimal amount, Decimal priceWithTax, int decimals)
{
    const Decimal n = Decimal::fromInt(times);
    Decimal je;
    if (p.reduction > Decimal())
        je = -(p.reduction * n).rounded(decimals);
    // With rate 0.1, price 20, threshold 3 and two times reached, the first form gives -12. The
    // second ignores the count: an amount of 130 gives -13.
    if (p.rate > Decimal())
        je = p.rateOnReached ? -(p.rate * priceWithTax * p.thresholdQuantity * n).rounded(decimals)
                             : -(amount * p.rate).rounded(decimals);
    return je;
}

Decimal TierReduction(const Promotion &p, Decimal b)
{
    if (b <= Decimal())
        return Decimal();
    // Tested from the last tier down, so the tier amounts must rise: with 100, 200 and 500, an
    // amount of 250 takes the second reduction. A tier amount of 0 is skipped.
    for (int i = 2; i >= 0; --i)
        if (p.tierAmount[i] > Decimal() && b >= p.tierAmount[i])
            return p.tierReduction[i];
    return Decimal();
}

} // namespace PromotionRules

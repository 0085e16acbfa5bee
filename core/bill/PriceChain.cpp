/*
 * Keeps the quantities, prices, discount, tax and amounts of one bill line in step after one of
 * them changes. A write through set goes on to fieldChanged, which picks the purchase or sales
 * routines; these write derived columns through set again, so each write re-enters the chain.
 * Three separate flags stop the loops: m_idle for prices and amounts, m_splitting for pack
 * quantities, m_derivingDates for dates. A recalculation must finish before the pack split starts,
 * because a quantity written by the split has to find m_idle set again to refresh the amounts.
 */
#include "PriceChain.h"

#include "DataModule.h"
#include "Rounding.h"

#include <QDateTime>

#include <cmath>

using DMForm::RoundMoney;
using DMForm::RoundTo;

// The line columns the routines read and write.
namespace Col {
const QString SL = QStringLiteral("SL");
// The quantity entered on a sales line; multiplied by the ratio it gives SL, the quantity the
// amounts are worked out from.
const QString XS = QStringLiteral("XS");
const QString MJSL = QStringLiteral("MJSL");
const QString JS = QStringLiteral("JS");
const QString SS = QStringLiteral("SS");
const QString YJ = QStringLiteral("YJ");
const QString YJ_HS = QStringLiteral("YJ_HS");
const QString DJ = QStringLiteral("DJ");
const QString DJ_HS = QStringLiteral("DJ_HS");
// A percentage, not a fraction: with YJ 100 and ZK 80, DJ becomes 80.
const QString ZK = QStringLiteral("ZK");
const QString RT = QStringLiteral("RT");
const QString JE = QStringLiteral("JE");
const QString SE = QStringLiteral("SE");
const QString HJ = QStringLiteral("HJ");
const QString ZP = QStringLiteral("ZP");
const QString SCRQ = QStringLiteral("SCRQ");
const QString YXQZ = QStringLiteral("YXQZ");
const QString YXQX = QStringLiteral("YXQX");
const QString SL_DH = QStringLiteral("SL_DH");
const QString YDSL = QStringLiteral("YDSL");
const QString WDSL = QStringLiteral("WDSL");
const QString SL_XD = QStringLiteral("SL_XD");
const QString WFSL = QStringLiteral("WFSL");
} // namespace Col

namespace {

// Sets a guard for the length of a routine and puts the previous value back, also when a write
// throws, so that a failed edit does not leave the chain blocked.
class GuardScope {
public:
    GuardScope(bool &flag, bool value) : m_flag(flag), m_previous(flag) { m_flag = value; }
    // Restoring the earlier value instead of a fixed one lets guards nest: CalcLinePrice may run
    // while m_idle is already false, and leaving it must not reopen the chain for the routine
    // outside.
    ~GuardScope() { m_flag = m_previous; }
    GuardScope(const GuardScope &) = delete;
    GuardScope &operator=(const GuardScope &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

bool isPriceColumn(const QString &name)
{
    return name == Col::YJ || name == Col::DJ || name == Col::YJ_HS ||
           name == Col::DJ_HS || name == Col::ZK;
}

// Quantities are left out on purpose, since fieldChanged handles them in branches of their own
// that also split packs.
bool isChainField(const QString &name)
{
    return isPriceColumn(name) || name == Col::RT || name == Col::HJ ||
           name == Col::JE || name == Col::SE;
}

// Tells a typed amount from every other change: a typed amount is kept and the total follows it,
// otherwise amounts are rebuilt from quantity and price.
bool isAmount(const QString &name)
{
    return name == Col::JE || name == Col::SE || name == Col::HJ;
}

// Accepts dates as well as text columns; text counts as empty only when blank, so unreadable text
// is still "not empty" here.
bool isEmptyDate(const QVariant &v)
{
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QDate)
        return !v.toDate().isValid();
    if (v.typeId() == QMetaType::QDateTime)
        return !v.toDateTime().isValid();
    return v.toString().trimmed().isEmpty();
}

// The date `days` days from the given one, of the same kind (a date-time keeps its time).
QVariant shiftDate(const QVariant &v, const QDate &date, qint64 days)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().addDays(days);
    return date.addDays(days);
}

} // namespace

LineChainSettings LineChainSettings::fromGlobalSettings()
{
    LineChainSettings s;
    // Without the data module the struct's own defaults apply.
    if (!FormDM)
        return s;
    const TGlobalSettings &g = FormDM->GlobalSettings;
    s.QuantityDecimals = g.QuantityDecimals;
    s.PriceDecimals = g.PriceDecimals;
    s.DiscountDecimals = g.DiscountDecimals;
    s.AmountDecimals = g.JD;
    // An empty setting means that prices are worked out from DJ.
    s.JJ_GZFS = g.JJ_GZFS.isEmpty() ? Col::DJ : g.JJ_GZFS;
    s.SJ_GZFS = g.SJ_GZFS.isEmpty() ? Col::DJ : g.SJ_GZFS;
    return s;
}

PriceChain::PriceChain(LineRecord &line, Side side) : m_line(line), m_side(side) {}

PriceChain::PriceChain(LineRecord &line, Side side, const LineChainSettings &settings)
    : m_line(line), m_side(side), m_settings(settings)
{
}

LineChainSettings PriceChain::settings() const
{
    // Settings given at construction stay fixed; otherwise the global ones are read again on each
    // call, so a changed option counts from the next recalculation.
    return m_settings ? *m_settings : LineChainSettings::fromGlobalSettings();
}

// Turns the percentage RT into a multiplier from tax-excluded to tax-included prices: RT 13 gives
// 1.13. Dividing by it goes the other way.
double PriceChain::factor() const
{
    return 1 + n(Col::RT) / 100;
}

void PriceChain::set(const QString &name, const QVariant &value)
{
    // The value must be stored before fieldChanged runs, as the routines read their inputs back
    // from the line.
    m_line.setValue(name, value);
    fieldChanged(name);
}

void PriceChain::fieldChanged(const QString &name)
{
    // Dates work alike on both sides and touch no price, so they leave before the side is looked
    // at.
    if (name == Col::SCRQ || name == Col::YXQZ) {
        DeriveExpiryDates(name);
        return;
    }
    const bool packs = name == Col::JS || name == Col::SS;
    if (m_side == Side::Purchase) {
        if (name == Col::SL) {
            // Passes m_quantityEvent in place of SL, so the same quantity write can also run the
            // SL_DH step of RecalcPurchaseLine.
            RecalcPurchaseLine(m_quantityEvent);
            SplitQuantity(name);
        } else if (packs) {
            // This pass still sees the old SL. The split then writes the new SL, which comes back
            // through fieldChanged and brings the amounts up to date.
            RecalcPurchaseLine(name);
            SplitQuantity(name);
        } else if (isChainField(name)) {
            RecalcPurchaseLine(name);
        }
        return;
    }
    if (name == Col::XS || packs) {
        RecalcSalesLine(name, m_ratio);
        SplitQuantityScaled(name, m_ratio);
    } else if (name == Col::SL) {
        // No pack split here: on the sales side packs follow XS, and SL is itself derived from XS.
        RecalcSalesLine(m_quantityEvent, m_ratio);
    } else if (isChainField(name)) {
        RecalcSalesLine(name, m_ratio);
    }
}

// Fills whichever of the two dates is empty from the other and the shelf life YXQX in days: with
// 30, SCRQ gives a YXQZ 30 days later, and YXQZ a SCRQ 30 days earlier. A date already present is
// not overwritten, so changing SCRQ later does not move YXQZ.
void PriceChain::DeriveExpiryDates(const QString &changedField)
{
    if (m_derivingDates)
        return;
    GuardScope guard(m_derivingDates, true);
    const double shelfLife = n(Col::YXQX);
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(shelfLife > 0))
        return;
    const qint64 days = qint64(std::trunc(shelfLife));
    const QVariant made = m_line.value(Col::SCRQ);
    const QVariant expires = m_line.value(Col::YXQZ);
    if (changedField == Col::SCRQ && !isEmptyDate(made) && isEmptyDate(expires)) {
        // Catches a value that is not blank but yields no valid date; nothing is written then.
        const QDate d = m_line.date(Col::SCRQ);
        if (d.isValid())
            set(Col::YXQZ, shiftDate(made, d, days));
    } else if (changedField == Col::YXQZ && !isEmptyDate(expires) && isEmptyDate(made)) {
        const QDate d = m_line.date(Col::YXQZ);
        if (d.isValid())
            set(Col::SCRQ, shiftDate(expires, d, -days));
    }
}

// Keeps SL equal to JS packs of MJSL plus SS loose units. SL 25 with packs of 10 gives JS 2 and SS
// 5; typing JS 3 clears SS and gives SL 30; typing SS 4 after that gives SL 34.
void PriceChain::SplitQuantity(const QString &changedName)
{
    if (m_splitting)
        return;
    GuardScope guard(m_splitting, true);
    const int q = settings().QuantityDecimals;
    const double packSize = n(Col::MJSL);
    if (changedName == Col::SL) {
        // Without a pack size there is nothing to divide by, so the whole quantity counts as
        // loose.
        if (packSize != 0) {
            set(Col::JS, std::trunc(n(Col::SL) / packSize));
            set(Col::SS, std::trunc(n(Col::SL) - packSize * n(Col::JS)));
        } else {
            set(Col::JS, 0.0);
            set(Col::SS, n(Col::SL));
        }
    } else if (changedName == Col::JS) {
        // With no positive pack size a typed pack count says nothing about the quantity, and SL
        // and SS stay as they are.
        if (packSize > 0) {
            set(Col::SS, 0.0);
            set(Col::SL, RoundTo(q, QString(), n(Col::JS) * packSize));
        }
    } else if (changedName == Col::SS) {
        set(Col::SL,
            RoundTo(q, QString(), n(Col::SS) + n(Col::JS) * packSize));
    }
}

// The sales counterpart of SplitQuantity, which goes through XS. With ratio 2 and packs of 10, XS
// 12 means 24 units: JS 2, SS 4. Typing JS 3 gives XS 30 / 2 = 15, and that write makes
// RecalcSalesLine derive SL and the amounts.
void PriceChain::SplitQuantityScaled(const QString &changedName, double ratio)
{
    if (m_splitting)
        return;
    GuardScope guard(m_splitting, true);
    const int q = settings().QuantityDecimals;
    const double packSize = n(Col::MJSL);
    if (changedName == Col::XS) {
        // The branch without a pack size reads SL, so RecalcSalesLine must already have set it
        // from the new XS, as the order in fieldChanged ensures.
        if (packSize != 0) {
            set(Col::JS, std::trunc(n(Col::XS) * ratio / packSize));
            set(Col::SS,
                std::trunc(ratio * n(Col::XS) - packSize * n(Col::JS)));
        } else {
            set(Col::JS, 0.0);
            set(Col::SS, n(Col::SL));
        }
    } else if (ratio == 0) {
        // No sales quantity follows from packs without a ratio; the division would give infinity.
        return;
    } else if (changedName == Col::JS) {
        if (packSize > 0) {
            set(Col::SS, 0.0);
            set(Col::XS, RoundTo(q, QString(), n(Col::JS) * packSize / ratio));
        }
    } else if (changedName == Col::SS) {
        set(Col::XS,
            RoundTo(q, QString(), (n(Col::SS) + n(Col::JS) * packSize) / ratio));
    }
}

// Derives the other price columns from the one that changed, and returns false, writing nothing,
// for any other column. Order matters, because later steps read the rounded results of earlier
// ones. YJ 100 with ZK 80 and RT 13 gives YJ_HS 113, DJ 80 and DJ_HS 90.4.
bool PriceChain::priceStep(const QString &column, PriceForm form, const LineChainSettings &s)
{
    const int p = s.PriceDecimals;
    const int z = s.DiscountDecimals;
    const double t = factor();
    if (column == Col::YJ) {
        set(Col::YJ_HS, RoundTo(p, QStringLiteral("含税原价"), n(Col::YJ) * t));
        set(Col::DJ, RoundTo(p, QStringLiteral("单价"), n(Col::ZK) * n(Col::YJ) / 100));
        set(Col::DJ_HS, RoundTo(p, QStringLiteral("含税单价"), t * n(Col::DJ)));
    } else if (column == Col::DJ) {
        set(Col::DJ_HS, RoundTo(p, QStringLiteral("含税单价"), t * n(Col::DJ)));
        // A known original price yields the discount (90 of 120 gives 75); failing that, a known
        // discount yields the original price (90 at 75 gives 120). With both zero neither can be
        // derived.
        if (n(Col::YJ) != 0)
            set(Col::ZK, RoundTo(z, QStringLiteral("折扣"), n(Col::DJ) / n(Col::YJ) * 100));
        else if (n(Col::ZK) > 0)
            set(Col::YJ, RoundTo(p, QStringLiteral("原价"), n(Col::DJ) / n(Col::ZK) * 100));
        set(Col::YJ_HS, RoundTo(p, QStringLiteral("含税原价"), t * n(Col::YJ)));
    } else if (column == Col::YJ_HS) {
        set(Col::YJ, RoundTo(p, QStringLiteral("原价"), n(Col::YJ_HS) / t));
        set(Col::DJ_HS, RoundTo(p, QStringLiteral("含税单价"), n(Col::ZK) * n(Col::YJ_HS) / 100));
        set(Col::DJ, RoundTo(p, QStringLiteral("单价"), n(Col::DJ_HS) / t));
    } else if (column == Col::DJ_HS) {
        set(Col::DJ, RoundTo(p, QStringLiteral("单价"), n(Col::DJ_HS) / t));
        // The forms differ in two ways: purchase rounds ZK with RoundMoney, sales to the discount
        // decimals; and purchase rewrites YJ only when it had to derive YJ_HS, while sales does so
        // each time.
        if (form == PriceForm::Purchase) {
            if (n(Col::YJ_HS) != 0) {
                set(Col::ZK, RoundMoney(QStringLiteral("折扣"), n(Col::DJ_HS) / n(Col::YJ_HS) * 100));
            } else if (n(Col::ZK) > 0) {
                set(Col::YJ_HS, RoundTo(p, QStringLiteral("含税原价"), n(Col::DJ_HS) / n(Col::ZK) * 100));
                set(Col::YJ, RoundTo(p, QStringLiteral("原价"), n(Col::YJ_HS) / t));
            }
        } else {
            if (n(Col::YJ_HS) != 0)
                set(Col::ZK, RoundTo(z, QStringLiteral("折扣"), n(Col::DJ_HS) / n(Col::YJ_HS) * 100));
            else if (n(Col::ZK) > 0)
                set(Col::YJ_HS, RoundTo(p, QStringLiteral("含税原价"), n(Col::DJ_HS) / n(Col::ZK) * 100));
            set(Col::YJ, RoundTo(p, QStringLiteral("原价"), n(Col::YJ_HS) / t));
        }
    } else if (column == Col::ZK) {
        set(Col::DJ, RoundTo(p, QStringLiteral("单价"), n(Col::ZK) * n(Col::YJ) / 100));
        set(Col::DJ_HS, RoundTo(p, QStringLiteral("含税单价"), t * n(Col::DJ)));
    } else {
        return false;
    }
    return true;
}

// Works back from a typed total. HJ 226 with SL 2, RT 13 and ZK 80 gives DJ_HS 113, DJ 100, YJ_HS
// 141.25, YJ 125, JE 200 and SE 26. JE comes from the total, not from the rounded price, and SE is
// the remainder, so the typed HJ is never altered.
void PriceChain::totalTyped(bool sales, const LineChainSettings &s)
{
    const int p = s.PriceDecimals;
    const double t = factor();
    const double total = n(Col::HJ);
    // With quantity zero the existing DJ_HS is kept and the other prices follow from it.
    if (n(Col::SL) != 0)
        set(Col::DJ_HS, RoundTo(p, QStringLiteral("含税单价"), total / n(Col::SL)));
    set(Col::DJ, RoundTo(p, QStringLiteral("单价"), n(Col::DJ_HS) / t));
    if (n(Col::ZK) != 0)
        set(Col::YJ_HS, RoundTo(p, QStringLiteral("含税原价"), n(Col::DJ_HS) / n(Col::ZK) * 100));
    set(Col::YJ, RoundTo(p, QStringLiteral("原价"), n(Col::YJ_HS) / t));
    set(Col::JE, sales ? RoundTo(s.AmountDecimals, QStringLiteral("金额"), total / t)
                                    : RoundMoney(QStringLiteral("金额"), total / t));
    set(Col::SE, RoundMoney(QStringLiteral("税额"), total - n(Col::JE)));
}

// Runs after the price step because it reads DJ and DJ_HS. Tax is the difference of the two
// rounded amounts, so JE plus SE matches HJ. A typed JE or SE changes only the total, and a typed
// HJ nothing, totalTyped having done the work.
void PriceChain::purchaseAmounts(const QString &changedName)
{
    if (!isAmount(changedName)) {
        set(Col::JE, RoundMoney(QStringLiteral("金额"), n(Col::DJ) * n(Col::SL)));
        set(Col::HJ, RoundMoney(QStringLiteral("价税合计"), n(Col::DJ_HS) * n(Col::SL)));
        set(Col::SE, RoundMoney(QStringLiteral("税额"), n(Col::HJ) - n(Col::JE)));
    } else if (changedName != Col::HJ) {
        set(Col::HJ, RoundMoney(QStringLiteral("价税合计"), n(Col::JE) + n(Col::SE)));
    }
}

void PriceChain::salesAmounts(const QString &changedName, const LineChainSettings &s)
{
    if (!isAmount(changedName)) {
        // A line flagged ZP keeps its prices but carries no amounts. The test covers only rebuilt
        // amounts: a typed JE or SE is still added up into HJ.
        if (m_line.flag(Col::ZP)) {
            set(Col::JE, 0.0);
            set(Col::SE, 0.0);
            set(Col::HJ, 0.0);
            return;
        }
        const int a = s.AmountDecimals;
        set(Col::JE, RoundTo(a, QStringLiteral("金额"), n(Col::SL) * n(Col::DJ)));
        set(Col::HJ, RoundTo(a, QStringLiteral("价税合计"), n(Col::SL) * n(Col::DJ_HS)));
        set(Col::SE, RoundMoney(QStringLiteral("税额"), n(Col::HJ) - n(Col::JE)));
    } else if (changedName != Col::HJ) {
        set(Col::HJ, RoundMoney(QStringLiteral("价税合计"), n(Col::JE) + n(Col::SE)));
    }
}

void PriceChain::RecalcPurchaseLine(const QString &changedName)
{
    // Ends the re-entry caused by the writes below, which would otherwise restart the calculation
    // from a derived column.
    if (!m_idle)
        return;
    GuardScope guard(m_idle, false);
    const LineChainSettings s = settings();
    const int p = s.PriceDecimals;
    if (priceStep(changedName, PriceForm::Purchase, s)) {
        // the price step of the changed column
    } else if (changedName == Col::RT) {
        // On the purchase side the tax-excluded prices stay put when the rate changes: DJ 100
        // going from RT 13 to 9 moves DJ_HS from 113 to 109.
        const double t = factor();
        set(Col::YJ_HS, RoundTo(p, QStringLiteral("含税原价"), t * n(Col::YJ)));
        set(Col::DJ_HS, RoundTo(p, QStringLiteral("含税单价"), t * n(Col::DJ)));
    } else if (changedName == Col::HJ) {
        totalTyped(false, s);
    } else if (changedName == Col::SL_DH) {
        set(Col::WDSL, n(Col::SL) - n(Col::YDSL));
    }
    purchaseAmounts(changedName);
}

void PriceChain::RecalcSalesLine(const QString &changedName, double ratio)
{
    if (!m_idle)
        return;
    GuardScope guard(m_idle, false);
    const LineChainSettings s = settings();
    const int p = s.PriceDecimals;
    if (priceStep(changedName, PriceForm::Sales, s)) {
        // the price step of the changed column
    } else if (changedName == Col::RT) {
        // The reverse of the purchase side: the tax-included price stays, so DJ_HS 109 with RT 9
        // gives DJ 100.
        const double t = factor();
        set(Col::YJ, RoundTo(p, QStringLiteral("原价"), n(Col::YJ_HS) / t));
        set(Col::DJ, RoundTo(p, QStringLiteral("单价"), n(Col::DJ_HS) / t));
    } else if (changedName == Col::HJ) {
        totalTyped(true, s);
    } else if (changedName == Col::XS) {
        set(Col::SL,
            RoundTo(s.QuantityDecimals, QStringLiteral("实际数量(数量×付数)"), n(Col::XS) * ratio));
    } else if (changedName == Col::SL_XD) {
        set(Col::WFSL, n(Col::SL));
    }
    // Comes last, since both the prices and an SL derived from XS must be final before they are
    // multiplied.
    salesAmounts(changedName, s);
}

// Recalculates the whole line on request instead of after a change. It does not test m_idle, so it
// also runs inside another recalculation, and its own writes start none. A basis other than JJ or
// SJ has no price column, and DJ is then taken from YJ and ZK.
void PriceChain::CalcLinePrice(const QString &basis, int setDefaults, double discount, double taxRate)
{
    GuardScope guard(m_idle, false);
    const LineChainSettings s = settings();
    QString column;
    if (basis == QLatin1String("JJ"))
        column = s.JJ_GZFS.isEmpty() ? Col::DJ : s.JJ_GZFS;
    else if (basis == QLatin1String("SJ"))
        column = s.SJ_GZFS.isEmpty() ? Col::DJ : s.SJ_GZFS;
    // The defaults must be in place before the price step, which reads ZK and RT. The discount is
    // written even when zero, the tax rate only when positive.
    if (setDefaults == 1) {
        set(Col::ZK, discount);
        if (taxRate > 0)
            set(Col::RT, taxRate);
    }
    if (!column.isEmpty()) {
        // Uses the purchase form for both bases. When the column is DJ and YJ is not zero, the
        // step works ZK out anew from the two prices, replacing a discount set just above.
        priceStep(column, PriceForm::Purchase, s);
    } else if (n(Col::ZK) != 0) {
        set(Col::DJ, RoundTo(s.PriceDecimals, QStringLiteral("单价"), n(Col::ZK) * n(Col::YJ) / 100));
        set(Col::DJ_HS, RoundTo(s.PriceDecimals, QStringLiteral("含税单价"), factor() * n(Col::DJ)));
    }
    // The empty name is no amount column, so JE, HJ and SE are rebuilt in full from quantity and
    // price; the basis alone, not m_side, decides between sales and purchase rules.
    if (basis == QLatin1String("SJ") || basis == QLatin1String("ZK_XS"))
        salesAmounts(QString(), s);
    else
        purchaseAmounts(QString());
}

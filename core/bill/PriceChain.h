#pragma once
// The quantity, price and tax chain of a bill line. An edit of any one of quantity (SL, XS, JS,
// SS), prices (YJ, YJ_HS, DJ, DJ_HS), discount ZK, tax rate RT or amounts (JE, SE, HJ) recomputes
// the others in a fixed order with fixed rounding; these rules decide every amount the system
// books. Purchase lines run the purchase chain, sales and retail lines the sales chain.
//
// Every write of the chain behaves as a field edit: the value is stored and the field's change
// event runs (fieldChanged). The events call the routines again; three guards cut that short,
// as on the bill forms: the Idle flag of the chains, the pack-split flag and the expiry flag.

#include "LineRecord.h"

#include <QString>
#include <QVariant>

#include <optional>

/// Decimals and price bases of the line routines.
struct LineChainSettings {
    int QuantityDecimals = 0; ///< Q: decimals of quantities (item SL of the decimals table)
    int PriceDecimals = 0;    ///< P: decimals of prices (item DJ)
    int DiscountDecimals = 0; ///< Z: decimals of discounts (item ZK)
    int AmountDecimals = 2;   ///< A: `JD`, the precision of sales amounts
    QString JJ_GZFS = QStringLiteral("DJ"); ///< price column that anchors purchase lines
    QString SJ_GZFS = QStringLiteral("DJ"); ///< price column that anchors sales lines

    /// The values of `FormDM->GlobalSettings` (an empty price basis counts as "DJ"); the defaults
    /// above when there is no data module.
    static LineChainSettings fromGlobalSettings();
};

class PriceChain {
public:
    enum class Side { Purchase, Sales };

    /// A chain that takes its settings from GlobalSettings at every step, so a reload of the
    /// settings reaches an open bill.
    PriceChain(LineRecord &line, Side side);
    PriceChain(LineRecord &line, Side side, const LineChainSettings &settings);

    Side side() const { return m_side; }
    LineChainSettings settings() const;

    /// Sales lines: SL = XS × ratio (the number of doses, "付数"); 1 unless set.
    double ratio() const { return m_ratio; }
    void setRatio(double ratio) { m_ratio = ratio; }

    /// The name under which a change of SL runs the chain: "SL" (the default), "SL_DH" on
    /// purchase-order lines (WDSL follows) or "SL_XD" on sales-order lines (WFSL follows).
    QString quantityEventName() const { return m_quantityEvent; }
    void setQuantityEventName(const QString &name) { m_quantityEvent = name; }

    /// False while a chain runs; the bill's footer totals wait until it is true again.
    bool idle() const { return m_idle; }

    // Commands, as an edit of a cell of the line runs them.

    /// Stores the value into the field and runs the field's change event.
    void set(const QString &name, const QVariant &value);
    /// The change event of a field whose value was already stored (a typed cell, a look-up):
    /// - SCRQ, YXQZ: DeriveExpiryDates;
    /// - purchase SL: RecalcPurchaseLine(quantityEventName) then SplitQuantity("SL");
    ///   JS, SS: RecalcPurchaseLine then SplitQuantity;
    /// - sales XS, JS, SS: RecalcSalesLine then SplitQuantityScaled (so SL is already updated);
    ///   SL: RecalcSalesLine(quantityEventName);
    /// - YJ, YJ_HS, DJ, DJ_HS, ZK, RT, HJ, JE, SE: the chain of the side.
    /// Other fields run nothing.
    void fieldChanged(const QString &name);

    // The routines themselves.

    /// With a shelf life YXQX above 0, fills an empty expiry date from the production date
    /// (changed SCRQ) or an empty production date from the expiry date (changed YXQZ).
    void DeriveExpiryDates(const QString &changedField);
    /// Keeps SL, JS (whole packs of MJSL) and SS (loose units) consistent.
    void SplitQuantity(const QString &changedName);
    /// The same with XS × ratio as the base quantity; XS follows a change of JS or SS (not when
    /// the ratio is 0).
    void SplitQuantityScaled(const QString &changedName, double ratio);
    /// Prices from the configured basis ("JJ" purchase, "SJ" sales; "ZK" and "ZK_XS" name no
    /// column and apply ZK to YJ), then the amounts (sales rules for "SJ" and "ZK_XS"). With
    /// setDefaults 1, ZK becomes `discount` and RT `taxRate` when that is above 0. The fields it
    /// writes do not run the chains again.
    void CalcLinePrice(const QString &basis, int setDefaults, double discount, double taxRate);
    /// The purchase chain: amounts to 2 decimals, RT keeps the prices without tax.
    void RecalcPurchaseLine(const QString &changedName);
    /// The sales chain: amounts to the `JD` decimals, gift lines (ZP) carry no amounts, RT keeps
    /// the prices with tax.
    void RecalcSalesLine(const QString &changedName, double ratio);

private:
    enum class PriceForm { Purchase, Sales };
    bool priceStep(const QString &column, PriceForm form, const LineChainSettings &s);
    void purchaseAmounts(const QString &changedName);
    void salesAmounts(const QString &changedName, const LineChainSettings &s);
    void totalTyped(bool sales, const LineChainSettings &s);
    double n(const QString &name) const { return m_line.number(name); }
    double factor() const;

    LineRecord &m_line;
    Side m_side;
    std::optional<LineChainSettings> m_settings;
    double m_ratio = 1;
    QString m_quantityEvent = QStringLiteral("SL");
    bool m_idle = true;
    bool m_splitting = false;
    bool m_derivingDates = false;
};

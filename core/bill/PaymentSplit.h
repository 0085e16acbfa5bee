#pragma once
// The payment split "结算金额分配" of a sale, the one dialog the wholesale sale and the retail
// counter both pay through: the amount due (header YJS) taken in as cash with change, bank and
// stored value, points turned into cash, the insured person's account through the vendor's
// adapter, and Alipay or WeChat Pay through the payment helper (PaymentProgram). The rows keep
// the amount received in SK, the change in ZL and what each settles in JSJE; the header gets SK,
// ZL, XJS, EJS and WJS. Nothing is written to the database: the caller saves the bill.
//
// A mobile payment that succeeded is money taken: abandoning or resetting the split keeps its
// row, since the helper offers no reversal.
//
// The voucher row keeps every voucher it took: the paper vouchers' numbers in PH (marked used
// when the sale is audited) and a WeChat coupon's code in HM (written off when the retail sale
// is saved), both at once when a sale uses both kinds.

#include "PaymentProgram.h"
#include "SettlementSplit.h"

#include <QVariantMap>

#include <functional>
#include <optional>

/// The voucher promotion of the retail counter (GG_XTBL DJQ_QY, DJQ_DZ, DJQ_HY, DJQ_BH and the
/// five tiers DJQ_MZJE1..5 / DJQ_DKJE1..5).
struct VoucherOptions {
    bool enabled = false;
    bool nonDiscountExcluded = false;
    bool membersOnly = false;
    bool ignoreNumbers = false;
    double threshold[5] = {};
    double deduction[5] = {};
};

namespace Db {
class Connection;
}
/// The voucher promotion as the options keep it in GG_XTBL (every field off when there is no row).
VoucherOptions LoadVoucherOptions(Db::Connection &db);

/// What an insurance vendor's pre-settlement gives back.
struct InsurancePayment {
    double paid = 0; ///< pooled fund plus account payment; the QR payment the amount due
    double cash = 0; ///< the part the insured person pays in cash
    /// Values for the insurance record (VisitNumber, SettlementNumber, GRZF, ZFZF, GRZHYE, TCZF,
    /// JBTC, DETC, ... as the vendor gives them).
    QVariantMap record;
};

class PaymentSplit : public SettlementSplit {
public:
    /// Runs one vendor's card payment over the bill's header and lines; false leaves everything
    /// unchanged (the adapter shows its own reason).
    using InsuranceAdapter = std::function<bool(BillModel &bill, InsurancePayment &payment)>;
    /// Registered by the vendor modules under their `InterfaceType` value.
    static void registerInsuranceAdapter(const QString &vendor, InsuranceAdapter adapter);
    static void unregisterInsuranceAdapter(const QString &vendor);

    /// Retail mode when `retailOptions` is given. Throws Db::Error (the method list).
    PaymentSplit(BillModel &bill, std::optional<VoucherOptions> retailOptions = std::nullopt);

    // Set by the caller before open().
    double RemainingPoints = 0;
    bool IsMember = false;
    double NonDiscountAmount = 0;
    /// The customer display of the retail screen (kind 3: received).
    std::function<void(int kind, double value)> OnDisplay;

    /// The dialog's opening: rows built when there are none, the insurance amount already settled
    /// put into the insurance-card row, totals, hints and the voucher allowance.
    void open();

    bool retail() const { return m_retail; }
    QString hint() const { return m_hint; }
    bool pointsEnabled() const { return m_pointsEnabled; }
    bool vouchersEnabled() const { return m_vouchersEnabled; }
    double voucherAllowance() const { return m_allowance / 100.0; }
    double received() const { return m_received / 100.0; }
    double change() const { return m_change / 100.0; }
    double settled() const { return m_settled / 100.0; }
    double unsettled() const { return (m_due - m_settled) / 100.0; }
    /// True once a mobile payment succeeded on this split.
    bool hasExternalPayment() const;

    /// The amount typed into SK: refused (message shown, false) by the rules of each row type.
    bool setReceived(int row, const QString &text);
    /// The voucher numbers typed into PH.
    bool setNumbers(int row, const QString &text);
    void recompute() override;

    /// "积分支付(F3)".
    bool payWithPoints();
    /// "医保支付(F4)".
    bool payWithInsurance();
    /// "微信支付(F5)" and "支付宝支付(F6)"; the payment code is asked here. True when paid.
    bool payByMobile(MobilePayment kind);
    /// "代金券支付(F7)": the number is asked here; shorter than 11 characters a paper voucher
    /// (DJQ_ZB/DJQ_MX), else a WeChat card coupon. True when the voucher row took it.
    bool payWithVoucher();

    bool confirm() override;
    void reset() override;
    void abandon() override;

private:
    qint64 amount(int row, const char *column) const;
    void setAmountOf(int row, qint64 cents);
    void workOutAllowance();
    void restoreExternalPayments();

    bool m_retail = false;
    VoucherOptions m_options;
    bool m_recalc = true;
    bool m_opened = false;
    qint64 m_due = 0, m_received = 0, m_change = 0, m_settled = 0, m_nonCash = 0, m_allowance = 0;
    bool m_pointsEnabled = false, m_vouchersEnabled = false;
    QString m_hint;
    /// Settlement codes of the rows paid by the helper, with the amounts taken.
    QMap<QString, qint64> m_external;
};

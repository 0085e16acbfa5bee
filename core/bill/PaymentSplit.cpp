/*
 * Splits the amount due on a bill over its settlement rows: cash, cards, vouchers, points and
 * mobile payments. open() reads the amount due and has to run first, because recompute() does
 * nothing before it. The pay methods and setReceived() put an amount into a row and then call
 * recompute(), which derives change, settled amounts and header totals from all rows. Sums are
 * kept as whole cents in qint64 and divided by 100 only when written back. Payments taken by the
 * mobile helper are remembered in m_external, so that reset() and abandon() can put them back;
 * confirm() tidies the rows and closes the split.
 */
#include "PaymentSplit.h"

#include "DataModule.h"
#include "InsuranceSwitchboard.h"
#include "NumberEntry.h"
#include "Rounding.h"
#include "WxCard.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QtMath>

namespace {

const QString kCaption = QStringLiteral("提示：");
constexpr int kCash = 0;
constexpr int kInsuranceCard = 3;
constexpr int kVoucher = 4;
constexpr int kAlipay = 5;
constexpr int kWeChatPay = 6;
constexpr int kPoints = 8;

QMap<QString, PaymentSplit::InsuranceAdapter> &adapters()
{
    // Created on first use, so an adapter can be registered during static initialisation, whatever
    // order the source files are initialised in.
    static QMap<QString, PaymentSplit::InsuranceAdapter> map;
    return map;
}

// Lets typed text go through ParseNumberText without a real data field behind it. assign() does
// nothing because setReceived() takes the number from the output parameter.
class ReceivedField : public EntryField {
public:
    int size() const override { return 2; }
    QString displayLabel() const override { return QStringLiteral("收款"); }
    void assign(const QVariant &) override {}
};

// Drops trailing zeros after the point: 12.50 gives "12.5" and 100.00 gives "100". The "$" anchor
// together with the two fixed decimals keeps the zeros of the whole part.
QString number(double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

void warn(const QString &text) { FormDM->prompter().warn(text, kCaption); }

} // namespace

void PaymentSplit::registerInsuranceAdapter(const QString &vendor, InsuranceAdapter adapter)
{
    adapters().insert(vendor, std::move(adapter));
}

void PaymentSplit::unregisterInsuranceAdapter(const QString &vendor) { adapters().remove(vendor); }

VoucherOptions LoadVoucherOptions(Db::Connection &db)
{
    VoucherOptions o;
    // Without a settings row the defaults of VoucherOptions are returned.
    const Db::Row x = db.first(QStringLiteral("select * from GG_XTBL"));
    if (x.count() == 0)
        return o;
    o.enabled = x.flag(QStringLiteral("DJQ_QY"));
    o.nonDiscountExcluded = x.flag(QStringLiteral("DJQ_DZ"));
    o.membersOnly = x.flag(QStringLiteral("DJQ_HY"));
    o.ignoreNumbers = x.flag(QStringLiteral("DJQ_BH"));
    // The columns are numbered from 1 and the arrays from 0, so DJQ_MZJE1 fills threshold[0]. A
    // threshold of 0 marks a tier that is not in use.
    for (int i = 0; i < 5; ++i) {
        o.threshold[i] = x.value(QStringLiteral("DJQ_MZJE%1").arg(i + 1)).toDouble();
        o.deduction[i] = x.value(QStringLiteral("DJQ_DKJE%1").arg(i + 1)).toDouble();
    }
    return o;
}

PaymentSplit::PaymentSplit(BillModel &bill, std::optional<VoucherOptions> retailOptions)
    : SettlementSplit(bill, QStringLiteral("XSD"), QString(), bill.insurance().isOpen(), QStringLiteral("SK")),
      m_retail(retailOptions.has_value()), m_options(retailOptions.value_or(VoucherOptions{}))
{
}

qint64 PaymentSplit::amount(int row, const char *column) const
{
    return cents(m_bill.settlements().value(row, QLatin1String(column)));
}

bool PaymentSplit::hasExternalPayment() const { return !m_external.isEmpty(); }

void PaymentSplit::open()
{
    m_due = cents(m_bill.header().value(0, QStringLiteral("YJS")));
    // Must be set before recompute(), which returns at once while it is false.
    m_opened = true;
    m_hint.clear();
    // A read-only split leaves the rows and the header totals exactly as they are stored.
    if (m_readOnly)
        return;
    recompute();
    if (RemainingPoints > 0) {
        m_hint = QStringLiteral("剩余积分：") + number(RemainingPoints);
        // DX is the number of points worth one unit of money; without a positive rate points
        // cannot be turned into an amount.
        m_pointsEnabled = FormDM->GlobalSettings.DX > 0 && m_due > 0;
    }
    if (m_retail)
        workOutAllowance();
}

// Tiers are entered from small to large; the highest one reached gives its deduction as many
// times as the base holds its threshold.
void PaymentSplit::workOutAllowance()
{
    if (!m_options.enabled)
        return;
    double base = m_bill.header().value(0, QStringLiteral("ZJE")).toDouble();
    if (m_options.nonDiscountExcluded)
        base -= NonDiscountAmount;
    base = DMForm::RoundTo(2, {}, base);
    // Searched from the highest tier down, so the first hit is the largest threshold the base
    // reaches. With thresholds 100 and 200, a base of 150 finds index 0 and a base of 250 finds
    // index 1.
    int found = -1;
    bool anyTier = false;
    for (int n = 4; n >= 0; --n) {
        if (m_options.threshold[n] > 0)
            anyTier = true;
        if (found < 0 && m_options.threshold[n] > 0 && m_options.threshold[n] <= base)
            found = n;
    }
    const bool allowed = !m_options.membersOnly || IsMember;
    const double reached = found >= 0 ? m_options.threshold[found] : 0;
    // Entry by number is enabled only when numbers are in use; with ignoreNumbers the amount is
    // typed straight into the row and limited in setReceived().
    if (allowed && base >= reached)
        m_vouchersEnabled = !m_options.ignoreNumbers;
    auto addHint = [&](const QString &t) { m_hint += t; };
    // With no tier configured the whole base can be covered by vouchers.
    if (!anyTier) {
        m_allowance = qRound64(base * 100);
        addHint(QStringLiteral(" 消费已满") + number(base) + QStringLiteral("元，可抵扣代金券") + number(base) + QStringLiteral("元。"));
        return;
    }
    if (found < 0 || m_options.deduction[found] == 0)
        return;
    const double m = m_options.threshold[found], d = m_options.deduction[found];
    // The conversion cuts off the fraction: a base of 250 with a threshold of 100 and a deduction
    // of 10 gives k = 2 and an allowance of 20.
    const qint64 k = qint64(base / m);
    const double allowance = d * double(k);
    m_allowance = qRound64(allowance * 100);
    addHint(QStringLiteral(" 消费已满") + number(base) + QStringLiteral("元，可抵扣代金券") + number(allowance) + QStringLiteral("元。"));
    double next = 0, toSpend = 0;
    // The hint names the next tier if it is reached no later than the next multiple of the current
    // one. With tiers 100 for 10 and 200 for 25, a base of 150 lacks 50 for a deduction of 25.
    // Otherwise the next multiple is used.
    if (found < 4 && m_options.threshold[found + 1] > 0 && m_options.threshold[found + 1] <= m * double(k + 1)) {
        next = m_options.deduction[found + 1];
        toSpend = m_options.threshold[found + 1] - base;
    } else {
        next = DMForm::RoundTo(2, {}, d * double(k + 1));
        toSpend = DMForm::RoundTo(2, {}, m * double(k + 1) - base);
    }
    // On an exact multiple a full threshold m is still to spend, so no hint appears unless a
    // nearer tier follows.
    if (toSpend < m)
        addHint(QStringLiteral("若再消费") + number(toSpend) + QStringLiteral("元，即可抵扣代金券") + number(next) + QStringLiteral("元。"));
}

bool PaymentSplit::setReceived(int row, const QString &text)
{
    BillRowSet &r = rows();
    if (m_readOnly || row < 0 || row >= r.rowCount())
        return false;
    ReceivedField field;
    double value = 0;
    // ParseNumberText returns true when it refuses the text, so true ends the entry with the row
    // unchanged.
    if (DMForm::ParseNumberText(field, text, QStringLiteral("收款"), value))
        return false;
    const qint64 typed = qRound64(value * 100);
    const int type = rowType(row);
    // Cash may exceed the amount due because recompute() gives change for it; the other methods
    // give none.
    if (type != kCash && typed > m_due) {
        warn(QStringLiteral("当前结算方式的[收款]不能大于[应收金额]！"));
        return false;
    }
    // When vouchers are identified by number, the amount may come only from payWithVoucher(),
    // which checks each number. Otherwise typing is allowed up to the allowance.
    if (type == kVoucher && m_options.enabled) {
        if (!m_options.ignoreNumbers) {
            warn(QStringLiteral("当前结算方式不能直接输入[收款]！"));
            return false;
        }
        if (typed > m_allowance) {
            warn(QStringLiteral("当前结算方式的[收款]不能大于可抵扣代金券金额(") + number(m_allowance / 100.0) + QStringLiteral(")！"));
            return false;
        }
    }
    // On a retail bill these rows are filled by payByMobile() alone, so an amount there stands for
    // a payment the helper reported.
    if (m_retail && (type == kAlipay || type == kWeChatPay)) {
        warn(QStringLiteral("当前结算方式不能直接输入[收款]！"));
        return false;
    }
    // A row the helper was paid through keeps what was taken.
    if (m_external.contains(r.value(row, QStringLiteral("BM")).toString())) {
        warn(QStringLiteral("已支付成功，不能修改[收款]！"));
        return false;
    }
    // A typed amount replaces one paid with points, so the points noted on the row are cleared.
    r.setValue(row, QStringLiteral("DXJF"), QVariant());
    // Blank text empties the row instead of storing 0.
    const QVariant v = text.trimmed().isEmpty() ? QVariant() : QVariant(typed / 100.0);
    r.setValue(row, QStringLiteral("JSJE"), v);
    r.setValue(row, QStringLiteral("SK"), v);
    recompute();
    return true;
}

bool PaymentSplit::setNumbers(int row, const QString &text)
{
    BillRowSet &r = rows();
    if (m_readOnly || row < 0 || row >= r.rowCount())
        return false;
    // payWithVoucher() reads PH back as its comma-separated list of vouchers already used, so free
    // text must not get in.
    if (rowType(row) == kVoucher && m_options.enabled && !m_options.ignoreNumbers) {
        warn(QStringLiteral("不能在[票据号码]中直接填写代金券的号码！"));
        return false;
    }
    r.setValue(row, QStringLiteral("PH"), text);
    return true;
}

// From the last row to the first: non-cash rows settle what they took, the cash row gives the
// change of the whole receipt (never more than it took itself).
void PaymentSplit::recompute()
{
    if (m_readOnly || !m_opened || !m_recalc)
        return;
    BillRowSet &r = rows();
    // The total over all rows is needed before any change can be worked out, hence two passes. Due
    // 80, card 50 and cash 50: received 100, change 20, the cash row settles 30, and the header
    // shows 80 settled and 0 open.
    m_received = 0;
    for (int row = 0; row < r.rowCount(); ++row)
        m_received += amount(row, "SK");
    m_change = m_settled = m_nonCash = 0;
    for (int row = r.rowCount() - 1; row >= 0; --row) {
        const qint64 sk = amount(row, "SK");
        qint64 settles = sk;
        if (rowType(row) != kCash) {
            m_nonCash += sk;
        } else {
            qint64 change = 0;
            if (m_received > m_due)
                change = qMin(m_received - m_due, sk);
            m_change += change;
            settles = sk - change;
            // Zero change and zero settled amounts are stored as null, so the cells stay empty.
            r.setValue(row, QStringLiteral("ZL"), change != 0 ? QVariant(change / 100.0) : QVariant());
        }
        r.setValue(row, QStringLiteral("JSJE"), settles != 0 ? QVariant(settles / 100.0) : QVariant());
        m_settled += settles;
    }
    BillRowSet &h = m_bill.header();
    h.setValue(0, QStringLiteral("SK"), m_received / 100.0);
    h.setValue(0, QStringLiteral("ZL"), m_change / 100.0);
    h.setValue(0, QStringLiteral("XJS"), m_settled / 100.0);
    h.setValue(0, QStringLiteral("EJS"), m_settled / 100.0);
    h.setValue(0, QStringLiteral("WJS"), (m_due - m_settled) / 100.0);
    if (OnDisplay)
        OnDisplay(3, m_received / 100.0);
}

void PaymentSplit::setAmountOf(int row, qint64 value)
{
    // While m_recalc is off, recompute() returns at once, so the totals are not worked out from a
    // half-finished change; callers run it when their rows are complete. The flag ends as true
    // whatever it was before, so do not call this inside another suspended stretch.
    m_recalc = false;
    rows().setValue(row, QStringLiteral("SK"), value != 0 ? QVariant(value / 100.0) : QVariant());
    m_recalc = true;
}

bool PaymentSplit::payWithPoints()
{
    if (m_readOnly)
        return false;
    const int row = methodRowOfType(kPoints);
    if (row < 0) {
        warn(QStringLiteral("没有找到与[积分兑现金]相对应的结算方式！"));
        return false;
    }
    const double dx = FormDM->GlobalSettings.DX;
    if (dx <= 0)
        return false;
    // With 1000 points at 100 to the unit the points are worth 10.00. If 25.00 is due, all 1000
    // are used for 10.00; if 6.50 is due, 650 are used and the row covers it in full.
    const double cashValue = DMForm::RoundTo(2, {}, RemainingPoints / dx);
    double used = 0;
    qint64 sk = 0;
    if (m_due / 100.0 > cashValue) {
        used = RemainingPoints;
        sk = qRound64(cashValue * 100);
    } else {
        // The small addition makes up for binary rounding: 0.29 * 100 comes out just below 29 and
        // would be cut to 28 points.
        used = std::trunc(m_due / 100.0 * dx + 1e-9);
        sk = m_due;
    }
    rows().setValue(row, QStringLiteral("DXJF"), used);
    setAmountOf(row, sk);
    recompute();
    FormDM->prompter().inform(QStringLiteral("本次共消耗") + number(used) + QStringLiteral("点积分，剩余")
                                  + number(RemainingPoints - used) + QStringLiteral("点积分。"),
                              kCaption);
    return true;
}

bool PaymentSplit::payWithInsurance()
{
    if (m_readOnly)
        return false;
    const int row = methodRowOfType(kInsuranceCard);
    if (row < 0) {
        warn(QStringLiteral("没有找到与[医保卡]相对应的结算方式！"));
        return false;
    }
    const QString vendor = FormDM->GlobalSettings.YBInterfaceType;
    // These two interfaces work without a card, so no person has to be read beforehand.
    const bool withoutCard = vendor == QStringLiteral("东软二维码") || vendor == QStringLiteral("中国医疗保障信息平台");
    // The interface is asked for first, also when a person is left from an earlier sale.
    if (!DMForm::IsInsuranceConfigured())
        return false;
    if (!withoutCard && CurrentInsuredPerson.PersonCode.isEmpty()) {
        QString customer, card;
        if (!DMForm::ReadInsuredPerson(customer, card, 2))
            return false;
    }
    // Looked up before any row is touched; a missing or failing adapter leaves the split as it
    // was.
    const auto adapter = adapters().value(vendor);
    if (!adapter) {
        warn(QStringLiteral("没有安装[") + vendor + QStringLiteral("]的医保结算接口！"));
        return false;
    }
    InsurancePayment pay;
    if (!adapter(m_bill, pay))
        return false;
    setAmountOf(row, qRound64(pay.paid * 100));
    // The adapter also says what is left to pay in cash. That overwrites the amount of the cash
    // row, if there is one.
    if (const int cash = rowOfType(kCash); cash >= 0)
        setAmountOf(cash, qRound64(pay.cash * 100));
    recompute();

    BillRowSet &ins = m_bill.insurance();
    if (!ins.isOpen())
        return true;
    // The bill keeps a single insurance row: row 0 is reused when the settlement is repeated.
    if (ins.rowCount() == 0)
        ins.appendRow();
    const TInsuredPerson &p = CurrentInsuredPerson;
    auto put = [&](const QString &c, const QVariant &v) {
        // Columns the opened insurance table lacks are skipped, so one list of fields can serve
        // tables of different layout.
        if (ins.columns().contains(c, Qt::CaseInsensitive))
            ins.setValue(0, c, v);
    };
    put(QStringLiteral("DJLX"), QStringLiteral("XSD"));
    put(QStringLiteral("DJID"), m_bill.billId());
    put(QStringLiteral("PersonCode"), p.PersonCode);
    put(QStringLiteral("PersonName"), p.Name);
    put(QStringLiteral("PersonSex"), p.Sex);
    put(QStringLiteral("PersonAge"), p.Age);
    put(QStringLiteral("PersonNumber"), p.CardNo);
    put(QStringLiteral("PersonType"), p.Type);
    put(QStringLiteral("PersonUnit"), p.Unit);
    put(QStringLiteral("AreaCode"), p.AreaCode);
    put(QStringLiteral("InsuranceType"), p.InsuranceType);
    // Fields the adapter did not supply become empty text here, and 0 in the numeric loop below.
    for (const char *c : {"VisitNumber", "SettlementNumber", "CertificateType", "CertificateNo", "SettlementType", "PayType"})
        put(QLatin1String(c), pay.record.value(QLatin1String(c)).toString());
    put(QStringLiteral("Status"), QStringLiteral("0"));
    for (const char *c : {"GRZF", "ZFZF", "GRZHYE"})
        put(QLatin1String(c), pay.record.value(QLatin1String(c)).toDouble());
    auto value = [&](const char *c) { return pay.record.value(QLatin1String(c)).toDouble(); };
    QStringList further;
    // Each interface has its own extra fields. This group totals only TCZF, GRZF and ZFZF into HJ,
    // so 60, 30 and 10 give 100; the next group adds up six parts, and the last branch takes HJ
    // ready-made from the record.
    if (vendor == QStringLiteral("银海") || vendor == QStringLiteral("中软")) {
        further = {"JBTC", "DETC", "TCZF"};
        put(QStringLiteral("HJ"), value("TCZF") + value("GRZF") + value("ZFZF"));
        if (vendor == QStringLiteral("银海"))
            further << "BusinessSequence" << "BusinessValidate";
    } else if (vendor == QStringLiteral("东软(重庆)") || vendor == QStringLiteral("万达")) {
        further = {"TCZF", "DETC", "GWYBZ", "JGDZ"};
        put(QStringLiteral("HJ"), value("TCZF") + value("DETC") + value("GWYBZ") + value("JGDZ") + value("GRZF") + value("ZFZF"));
    } else if (vendor == QStringLiteral("易联众")) {
        further = {"TCZF"};
    } else if (vendor == QStringLiteral("哈工大")) {
        further = {"TCZF", "JBTC", "DETC", "GWYBZ"};
    } else if (vendor == QStringLiteral("中国医疗保障信息平台")) {
        further = {"TCZF", "HJ", "SettlementData"};
    }
    for (const QString &c : further)
        put(c, pay.record.value(c));
    return true;
}

bool PaymentSplit::payByMobile(MobilePayment kind)
{
    if (m_readOnly)
        return false;
    const QString name = PaymentProgram::caption(kind);
    const int row = methodRowOfType(kind == MobilePayment::Alipay ? kAlipay : kWeChatPay);
    if (row < 0) {
        warn(QStringLiteral("没有找到与[") + name + QStringLiteral("]相对应的结算方式！"));
        return false;
    }
    // An amount on the row means it has been paid, so this check keeps the customer from being
    // charged twice.
    if (amount(row, "SK") > 0) {
        warn(QStringLiteral("已支付成功，不能重复支付！"));
        return false;
    }
    if (!QFileInfo(PaymentProgram::folder()).isDir()) {
        warn(QStringLiteral("请先配置[") + name + QStringLiteral("]的相关参数！"));
        return false;
    }
    QString code;
    if (!DMForm::InputText(name, QStringLiteral("请输入付款码："), 0, code))
        return false;
    const BillRowSet &h = m_bill.header();
    PaymentRequest request;
    request.tradeNo = h.value(0, QStringLiteral("ID")).toString();
    request.authCode = code.trimmed();
    // Asks only for what the other rows leave open, as of the last recompute(): due 80 with 30
    // settled by card requests 50.
    request.amount = (m_due - m_settled) / 100.0;
    request.body = h.value(0, QStringLiteral("ZY")).toString();
    request.operatorId = FormDM->SessionOperator.Code;
    request.storeId = h.value(0, QStringLiteral("BMBM")).toString();
    const PaymentReply reply = PaymentProgram::pay(kind, request);
    if (!reply.paid) {
        warn(reply.message);
        return false;
    }
    const qint64 taken = m_due - m_settled;
    // Recorded under the method code rather than the row number, since rows can be removed and
    // rebuilt while the money stays taken.
    m_external.insert(rows().value(row, QStringLiteral("BM")).toString(), taken);
    setAmountOf(row, taken);
    recompute();
    warn(QStringLiteral("[") + name + QStringLiteral("]成功！"));
    return true;
}

bool PaymentSplit::payWithVoucher()
{
    if (m_readOnly)
        return false;
    const int row = methodRowOfType(kVoucher);
    if (row < 0) {
        warn(QStringLiteral("没有找到与[代金券]相对应的结算方式！"));
        return false;
    }
    QString number;
    if (!DMForm::InputText(QStringLiteral("代金券输入"), QStringLiteral("请输入代金券编号："), 0, number))
        return false;
    number = number.trimmed();
    if (number.isEmpty())
        return false;
    BillRowSet &r = rows();
    const QString opening = QStringLiteral("代金券编号(") + number;
    // The length decides the kind: fewer than 11 characters is a paper voucher looked up in the
    // database, anything longer a WeChat coupon.
    const bool paper = number.size() < 11;
    QStringList numbers = r.value(row, QStringLiteral("PH")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    qint64 value = 0;
    if (paper) {
        // Catches a number entered twice in this sale, which the database still shows as unused;
        // the ZT test below catches those used earlier.
        if (numbers.contains(number)) {
            warn(opening + QStringLiteral(")已使用！"));
            return false;
        }
        Db::Row v;
        try {
            v = FormDM->MainConnection.first(
                QStringLiteral("select Z.MZ,Z.QQ,Z.ZQ,M.ZT from DJQ_ZB Z,DJQ_MX M where Z.PH=M.PH and M.HM=?"), {number});
        } catch (const Db::Error &e) {
            FormDM->prompter().error(e.message());
            return false;
        }
        const QDate today = FormDM->WorkDate;
        if (v.count() == 0) {
            warn(opening + QStringLiteral(")不存在！"));
            return false;
        }
        if (v.integer(QStringLiteral("ZT")) == 1) {
            warn(opening + QStringLiteral(")已使用！"));
            return false;
        }
        // Both limits are inclusive, so a voucher whose last day is the work date still passes. A
        // missing date sets no limit on its side.
        if (const QDate from = v.dateTime(QStringLiteral("QQ")).date(); from.isValid() && from > today) {
            warn(opening + QStringLiteral(")尚未到使用期！"));
            return false;
        }
        if (const QDate to = v.dateTime(QStringLiteral("ZQ")).date(); to.isValid() && to < today) {
            warn(opening + QStringLiteral(")已过期！"));
            return false;
        }
        value = cents(v.value(QStringLiteral("MZ")));
    } else {
        // HM holds one coupon number, while PH can hold a list of paper vouchers.
        if (!r.value(row, QStringLiteral("HM")).toString().trimmed().isEmpty()) {
            warn(QStringLiteral("一次交易只能使用一张微信代金券！"));
            return false;
        }
        double coupon = 0;
        if (!WxCard::CouponValue(number, coupon)) {
            warn(opening + QStringLiteral(")不存在或已经核销！"));
            return false;
        }
        value = qRound64(coupon * 100);
    }
    const qint64 current = amount(row, "SK");
    qint64 taken = current + value;
    // The last voucher may be counted in part. With an allowance of 50 and 30 already taken,
    // another 30 brings the row to 50, not 60; once the row stands at 50 a further voucher is
    // refused.
    if (taken > m_allowance) {
        if (current >= m_allowance) {
            warn(QStringLiteral("[代金券]用多了！"));
            return false;
        }
        taken = m_allowance;
    }
    // The number is noted only after every check has passed, so a refused voucher leaves no trace
    // in the row.
    if (paper) {
        numbers << number;
        r.setValue(row, QStringLiteral("PH"), numbers.join(QLatin1Char(',')));
    } else {
        r.setValue(row, QStringLiteral("HM"), number);
    }
    setAmountOf(row, taken);
    recompute();
    return true;
}

bool PaymentSplit::confirm()
{
    if (m_readOnly)
        return true;
    recompute();
    // Change is given from cash only, so non-cash rows may not exceed the amount due. The test is
    // skipped when nothing is due.
    if (m_due > 0 && m_nonCash - m_due > 0) {
        warn(QStringLiteral("所有非现金的[结算方式]，其[实收]合计不能大于[应收金额]！"));
        return false;
    }
    BillRowSet &r = rows();
    // Runs backwards because removing a row shifts those after it. Rows without an amount are
    // dropped.
    for (int row = r.rowCount() - 1; row >= 0; --row)
        if (amount(row, "SK") == 0)
            r.removeRow(row);
    // Closes the gaps left in the numbering: rows 1 and 3 become 1 and 2. Rows already right are
    // not written.
    for (int row = 0; row < r.rowCount(); ++row)
        if (r.value(row, QStringLiteral("XH")).toInt() != row + 1)
            r.setValue(row, QStringLiteral("XH"), row + 1);
    // The header carries one method: the combined code for two or more rows, the row's own for a
    // single one, and the configured default when no row is left.
    if (m_retail) {
        QString code, name;
        if (r.rowCount() >= 2) {
            code = m_multiCode;
            name = m_multiName;
        } else if (r.rowCount() == 1) {
            code = r.value(0, QStringLiteral("BM")).toString();
            name = r.value(0, QStringLiteral("MC")).toString();
        } else {
            code = FormDM->GlobalSettings.JSFS;
            name = method(code).count() > 0 ? method(code).text(QStringLiteral("MC")) : QString();
        }
        m_bill.header().setValue(0, QStringLiteral("JSFSBM"), code);
        m_bill.header().setValue(0, QStringLiteral("JSFSMC"), name);
    }
    // From here on abandon() does nothing, so closing the window cannot undo a confirmed split.
    m_confirmed = true;
    return true;
}

// The rows of payments the helper took come back with what was taken.
void PaymentSplit::restoreExternalPayments()
{
    BillRowSet &r = rows();
    for (auto it = m_external.cbegin(); it != m_external.cend(); ++it) {
        int row = -1;
        for (int i = 0; i < r.rowCount(); ++i)
            if (r.value(i, QStringLiteral("BM")).toString() == it.key())
                row = i;
        // The row may be gone after abandon() has cleared the list or reset() has rebuilt it; it
        // is then made anew from the method's own record.
        if (row < 0) {
            const Db::Row m = method(it.key());
            row = r.appendRow();
            r.setValue(row, QStringLiteral("ID"), m_bill.billId());
            r.setValue(row, QStringLiteral("XH"), r.rowCount());
            for (const char *c : {"BM", "MC", "KM1BM", "KM2BM", "KM3BM", "KMBM", "KMQC"})
                r.setValue(row, QLatin1String(c), m.text(QLatin1String(c)));
            r.setValue(row, QStringLiteral("LX"), m.integer(QStringLiteral("LX")));
        }
        setAmountOf(row, it.value());
    }
}

void PaymentSplit::reset()
{
    if (m_readOnly)
        return;
    // Held off while the base class changes the rows, so the header never gets totals of a
    // half-built list. It must be on again before restoreExternalPayments(), which leaves it on
    // anyway.
    m_recalc = false;
    SettlementSplit::reset();
    m_recalc = true;
    restoreExternalPayments();
    recompute();
}

void PaymentSplit::abandon()
{
    if (m_readOnly || m_confirmed)
        return;
    m_recalc = false;
    // All rows go, but what the helper has already taken returns, since that money cannot be
    // dropped by closing the window. The final recompute() then puts the matching totals in the
    // header.
    removeAllRows();
    m_recalc = true;
    restoreExternalPayments();
    if (!m_external.isEmpty())
        for (int row = 0; row < rows().rowCount(); ++row)
            rows().setValue(row, QStringLiteral("XH"), row + 1);
    recompute();
}

/*
 * Drives the vendor library through one insured sale: open, read the card, pre-settle, settle,
 * confirm, and refund if asked. Requests pass from Trade to CallTrade, which opens the library on
 * first use, adds the "$$" frame and strips it from the answer; Trade then checks the status and
 * splits the fields. The steps share state: the card read fills CurrentInsuredPerson and the
 * special-disease members, PreSettle stores the finished message in m_settleInput, and Settle
 * sends that same message again. The order card read, PreSettle, Settle therefore has to be kept
 * for each sale.
 */
#include "InSoftModule.h"

#include "DataModule.h"
#include "Gbk.h"

namespace {

using FrameFn = int (*)(const char *frame, char *buffer, const char *userId);
using ApplyFn = int (*)(int trade, int, int, const char *input, char *output, const char *userId);

const QString kFrame = QStringLiteral("$$");
constexpr int kBlanks = 3000;

QString S(const char *latin) { return QString::fromLatin1(latin); }

// The dialog is shared by all instances and lives in a function-local static, so it exists from
// the first use on. It stays empty until setDiseaseDialog is called, which is why its user tests
// it first.
TFormYB_InSoft::DiseaseDialog &diseaseDialog()
{
    static TFormYB_InSoft::DiseaseDialog d;
    return d;
}

// The answer buffer: "$$", 3000 blanks and "$$", written in place by the library.
QByteArray answerBuffer()
{
    // The size is 2 + 3000 + 2 bytes plus a closing zero. The library gets no length argument, so
    // this allocation is the room it has for an answer.
    QByteArray b = "$$" + QByteArray(kBlanks, ' ') + "$$";
    b.append('\0');
    return b;
}

// A message: "1", A, "1", "1", B joined by "~", further fields appended with "~".
QString header(const QString &a, const QString &b) { return QStringList{S("1"), a, S("1"), S("1"), b}.join(QLatin1Char('~')); }
QString group(const QStringList &fields) { return fields.join(S("%%")); }

} // namespace

void TFormYB_InSoft::setDiseaseDialog(DiseaseDialog dialog) { diseaseDialog() = std::move(dialog); }

bool TFormYB_InSoft::OpenInterface()
{
    // Initialisation runs once per instance; a failed attempt leaves the flag false, so the next
    // trade tries again.
    if (m_initialised)
        return true;
    const QString user = FormDM->GlobalSettings.YBUserId;
    if (user.isEmpty()) {
        Vendor::Warn(QStringLiteral("请先在[账套选项-医保]中输入[机构编号]"));
        return false;
    }
    // Both entry points are resolved before anything is called. CallTrade later calls
    // f_UserBargainingApply without testing it and relies on this check.
    const auto init = m_plugin.load() ? m_plugin.entry<FrameFn>("f_UserBargaingInit") : nullptr;
    if (!init || !m_plugin.entry<ApplyFn>("f_UserBargaingApply")) {
        Vendor::Warn(QStringLiteral("打开医保接口(BargaingApplyV3_06001.dll)失败！"));
        return false;
    }
    QByteArray buffer = answerBuffer();
    // "$$$$" is a framed message with nothing between its two marks. Any result other than 0 is a
    // failure, with the reason in the buffer.
    if (init("$$$$", buffer.data(), Gbk::encode(user).constData()) != 0) {
        Vendor::Warn(QStringLiteral("初始化医保接口失败(") + Gbk::decode(QByteArray(buffer.constData())) + QStringLiteral(")！"));
        return false;
    }
    m_initialised = true;
    return true;
}

bool TFormYB_InSoft::CallTrade(int trade, QString &output, const QString &input)
{
    if (!OpenInterface())
        return false;
    const QString framed = kFrame + input + kFrame;
    QByteArray buffer = answerBuffer();
    // The encoded temporaries live until the end of this whole expression, so their pointers stay
    // valid during the call.
    const int code = m_plugin.entry<ApplyFn>("f_UserBargaingApply")(trade, 0, 0, Gbk::encode(framed).constData(), buffer.data(),
                                                                   Gbk::encode(FormDM->GlobalSettings.YBUserId).constData());
    const QString answer = Gbk::decode(QByteArray(buffer.constData()));
    // On failure output carries the request and the raw answer as an error text, which Trade puts
    // into its warning.
    if (code != 0) {
        output = QStringLiteral("调用医保接口失败\r入口参数:") + framed + QStringLiteral("\r返回结果：") + answer;
        return false;
    }
    // Cuts the two marks off: "$$0~ok$$" has 8 characters, so 4 are taken from position 2, giving
    // "0~ok".
    output = answer.mid(2, answer.size() - 4);
    return true;
}

bool TFormYB_InSoft::Trade(int trade, const QString &input, const QString &callFailure, const QString &statusFailure,
                           QString &out, QStringList &fields)
{
    if (!CallTrade(trade, out, input)) {
        Vendor::Warn(callFailure + out + QStringLiteral("!"));
        return false;
    }
    fields = Vendor::Split(out, S("~"));
    // Two levels of failure are told apart: the call itself failed above, while here the library
    // answered but its first field is not "0" and the second holds the reason.
    if (Vendor::Field(fields, 0) != QLatin1String("0")) {
        Vendor::Warn(statusFailure + Vendor::Field(fields, 1) + QStringLiteral("!"));
        return false;
    }
    return true;
}

bool TFormYB_InSoft::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    QString out;
    QStringList f;
    // With no card number yet, the header becomes "1~~1~1~10".
    if (!Trade(22, header({}, S("10")), QStringLiteral("医保刷卡出错："), QStringLiteral("医保刷卡出错："), out, f))
        return false;
    // The card data is the sixth "~" field. Turning "%%" into "|" lets one split handle both
    // separators, so the positions used below count across groups.
    const QStringList v = Vendor::Split(Vendor::Field(f, 5).replace(S("%%"), S("|")), S("|")).mid(0, 32);
    // The balance is converted before CurrentInsuredPerson is touched, so an unusable amount
    // leaves the previous person intact.
    const auto balance = Vendor::Amount(Vendor::Field(v, 17));
    if (!balance) {
        Vendor::Warn(QStringLiteral("医保刷卡出错：当年帐户余额[") + Vendor::Field(v, 17) + QStringLiteral("]不是有效的金额!"));
        return false;
    }
    TInsuredPerson &p = CurrentInsuredPerson;
    p.CardNo = Vendor::Field(v, 0);
    p.PersonCode = Vendor::Field(v, 1);
    p.Name = Vendor::Field(v, 2);
    p.Unit = Vendor::Field(v, 8);
    p.AreaCode = Vendor::Field(v, 9);
    p.Type = Vendor::Field(v, 11);
    p.Balance = *balance;
    m_specialDiseaseFlag = Vendor::Field(v, 15);
    m_specialDiseaseCode = Vendor::Field(v, 16);
    Vendor::MemberOfCard(p.CardNo, customerCode, cardNo);
    Vendor::ShowHolder(mode);
    return true;
}

// Builds the message that trades 29 and 30 both send. The parameter is called h because the name
// header would hide the helper function used below.
bool TFormYB_InSoft::BuildSettleInput(RowSet &h, RowSet &lines)
{
    // A flag other than "0" needs a disease chosen by the user; a cancelled or uninstalled dialog
    // stops the pre-settlement. With "0" a fixed general diagnosis is sent.
    if (m_specialDiseaseFlag != QLatin1String("0")) {
        QString code, name;
        if (!diseaseDialog() || !diseaseDialog()(m_specialDiseaseCode, code, name))
            return false;
        m_settleDiseaseCode = code;
        m_settleDiseaseName = name;
    } else {
        m_settleDiseaseCode = S("0000001");
        m_settleDiseaseName = QStringLiteral("病因待查");
    }
    m_billId = h.text(S("ID"));
    QStringList fields{header(CurrentInsuredPerson.CardNo, FormDM->GlobalSettings.YBTradeType),
                       m_billId,
                       h.value(S("RQ")).toDateTime().toString(S("yyyyMMdd")),
                       m_settleDiseaseCode,
                       {},
                       m_settleDiseaseName,
                       {},
                       h.text(S("JBRMC")),
                       S("1")};
    // The line count travels in this group because the item group below has no mark between rows.
    fields << group({m_billId, h.text(S("BMBM")), h.text(S("BMMC")), h.text(S("JBRMC")), QString::number(lines.rowCount())});
    QStringList items;
    // Each row adds 17 values to one flat list, so two rows give 34 values joined by "%%". A
    // mapped drug goes out with the insurer's code and name, an unmapped one with its own.
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = lines.value(row, S("YPBM")).toString();
        const auto mapped = Vendor::MappingOf(drug);
        items << m_billId << S("1") << (mapped ? mapped->code : drug)
              << (mapped ? mapped->name : lines.value(row, S("YPMC")).toString()) << lines.value(row, S("JLDW")).toString()
              << lines.value(row, S("YPGG")).toString() << lines.value(row, S("JXMC")).toString() << S("0")
              << lines.value(row, S("DJ")).toString() << S("1") << lines.value(row, S("SL")).toString()
              << lines.value(row, S("HJ")).toString() << S("1") << S("0") << S("0") << S("0") << S("0");
    }
    // The item group is appended even for a sale without lines, as an empty last field.
    fields << group(items);
    m_settleInput = fields.join(QLatin1Char('~'));
    return true;
}

bool TFormYB_InSoft::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    if (!BuildSettleInput(header, lines))
        return false;
    QString out;
    QStringList f;
    if (!Trade(29, m_settleInput, QStringLiteral("预结算出错："), QStringLiteral("预结算出错："), out, f))
        return false;
    static const char *const names[] = {
        "费用总额", "自费总额(丙类)", "自理总额(乙类)", "医保费用", "转院自费", "起付线", "个人自费现金支付",
        "个人自负现金支付", "合计现金支付", "合计报销金额", "历年帐户支付", "当年帐户支付", "统筹基金支付", "大病补助支付",
        "公务员补助支付", "离休基金支付", "起付线（普通门诊）", "劳模基金支付", "医保费用（普通门诊）", "优抚救助支付",
        "工伤基金支付", "生育基金支付", "结算后当年个帐余额", "结算后历年个帐余额", "门诊统筹基金支付",
        "大病补助医疗保险应付金额", "统筹兜底部分", "补充医保保险支付", "其它医疗补助", "医疗机构承担部分", "预留1", "预留2",
        "备注说明"};
    // The whole reply is split here, so the "~" fields in front of the amounts stay inside slot 0.
    // The slots read below match the positions in names.
    const QStringList v = Vendor::Split(QString(out).replace(S("%%"), S("|")), S("|")).mid(0, 33);
    result.VisitNumber = m_billId;
    // Each group is assigned once its values convert; a value that does not ends its group, shows
    // every value of the group, and leaves the group's outputs not yet assigned as they were.
    auto run = [&](std::initializer_list<int> cells, const std::function<void(int, double)> &assign) {
        for (int slot : cells) {
            const auto a = Vendor::Amount(Vendor::Field(v, slot));
            if (!a) {
                for (int shown : cells)
                    Vendor::Warn(QStringLiteral("预结算-") + QString::fromUtf8(names[shown]) + QStringLiteral("：")
                                 + Vendor::Field(v, shown));
                return;
            }
            assign(slot, *a);
        }
    };
    // The sums are passed on at the last slot of their group. With 100 and 20 in slots 12 and 15,
    // JBTC is 120; with 30 and 5 in slots 13 and 14, DETC is 35 and TCZF is 155. This group must
    // run first because TCZF uses JBTC.
    double fund = 0, large = 0;
    run({12, 15}, [&](int slot, double a) {
        fund += a;
        if (slot == 15)
            result.JBTC = fund;
    });
    run({13, 14}, [&](int slot, double a) {
        large += a;
        if (slot == 14) {
            result.DETC = large;
            result.TCZF = result.JBTC + result.DETC;
        }
    });
    run({3, 8, 23}, [&](int slot, double a) {
        if (slot == 3)
            result.GRZF = a;
        else if (slot == 8)
            result.ZFZF = a;
        else
            result.GRZHYE = a;
    });
    CurrentInsuredPerson.Balance = result.GRZHYE;
    return true;
}

// Ignores the rows it is given and sends the message PreSettle stored, so what is settled is
// exactly what was quoted.
bool TFormYB_InSoft::Settle(RowSet &, RowSet &, TSettlementIds &ids)
{
    QString out;
    QStringList f;
    if (!Trade(30, m_settleInput, QStringLiteral("医保结算："), QStringLiteral("医保结算出错："), out, f))
        return false;
    ids.SettlementNumber = Vendor::Field(f, 8);
    return true;
}

void TFormYB_InSoft::ConfirmSettlement(const QString &settlementNumber, const QString &result)
{
    QString out;
    QStringList f;
    // The "30" names the trade being confirmed, and the empty last element leaves a closing "~".
    // The outcome of the confirmation reaches the user as a warning at most, since nothing is
    // returned.
    const QString in = QStringList{header(CurrentInsuredPerson.CardNo, S("30")), settlementNumber, result, {}}.join(QLatin1Char('~'));
    Trade(49, in, QStringLiteral("医保退费出错："), QStringLiteral("交易确认出错："), out, f);
}

bool TFormYB_InSoft::Refund(RowSet &record)
{
    QString out;
    const QString in = QStringList{header(record.value(0, S("PersonNumber")).toString(), record.value(0, S("SettlementNumber")).toString()),
                                   FormDM->SessionOperator.Name}
                           .join(QLatin1Char('~'));
    QStringList f;
    if (!Trade(31, in, QStringLiteral("医保退费出错："), QStringLiteral("医保刷卡出错："), out, f))
        return false;
    // The trade itself succeeded, but this field reports a refund that was already made, so the
    // caller must not refund again.
    if (Vendor::Field(f, 5) == QLatin1String("1")) {
        Vendor::Warn(QStringLiteral("不能重复退费!"));
        return false;
    }
    return true;
}

void TFormYB_InSoft::CloseInterface()
{
    // Runs from the destructor too, so a library that was never loaded or initialised is left
    // alone.
    if (!m_plugin.isLoaded() || !m_initialised)
        return;
    if (const auto close = m_plugin.entry<FrameFn>("f_UserBargaingClose")) {
        QByteArray buffer = answerBuffer();
        // Just a negative result is an error here, whereas the initialisation treats anything but
        // 0 as one.
        if (close("$$$$", buffer.data(), Gbk::encode(FormDM->GlobalSettings.YBUserId).constData()) < 0)
            Vendor::Warn(QStringLiteral("关闭医保接口时出错：") + Gbk::decode(QByteArray(buffer.constData())));
    }
}

void TFormYB_InSoft::Register()
{
    Vendor::Register(kInSoftInterface, [] { return std::make_unique<TFormYB_InSoft>(); });
}

void TFormYB_InSoft::Unregister() { Vendor::Unregister(kInSoftInterface); }

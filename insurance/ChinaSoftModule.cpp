#include "ChinaSoftModule.h"

#include "DataModule.h"
#include "Gbk.h"

namespace {

using InitFn = int (*)(const char *userId, const char *password, char *error);
using ApplyFn = int (*)(const char *trade, const char *input, char *output, char *error);
using CloseFn = int (*)(char *error);

constexpr int kErrorSize = 1024;
constexpr int kOutputSize = 1 << 20;

QString S(const char *latin) { return QString::fromLatin1(latin); }
QString gbk(const char *bytes) { return Gbk::decode(QByteArray(bytes)); }

} // namespace

bool TFormYB_ChinaSoft::OpenInterface()
{
    if (m_initialised)
        return true;
    const TGlobalSettings &g = FormDM->GlobalSettings;
    if (g.YBUserId.isEmpty()) {
        Vendor::Warn(QStringLiteral("请先在[账套选项-医保]中输入[机构编号]"));
        return false;
    }
    if (g.YBPassword.isEmpty()) {
        Vendor::Warn(QStringLiteral("请先在[账套选项-医保]中输入[登录密码]"));
        return false;
    }
    const auto init = m_plugin.load() ? m_plugin.entry<InitFn>("f_UserBargaingInit") : nullptr;
    if (!init || !m_plugin.entry<ApplyFn>("f_UserBargaingApply")) {
        Vendor::Warn(QStringLiteral("打开医保接口(ZRHosJK.dll)失败！"));
        return false;
    }
    char error[kErrorSize] = {};
    if (init(Gbk::encode(g.YBUserId).constData(), Gbk::encode(g.YBPassword).constData(), error) < 0) {
        Vendor::Warn(QStringLiteral("初始化医保接口时出错：") + gbk(error) + QStringLiteral("!"));
        return false;
    }
    m_initialised = true;
    return true;
}

bool TFormYB_ChinaSoft::Apply(const QString &trade, const QString &input, bool withOutput, const QString &failure,
                              QStringList &cells)
{
    if (!OpenInterface())
        return false;
    const auto apply = m_plugin.entry<ApplyFn>("f_UserBargaingApply");
    QByteArray output(withOutput ? kOutputSize : 0, '\0');
    char error[kErrorSize] = {};
    const QByteArray in = Gbk::encode(input);
    if (apply(trade.toLatin1().constData(), input.isEmpty() ? nullptr : in.constData(), withOutput ? output.data() : nullptr,
              error)
        < 0) {
        Vendor::Warn(failure + gbk(error) + QStringLiteral("!"));
        return false;
    }
    cells.clear();
    if (withOutput)
        for (const QString &record : Vendor::Split(gbk(output.constData()), S(";")))
            cells << Vendor::Split(record, S("|"));
    return true;
}

bool TFormYB_ChinaSoft::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    QStringList f;
    if (!Apply(S("YDSFSK"), {}, true, QStringLiteral("医保刷卡出错："), f))
        return false;
    f = f.mid(0, 21);
    const auto balance = Vendor::Amount(Vendor::Field(f, 13));
    if (!balance) {
        Vendor::Warn(QStringLiteral("医保刷卡出错：账户余额[") + Vendor::Field(f, 13) + QStringLiteral("]不是有效的金额!"));
        return false;
    }
    TInsuredPerson &p = CurrentInsuredPerson;
    p.PersonCode = Vendor::Field(f, 0);
    p.Name = Vendor::Field(f, 1);
    p.CardNo = Vendor::Field(f, 2);
    p.AreaCode = Vendor::Field(f, 3);
    p.Unit = Vendor::Field(f, 9);
    p.Type = Vendor::Field(f, 11);
    p.Balance = *balance;
    p.MedicalCategory = S("14");
    p.DiseaseCode = f.size() > 18 ? f.at(18) : S("NULL");
    p.DiseaseName = f.size() > 19 ? f.at(19) : S("NULL");
    Vendor::MemberOfCard(p.CardNo, customerCode, cardNo);
    Vendor::ShowHolder(mode);
    return true;
}

bool TFormYB_ChinaSoft::Settlement(const QString &trade, RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    const TInsuredPerson &p = CurrentInsuredPerson;
    QString in = QStringList{p.PersonCode, p.Name, p.CardNo, p.AreaCode, p.MedicalCategory, p.DiseaseCode, p.DiseaseName}.join(
        QLatin1Char('|'));
    const QString day = header.value(S("RQ")).toDateTime().toString(S("yyyyMMdd"));
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString drug = lines.value(row, S("YPBM")).toString();
        in += QLatin1Char(';');
        if (const auto mapped = Vendor::MappingOf(drug))
            in += mapped->code + QLatin1Char('|') + mapped->name + QLatin1Char('|');
        in += Vendor::Number(lines.value(row, S("DJ_HS")).toDouble()) + QLatin1Char('|')
              + Vendor::Number(lines.value(row, S("SL")).toDouble()) + QLatin1Char('|')
              + Vendor::Number(lines.value(row, S("HJ")).toDouble()) + QLatin1Char('|') + day + QLatin1Char('|') + drug
              + QLatin1Char('&') + lines.value(row, S("YPMC")).toString();
    }
    QStringList f;
    if (!Apply(trade, in, true, QStringLiteral("医保结算出错："), f))
        return false;
    f = f.mid(0, 46);
    double v[33] = {};
    for (int slot : {13, 26, 27, 28, 29, 30, 31, 32}) {
        const auto a = Vendor::Amount(Vendor::Field(f, slot));
        if (!a) {
            Vendor::Warn(QStringLiteral("医保结算出错：返回金额[") + Vendor::Field(f, slot) + QStringLiteral("]不是有效的数字!"));
            return false;
        }
        v[slot] = *a;
    }
    result.VisitNumber = Vendor::Field(f, 14);
    result.SettlementNumber = Vendor::Field(f, 15);
    result.JBTC = v[28] + v[32];
    result.DETC = v[29] + v[30] + v[31];
    result.TCZF = result.JBTC + result.DETC;
    result.GRZF = v[26];
    result.ZFZF = v[27];
    result.GRZHYE = v[13];
    CurrentInsuredPerson.Balance = v[13];
    return true;
}

bool TFormYB_ChinaSoft::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    return Settlement(S("YDYSF"), header, lines, result);
}

bool TFormYB_ChinaSoft::Settle(RowSet &header, RowSet &lines, TSettlementIds &ids)
{
    TPreSettlementResult r;
    if (!Settlement(S("YDSF"), header, lines, r))
        return false;
    ids.SettlementNumber = r.SettlementNumber;
    return true;
}

bool TFormYB_ChinaSoft::Refund(RowSet &record)
{
    const QString in = QStringList{record.value(0, S("PersonCode")).toString(), record.value(0, S("PersonName")).toString(),
                                   record.value(0, S("PersonNumber")).toString(), record.value(0, S("AreaCode")).toString(),
                                   record.value(0, S("SettlementNumber")).toString()}
                           .join(QLatin1Char('|'));
    QStringList none;
    return Apply(S("YDSFCX"), in, false, QStringLiteral("医保收费冲销出错："), none);
}

void TFormYB_ChinaSoft::CloseInterface()
{
    if (!m_plugin.isLoaded())
        return;
    if (const auto close = m_plugin.entry<CloseFn>("f_UserBargaingClose")) {
        char error[kErrorSize] = {};
        close(error);
    }
    m_initialised = false;
}

void TFormYB_ChinaSoft::Register()
{
    Vendor::Register(kChinaSoftInterface, [] { return std::make_unique<TFormYB_ChinaSoft>(); });
}

void TFormYB_ChinaSoft::Unregister() { Vendor::Unregister(kChinaSoftInterface); }

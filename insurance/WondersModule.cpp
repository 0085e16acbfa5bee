#include "WondersModule.h"

#include "DataModule.h"
#include "HttpClient.h"
#include "InsuranceWaitCursor.h"
#include "PagedList.h"
#include "RowSet.h"
#include "VendorCommon.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include <cmath>

namespace {

const QString kHint = QStringLiteral("提示");
const QString kHintColon = QStringLiteral("提示：");
const QString kYb = QStringLiteral("YB");
constexpr int kBuffer = 1024;
constexpr int kPageSize = 50;
// Stands in for a PSAM chip number and an encryption factor in test mode (`YB` `TestVerifyCode`
// replaces it).
const char kTestVerifyCode[] = "0A1B2C3D4E5F60718293A4B5C6D7E8F90A1B|0123456789abcdef0123456789abcdef";
// Sent as the smart audit's operator address unless `YB` `OperateIp` names another.
const char kOperateIp[] = "192.168.1.10";

Prompter &prompter() { return FormDM->prompter(); }
void warn(const QString &text, const QString &caption = kHintColon) { prompter().warn(text, caption); }
const TGlobalSettings &settings() { return FormDM->GlobalSettings; }
Db::Connection &db() { return FormDM->MainConnection; }

QString dateText(const QVariant &v, const char *format) { return Db::toDateTime(v).toString(QLatin1String(format)); }

using WaitCursor = InsuranceWaitCursor;

// Letters, digits and "@*._-$!'()" stay, a blank becomes "+", every other byte "%xx".
QString formEncode(const QByteArray &bytes)
{
    static const QByteArray kept = "@*._-$!'()";
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || kept.contains(c))
            out += QLatin1Char(c);
        else if (c == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

QString doctorCode(const QString &name)
{
    return db().scalar(QStringLiteral("select 医护人员编码 from BM_YG where MC=?"), {name}).toString();
}

} // namespace

QString ReadMacAddress()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const QString mac = i.hardwareAddress();
        if (mac.count(QLatin1Char(':')) == 5 && mac != QLatin1String("00:00:00:00:00:00"))
            return mac.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return {};
}

void TFormYB_Wonders::ShowMessageBox(const QString &caption, const QString &prompt, const QString &text)
{
    Vendor::ShowText(caption, prompt, text);
}

QString TFormYB_Wonders::NewSerialNumber()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    const int digit = int(QRandomGenerator::global()->bounded(9));
    return (settings().YBUserId + stamp + QString::number(digit)).left(20);
}

// ---- configuration and the card driver ----------------------------------------------------------

bool TFormYB_Wonders::loadDriver()
{
    if (m_readCard && m_verify)
        return true;
    if (!m_driver.load())
        return false;
    m_readCard = m_driver.entry<ReadCardFn>("iReadCardBas");
    m_verify = m_driver.entry<VerifyFn>("iVerifyCode");
    return m_readCard && m_verify;
}

bool TFormYB_Wonders::CheckConfigured()
{
    if (m_configured)
        return true;
    if (settings().YBUserId.isEmpty())
        return warn(QStringLiteral("请先在[账套选项-医保]中输入[机构编号]"), kHint), false;
    if (settings().YBSecret.isEmpty())
        return warn(QStringLiteral("请先在[账套选项-医保]中输入[秘钥](智慧医保专用)"), kHint), false;
    if (!loadDriver())
        return warn(QStringLiteral("打开医保读卡接口(SSCardDriver_SZ.dll)失败！"), kHint), false;
    m_viaBridge = settings().YBServiceAddress.contains(QStringLiteral("webService"));
    const IniFile *ini = FormDM->DefaultIni.get();
    m_testMode = ini && ini->ReadBool(kYb, QStringLiteral("IsTest"), false);
    m_useCardDevice = true;
    if (m_testMode) {
        MedicalCertNo = Vendor::Setting("MedicalCode");
        CurrentInsuredPerson.AreaCode = Vendor::Setting("AreaCode");
        if (!MedicalCertNo.isEmpty() && !CurrentInsuredPerson.AreaCode.isEmpty()) {
            m_useCardDevice = false;
            TransVersion = QStringLiteral("V0.2");
            VerifyCode = Vendor::Setting("TestVerifyCode", QLatin1String(kTestVerifyCode));
        }
    }
    m_configured = true;
    return true;
}

bool TFormYB_Wonders::GetVerifyCode()
{
    if (!CheckConfigured())
        return false;
    SerialNumber = NewSerialNumber();
    if (!m_useCardDevice)
        return true;
    const QByteArray request = (QStringLiteral("MZ001|") + SerialNumber + QLatin1Char('|') + settings().YBUserId + QLatin1Char('|')).toUtf8();
    QByteArray out(kBuffer, '\0');
    if (m_verify(request.constData(), out.data()) != 0) {
        warn(QStringLiteral("获取交易验证码和版本号失败!"), kHint);
        return false;
    }
    const QStringList f = Vendor::Split(QString::fromUtf8(out.constData()), QStringLiteral("|"));
    VerifyCode = f.value(0) + QLatin1Char('|') + f.value(1);
    TransVersion = f.value(2);
    return true;
}

// ---- transport ----------------------------------------------------------------------------------

QJsonObject TFormYB_Wonders::BuildEnvelope(const QString &trade, const QJsonObject &body) const
{
    return QJsonObject{
        {QStringLiteral("transTime"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss:zzz"))},
        {QStringLiteral("transType"), trade},
        {QStringLiteral("transVersion"), TransVersion},
        {QStringLiteral("serialNumber"), SerialNumber},
        {QStringLiteral("cardArea"), CurrentInsuredPerson.AreaCode},
        {QStringLiteral("hospitalCode"), settings().YBUserId},
        {QStringLiteral("operatorCode"), FormDM->SessionOperator.Code},
        {QStringLiteral("operatorName"), FormDM->SessionOperator.Name},
        {QStringLiteral("operatorPass"), QString()},
        {QStringLiteral("transBody"), body},
        {QStringLiteral("transChannel"), QStringLiteral("10")},
        {QStringLiteral("verifyCode"), VerifyCode},
        {QStringLiteral("extendDeviceId"), ExtendDeviceId},
    };
}

bool TFormYB_Wonders::PostRequest(const QJsonObject &request, QString &message, QJsonObject &body)
{
    const QString json = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Indented));
    QString reply;
    {
        WaitCursor wait;
        reply = BLL_2::HttpPostText(settings().YBServiceAddress, json);
    }
    QJsonObject answer;
    if (!answerOf(reply, answer, message))
        return false;
    if (!answer.contains(QStringLiteral("transReturnCode")))
        return message = QStringLiteral("应答中没有transReturnCode"), false;
    message = answer.value(QStringLiteral("transReturnMessage")).toString();
    if (answer.value(QStringLiteral("transReturnCode")).toString() != QLatin1String("00000000"))
        return false;
    body = answer.value(QStringLiteral("transBody")).toObject();
    return true;
}

bool TFormYB_Wonders::answerOf(const QString &reply, QJsonObject &answer, QString &reason) const
{
    if (reply.isEmpty())
        return reason = QStringLiteral("网络不通"), false;
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (!doc.isObject())
        return reason = error.errorString(), false;
    answer = doc.object();
    if (m_viaBridge) {
        if (answer.value(QStringLiteral("retcode")).toString() == QLatin1String("0"))
            return reason = answer.value(QStringLiteral("retmsg")).toString(), false;
        doc = QJsonDocument::fromJson(answer.value(QStringLiteral("retdata")).toString().toUtf8(), &error);
        if (!doc.isObject())
            return reason = error.errorString(), false;
        answer = doc.object();
    }
    return true;
}

bool TFormYB_Wonders::post(const QString &trade, const QJsonObject &body, const QString &failure, QJsonObject &reply)
{
    QString message;
    if (PostRequest(BuildEnvelope(trade, body), message, reply))
        return true;
    warn(failure + message);
    return false;
}

// ---- smart audit ----------------------------------------------------------------------------------

QJsonObject TFormYB_Wonders::auditBase() const
{
    const TInsuredPerson &p = CurrentInsuredPerson;
    return QJsonObject{
        {QStringLiteral("tran_serial_no"), NewSerialNumber()},
        {QStringLiteral("operate_ip"), Vendor::Setting("OperateIp", QLatin1String(kOperateIp))},
        {QStringLiteral("operate_mac"), ReadMacAddress()},
        {QStringLiteral("operate_machine_code"), QString()},
        {QStringLiteral("operate_person_code"), FormDM->SessionOperator.Code},
        {QStringLiteral("operate_person_name"), FormDM->SessionOperator.Name},
        {QStringLiteral("operate_time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd/HHmmss"))},
        {QStringLiteral("card_no"), p.CardNo},
        {QStringLiteral("pc_no"), QString()},
        {QStringLiteral("patient_name"), p.Name},
        {QStringLiteral("sex"), p.Sex},
        {QStringLiteral("age"), p.Age},
        {QStringLiteral("birth_date"), p.BirthDate},
        {QStringLiteral("id_no"), QString()},
        {QStringLiteral("insurance_type"), QString()},
        {QStringLiteral("region_code"), p.AreaCode},
    };
}

bool TFormYB_Wonders::callSmartAudit(const QString &params, const QJsonObject &json, QString &reason)
{
    const QByteArray content = QJsonDocument(json).toJson(QJsonDocument::Compact);
    const QString base = settings().YBWisedomAddress + QLatin1Char('?') + params;
    QString reply;
    {
        WaitCursor wait;
        reply = m_viaBridge ? BLL_2::HttpPostText(base, QString::fromUtf8(content))
                            : BLL_2::HttpGetText(base + QStringLiteral("&content=") + formEncode(content));
    }
    QJsonObject answer;
    if (!answerOf(reply, answer, reason))
        return false;
    if (answer.value(QStringLiteral("success")).toString() == QLatin1String("F"))
        return reason = answer.value(QStringLiteral("error_msg")).toString(), false;
    if (answer.value(QStringLiteral("is_open_window")).toString() == QLatin1String("1")) {
        QString hints;
        for (const QJsonValue &v : answer.value(QStringLiteral("result")).toArray()) {
            const QJsonObject o = v.toObject();
            hints += o.value(QStringLiteral("ex_desc")).toString() + QLatin1Char('(') + o.value(QStringLiteral("rule_name")).toString()
                     + QStringLiteral(")\r");
        }
        ShowMessageBox(kHint, QStringLiteral("“智慧医保智能审核系统”返回如下提示信息："), hints);
    }
    return true;
}

bool TFormYB_Wonders::smartAuditRemind()
{
    QJsonObject json = auditBase();
    json.insert(QStringLiteral("patient_evidence_type"), QStringLiteral("01"));
    json.insert(QStringLiteral("doctor_code"), QString());
    json.insert(QStringLiteral("doctor_name"), QString());
    QString reason;
    if (callSmartAudit(QStringLiteral("auth_token=") + settings().YBSecret + QStringLiteral("&public_type=remind"), json, reason))
        return true;
    warn(QStringLiteral("\"智慧医保\"事前提醒调用失败，原因：") + reason, kHint);
    return false;
}

bool TFormYB_Wonders::smartAuditCheck(RowSet &header, RowSet &lines)
{
    const QString prescription = header.text(QStringLiteral("ID_CFD"));
    const QString doctor = prescription.isEmpty()
                               ? FormDM->SessionOperator.Name
                               : db().scalar(QStringLiteral("select SFYS from CFD_ZB where ID=?"), {prescription}).toString();
    QJsonObject json = auditBase();
    json.insert(QStringLiteral("visit_type"), QStringLiteral("3"));
    json.insert(QStringLiteral("medicine_type"), QStringLiteral("41"));
    json.insert(QStringLiteral("doctor_name"), doctor);
    json.insert(QStringLiteral("doctor_code"), doctorCode(doctor));
    QJsonArray advice;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const Db::Row drug = db().first(QStringLiteral("select YBBM,YJBM from BM_YP where BM=?"), {Vendor::Text(lines, row, "YPBM")});
        advice.append(QJsonObject{
            {QStringLiteral("project_code"), drug.count() ? drug.text(QStringLiteral("YBBM")) : QString()},
            {QStringLiteral("standard_code"), drug.count() ? drug.text(QStringLiteral("YJBM")) : QString()},
            {QStringLiteral("hospital_code"), Vendor::Text(lines, row, "YPBM")},
            {QStringLiteral("project_name"), Vendor::Text(lines, row, "YPMC")},
            {QStringLiteral("is_out_recipe"), QStringLiteral("0")},
            {QStringLiteral("recipe_no"), prescription},
            {QStringLiteral("invoice_project"), QString()},
            {QStringLiteral("dose_form"), Vendor::Text(lines, row, "JXMC")},
            {QStringLiteral("medical_specification"), Vendor::Text(lines, row, "YPGG")},
            {QStringLiteral("price"), Vendor::Text(lines, row, "DJ")},
            {QStringLiteral("medical_number"), Vendor::Text(lines, row, "SL")},
            {QStringLiteral("dose_unit"), Vendor::Text(lines, row, "JLDW")},
            {QStringLiteral("amount"), Vendor::Text(lines, row, "HJ")},
        });
    }
    json.insert(QStringLiteral("advice_details"), advice);
    QString reason;
    if (callSmartAudit(QStringLiteral("auth_token=") + settings().YBSecret + QStringLiteral("&public_type=audit"), json, reason))
        return true;
    warn(QStringLiteral("\"智慧医保\"事中审核调用失败，原因：") + reason, kHint);
    return false;
}

// ---- the contract ----------------------------------------------------------------------------------

bool TFormYB_Wonders::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    try {
        if (!CheckConfigured())
            return false;
        SerialNumber = NewSerialNumber();
        TInsuredPerson &p = CurrentInsuredPerson;
        if (m_useCardDevice) {
            const QByteArray request = (QStringLiteral("XX001|") + SerialNumber + QLatin1Char('|') + settings().YBUserId + QLatin1Char('|')).toUtf8();
            QByteArray out(kBuffer, '\0');
            // The driver answers the full record only at the second read.
            for (int i = 0; i < 2; ++i) {
                out.fill('\0');
                if (m_readCard(1, request.constData(), out.data()) != 0) {
                    warn(QStringLiteral("读卡失败!") + QString::fromUtf8(out.constData()), kHint);
                    return false;
                }
            }
            const QStringList f = Vendor::Split(QString::fromUtf8(out.constData()), QStringLiteral("|"));
            p.AreaCode = f.value(0);
            VerifyCode = f.value(11) + QLatin1Char('|') + f.value(13);
            MedicalCertNo = f.value(12);
            TransVersion = f.value(14);
            ExtendDeviceId = f.value(10);
        }
        QJsonObject reply;
        if (!post(QStringLiteral("XX001"),
                  QJsonObject{{QStringLiteral("aaz500"), MedicalCertNo},
                              {QStringLiteral("bzz269"), settings().YBPassword},
                              {QStringLiteral("alc005"), QString()}},
                  QStringLiteral("读取个人基本信息失败,"), reply))
            return false;
        auto s = [&](const char *key) { return reply.value(QLatin1String(key)).toString(); };
        p.CardNo = s("aac999");
        p.PersonCode = s("aac002");
        p.Name = s("aac003");
        p.Sex = s("aac004");
        p.Age = s("bae093");
        p.BirthDate = s("aac006");
        p.Balance = Vendor::JsonNumber(reply.value(QStringLiteral("aae240")));
        Vendor::MemberOfCard(p.CardNo, customerCode, cardNo);
        if (mode == 1)
            warn(QStringLiteral("持卡人姓名：") + p.Name + QStringLiteral("\r账户余额：") + Vendor::Number(p.Balance)
                     + QStringLiteral("\r发卡地区行政区划代码：") + p.AreaCode,
                 kHint);
        if (smartAuditRemind())
            return true;
        p.PersonCode.clear();
        return false;
    } catch (const BLL_2::HttpError &e) {
        warn(e.message());
        return false;
    }
}

QJsonObject TFormYB_Wonders::buildSettleBody(RowSet &header, RowSet &lines)
{
    const QString prescription = header.text(QStringLiteral("ID_CFD"));
    if (prescription.isEmpty())
        return warn(QStringLiteral("请先选择处方")), QJsonObject{};
    const Db::Row cf = db().first(QStringLiteral("select CFYS,SFYS from CFD_ZB where ID=?"), {prescription});
    const QString reviewer = cf.count() ? cf.text(QStringLiteral("SFYS")) : QString();
    if (reviewer.isEmpty())
        return warn(QStringLiteral("请先审方")), QJsonObject{};
    const QString reviewerCode = doctorCode(reviewer);
    if (reviewerCode.isEmpty())
        return warn(QStringLiteral("请先执行医师备案上传")), QJsonObject{};
    const QString doctor = cf.text(QStringLiteral("CFYS"));
    const QString bill = header.text(QStringLiteral("ID"));
    const QString day = dateText(header.value(QStringLiteral("RQ")), "yyyyMMdd");
    QJsonArray input;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const Db::Row drug = db().first(QStringLiteral("select YBBM,YJBM from BM_YP where BM=?"), {Vendor::Text(lines, row, "YPBM")});
        input.append(QJsonObject{
            {QStringLiteral("aae072"), bill},
            {QStringLiteral("bkc369"), QStringLiteral("1")},
            {QStringLiteral("bka070"), QString()},
            {QStringLiteral("aka064"), QStringLiteral("0")},
            {QStringLiteral("bkf500"), Vendor::Text(lines, row, "XH")},
            {QStringLiteral("bkc320"), reviewerCode},
            {QStringLiteral("bka072"), QString()},
            {QStringLiteral("bka073"), QString()},
            {QStringLiteral("bka074"), doctor},
            {QStringLiteral("bka075"), doctor},
            {QStringLiteral("akc271"), day},
            {QStringLiteral("ake001"), drug.count() ? drug.text(QStringLiteral("YBBM")) : QString()},
            {QStringLiteral("bkm017"), drug.count() ? drug.text(QStringLiteral("YJBM")) : QString()},
            {QStringLiteral("ake005"), Vendor::Text(lines, row, "YPBM")},
            {QStringLiteral("ake006"), Vendor::Text(lines, row, "YPMC")},
            {QStringLiteral("bka053"), Vendor::Text(lines, row, "SCCJ")},
            {QStringLiteral("aka070"), QStringLiteral("A001")},
            {QStringLiteral("aka074"), Vendor::Text(lines, row, "YPGG")},
            {QStringLiteral("aka067"), Vendor::Text(lines, row, "JLDW")},
            {QStringLiteral("akc225"), Vendor::Text(lines, row, "DJ")},
            {QStringLiteral("akc226"), Vendor::Text(lines, row, "SL")},
            {QStringLiteral("akc264"), Vendor::Text(lines, row, "HJ")},
        });
    }
    return QJsonObject{
        {QStringLiteral("akc190"), settings().YBUserId + bill.right(14)},
        {QStringLiteral("aka130"), QStringLiteral("41")},
        {QStringLiteral("cka303"), QString()},
        {QStringLiteral("aaz500"), MedicalCertNo},
        {QStringLiteral("alc005"), QString()},
        {QStringLiteral("listsize"), QString::number(lines.rowCount())},
        {QStringLiteral("inputlist"), input},
    };
}

bool TFormYB_Wonders::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    try {
        if (!CheckConfigured() || !smartAuditCheck(header, lines))
            return false;
        const QJsonObject body = buildSettleBody(header, lines);
        if (body.isEmpty())
            return false;
        QJsonObject reply;
        if (!post(QStringLiteral("YD001"), body, QStringLiteral("预结算失败,"), reply))
            return false;
        result.JBTC = Vendor::JsonNumber(reply.value(QStringLiteral("akb068")));
        result.GRZF = Vendor::JsonNumber(reply.value(QStringLiteral("akb066")));
        result.ZFZF = Vendor::JsonNumber(reply.value(QStringLiteral("akb067")));
        result.GRZHYE = Vendor::JsonNumber(reply.value(QStringLiteral("aae240")));
        CurrentInsuredPerson.Balance = result.GRZHYE;
        return true;
    } catch (const BLL_2::HttpError &e) {
        warn(e.message());
        return false;
    }
}

bool TFormYB_Wonders::Settle(RowSet &header, RowSet &lines, TSettlementIds &ids)
{
    if (!CheckConfigured())
        return false;
    const QString bill = header.text(QStringLiteral("ID"));
    ids.SettlementNumber = settings().YBUserId + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + bill.right(7);
    QJsonObject body = buildSettleBody(header, lines);
    if (body.isEmpty())
        return false;
    body.insert(QStringLiteral("bzz269"), settings().YBPassword);
    body.insert(QStringLiteral("bke384"), ids.SettlementNumber);
    QJsonObject reply;
    return post(QStringLiteral("YD002"), body, QStringLiteral("结算失败,"), reply);
}

bool TFormYB_Wonders::Refund(RowSet &record) { return RefundReturn(record, record, record, record.text(QStringLiteral("DJID"))); }

bool TFormYB_Wonders::RefundReturn(RowSet &record, RowSet &header, RowSet &lines, const QString &saleId)
{
    (void)header;
    (void)lines;
    if (!CheckConfigured() || !GetVerifyCode())
        return false;
    const QJsonObject body{
        {QStringLiteral("akc190"), settings().YBUserId + saleId.right(14)},
        {QStringLiteral("bke384"), record.text(QStringLiteral("SettlementNumber"))},
        {QStringLiteral("aac999"), QString()},
        {QStringLiteral("aka130"), QString()},
        {QStringLiteral("tfbz"), QString()},
    };
    QJsonObject reply;
    if (!post(QStringLiteral("JY002"), body, QStringLiteral("退费失败,"), reply))
        return false;
    const QString state = reply.value(QStringLiteral("baz700")).toString();
    if (state == QLatin1String("0"))
        return warn(QStringLiteral("退费失败!"), kHint), false;
    if (state == QLatin1String("2"))
        return warn(QStringLiteral("医保中心不存在结算数据无需冲正!"), kHint), false;
    return true;
}

// ---- filings, uploads and the reconciliation --------------------------------------------------------

void TFormYB_Wonders::filePages(const QString &table, const QString &key, const SqlCondition &where, const QString &endText,
                                const std::function<bool(const Db::Rows &)> &send)
{
    if (CheckConfigured()) {
        int pageCount = 0, records = 0;
        for (int page = 1;; ++page) {
            const Db::Rows rows = BLL_1::OpenPagedQuery(table, key, QStringLiteral("*"), where, kPageSize, page, pageCount, records);
            if (rows.empty() || !GetVerifyCode() || !send(rows) || page >= pageCount)
                break;
        }
    }
    prompter().inform(endText, kHintColon);
}

bool TFormYB_Wonders::UploadDrugCatalogue(RowSet &listedDrugs)
{
    (void)listedDrugs;
    const SqlCondition where{QStringLiteral("QY_FLAG=? and YBBM is not null and YBBM<>'' and YJBM is not null and YJBM<>''"),
                             {QStringLiteral("T")}};
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    static const QStringList kPrescribed{QStringLiteral("单轨制处方药"), QStringLiteral("双轨制处方药"), QStringLiteral("处方药")};
    try {
        filePages(QStringLiteral("BM_YP"), QStringLiteral("BM"), where, QStringLiteral("备案结束"), [&](const Db::Rows &rows) {
            QJsonArray input;
            for (const Db::Row &r : rows)
                input.append(QJsonObject{
                    {QStringLiteral("ake001"), r.text(QStringLiteral("YBBM"))},
                    {QStringLiteral("bkm017"), r.text(QStringLiteral("YJBM"))},
                    {QStringLiteral("ake005"), r.text(QStringLiteral("BM"))},
                    {QStringLiteral("ake006"), r.text(QStringLiteral("MC"))},
                    {QStringLiteral("aka074"), r.text(QStringLiteral("GG"))},
                    {QStringLiteral("aka070"), QStringLiteral("A001")},
                    {QStringLiteral("aka067"), r.text(QStringLiteral("YJBM"))},
                    {QStringLiteral("bka053"), r.text(QStringLiteral("SCCJ"))},
                    {QStringLiteral("aka064"), kPrescribed.contains(r.text(QStringLiteral("YPLX"))) ? QStringLiteral("1") : QStringLiteral("0")},
                    {QStringLiteral("bka505"), r.text(QStringLiteral("JJ"))},
                    {QStringLiteral("bka506"), r.text(QStringLiteral("LSJ"))},
                    {QStringLiteral("aae030"), today},
                    {QStringLiteral("aae013"), QString()},
                });
            QJsonObject reply;
            return post(QStringLiteral("ML008"),
                        QJsonObject{{QStringLiteral("listsize"), QString::number(input.size())}, {QStringLiteral("inputlist"), input}},
                        QStringLiteral("协议机构药品目录备案失败,"), reply);
        });
    } catch (const BLL_2::HttpError &e) {
        warn(e.message());
    }
    return true;
}

bool TFormYB_Wonders::UploadMedicalStaff(QObject *owner)
{
    (void)owner;
    // Request key and the BM_YG column it is filed from.
    static const char *const kColumns[][2] = {
        {"aac003", "MC"},
        {"bka633", "医护人员类别"},
        {"aac004", "性别"},
        {"aac058", "证件类型"},
        {"aac147", "证件号码"},
        {"aae005", "DH"},
        {"bkc322", "现从事专业名称"},
        {"aac005", "民族"},
        {"aac011", "学历"},
        {"aac183", "所学的专业名称"},
        {"bkc323", "医药师执业证书编码"},
        {"bkc321", "在职与否"},
        {"bkc325", "门诊大病医师标识"},
        {"bke955", "医药师资格证编码"},
        {"akc055", "医师执业范围代码"},
        {"bcc950", "医生执业资格证中的医师级别"},
        {"bcc955", "医生执业资格证中的执业类别"},
        {"bkc324", "多点执业标志"},
        {"bkc332", "药师类别"},
        {"bkc333", "药师执业类别"},
        {"bkc334", "药师执业范围"},
        {"bkc335", "执业药师注册证编号"},
        {"akf001", "所属科室编码"},
        {"acc501", "BM"},
        {"ckc302", "处方资格标识"},
        {"aae030", "开始日期"},
    };
    const SqlCondition where{QStringLiteral("GW like ? and QY_FLAG=?"), {QStringLiteral("%处方审核岗%"), QStringLiteral("T")}};
    try {
        filePages(QStringLiteral("BM_YG"), QStringLiteral("BM"), where, QStringLiteral("备案结束"), [&](const Db::Rows &rows) {
            QJsonArray input;
            for (const Db::Row &r : rows) {
                QJsonObject o;
                for (const auto &c : kColumns)
                    o.insert(QLatin1String(c[0]), r.has(QString::fromUtf8(c[1])) ? r.text(QString::fromUtf8(c[1])) : QString());
                input.append(o);
            }
            QJsonObject reply;
            if (!post(QStringLiteral("YS001"),
                      QJsonObject{{QStringLiteral("listsize"), QString::number(input.size())}, {QStringLiteral("inputlist"), input}},
                      QStringLiteral("医药师信息登记失败,"), reply))
                return false;
            QString failures;
            for (const QJsonValue &v : reply.value(QStringLiteral("outputlist")).toArray()) {
                const QJsonObject o = v.toObject();
                if (o.value(QStringLiteral("baz700")).toString() != QLatin1String("0")) {
                    try {
                        db().exec(QStringLiteral("update BM_YG set 医护人员编码=? where BM=?"),
                                  {o.value(QStringLiteral("bkc320")).toString(), o.value(QStringLiteral("acc501")).toString()});
                    } catch (const Db::Error &) {
                        // the code is filed at the insurer; a failed write-back is filed again next time
                    }
                } else {
                    failures += o.value(QStringLiteral("ake005")).toString() + QLatin1Char(':') + o.value(QStringLiteral("bce574")).toString()
                                + QLatin1Char('\r');
                }
            }
            if (failures.isEmpty())
                return true;
            ShowMessageBox(kHint, QStringLiteral("备案失败，原因如下："), failures);
            return false;
        });
    } catch (const BLL_2::HttpError &e) {
        warn(e.message());
    }
    return true;
}

void TFormYB_Wonders::UploadPurchaseDetails(const QDate &from, const QDate &to)
{
    const SqlCondition where{QStringLiteral("Z.ID=M.ID and M.YPBM=Y.BM and Z.RQ between ? and ? and Z.SH=?"),
                             {QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59)), QStringLiteral("T")}};
    const QString columns = QStringLiteral("Z.ID,Z.RQ,M.SCCJ,Z.DWBM,Z.DWMC,M.YPBM,M.YPMC,M.YPGG,Y.BZGG,M.JLDW,M.SL,M.DJ,M.LSJ,M.JE,"
                                           "M.SCPH,M.YXQZ,M.PZWH");
    try {
        if (CheckConfigured()) {
            int pageCount = 0, records = 0;
            for (int page = 1;; ++page) {
                const Db::Rows rows = BLL_1::OpenPagedQueryOffset(QStringLiteral("RKD_ZB Z,RKD_MX M,BM_YP Y"), QStringLiteral("Z.ID,M.NB"),
                                                                  columns, where, 1, page, pageCount, records);
                if (rows.empty() || !GetVerifyCode())
                    break;
                const Db::Row &r = rows.front();
                const double sl = r.number(QStringLiteral("SL")), lsj = r.number(QStringLiteral("LSJ"));
                const QJsonObject line{
                    {QStringLiteral("push_id"), 1},
                    {QStringLiteral("shelves_record_id"), r.text(QStringLiteral("ID"))},
                    {QStringLiteral("manuf_code"), QString()},
                    {QStringLiteral("manuf_name"), r.text(QStringLiteral("SCCJ"))},
                    {QStringLiteral("supp_code"), r.text(QStringLiteral("DWBM"))},
                    {QStringLiteral("supp_name"), r.text(QStringLiteral("DWMC"))},
                    {QStringLiteral("standard_code"), QString()},
                    {QStringLiteral("drug_code"), r.text(QStringLiteral("YPBM"))},
                    {QStringLiteral("drug_name"), r.text(QStringLiteral("YPMC"))},
                    {QStringLiteral("std"), r.text(QStringLiteral("YPGG"))},
                    {QStringLiteral("unit"), r.text(QStringLiteral("JLDW"))},
                    {QStringLiteral("base_unit"), r.text(QStringLiteral("JLDW"))},
                    {QStringLiteral("unit_factor"), 1},
                    {QStringLiteral("numbers"), sl},
                    {QStringLiteral("bid"), r.number(QStringLiteral("DJ"))},
                    {QStringLiteral("retail_price"), lsj},
                    {QStringLiteral("bid_amount"), r.number(QStringLiteral("JE"))},
                    {QStringLiteral("retail_amount"), std::round(sl * lsj * 10000) / 10000},
                    {QStringLiteral("batch_num"), r.text(QStringLiteral("SCPH"))},
                    {QStringLiteral("validtime"), dateText(r.value(QStringLiteral("YXQZ")), "yyyyMMdd")},
                    {QStringLiteral("approval_number"), r.text(QStringLiteral("PZWH"))},
                    {QStringLiteral("shelvestime"), dateText(r.value(QStringLiteral("RQ")), "yyyyMMdd")},
                    {QStringLiteral("acceptime"), dateText(r.value(QStringLiteral("RQ")), "yyyyMMddHHmmss")},
                    {QStringLiteral("last_editedtime"), dateText(r.value(QStringLiteral("RQ")), "yyyyMMddHHmmss")},
                    {QStringLiteral("proc_type"), QStringLiteral("2")},
                    {QStringLiteral("proc_mode_cd"), QString()},
                    {QStringLiteral("proc_mode_cd_name"), QString()},
                    {QStringLiteral("proc_mode_code"), QString()},
                    {QStringLiteral("proc_mode_name"), QString()},
                    {QStringLiteral("proc_mode_code_standard"), QString()},
                    {QStringLiteral("imported"), QString()},
                    {QStringLiteral("deletetime"), QString()},
                    {QStringLiteral("check_value"), QString()},
                };
                QJsonObject reply;
                if (!post(QStringLiteral("JX002"),
                          QJsonObject{{QStringLiteral("listsize"), QStringLiteral("1")}, {QStringLiteral("inputlist"), QJsonArray{line}}},
                          QStringLiteral("药品进药明细记录上传失败,"), reply)
                    || page >= pageCount)
                    break;
            }
        }
        prompter().inform(QStringLiteral("上传完成"), kHintColon);
    } catch (const BLL_2::HttpError &e) {
        warn(e.message());
    }
}

void TFormYB_Wonders::UploadDispensingDetails(const QDate &from, const QDate &to)
{
    try {
        if (CheckConfigured()) {
            const Db::Rows rows = db().select(
                QStringLiteral("select Z.RQ,M.YPBM,M.YPMC,M.YPGG,M.SCCJ,M.JLDW,sum(M.SL) as quantify,sum(M.JE) as amount "
                               "from XSD_ZB Z,XSD_MX M where Z.ID=M.ID and Z.RQ between ? and ? and Z.SH=? "
                               "group by Z.RQ,M.YPBM,M.YPMC,M.YPGG,M.SCCJ,M.JLDW order by Z.RQ,M.YPBM"),
                {QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59)), QStringLiteral("T")}, Db::Plan::PerValues);
            const int blocks = (int(rows.size()) + kPageSize - 1) / kPageSize;
            for (int block = 0; block < blocks; ++block) {
                if (!GetVerifyCode())
                    break;
                QJsonArray input;
                const int first = block * kPageSize, end = std::min<int>(first + kPageSize, int(rows.size()));
                for (int i = first; i < end; ++i) {
                    const Db::Row &r = rows[std::size_t(i)];
                    input.append(QJsonObject{
                        {QStringLiteral("push_id"), 1},
                        {QStringLiteral("business_type"), QStringLiteral("1")},
                        {QStringLiteral("pres_sno"), QString()},
                        {QStringLiteral("record_sno"), i + 1},
                        {QStringLiteral("bill_detail_sno"), QString()},
                        {QStringLiteral("standard_code"), QString()},
                        {QStringLiteral("drug_code"), r.text(QStringLiteral("YPBM"))},
                        {QStringLiteral("drug_name"), r.text(QStringLiteral("YPMC"))},
                        {QStringLiteral("drug_std"), r.text(QStringLiteral("YPGG"))},
                        {QStringLiteral("unit"), r.text(QStringLiteral("JLDW"))},
                        {QStringLiteral("base_unit"), r.text(QStringLiteral("JLDW"))},
                        {QStringLiteral("unit_factor"), 0},
                        {QStringLiteral("numbers"), r.number(QStringLiteral("quantify"))},
                        {QStringLiteral("amount"), r.number(QStringLiteral("amount"))},
                        {QStringLiteral("manuf_code"), QString()},
                        {QStringLiteral("manuf_name"), r.text(QStringLiteral("SCCJ"))},
                        {QStringLiteral("supp_code"), QString()},
                        {QStringLiteral("supp_name"), QString()},
                        {QStringLiteral("out_recordtime"), dateText(r.value(QStringLiteral("RQ")), "yyyyMMdd")},
                        {QStringLiteral("deletetime"), QString()},
                        {QStringLiteral("last_editedtime"), dateText(r.value(QStringLiteral("RQ")), "yyyyMMddHHmmss")},
                        {QStringLiteral("check_value"), QString()},
                    });
                }
                QJsonObject reply;
                if (!post(QStringLiteral("JX003"),
                          QJsonObject{{QStringLiteral("listsize"), QString::number(input.size())}, {QStringLiteral("inputlist"), input}},
                          QStringLiteral("药品发药明细记录上传失败,"), reply))
                    break;
            }
        }
        prompter().inform(QStringLiteral("上传完成"), kHintColon);
    } catch (const BLL_2::HttpError &e) {
        warn(e.message());
    }
}

void TFormYB_Wonders::DailyReconciliation(const QDate &day)
{
    try {
        if (!GetVerifyCode())
            return;
        const Db::Rows rows = db().select(QStringLiteral("select * from YB_JSXX where SettlementDate between ? and ?"),
                                          {QDateTime(day, QTime(0, 0, 0)), QDateTime(day, QTime(23, 59, 59))}, Db::Plan::PerValues);
        double total = 0;
        QJsonArray input;
        auto fund = [](const char *code, double amount) {
            return QJsonObject{{QStringLiteral("aaa036"), QLatin1String(code)}, {QStringLiteral("aae019"), amount}};
        };
        for (const Db::Row &r : rows) {
            const double hj = r.number(QStringLiteral("HJ"));
            total += r.text(QStringLiteral("DJLX")) == QLatin1String("XSD") ? hj : -hj;
            input.append(fund("310100", r.number(QStringLiteral("JBTC"))));
            input.append(fund("310200", r.number(QStringLiteral("GRZF"))));
            input.append(fund("999999", r.number(QStringLiteral("GRZF"))));
        }
        // The service has always received the operator's code under bad766 (set after the date).
        const QJsonObject body{
            {QStringLiteral("bad766"), FormDM->SessionOperator.Code},
            {QStringLiteral("bke107"), QStringLiteral("3")},
            {QStringLiteral("cke555"), QString()},
            {QStringLiteral("akc264"), std::round(total * 100) / 100},
            {QStringLiteral("listsize"), QString::number(rows.size())},
            {QStringLiteral("inputlist"), input},
        };
        QJsonObject reply;
        if (post(QStringLiteral("DZ001"), body, QStringLiteral("日终对账失败,"), reply))
            prompter().inform(QStringLiteral("对账完成"), kHintColon);
    } catch (const BLL_2::HttpError &e) {
        warn(e.message());
    }
}

void TFormYB_Wonders::Register()
{
    Vendor::Register(kWondersInterface, [] { return std::make_unique<TFormYB_Wonders>(); });
}

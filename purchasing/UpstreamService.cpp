/*
 * Sends JSON requests to an upstream enterprise's web service and turns the replies into text,
 * numbers or a success flag. InitServerAddress must run first: it stores the base address from the
 * ini settings, and PostAction throws while none is stored. The table, page, number and save calls
 * go through PostAction, so its HttpError reaches their callers; GetUpstreamStock alone catches
 * it. The bill queries and the purchase order build on these calls. Conditions travel as text in
 * the limit field, their values wrapped by Quoted.
 */
#include "UpstreamService.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <mutex>

namespace BLL_3 {

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

std::mutex baseMutex;
QString &baseAddress()
{
    static QString base;
    return base;
}

// The request's own time-out for as long as it runs, the process's one restored after it.
class TimeoutScope {
public:
    // The setting is in seconds and is multiplied by 1000 for the HTTP helper: the default 30
    // becomes 30000.
    TimeoutScope() : m_saved(BLL_2::HttpTimeout()) { BLL_2::SetHttpTimeout(TimeoutSeconds() * 1000); }
    ~TimeoutScope() { BLL_2::SetHttpTimeout(m_saved); }
    TimeoutScope(const TimeoutScope &) = delete;
    TimeoutScope &operator=(const TimeoutScope &) = delete;

private:
    int m_saved;
};

QJsonObject tableRequest(const char *action, const QString &table, const QString &limit)
{
    return {{S("action"), S(action)}, {S("table"), table}, {S("limit"), limit}};
}

QString cellText(const RowSet &set, int row, const char *field) { return set.value(row, S(field)).toString(); }

} // namespace

QString ServerAddress()
{
    const QString address = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("SK"), S("ServerAddr")).trimmed() : QString();
    if (address.isEmpty())
        return {};
    // A value without the scheme gets it in front. The port is appended to every non-empty value,
    // so the setting itself must not carry one.
    const QString withScheme = address.toLower().contains(QLatin1String("http://")) ? address : S("http://") + address;
    return withScheme + S(":9119/");
}

bool InitServerAddress()
{
    const QString base = ServerAddress();
    // The setting is read before the lock is taken; the mutex guards only the shared string. An
    // empty result also replaces an earlier address, after which PostAction throws.
    std::lock_guard<std::mutex> lock(baseMutex);
    baseAddress() = base;
    return !base.isEmpty();
}

QString UpstreamBaseAddress()
{
    std::lock_guard<std::mutex> lock(baseMutex);
    return baseAddress();
}

int TimeoutSeconds()
{
    bool ok = false;
    const int seconds = FormDM->DefaultIni ? FormDM->DefaultIni->ReadString(S("SK"), S("TimeOut")).trimmed().toInt(&ok) : 0;
    // Missing, non-numeric, zero and negative settings all fall back to 30 seconds.
    return ok && seconds > 0 ? seconds : 30;
}

// Doubles each inner quote so that it does not end the literal: A'B becomes 'A''B'.
QString Quoted(const QString &value)
{
    QString v = value;
    return QLatin1Char('\'') + v.replace(QLatin1Char('\''), S("''")) + QLatin1Char('\'');
}

QString PostAction(const QString &method, const QJsonObject &request)
{
    const QString base = UpstreamBaseAddress();
    if (base.isEmpty())
        throw BLL_2::HttpError(QStringLiteral("没有设置上游企业的服务地址！"));
    TimeoutScope timeout;
    const QString body = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Indented));
    return BLL_2::HttpPostText(base + S("webService/") + method, body);
}

QString GetAllTable(const QString &table, const QString &limit, const QString &listFields, const QString &orderFields)
{
    QJsonObject request = tableRequest("GetAll_Table", table, limit);
    request.insert(S("listFields"), listFields);
    request.insert(S("orderFields"), orderFields);
    return PostAction(S("GetAll"), request);
}

QString GetPageTable(const QString &table, const QString &limit, const QString &listFields, const QString &orderFields,
                     int startRecord, int maxRecords, int &total)
{
    QJsonObject request = tableRequest("GetPage_Table", table, limit);
    request.insert(S("listFields"), listFields);
    request.insert(S("orderFields"), orderFields);
    request.insert(S("startRecord"), startRecord);
    request.insert(S("maxRecords"), maxRecords);
    const QString reply = PostAction(S("GetPage"), request);
    // The total is written only once a reply parses as an object; otherwise it keeps the caller's
    // value and the result is an empty string. An object without rows gives [] instead.
    if (reply.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    total = doc.object().value(S("total")).toInt();
    return QString::fromUtf8(QJsonDocument(doc.object().value(S("rows")).toArray()).toJson(QJsonDocument::Compact));
}

double GetNumber(const QJsonObject &request)
{
    bool ok = false;
    const double value = PostAction(S("GetString"), request).trimmed().toDouble(&ok);
    return ok ? value : 0;
}

bool ExecSave(const QJsonObject &request, QString &message)
{
    const QString reply = PostAction(S("ExecSave"), request);
    if (reply.trimmed().isEmpty()) {
        message = QStringLiteral("网络不通");
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        message = error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("应答不是对象");
        return false;
    }
    const QJsonObject o = doc.object();
    message = o.value(S("message")).toVariant().toString();
    // Going through QVariant accepts the code as a number or as text: 1 and "1" both mean success.
    return o.value(S("code")).toVariant().toInt() == 1;
}

QString ListOutboundBills(const QString &departmentCode, const QString &from, const QString &to)
{
    // The bills are selected by the department's external id, not by the code passed in.
    const QString limit = S("dwbh=") + Quoted(BLL_2::DepartmentExternalId(departmentCode)) + S(" and rq between ") + Quoted(from)
                          + S(" and ") + Quoted(to);
    return GetAllTable(S("pf_ckhz"), limit, S("djbh,rq"), QString());
}

QString GetOutboundBillLines(const QString &billNumber)
{
    return GetAllTable(S("pf_ckmx"), S("djbh=") + Quoted(billNumber), S("spid,pihao,baozhiqi,sxrq,shl,dj,hshj,koul,je,shlv,she,hsje"),
                       S("dj_sort"));
}

// A result of -1 means that no product code was found or the local query failed, so nothing was
// asked upstream. A result of 0 covers an empty stock, a reply that is not a number and a failed
// request.
double GetUpstreamStock(Db::Connection &db, const QString &drugCode)
{
    QString product;
    try {
        product = db.scalar(S("select SKBM from BM_YP where BM=?"), {drugCode}).toString().trimmed();
    } catch (const Db::Error &) {
        return -1;
    }
    if (product.isEmpty())
        return -1;
    try {
        return GetNumber(tableRequest("Get_Table_Recorders", S("hwspgx"), S("spid=") + Quoted(product)));
    } catch (const BLL_2::HttpError &) {
        return 0;
    }
}

QJsonObject PurchaseOrderRequest(Db::Connection &db, const RowSet &header, const RowSet &lines)
{
    const auto h = [&header](const char *field) { return header.value(0, S(field)).toString(); };
    const QString id = h("ID");
    const QString date = Db::toDateTime(header.value(0, S("RQ"))).toString(S("yyyy-MM-dd HH:mm:ss"));
    // One date fills both rq and ydhrq, and the department code fills duifbsh, bendian and ywbmid.
    QJsonObject o{{S("action"), S("Save_SK_DHD")}, {S("djbh"), id},       {S("duifbsh"), h("BMBM")},  {S("rq"), date},
                  {S("bm"), h("BMMC")},          {S("ywy"), h("JBRMC")},  {S("username"), h("ZDR")},  {S("ydhrq"), date},
                  {S("bendian"), h("BMBM")},     {S("ywbmid"), h("BMBM")}, {S("ywyid"), h("JBRBM")}, {S("is_zx"), QStringLiteral("否")},
                  {S("dwbh"), BLL_2::DepartmentExternalId(h("BMBM")).trimmed()}};
    QJsonArray rows;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString product = db.scalar(S("select SKBM from BM_YP where BM=?"), {cellText(lines, row, "YPBM")}).toString().trimmed();
        if (product.isEmpty())
            continue;
        rows.append(QJsonObject{{S("djbh"), id},
                                {S("dj_sn"), cellText(lines, row, "XH")},
                                {S("spid"), product},
                                {S("shl"), cellText(lines, row, "SL")},
                                {S("dj_sort"), cellText(lines, row, "XH")}});
    }
    o.insert(S("rows"), rows);
    return o;
}

bool SubmitPurchaseOrder(Db::Connection &db, const RowSet &header, const RowSet &lines, QString &message)
{
    // The whole request is built before anything is sent, so a drug lookup that throws leaves
    // nothing posted.
    return ExecSave(PurchaseOrderRequest(db, header, lines), message);
}

} // namespace BLL_3

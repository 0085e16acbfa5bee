/*
 * Talks to the web services: parameters become an encoded query or an ordered JSON body, go out
 * through the BLL_2 HTTP helpers, and the JSON reply comes back as text, flags or rows. Settings,
 * database and prompter are reached through FormDM, which must exist before any call that uses
 * them. The result codes differ by service, with 0 meaning refusal in some and success in another,
 * so each caller tests its own code. Some calls show failures to the user, while others hand back
 * the raw reply or let HttpError through. The one state kept here is the cached list of
 * synchronised stores.
 */
#include "ApiService.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "UrlOpener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace ApiService {

namespace {

const QString kCaption = QStringLiteral("提示：");

using Members = std::vector<std::pair<QString, QString>>;

// Both accessors go through FormDM at each call and return references, so a changed setting takes
// effect with the next request.
Prompter &prompter() { return FormDM->prompter(); }
const TGlobalSettings &settings() { return FormDM->GlobalSettings; }

/// name=value pairs joined by "&", every value percent-encoded as UTF-8.
QString query(std::initializer_list<std::pair<const char *, QString>> parameters)
{
    QString text;
    for (const auto &[name, value] : parameters) {
        // Each pair adds at least "=", so text is empty only before the first one. The pairs a=1
        // and b with an empty value give "a=1&b=".
        if (!text.isEmpty())
            text += QLatin1Char('&');
        // Percent-encoding leaves pure ASCII, so the Latin-1 conversion loses nothing: "中" becomes
        // "%E4%B8%AD" and "&" becomes "%26". Names are written as they are and must need no
        // encoding.
        text += QLatin1String(name) + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return text;
}

// Works on UTF-16 units. Both halves of a surrogate pair reach the default branch and are copied
// in turn, so characters outside the basic plane stay whole.
QString jsonString(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c; // non-ASCII as it is
        }
    }
    out += QLatin1Char('"');
    return out;
}

/// An object of text members, indented, in the given member order (the services read the
/// members in that order; QJsonObject would sort them).
QString jsonObjectText(const Members &members)
{
    QString text = QStringLiteral("{\n");
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Every value is written in quotes, numbers included, so a message type goes out as "1"
        // and not as a bare 1.
        text += QLatin1String("    ") + jsonString(members[i].first) + QLatin1String(": ") + jsonString(members[i].second);
        // JSON allows no comma after the last member. An empty list skips the loop and gives just
        // the two braces.
        text += i + 1 < members.size() ? QLatin1String(",\n") : QLatin1String("\n");
    }
    text += QLatin1String("}\n");
    return text;
}

/// A number as plain decimal text: no exponent, no trailing zeros ("30", "12.5").
QString decimalText(double value)
{
    // Six fixed decimals guarantee a point, and the loop stops there, so zeros of the whole part
    // survive: 30 becomes "30.000000", then "30.", then "30". Digits beyond the sixth decimal are
    // rounded away.
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.0000001 is first written "-0.000000" and trimmed to "-0"; the
    // sign is dropped here.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

/// An amount field as decimal text; empty when null, a non-number as it stands.
QString amountText(const QVariant &value)
{
    // Tested before the conversion, because a null of a numeric type could otherwise come out as
    // "0" and look like a real amount.
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? decimalText(d) : value.toString();
}

/// A reply member as text, whatever JSON type the service used for it.
QString jsonText(const QJsonValue &v)
{
    // A JSON null and an absent member both end in the default branch as empty text. Numbers go
    // through decimalText, so a large code is not written with an exponent.
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: return decimalText(v.toDouble());
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default: return {};
    }
}

/// An integer reply member; a number given as text counts, anything else is 0.
int jsonInt(const QJsonValue &v)
{
    // A fraction is cut off. An absent member gives 0 like any other unusable value, so where 0
    // means success the caller must also check that the member is there, as supervisionExchange
    // does.
    if (v.isDouble())
        return int(v.toDouble());
    if (v.isString())
        return v.toString().trimmed().toInt();
    return 0;
}

std::optional<QJsonObject> tryParseObject(const QString &reply)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8(), &error);
    // An empty reply is a parse error, and a valid array is refused as well, since callers look
    // members up by name.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

[[noreturn]] void unusableReply(const QString &reply)
{
    // Throwing HttpError lets the callers' handlers treat an unreadable reply like a failed
    // transfer. Only the first 200 characters are quoted, so a whole HTML page does not fill the
    // message.
    throw HttpError(QStringLiteral("无法解析的答复：") + reply.left(200));
}

QJsonObject replyObject(const QString &reply)
{
    const std::optional<QJsonObject> obj = tryParseObject(reply);
    // unusableReply does not return, so the dereference below is reached only with an object
    // present.
    if (!obj)
        unusableReply(reply);
    return *obj;
}

/// Opens a web address of the reply in the browser; only http and https addresses, so a reply
/// cannot make the desktop open a file or start a program.
void openWebAddress(const QString &text)
{
    // Strict mode rejects an address with illegal characters instead of repairing it. Empty text
    // is invalid too, so a reply without an address opens nothing.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    // QUrl stores the scheme in lower case, so "HTTPS" passes this comparison as well.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    UrlOpener::current().openUrl(url);
}

// ---- online store ----

std::optional<QString> &storeListCache()
{
    // Shared by the reader and by ForgetSynchronisedStores. An empty optional means the list has
    // not been read yet, which differs from a list without stores.
    static std::optional<QString> list;
    return list;
}

/// The codes of the stores whose stock the online store takes, each followed by ",", then
/// "null"; read once per run.
const QString &synchronisedStores()
{
    std::optional<QString> &cache = storeListCache();
    if (!cache) {
        QString list;
        for (const Db::Row &r : FormDM->MainConnection.select(
                 QStringLiteral("select BM from BM_BM where is_store=1 and is_sync_stock=1")))
            list += r.text(QStringLiteral("BM")) + QLatin1Char(',');
        // Stores 01 and 02 give "01,02,null", and no stores give "null". The cache is set only
        // after the whole select has run, so a query that throws leaves it empty and the next call
        // reads again.
        cache = list + QStringLiteral("null");
    }
    return *cache;
}

void showStoreRefusal(const QJsonObject &reply)
{
    // The message comes first and the page, if the reply names one, opens after it.
    prompter().warn(jsonText(reply.value(QStringLiteral("retmsg"))), kCaption);
    openWebAddress(jsonText(reply.value(QStringLiteral("retdata"))));
}

QString storeOrderQuery(const QString &department, const QString &orderId, const QString &platform)
{
    // Fetching and confirming an order both use this query, so the two requests identify the order
    // in the same way.
    return query({{"order_id", orderId},
                  {"platform", platform},
                  {"department_id", department},
                  {"company_id", settings().marlow_ent_id}});
}

// ---- template messages ----

/// The member's OpenId when a notice can go out; shows the missing account and gives empty.
QString noticeOpenId(const Db::Row &member)
{
    // The account is tested before the member. A member without an OpenId also yields empty text
    // but no message, so callers need only test for empty.
    if (settings().msgCodeId.isEmpty()) {
        prompter().warn(QStringLiteral("请先在帐套选项中填写微信帐号"), kCaption);
        return {};
    }
    return member.text(QStringLiteral("OpenId"));
}

void postTemplateMessage(const Members &members)
{
    QString reply;
    try {
        reply = ApiPost(QStringLiteral("wx"), QStringLiteral("/wx/SendTemplateMessage"), jsonObjectText(members));
    } catch (const HttpError &) {
        return; // a notice that does not arrive must not disturb the bill that caused it
    }
    // Parsed with the variant that does not throw, because this stands outside the try block. An
    // unreadable reply is passed over quietly.
    const std::optional<QJsonObject> obj = tryParseObject(reply);
    // 0 is the failure code here, and a reply without retcode reads as 0 and is reported too.
    if (obj && jsonInt(obj->value(QStringLiteral("retcode"))) == 0)
        prompter().warn(QStringLiteral("发送消息失败，原因：") + jsonText(obj->value(QStringLiteral("retmsg"))), kCaption);
}

// ---- drug trace and supervision exchange ----

/// `retdata` of the drug-trace reply for the code; nothing when the call failed.
std::optional<QJsonObject> drugTraceInfo(const QString &traceCode)
{
    const QString base = DrugTraceBaseUrl();
    // Without a configured base address the lookup ends with no request and no message.
    if (base.isEmpty())
        return std::nullopt;
    const QString reply = BLL_2::HttpGetText(
        base + QStringLiteral("GetDrugInfo?")
        + query({{"code", traceCode}, {"enterprise_id", settings().alihealth_ent_id}}));
    // An empty reply is reported as a network failure and gives nothing, whereas text that is not
    // a JSON object makes replyObject throw HttpError through to the caller.
    if (reply.trimmed().isEmpty()) {
        prompter().warn(QStringLiteral("网络不通！"), kCaption);
        return std::nullopt;
    }
    const QJsonObject obj = replyObject(reply);
    if (jsonInt(obj.value(QStringLiteral("retcode"))) != 200) {
        prompter().warn(jsonText(obj.value(QStringLiteral("retmsg"))), kCaption);
        return std::nullopt;
    }
    // If retdata is absent or no object this is an empty object, so the lookup still counts as
    // successful and every field reads as empty.
    return obj.value(QStringLiteral("retdata")).toObject();
}

/// Posts an action to the supervision exchange; its `message` on success, nothing on failure.
std::optional<QJsonValue> supervisionExchange(const QString &action, const Members &further)
{
    // SoftType and action lead the body and the action's own members follow in the order given,
    // which jsonObjectText preserves.
    Members members{{QStringLiteral("SoftType"), settings().DrugCodeInterfaceType},
                    {QStringLiteral("action"), action}};
    members.insert(members.end(), further.begin(), further.end());
    const QString reply = BLL_2::PostDownload(DrugTraceBaseUrl(), jsonObjectText(members));
    if (reply.trimmed().isEmpty()) {
        prompter().warn(QStringLiteral("网络不通或<<中国药品电子监管网数据交换平台>>未启动！"), kCaption);
        return std::nullopt;
    }
    const QJsonObject obj = replyObject(reply);
    // The same member holds the result on success and the error text on refusal, so it is read
    // before the code is judged.
    const QJsonValue message = obj.value(QStringLiteral("message"));
    // A reply without `code` is no success.
    if (!obj.contains(QStringLiteral("code")) || jsonInt(obj.value(QStringLiteral("code"))) != 0) {
        prompter().warn(jsonText(message), kCaption);
        return std::nullopt;
    }
    return message;
}

} // namespace

// ---- transport -------------------------------------------------------------------------------

QString ApiGet(const QString &subHost, const QString &path, const QString &query)
{
    // The parameter hides the function of the same name, so the text is appended as received and
    // must already be encoded.
    return BLL_2::HttpGetText(DMForm::BuildMakerServiceUrl(subHost) + QStringLiteral("/api/") + path + QLatin1Char('?') + query);
}

QString ApiPost(const QString &subHost, const QString &path, const QString &body)
{
    return BLL_2::HttpPostText(DMForm::BuildMakerServiceUrl(subHost) + QStringLiteral("/api/") + path, body,
                               QStringLiteral("application/json"));
}

QString StoreApiGet(const QString &operation, const QString &query)
{
    // The base and the operation are joined without a separator, so the configured base has to end
    // with its own slash.
    return BLL_2::HttpGetText(FormDM->InstallSettings.StoreApiBase + operation + QLatin1Char('?') + query);
}

QString DrugTraceBaseUrl() { return FormDM->InstallSettings.DrugTraceBase; }

QString JsonObjectText(const std::vector<std::pair<QString, QString>> &members) { return jsonObjectText(members); }

QString MakerWebApiUrl(const QString &path, std::initializer_list<std::pair<const char *, QString>> parameters)
{
    QString base = FormDM->InstallSettings.MakerWebApiBase.trimmed();
    // All trailing slashes are removed, so path has to start with one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString q = query(parameters);
    // Without parameters no "?" is added, so the address does not end in a bare question mark.
    return base + path + (q.isEmpty() ? QString() : QLatin1Char('?') + q);
}

// ---- maker API -------------------------------------------------------------------------------

bool ResolveDynamicServer(QString &server)
{
    // The caller's text is trimmed and put in lower case even when nothing is looked up. The
    // function returns true only when the service answers "null", so true means that the name is
    // unknown, not that it was resolved.
    server = server.trimmed().toLower();
    if (!server.contains(QLatin1String(".org")) && !server.contains(QLatin1String(".top")))
        return false;
    QString name = server;
    QString portPart;
    const int comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        // Keeps the comma with the port: a name followed by ",1433" is looked up without it, and
        // ",1433" is put back behind the address received.
        portPart = name.mid(comma);
        name.truncate(comma);
    }
    const QString reply =
        ApiGet(QStringLiteral("ip"), QStringLiteral("/ErpUser/GetServerDynIp"), query({{"compCode", name}})).trimmed();
    // The unknown name stays in server, with its port, for the caller to show or use.
    if (reply == QLatin1String("null"))
        return true;
    server = reply + portPart;
    return false;
}

QString GetYonyouSalesOutList(const QString &department, const QString &date1, const QString &date2)
{
    // The department code is translated to its external id first; the dates go out as given. The
    // reply is returned unparsed, and errors are left to the caller.
    return ApiGet(QStringLiteral("www"), QStringLiteral("yonyou/GetSalesOutMainList"),
                  query({{"app_id", settings().AppId},
                         {"department_id", BLL_2::DepartmentExternalId(department)},
                         {"dt1", date1},
                         {"dt2", date2}}));
}

QString GetYonyouSalesOutLines(const QString &billNo)
{
    return ApiGet(QStringLiteral("www"), QStringLiteral("yonyou/GetSalesOutProductList"),
                  query({{"app_id", settings().AppId}, {"bill_no", billNo}}));
}

QJsonObject GetPrescriptionInfo(const QString &id)
{
    try {
        const QJsonObject reply = replyObject(ApiGet(QStringLiteral("www"), QStringLiteral("qmv/GetPrescriptionInfo"),
                                                     query({{"id", id}, {"app_id", settings().AppId}})));
        // Any code other than 0 is success here. A refusal, a failed transfer and a reply without
        // retitem all give an empty object, so the caller tests for that.
        if (jsonInt(reply.value(QStringLiteral("retcode"))) != 0)
            return reply.value(QStringLiteral("retitem")).toObject();
        prompter().warn(QStringLiteral("操作失败，原因：") + jsonText(reply.value(QStringLiteral("retmsg"))), kCaption);
    } catch (const HttpError &e) {
        prompter().warn(QStringLiteral("操作失败，原因：") + e.message(), kCaption);
    }
    return {};
}

bool UploadProductsPage(int page, int pageSize, int &total)
{
    try {
        const QJsonObject reply = replyObject(ApiGet(
            QStringLiteral("www"), QStringLiteral("qmv/UploadProduct"),
            query({{"curPage", QString::number(page)}, {"pageSize", QString::number(pageSize)}, {"app_id", settings().AppId}})));
        if (jsonInt(reply.value(QStringLiteral("retcode"))) != 0) {
            // total is written only on success; after a false return it still holds the caller's
            // earlier value.
            total = jsonInt(reply.value(QStringLiteral("retval")));
            return true;
        }
        prompter().warn(QStringLiteral("操作失败，原因：") + jsonText(reply.value(QStringLiteral("retmsg"))), kCaption);
    } catch (const HttpError &e) {
        prompter().warn(QStringLiteral("操作失败，原因：") + e.message(), kCaption);
    }
    return false;
}

QString GetSmsUserId(const QString &userName)
{
    return ApiGet(QStringLiteral("wx"), QStringLiteral("/erp/GetSmsUserID"), query({{"userName", userName}}));
}

void SendTopUpNotice(const RowSet &topUp, const Db::Row &member, double amount, const QDateTime &now)
{
    // An empty id covers both an unset account, already reported, and a member who has none, so
    // nothing more is shown here.
    const QString openId = noticeOpenId(member);
    if (openId.isEmpty())
        return;
    const TGlobalSettings &s = settings();
    // czye is read from the member row as passed and amount is not added to it, so the row must
    // already hold the figure the notice is to show.
    postTemplateMessage({{QStringLiteral("codeId"), s.msgCodeId},
                         {QStringLiteral("openId"), openId},
                         {QStringLiteral("messageType"), QStringLiteral("1")},
                         {QStringLiteral("version"), QStringLiteral("1")},
                         {QStringLiteral("first"), s.msgFirst},
                         {QStringLiteral("xfsj"), Db::dateTimeText(now)},
                         {QStringLiteral("bmmc"), topUp.text(QStringLiteral("BMMC"))},
                         {QStringLiteral("czje"), decimalText(amount)},
                         {QStringLiteral("czye"), amountText(member.value(QStringLiteral("CARD_YE")))},
                         {QStringLiteral("remark"), s.msgRemark}});
}

void SendPurchaseNotice(const RowSet &sale, const Db::Row &member)
{
    const QString openId = noticeOpenId(member);
    if (openId.isEmpty())
        return;
    const TGlobalSettings &s = settings();
    // An empty or unreadable RQ gives an invalid time, and xfsj is then sent as empty text.
    const QDateTime saleTime = Db::toDateTime(sale.value(QStringLiteral("RQ")));
    // Not interchangeable with the top-up list: czje carries the amount paid in there, but CARD_YE
    // of the member here.
    postTemplateMessage({{QStringLiteral("codeId"), s.msgCodeId},
                         {QStringLiteral("openId"), openId},
                         {QStringLiteral("messageType"), QStringLiteral("2")},
                         {QStringLiteral("version"), QStringLiteral("1")},
                         {QStringLiteral("first"), s.msgFirst},
                         {QStringLiteral("djid"), sale.text(QStringLiteral("ID"))},
                         {QStringLiteral("bmmc"), sale.text(QStringLiteral("BMMC"))},
                         {QStringLiteral("xfsj"), saleTime.isValid() ? Db::dateTimeText(saleTime) : QString()},
                         {QStringLiteral("xfje"), amountText(sale.value(QStringLiteral("ZHJ")))},
                         {QStringLiteral("yhje"), amountText(sale.value(QStringLiteral("YHE")))},
                         {QStringLiteral("yjs"), amountText(sale.value(QStringLiteral("YJS")))},
                         {QStringLiteral("xjs"), amountText(sale.value(QStringLiteral("XJS")))},
                         {QStringLiteral("bcjf"), amountText(sale.value(QStringLiteral("BCJF")))},
                         {QStringLiteral("czje"), amountText(member.value(QStringLiteral("CARD_YE")))},
                         {QStringLiteral("ljjf"), amountText(member.value(QStringLiteral("LJJF")))},
                         {QStringLiteral("syjf"), amountText(member.value(QStringLiteral("SYJF")))},
                         {QStringLiteral("remark"), s.msgRemark}});
}

// ---- online store ----------------------------------------------------------------------------

void SyncStockOfDrugs(const RowSet &lines, const QString &department)
{
    const QString company = settings().marlow_ent_id;
    // Without a company id nothing is synchronised and the bill goes on without a message.
    if (company.isEmpty())
        return;
    // The store list is read inside the try block as well, so a database error there is logged
    // instead of reaching the bill.
    try {
        // A text search of the list, as the stores have always been matched; an empty
        // department names no store.
        if (department.isEmpty() || !synchronisedStores().contains(department))
            return;
        QString productIds;
        // The rows are taken from last to first and each code is followed by "|", so lines A and B
        // give "B|A|".
        for (int row = lines.rowCount() - 1; row >= 0; --row)
            productIds += lines.value(row, QStringLiteral("YPBM")).toString() + QLatin1Char('|');
        const QJsonObject reply = replyObject(StoreApiGet(
            QStringLiteral("Sync8ProductIds"),
            query({{"department_id", department}, {"product_ids", productIds}, {"company_id", company}})));
        // Only 0, or a reply without a code, counts as refusal here, while SyncAllStock accepts
        // nothing but 200.
        if (jsonInt(reply.value(QStringLiteral("retcode"))) == 0)
            showStoreRefusal(reply);
    } catch (const std::exception &e) {
        // The stock synchronisation never stands in the way of the bill; the failure is logged
        // and the online store catches up with the next synchronisation.
        qWarning("online-store stock synchronisation failed: %s", e.what());
    }
}

void SyncAllStock(const QString &department)
{
    const QString company = settings().marlow_ent_id;
    if (company.isEmpty())
        return;
    // The question comes after the company check, so users without an online store are not asked.
    // Any answer but yes sends nothing.
    if (!prompter().askYesNo(QStringLiteral("您确信要同步药品库存至网店中吗?"), kCaption))
        return;
    try {
        const QJsonObject reply = replyObject(
            StoreApiGet(QStringLiteral("SyncAll"), query({{"department_id", department}, {"company_id", company}})));
        if (jsonInt(reply.value(QStringLiteral("retcode"))) == 200)
            prompter().inform(QStringLiteral("同步任务已提交成功！"), kCaption);
        else
            showStoreRefusal(reply);
    } catch (const HttpError &e) {
        // HttpError has its own handler because its text comes from message(), while other
        // exceptions offer only what(), read as UTF-8.
        prompter().warn(QStringLiteral("操作失败，原因：") + e.message(), kCaption);
    } catch (const std::exception &e) {
        prompter().warn(QStringLiteral("操作失败，原因：") + QString::fromUtf8(e.what()), kCaption);
    }
}

QString GetPushOrders(const QString &department, const QString &date1, const QString &date2, int status)
{
    // The reply goes back as raw text and nothing is caught, so the caller parses it and handles
    // failures.
    return StoreApiGet(QStringLiteral("GetPushOrders"), query({{"status", QString::number(status)},
                                                                {"date1", date1},
                                                                {"date2", date2},
                                                                {"department_id", department},
                                                                {"company_id", settings().marlow_ent_id}}));
}

QString GetStoreOrder(const QString &department, const QString &orderId, const QString &platform)
{
    return StoreApiGet(QStringLiteral("GetOrder"), storeOrderQuery(department, orderId, platform));
}

QString ConfirmStoreOrder(const QString &department, const QString &orderId, const QString &platform)
{
    return StoreApiGet(QStringLiteral("OrderConfirm"), storeOrderQuery(department, orderId, platform));
}

// The next synchronisation reads the stores from the database again. References obtained from
// synchronisedStores() point into this cache and must not be kept across the reset.
void ForgetSynchronisedStores() { storeListCache().reset(); }

// ---- drug trace ------------------------------------------------------------------------------

bool GetTraceCodeBatch(const QString &traceCode, const QString &, QString &batchNo, QString &productionDate,
                       QString &expiryDate)
{
    // Cleared before the request, so neither a refusal nor an exception leaves the batch data of
    // an earlier code in the caller's strings. The unnamed second parameter is not used.
    batchNo.clear();
    productionDate.clear();
    expiryDate.clear();
    const std::optional<QJsonObject> data = drugTraceInfo(traceCode);
    if (!data)
        return false;
    batchNo = jsonText(data->value(QStringLiteral("batch_no")));
    productionDate = jsonText(data->value(QStringLiteral("manufacture_date")));
    expiryDate = jsonText(data->value(QStringLiteral("expires_date")));
    return true;
}

bool GetTraceCodeDrugInfo(const QString &traceCode, const QString &, QString &productName, QString &commonName,
                          QString &packageSpec, QString &form, QString &manufacturer, QString &approvalNumber,
                          QString &unit)
{
    // Pairs each of the caller's strings with its reply member. Both loops below use the table, so
    // a field added here is cleared and filled together.
    const std::pair<QString *, const char *> fields[] = {
        {&productName, "product_name"},   {&commonName, "common_name"},       {&packageSpec, kPackageSizeMember},
        {&form, "form"},                  {&manufacturer, "manufacturer"},    {&approvalNumber, "approval_number"},
        {&unit, "unit"},
    };
    for (const auto &[out, name] : fields)
        out->clear();
    const std::optional<QJsonObject> data = drugTraceInfo(traceCode);
    if (!data)
        return false;
    for (const auto &[out, name] : fields)
        *out = jsonText(data->value(QLatin1String(name)));
    return true;
}

// ---- drug e-supervision exchange -------------------------------------------------------------

QString GetSupervisionUnitId(const QString &unitName)
{
    const std::optional<QJsonValue> message =
        supervisionExchange(QStringLiteral("Get_DWBH"), {{QStringLiteral("dwmc"), unitName}});
    // Empty text stands for a refused call as well as for a success with an empty message.
    return message ? jsonText(*message) : QString();
}

bool GetUpstreamOutboundList(const QString &beginDate, const QString &endDate, const QString &shippingEntId,
                             RowSet &rows)
{
    const std::optional<QJsonValue> message = supervisionExchange(QStringLiteral("Get_UperEntChkOutList"),
                                                                  {{QStringLiteral("beginDate"), beginDate},
                                                                   {QStringLiteral("endDate"), endDate},
                                                                   {QStringLiteral("shippingEntId"), shippingEntId}});
    if (!message)
        return false;
    // The list comes as an array, or as the text of one.
    QJsonArray list;
    // The text form is parsed a second time. If it is no array, HttpError is thrown instead of
    // false being returned, and rows is still untouched because filling starts only once the whole
    // list is known.
    if (message->isArray()) {
        list = message->toArray();
    } else {
        const QJsonDocument doc = QJsonDocument::fromJson(message->toString().toUtf8());
        if (!doc.isArray())
            unusableReply(message->toString());
        list = doc.array();
    }
    // The reply's member is on the left and the column of rows that receives it on the right.
    static const std::pair<const char *, const char *> columns[] = {
        {"billType", "LX"},        {"billId", "ID"},         {"storeInOutDate", "RQ"},
        {"entStoreInoutId", "InoutId"}, {"entSendName", "EntName"}, {"refEntId", "EntId"},
    };
    for (const QJsonValue &element : list) {
        const QJsonObject bill = element.toObject();
        // Rows are added behind those already present, so a caller wanting only this result passes
        // an empty set. An element that is no object still adds a row, with empty texts.
        const int row = rows.appendRow();
        for (const auto &[member, field] : columns)
            rows.setValue(row, QLatin1String(field), jsonText(bill.value(QLatin1String(member))));
    }
    // Puts the cursor on the first row after the appends. An empty list leaves nothing to select
    // but still returns true, so true does not promise any rows.
    if (!rows.isEmpty())
        rows.setCurrentRow(0);
    return true;
}

bool GetOutboundCodes(const QString &billType, const QString &billId, const QString &refEntId, QString &reply)
{
    reply.clear();
    const std::optional<QJsonValue> message = supervisionExchange(QStringLiteral("Get_ChkOutPhysicInfo"),
                                                                  {{QStringLiteral("billType"), billType},
                                                                   {QStringLiteral("billId"), billId},
                                                                   {QStringLiteral("refEntId"), refEntId}});
    if (!message)
        return false;
    // An array or object arrives as compact JSON text, so the caller has to parse it again.
    reply = jsonText(*message);
    return true;
}

} // namespace ApiService

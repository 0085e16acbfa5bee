#pragma once
// The calls to the web services of the maker and of the platforms it relays: dynamic server
// names, another vendor's sales-outbound lists, the online consultation, WeChat template
// messages to members, the online store, the drug-trace look-up and the drug e-supervision
// exchange. Requests and replies are UTF-8 on the wire. Every value put into a query is
// percent-encoded, so a value never adds parameters of its own. A failed transfer (no answer,
// time-out, an HTTP error status) and a reply that is not the JSON the call expects reach the
// caller as HttpError, except where a routine says it shows or swallows them. Messages are shown
// through the prompter with the caption "提示：".

#include "HttpClient.h"
#include "RowSet.h"
#include "Database.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace ApiService {

/// The drug-trace service's reply member that holds the package size (规格); the service names
/// it, so it is kept exactly as the peer sends it.
inline constexpr char kPackageSizeMember[] = "spec" "ification";

/// A transfer that did not deliver a usable reply.
using HttpError = BLL_2::HttpError;

// ---- transport -------------------------------------------------------------------------------

/// GET of the maker service host of `subHost` (DMForm::BuildMakerServiceUrl) + "/api/" + `path`
/// + "?" + `query`; the query must already be URL-encoded. Returns the reply body.
QString ApiGet(const QString &subHost, const QString &path, const QString &query);
/// POST of the JSON text `body` to the maker service host of `subHost` + "/api/" + `path`.
QString ApiPost(const QString &subHost, const QString &path, const QString &body);
/// GET of the store API base + `operation` + "?" + `query` (already URL-encoded).
QString StoreApiGet(const QString &operation, const QString &query);
/// The drug-trace base of the installation; empty when none is set.
QString DrugTraceBaseUrl();
/// An object of text members in the given order, indented, non-ASCII as it is: the bodies of
/// the services that read their members in order.
QString JsonObjectText(const std::vector<std::pair<QString, QString>> &members);
/// The address of `path` ("/api/WxCard/GetCardInfo") on the maker's web API (the installation's
/// MakerWebApiBase) with the query of the name/value pairs, each value percent-encoded.
QString MakerWebApiUrl(const QString &path, std::initializer_list<std::pair<const char *, QString>> parameters);

// ---- maker API -------------------------------------------------------------------------------

/// Resolves a dynamic server name ("name.org" or "name.top", optionally followed by "," and a
/// port) into the address the maker's service knows for it. `server` is trimmed and lower-cased
/// in every case, and replaced by the address (with the port part kept) when it was resolved.
/// Returns true when the service does not know the name; the account set cannot be opened then.
bool ResolveDynamicServer(QString &server);

/// The other vendor's sales-outbound bills of the department (by its external id) between the
/// two dates; the reply text, parsed by the caller.
QString GetYonyouSalesOutList(const QString &department, const QString &date1, const QString &date2);
/// The lines of one of those bills; the reply text.
QString GetYonyouSalesOutLines(const QString &billNo);
/// The prescription of the online consultation: `retitem` of the reply. On a refusal or a
/// failed transfer "操作失败，原因：" and the reason are shown and the object is empty.
QJsonObject GetPrescriptionInfo(const QString &id);
/// Uploads one page of the drug list; true with `total` := `retval` when the service accepts
/// it. On a refusal or a failed transfer "操作失败，原因：" and the reason are shown and false is
/// returned (`total` untouched).
bool UploadProductsPage(int page, int pageSize, int &total);
/// The SMS user id of the user name; the reply text.
QString GetSmsUserId(const QString &userName);

/// The WeChat notice of a stored-value top-up to the member. `topUp` is the top-up header on its
/// current row, `member` the member's BM_WLDW row, `now` the time the notice states. Shows only
/// the refusal of the service; failed transfers and unreadable replies are ignored.
void SendTopUpNotice(const RowSet &topUp, const Db::Row &member, double amount,
                     const QDateTime &now = QDateTime::currentDateTime());
/// The WeChat notice of a purchase to the member; `sale` is the sales header on its current
/// row. As SendTopUpNotice.
void SendPurchaseNotice(const RowSet &sale, const Db::Row &member);

// ---- online store (company_id is marlow_ent_id) ----------------------------------------------

/// Asks the online store to take over the stock of the drugs of `lines` (every row, the last
/// first), when the department is one of the synchronised stores. Nothing without a company id.
/// A refusal shows `retmsg` and opens `retdata` in the browser; errors are swallowed and a
/// success shows nothing.
void SyncStockOfDrugs(const RowSet &lines, const QString &department);
/// After the operator's confirmation asks the online store to take over the department's whole
/// stock. Nothing without a company id; errors are swallowed.
void SyncAllStock(const QString &department);
/// The orders pushed to the department; the reply text.
QString GetPushOrders(const QString &department, const QString &date1, const QString &date2, int status);
/// One order of a platform; the reply text.
QString GetStoreOrder(const QString &department, const QString &orderId, const QString &platform);
/// Confirms one order of a platform; the reply text.
QString ConfirmStoreOrder(const QString &department, const QString &orderId, const QString &platform);
/// Forgets the list of synchronised stores, which is otherwise read once per run.
void ForgetSynchronisedStores();

// ---- drug trace ------------------------------------------------------------------------------

/// Batch, production and expiry date of the drug the trace code belongs to; `extra` is not used.
/// False (with the outputs empty) when no drug-trace base is set, and after showing "网络不通！"
/// for an empty reply or `retmsg` for a refusal.
bool GetTraceCodeBatch(const QString &traceCode, const QString &extra, QString &batchNo,
                       QString &productionDate, QString &expiryDate);
/// The drug's names, package size (规格), form, maker, approval number and unit; as GetTraceCodeBatch.
bool GetTraceCodeDrugInfo(const QString &traceCode, const QString &extra, QString &productName,
                          QString &commonName, QString &packageSpec, QString &form, QString &manufacturer,
                          QString &approvalNumber, QString &unit);

// ---- drug e-supervision exchange -------------------------------------------------------------
// An empty reply shows "网络不通或<<中国药品电子监管网数据交换平台>>未启动！" and a refusal its
// `message`; both count as failure.

/// The exchange's id of the unit; empty on failure.
QString GetSupervisionUnitId(const QString &unitName);
/// Appends the upstream outbound bills to `rows` (fields LX, ID, RQ, InoutId, EntName, EntId)
/// and makes the first row current; false on failure.
bool GetUpstreamOutboundList(const QString &beginDate, const QString &endDate, const QString &shippingEntId,
                             RowSet &rows);
/// The codes of one outbound bill as the exchange gives them; false on failure.
bool GetOutboundCodes(const QString &billType, const QString &billId, const QString &refEntId, QString &reply);

} // namespace ApiService

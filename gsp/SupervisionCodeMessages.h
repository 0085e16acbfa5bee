#pragma once
// What the regulator gets for one bill's supervision codes (JG_JGDTB): the JSON message posted
// to the supervision-code exchange service (base URL ApiService::DrugTraceBaseUrl, "/Upload"),
// its test message ("/Download"), and the XML file that the regulator's client program reads
// from its input folder. The peers read every key, attribute, value and file name as written
// here. Bill numbers are bound, never put into SQL text.

#include "Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace SupervisionMessages {

/// One bill kind the regulator knows.
struct BillKind {
    QString kind;   ///< DJLX: "RKD"
    QString action; ///< "102"
    QString name;   ///< "采购入库单"
    QString event;  ///< "StockIn" / "StockOut"
};
/// RKD 102, XTD 103, DRD 104, THD 202, DCD 203, XSD 321.
const std::vector<BillKind> &BillKinds();
const BillKind *KindOf(const QString &kind);
/// The kinds that have a JSON message: RKD, XTD, THD, XSD.
bool HasMessage(const QString &kind);
/// The kinds that have an XML file: RKD, DRD, XTD, XSD, THD, DCD.
bool HasFile(const QString &kind);

/// The bill's identifier for the regulator: the action code, "_" and the bill ID.
QString BillIdentifier(const QString &action, const QString &billId);

/// The window's platform name, used in its messages.
inline constexpr char kPlatform[] = "中国药品电子监管网数据交换平台";

enum class PostResult {
    NoReply = 0,  ///< nothing usable came back; the run stops
    Accepted = 1, ///< accepted, or nothing to send: the bill's codes are marked uploaded
    Refused = 2   ///< refused or not sendable; a line went to the memo
};

/// The JSON message of one bill and why it cannot be sent.
struct Message {
    QString body;      ///< empty when there is nothing to send or it cannot be sent
    QString refusal;   ///< the memo line when it cannot be sent
    bool empty = false; ///< the bill has no code to send (ZT below 9)
};
/// Reads the bill's codes (ZT below 9) and builds its message; `interfaceType` is SoftType.
Message BuildMessage(Db::Connection &db, const QString &kind, const QString &billId, const QString &interfaceType);

/// Builds and posts the message of one bill to `baseUrl` + "/Upload". No reply shows
/// "网络不通或<<…>>未启动！"; a refusal (the service's `code` 0, or a bill that cannot be sent)
/// appends its line and an empty line to `memo`.
PostResult PostBill(Db::Connection &db, const QString &kind, const QString &billId, const QString &baseUrl,
                    const QString &interfaceType, QStringList &memo);

/// The test message: SoftType and action "Get_Hello".
QString TestMessage(const QString &interfaceType);
/// Posts the test message to `baseUrl` + "/Download" and shows what came back: no reply
/// "网络不通或<<…>>未启动！", a `code` other than 0 "通讯失败!", else the reply's `message`.
void PostTest(const QString &baseUrl, const QString &interfaceType);

/// The XML document of one bill with every code row (whatever its ZT); none when the bill has
/// no code rows.
std::optional<QByteArray> BuildFile(Db::Connection &db, const QString &kind, const QString &billId);
/// The file's name: action + "_" + ID + ".XML" ("203__" + ID for the transfer out).
QString FileName(const QString &kind, const QString &billId);
/// Writes the bill's file into `folder`, replacing one of that name; false when there was nothing
/// to write or it could not be written.
bool WriteFile(Db::Connection &db, const QString &kind, const QString &billId, const QString &folder);

} // namespace SupervisionMessages

/*
 * Turns the supervision codes of one bill into the JSON message for the exchange service and into
 * the XML file for the regulator's client. Both paths look the kind up in one table, pick their
 * query by kind and build the output from its rows. PostBill runs BuildMessage, sends the body
 * through post and lets replyObject decide whether the answer counts; WriteFile runs BuildFile and
 * saves the result under FileName. Nothing here writes to the database: the caller marks a bill as
 * uploaded according to the PostResult. FormDM must exist before anything is posted, because the
 * dialogs go through its prompter.
 */
#include "SupervisionCodeMessages.h"

#include "ApiService.h"
#include "DataModule.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace SupervisionMessages {

namespace {

const QString kCaption = QStringLiteral("提示：");

QString platformText() { return QString::fromUtf8(kPlatform); }

QString noReplyText() { return QStringLiteral("网络不通或<<") + platformText() + QStringLiteral(">>未启动！"); }

QString actDate(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

/// The reply as an object with an integer `code`; none for anything else, which counts as no
/// reply.
std::optional<QJsonObject> replyObject(const QString &reply)
{
    if (reply.trimmed().isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.toUtf8());
    // Only a JSON number passes isDouble, so {"code":"1"} is treated like no answer. On a parse
    // error fromJson yields a null document, for which isObject is false, so cut-off or non-JSON
    // text ends here too.
    if (!doc.isObject() || !doc.object().value(QStringLiteral("code")).isDouble())
        return std::nullopt;
    return doc.object();
}

// An HttpError becomes an empty string, which replyObject turns into nullopt, so callers handle a
// failed transfer and an unusable answer in one branch. Other exceptions still reach the caller.
QString post(bool upload, const QString &baseUrl, const QString &body)
{
    try {
        return upload ? BLL_2::PostUpload(baseUrl, body) : BLL_2::PostDownload(baseUrl, body);
    } catch (const BLL_2::HttpError &) {
        return {}; // a transfer that failed is no reply
    }
}

// The codes of a bill, oldest first, so the last row read is the latest. Partners are joined
// with a left join: a bill whose partner row is gone is reported, not taken for an empty bill.
QString messageSql(const QString &kind)
{
    // The kind becomes part of the SQL text, as table name and as DJLX value (RKD gives RKD_ZB and
    // J.DJLX='RKD'), so it must be one that HasMessage accepts. WBM is read from BM_WLDW, not from
    // the bill, so that a null shows the partner row is missing.
    if (kind == QLatin1String("RKD") || kind == QLatin1String("THD"))
        return QStringLiteral("select W.BM as WBM,W.DWBH,Z.DWMC,J.CODE,J.SJ from %1_ZB Z join JG_JGDTB J on Z.ID=J.DJID "
                              "left join BM_WLDW W on Z.DWBM=W.BM where J.DJLX='%1' and J.ZT<9 and Z.ID=? "
                              "order by J.SJ,J.CODE")
            .arg(kind);
    if (kind == QLatin1String("XTD"))
        return QStringLiteral("select J.CODE,J.SJ from XTD_ZB Z,JG_JGDTB J where Z.ID=J.DJID and J.DJLX='XTD' and J.ZT<9 "
                              "and Z.ID=? order by J.SJ,J.CODE");
    // Reached for XSD only, since BuildMessage filters by HasMessage first. A kind added there
    // without a branch here would be looked up in XSD_ZB.
    return QStringLiteral("select Z.DWBM,Z.SFZH,J.CODE,J.SJ from XSD_ZB Z,JG_JGDTB J where Z.ID=J.DJID and J.DJLX='XSD' "
                          "and J.ZT<9 and Z.ID=? order by J.SJ,J.CODE");
}

// Every branch delivers the party's code under the name DWBM. DWBH is selected only for RKD, THD
// and XTD, the kinds for which BuildFile calls corpId.
QString fileSql(const QString &kind)
{
    // The tail gets its kind before it is appended, so the arg call on the RKD/THD text below
    // fills only the %1 of that text.
    const QString tail = QStringLiteral(" where J.DJLX='%1' and Z.ID=? order by J.SJ,J.CODE").arg(kind);
    if (kind == QLatin1String("RKD") || kind == QLatin1String("THD"))
        return QStringLiteral("select Z.DWBM,W.DWBH,Z.PJHM,J.DJID,J.CODE,J.SCPH,J.SJ,J.CZY from %1_ZB Z join JG_JGDTB J "
                              "on Z.ID=J.DJID left join BM_WLDW W on Z.DWBM=W.BM")
                   .arg(kind)
            + tail;
    if (kind == QLatin1String("XTD"))
        return QStringLiteral("select Z.DWBM,W.DWBH,J.DJID,J.CODE,J.SCPH,J.SJ,J.CZY from XTD_ZB Z join JG_JGDTB J "
                              "on Z.ID=J.DJID left join BM_WLDW W on Z.DWBM=W.BM")
            + tail;
    if (kind == QLatin1String("XSD"))
        return QStringLiteral("select Z.DWBM,Z.SFZH,J.DJID,J.CODE,J.SCPH,J.SJ,J.CZY from XSD_ZB Z join JG_JGDTB J "
                              "on Z.ID=J.DJID")
            + tail;
    if (kind == QLatin1String("DRD"))
        return QStringLiteral("select Z.DRCKBM as DWBM,J.DJID,J.CODE,J.SCPH,J.SJ,J.CZY from DBD_ZB Z join JG_JGDTB J "
                              "on Z.ID=J.DJID")
            + tail;
    // Left for DCD, as BuildFile turns away kinds outside the table. DRD and DCD read the same
    // DBD_ZB row; the DJLX condition in the tail keeps their codes apart.
    return QStringLiteral("select Z.DCCKBM as DWBM,J.DJID,J.CODE,J.SCPH,J.SJ,J.CZY from DBD_ZB Z join JG_JGDTB J "
                          "on Z.ID=J.DJID")
        + tail;
}

/// DWBH, or the partner code when the partner has no regulator identifier.
QString corpId(const Db::Row &row)
{
    const QString dwbh = row.text(QStringLiteral("DWBH"));
    return dwbh.isEmpty() ? row.text(QStringLiteral("DWBM")) : dwbh;
}

} // namespace

const std::vector<BillKind> &BillKinds()
{
    // Built on first use and kept until the program ends, so the pointers handed out by KindOf
    // stay valid.
    static const std::vector<BillKind> kinds = {
        {QStringLiteral("RKD"), QStringLiteral("102"), QStringLiteral("采购入库单"), QStringLiteral("StockIn")},
        {QStringLiteral("XTD"), QStringLiteral("103"), QStringLiteral("销售退货单"), QStringLiteral("StockIn")},
        {QStringLiteral("DRD"), QStringLiteral("104"), QStringLiteral("调拨单(调入)"), QStringLiteral("StockIn")},
        {QStringLiteral("THD"), QStringLiteral("202"), QStringLiteral("采购退货单"), QStringLiteral("StockOut")},
        {QStringLiteral("DCD"), QStringLiteral("203"), QStringLiteral("调拨单(调出)"), QStringLiteral("StockOut")},
        {QStringLiteral("XSD"), QStringLiteral("321"), QStringLiteral("销售出库单"), QStringLiteral("StockOut")},
    };
    return kinds;
}

// The match is exact and case-sensitive, so "rkd" finds nothing. The result is null for an unknown
// kind and must be checked before use.
const BillKind *KindOf(const QString &kind)
{
    for (const BillKind &k : BillKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// DRD and DCD have a file but no message. PostBill returns Accepted for a kind outside this list,
// so a caller that marks accepted bills has to ask here first, as Upload does.
bool HasMessage(const QString &kind)
{
    return kind == QLatin1String("RKD") || kind == QLatin1String("XTD") || kind == QLatin1String("THD")
        || kind == QLatin1String("XSD");
}

bool HasFile(const QString &kind) { return KindOf(kind) != nullptr; }

QString BillIdentifier(const QString &action, const QString &billId) { return action + QLatin1Char('_') + billId; }

// Ends in one of three states: empty set, refusal filled, or body filled. Callers test empty
// first, then refusal, and use body only after both.
Message BuildMessage(Db::Connection &db, const QString &kind, const QString &billId, const QString &interfaceType)
{
    Message m;
    const BillKind *k = HasMessage(kind) ? KindOf(kind) : nullptr;
    if (!k) {
        m.empty = true;
        return m;
    }
    const Db::Rows rows = db.select(messageSql(kind), {billId});
    if (rows.empty()) {
        m.empty = true;
        return m;
    }
    // The rows are sorted by SJ, so the front row holds the earliest code and the back row the
    // latest. The bill and partner columns repeat on each row, so the first one serves for them.
    const Db::Row &first = rows.front();
    const bool supplier = kind == QLatin1String("RKD") || kind == QLatin1String("THD");
    if (supplier) {
        const QString head = k->name + QLatin1Char('[') + billId + QStringLiteral("]上传出错，原因：");
        // The missing partner has to be tested first: DWBH is null in that case as well, and the
        // check below would put the wrong reason in the memo.
        if (first.isNull(QStringLiteral("WBM"))) {
            m.refusal = head + QStringLiteral("[往来单位]资料中找不到该单据的往来单位");
            return m;
        }
        if (first.text(QStringLiteral("DWBH")).isEmpty()) {
            m.refusal = head + QStringLiteral("未在[往来单位]资料中填写该单据中往来单位的[单位编号]");
            return m;
        }
    }
    QStringList codes;
    for (const Db::Row &r : rows)
        codes << r.text(QStringLiteral("CODE"));

    // A vector of pairs hands the members over in the order listed, where a QJsonObject would sort
    // them by key.
    std::vector<std::pair<QString, QString>> members = {
        {QStringLiteral("SoftType"), interfaceType},
        {QStringLiteral("BillID"), BillIdentifier(k->action, billId)},
        {QStringLiteral("BillName"), k->action},
    };
    if (kind == QLatin1String("RKD")) {
        members.emplace_back(QStringLiteral("FromCorpID"), first.text(QStringLiteral("DWBH")));
        members.emplace_back(QStringLiteral("FromCorpName"), first.text(QStringLiteral("DWMC")));
    } else if (kind == QLatin1String("THD")) {
        members.emplace_back(QStringLiteral("ToCorpID"), first.text(QStringLiteral("DWBH")));
        members.emplace_back(QStringLiteral("ToCorpName"), first.text(QStringLiteral("DWMC")));
    } else if (kind == QLatin1String("XSD")) {
        const QString idCard = first.text(QStringLiteral("SFZH"));
        // CustomerID and CustomerIDType belong together: an empty SFZH goes out as "1" with type
        // "9", a filled one as it stands with type "1".
        members.emplace_back(QStringLiteral("CustomerID"), idCard.isEmpty() ? QStringLiteral("1") : idCard);
        members.emplace_back(QStringLiteral("CustomerIDType"), idCard.isEmpty() ? QStringLiteral("9") : QStringLiteral("1"));
    }
    members.emplace_back(QStringLiteral("CodeList"), codes.join(QLatin1Char(',')));
    // The time of the latest code. For codes with SJ 09:00 and 09:30 the message carries 09:30,
    // whereas BuildFile takes the time of its first row, 09:00.
    members.emplace_back(QStringLiteral("ActDate"), actDate(rows.back().dateTime(QStringLiteral("SJ"))));
    m.body = ApiService::JsonObjectText(members);
    return m;
}

PostResult PostBill(Db::Connection &db, const QString &kind, const QString &billId, const QString &baseUrl,
                    const QString &interfaceType, QStringList &memo)
{
    const Message m = BuildMessage(db, kind, billId, interfaceType);
    // Nothing to send counts as accepted, so the caller marks the bill and it drops out of the
    // list of open bills.
    if (m.empty)
        return PostResult::Accepted;
    if (!m.refusal.isEmpty()) {
        memo << m.refusal << QString();
        return PostResult::Refused;
    }
    const std::optional<QJsonObject> reply = replyObject(post(true, baseUrl, m.body));
    if (!reply) {
        FormDM->prompter().warn(noReplyText(), kCaption);
        return PostResult::NoReply;
    }
    // For an upload any code other than 0 means success. PostTest reads its reply the other way
    // round: there 0 is the good case.
    if (reply->value(QStringLiteral("code")).toInt() != 0)
        return PostResult::Accepted;
    // KindOf cannot be null here, since a kind outside the table has already returned as empty.
    // Going through toVariant also turns a numeric message into text, where QJsonValue::toString
    // would give an empty string.
    memo << KindOf(kind)->name + QLatin1Char('[') + billId + QStringLiteral("]上传出错，原因：")
                + reply->value(QStringLiteral("message")).toVariant().toString()
         << QString();
    return PostResult::Refused;
}

QString TestMessage(const QString &interfaceType)
{
    return ApiService::JsonObjectText({{QStringLiteral("SoftType"), interfaceType}, {QStringLiteral("action"), QStringLiteral("Get_Hello")}});
}

void PostTest(const QString &baseUrl, const QString &interfaceType)
{
    const std::optional<QJsonObject> reply = replyObject(post(false, baseUrl, TestMessage(interfaceType)));
    Prompter &p = FormDM->prompter();
    if (!reply)
        p.inform(noReplyText(), kCaption);
    else if (reply->value(QStringLiteral("code")).toInt() != 0)
        p.inform(QStringLiteral("通讯失败!"), kCaption);
    else
        p.inform(reply->value(QStringLiteral("message")).toVariant().toString(), kCaption);
}

std::optional<QByteArray> BuildFile(Db::Connection &db, const QString &kind, const QString &billId)
{
    const BillKind *k = KindOf(kind);
    if (!k)
        return std::nullopt;
    const Db::Rows rows = db.select(fileSql(kind), {billId});
    if (rows.empty())
        return std::nullopt;
    const Db::Row &first = rows.front();
    const QString id = BillIdentifier(k->action, billId);
    // Selects the spelling of the encoding in the declaration: upper case for XTD, XSD and DCD,
    // lower case for RKD, DRD and THD. The body is UTF-8 either way.
    const bool upperCase = kind == QLatin1String("XTD") || kind == QLatin1String("XSD") || kind == QLatin1String("DCD");

    QByteArray body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartElement(QStringLiteral("Document"));
    w.writeStartElement(QStringLiteral("Event"));
    // The purchase return's client names this attribute Name.
    w.writeAttribute(kind == QLatin1String("THD") ? QStringLiteral("Name") : QStringLiteral("ID"), k->event);
    w.writeStartElement(QStringLiteral("Bill"));
    // Writes to the element that is open at the time, so it has to run before DataField is
    // started: attributes are only possible directly after their start tag.
    const auto common = [&] {
        w.writeAttribute(QStringLiteral("BillID"), id);
        w.writeAttribute(QStringLiteral("CorpOrderID"), id);
        w.writeAttribute(QStringLiteral("Actor"), first.text(QStringLiteral("CZY")));
        w.writeAttribute(QStringLiteral("ActDate"), actDate(first.dateTime(QStringLiteral("SJ"))));
    };
    // Attributes come out in the order of the calls. DCD carries Name after the shared ones, the
    // other kinds before them.
    if (kind == QLatin1String("DCD")) {
        common();
        w.writeAttribute(QStringLiteral("Name"), k->action);
    } else {
        w.writeAttribute(QStringLiteral("Name"), k->action);
        common();
    }
    if (kind == QLatin1String("RKD") || kind == QLatin1String("XTD"))
        w.writeAttribute(QStringLiteral("FromCorpID"), corpId(first));
    else if (kind == QLatin1String("DRD"))
        w.writeAttribute(QStringLiteral("FromCorpID"), first.text(QStringLiteral("DWBM")));
    if (kind == QLatin1String("THD")) {
        w.writeAttribute(QStringLiteral("UpperCorpOrderID"), first.text(QStringLiteral("PJHM")));
        w.writeAttribute(QStringLiteral("ToCorpID"), corpId(first));
    }
    if (kind == QLatin1String("XTD") || kind == QLatin1String("THD")) {
        w.writeAttribute(QStringLiteral("ReturnType"), QStringLiteral("9"));
        w.writeAttribute(QStringLiteral("ReturnCase"), QStringLiteral("其他"));
    }
    w.writeStartElement(QStringLiteral("DataField"));
    for (const Db::Row &r : rows) {
        // writeEmptyElement leaves the tag open for the attributes below, and the next tag closes
        // it. It therefore has no matching writeEndElement.
        w.writeEmptyElement(QStringLiteral("Data"));
        w.writeAttribute(QStringLiteral("Code"), r.text(QStringLiteral("CODE")));
        if (kind == QLatin1String("XTD")) {
            // fileSql selects no SFZH for XTD, so each code gets the same pair that XSD uses for
            // an empty SFZH.
            w.writeAttribute(QStringLiteral("CustomerID"), QStringLiteral("1"));
            w.writeAttribute(QStringLiteral("CustomerIDType"), QStringLiteral("9"));
        } else if (kind == QLatin1String("XSD")) {
            const QString idCard = r.text(QStringLiteral("SFZH"));
            w.writeAttribute(QStringLiteral("CustomerID"), idCard.isEmpty() ? QStringLiteral("1") : idCard);
            w.writeAttribute(QStringLiteral("CustomerIDType"), idCard.isEmpty() ? QStringLiteral("9") : QStringLiteral("1"));
        }
    }
    w.writeEndElement(); // DataField
    w.writeEndElement(); // Bill
    w.writeEndElement(); // Event
    w.writeEndElement(); // Document
    // QXmlStreamWriter spells the encoding only one way; the clients read the declaration as written.
    QByteArray out = upperCase ? QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
                               : QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    // trimmed drops line breaks that the auto formatting puts around the root element, so the
    // declaration is followed directly by Document and the file ends in one newline.
    return out + '\n' + body.trimmed() + '\n';
}

// The second underscore of DCD is in the file name only: bill 5 is saved as 203__5.XML, while its
// BillID inside the file is 203_5. An unknown kind gives an empty name.
QString FileName(const QString &kind, const QString &billId)
{
    const BillKind *k = KindOf(kind);
    if (!k)
        return {};
    return k->action + (kind == QLatin1String("DCD") ? QStringLiteral("__") : QStringLiteral("_")) + billId
        + QStringLiteral(".XML");
}

bool WriteFile(Db::Connection &db, const QString &kind, const QString &billId, const QString &folder)
{
    // A bill number with a path separator would name a file outside the folder.
    if (billId.contains(QLatin1Char('/')) || billId.contains(QLatin1Char('\\')) || billId.contains(QLatin1String("..")))
        return false;
    const std::optional<QByteArray> xml = BuildFile(db, kind, billId);
    if (!xml)
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so the reading program does
    // not meet a half-written file under this name. A failed write makes commit return false, so
    // the result of write need not be checked.
    QSaveFile file(QDir(folder).filePath(FileName(kind, billId)));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(*xml);
    return file.commit();
}

} // namespace SupervisionMessages

/*
 * Exchanges JSON with an insurance program through two files in one folder. The upload methods
 * turn row sets into arrays with lineObjects, wrap them in a request and hand it to Exchange,
 * which shows any failure; ExchangeFiles below it writes the request and polls for the reply.
 * InitExchangeFiles must set the paths before the first exchange, as the factory in Register does.
 * The files are shared by all methods and the polling blocks the calling thread, so requests go
 * one at a time.
 */
#include "YlzModule.h"

#include "DataModule.h"
#include "OrderedJson.h"
#include "ProgramFiles.h"
#include "RowSet.h"
#include "VendorCommon.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

namespace {

const QString kCaption = QStringLiteral("提示：");

Prompter &prompter() { return FormDM->prompter(); }
Db::Connection &db() { return FormDM->MainConnection; }

// Gives eight digits without separators; an invalid date gives an empty text.
QString day(const QVariant &v) { return Db::toDateTime(v).toString(QStringLiteral("yyyyMMdd")); }
// Gives the day followed by six digits of time, fourteen in all.
QString stamp(const QVariant &v) { return Db::toDateTime(v).toString(QStringLiteral("yyyyMMddHHmmss")); }

// A line member: its key and where its value comes from (a line column, the drug's TYMC or
// YBBM, or a fixed text).
enum class From { Column, Name, Code, Fixed };
// The tables of these entries define what a line sends, and their order is the order of the keys
// in the JSON.
struct Member {
    const char *key;
    From from;
    // The column name for Column and the literal text for Fixed; ignored for Name and Code, whose
    // tables pass an empty string.
    const char *value;
};

using Lines = std::vector<OrderedJson>;

// Produces one object per row, each with every member of the table, so a value that is not found
// is sent as empty text and its key is never left out.
Lines lineObjects(const RowSet &lines, const std::vector<Member> &members)
{
    Lines out;
    for (int row = 0; row < lines.rowCount(); ++row) {
        // Declared inside the loop so that one line's drug cannot be carried over to the next.
        Db::Row drug;
        OrderedJson o;
        for (const Member &m : members) {
            QString v;
            switch (m.from) {
            case From::Column:
                // The two date columns are recognised by name and sent as eight digits; other
                // columns go out as plain text.
                v = QLatin1String(m.value) == QLatin1String("SCRQ") || QLatin1String(m.value) == QLatin1String("YXQZ")
                        ? day(lines.value(row, QLatin1String(m.value)))
                        : Vendor::Text(lines, row, m.value);
                break;
            case From::Name:
            case From::Code:
                // The catalogue is queried only when a table asks for it, and Name and Code of the
                // same line share the one row. A table of Column entries alone causes no query,
                // and an unknown drug leaves both values empty.
                if (drug.count() == 0)
                    drug = db().first(QStringLiteral("select TYMC,YBBM from BM_YP where BM=?"), {Vendor::Text(lines, row, "YPBM")});
                if (drug.count())
                    v = drug.text(m.from == From::Name ? QStringLiteral("TYMC") : QStringLiteral("YBBM"));
                break;
            case From::Fixed:
                // Fixed texts may be Chinese and are therefore read as UTF-8, while keys and
                // column names are plain Latin.
                v = QString::fromUtf8(m.value);
                break;
            }
            o.add(QLatin1String(m.key), v);
        }
        out.push_back(o);
    }
    return out;
}

// The stock lines of purchase, opening stock and stocktaking (`quantity` is the counted one for
// stocktaking) with the batch's dates and price, the batch again as the stock code at the end.
Lines stockLines(const RowSet &lines, const char *quantityKey, const char *quantity, bool withStockCode)
{
    // The key and the column of the quantity vary independently: a purchase sends SL as hgsl00,
    // opening stock sends SL as kcsl00, and stocktaking sends SPSL as kcsl00.
    std::vector<Member> members = {
        {"ypbh00", From::Column, "YPBM"}, {"ypmc00", From::Column, "YPMC"}, {"bzmc00", From::Name, ""},
        {"xh0000", From::Column, "JXMC"}, {"ypgg00", From::Column, "YPGG"}, {"ypcjmc", From::Column, "SCCJ"},
        {"dwmc00", From::Column, "JLDW"}, {quantityKey, From::Column, quantity}, {"ypph00", From::Column, "SCPH"},
        {"scrq00", From::Column, "SCRQ"}, {"yxrq00", From::Column, "YXQZ"}, {"ypjj00", From::Column, "DJ"}};
    if (withStockCode)
        members.push_back({"stockcode", From::Column, "SCPH"});
    return lineObjects(lines, members);
}

// The request of a method: its name, "request" and the method's members, in this order.
OrderedJson request(const char *method, const OrderedJson &param)
{
    return OrderedJson{{QStringLiteral("method"), QLatin1String(method)}, {QStringLiteral("request"), QStringLiteral("TRUE")}}
        .add(QStringLiteral("param"), param);
}

} // namespace

// Both paths must be set before any exchange, because ExchangeFiles removes and writes files at
// them.
void TFormYB_YLZ::InitExchangeFiles(const QString &folder)
{
    RequestPath = QDir(folder).filePath(QStringLiteral("request.txt"));
    ReplyPath = QDir(folder).filePath(QStringLiteral("reply.txt"));
}

// Changes entity only on success and only for the methods that return one, so callers should pass
// an empty object. On failure, error holds either the program's reason or a local one.
bool TFormYB_YLZ::ExchangeFiles(const OrderedJson &request, QJsonObject &entity, QString &error)
{
    error.clear();
    // Must happen before the request is committed: a reply left from an earlier request would
    // otherwise be read at the first poll and taken for this one's.
    QFile::remove(ReplyPath);
    // QSaveFile writes to a temporary file and puts it in place on commit, so the other side never
    // sees a half-written request.
    QSaveFile out(RequestPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(request.toJson(QJsonDocument::Indented)) < 0 || !out.commit())
        return error = QStringLiteral("写入请求文件失败"), false;
    // The longest wait is about PollCount times PollInterval; 100 polls of 200 ms, for example,
    // would take 20 seconds. Each round sleeps first, so even an immediate reply costs one
    // interval.
    for (int i = 0; i < PollCount; ++i) {
        QThread::msleep(unsigned(PollInterval));
        QFile in(ReplyPath);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        // Only the first line is parsed, so the reply has to stand on a single line, although the
        // request is written indented over several.
        const QJsonDocument doc = QJsonDocument::fromJson(in.readLine().trimmed());
        if (!doc.isObject())
            continue; // not yet complete
        const QJsonObject reply = doc.object();
        const QString state = reply.value(QStringLiteral("reply")).toString();
        // Two fields are checked: "reply" says that the request was handled and "success" whether
        // it was accepted. A state other than TRUE or ERROR counts as still pending, and polling
        // goes on.
        if (state == QLatin1String("TRUE")) {
            if (reply.value(QStringLiteral("success")).toString() != QLatin1String("TRUE"))
                return error = reply.value(QStringLiteral("error")).toString(), false;
            static const QStringList withEntity{QStringLiteral("YPJHXX"), QStringLiteral("YDSFSK"), QStringLiteral("YPLSXX")};
            // The choice rests on the method named in the reply, not on the one requested.
            if (withEntity.contains(reply.value(QStringLiteral("method")).toString()))
                entity = reply.value(QStringLiteral("entity")).toObject();
            return true;
        }
        if (state == QLatin1String("ERROR"))
            return error = reply.value(QStringLiteral("error")).toString(), false;
    }
    if (error.isEmpty())
        error = QStringLiteral("读取应答文件超时");
    return false;
}

// Joins the caller's prefix and the reason into one message, so callers just return false.
bool TFormYB_YLZ::Exchange(const OrderedJson &request, const QString &failure, QJsonObject &entity)
{
    QString error;
    if (ExchangeFiles(request, entity, error))
        return true;
    prompter().warn(failure + error, kCaption);
    return false;
}

bool TFormYB_YLZ::ReadInsuredPerson(QString &customerCode, QString &cardNo, int mode)
{
    QJsonObject e;
    // Sends no "param", which is why the request is put together here and not by the helper.
    if (!Exchange(OrderedJson{{QStringLiteral("method"), QStringLiteral("YDSFSK")}, {QStringLiteral("request"), QStringLiteral("TRUE")}},
                  QStringLiteral("读卡失败,原因："), e))
        return false;
    TInsuredPerson &p = CurrentInsuredPerson;
    auto s = [&](const char *key) { return e.value(QLatin1String(key)).toString(); };
    p.CardNo = s("cardno");
    p.PersonCode = s("id0000");
    p.Name = s("xming0");
    p.Sex = s("xbie00");
    p.Age = s("brnl00");
    p.Unit = s("dwmc00");
    p.Balance = Vendor::JsonNumber(e.value(QStringLiteral("grzhye")));
    // These three fields are not taken from the reply; clearing them keeps the previous holder's
    // values from staying with the new one.
    p.Type.clear();
    p.AreaCode.clear();
    p.InsuranceType.clear();
    Vendor::MemberOfCard(p.CardNo, customerCode, cardNo);
    Vendor::ShowHolder(mode);
    return true;
}

// Serves both settlement, with insured "1", and the plain upload of a sale, with "0". The five
// amounts are written only after a successful exchange and stay as they were on failure.
bool TFormYB_YLZ::UploadSale(const RowSet &header, const RowSet &lines, const QString &insured, double &tczf, double &gwybz,
                             double &grzf, double &zfzf, double &grzhye)
{
    if (lines.rowCount() == 0)
        return prompter().warn(QStringLiteral("无上传数据！"), kCaption), false;
    OrderedJson param;
    param.add(QStringLiteral("lsmxlb"),
              lineObjects(lines, {{"ypbh00", From::Column, "YPBM"}, {"ypmc00", From::Column, "YPMC"}, {"bzmc00", From::Name, ""},
                                  {"ybbh00", From::Code, ""}, {"xh0000", From::Column, "JXMC"}, {"ypgg00", From::Column, "YPGG"},
                                  {"ypcjmc", From::Column, "SCCJ"}, {"dwmc00", From::Column, "JLDW"}, {"sjlsj0", From::Column, "DJ"},
                                  {"ypsl00", From::Column, "SL"}, {"stockcode", From::Column, "SCPH"}}))
        .add(QStringLiteral("lsdjh0"), QStringLiteral("XS-") + header.text(QStringLiteral("ID")))
        .add(QStringLiteral("lsrq00"), stamp(header.value(QStringLiteral("RQ"))))
        .add(QStringLiteral("sfyb00"), insured);
    // An insured sale takes its identity from the last card read, so ReadInsuredPerson must have
    // run for this customer; any other sale sends just the name on the bill.
    if (insured == QLatin1String("1"))
        param.add(QStringLiteral("id0000"), CurrentInsuredPerson.PersonCode)
            .add(QStringLiteral("cardno"), CurrentInsuredPerson.CardNo)
            .add(QStringLiteral("xming0"), CurrentInsuredPerson.Name);
    else
        param.add(QStringLiteral("xming0"), header.text(QStringLiteral("DWMC")));
    // The other payment amounts are sent as fixed zeros, and bcbxf0 carries the bill's total.
    param.add(QStringLiteral("wxzfe0"), QStringLiteral("0"))
        .add(QStringLiteral("ylzfje"), QStringLiteral("0"))
        .add(QStringLiteral("zfbzfe"), QStringLiteral("0"))
        .add(QStringLiteral("bcbxf0"), header.text(QStringLiteral("ZJE")));
    QJsonObject e;
    if (!Exchange(request("YPLSXX", param), QStringLiteral("同步医保销售出库单失败,原因："), e))
        return false;
    // An uninsured sale reports zero for all five amounts, whatever the reply contains.
    const bool withAmounts = insured == QLatin1String("1");
    tczf = withAmounts ? Vendor::JsonNumber(e.value(QStringLiteral("jjzfe0"))) : 0;
    gwybz = withAmounts ? Vendor::JsonNumber(e.value(QStringLiteral("gwybz0"))) : 0;
    grzf = withAmounts ? Vendor::JsonNumber(e.value(QStringLiteral("zhzfe0"))) : 0;
    zfzf = withAmounts ? Vendor::JsonNumber(e.value(QStringLiteral("grzfe0"))) : 0;
    grzhye = withAmounts ? Vendor::JsonNumber(e.value(QStringLiteral("grzhye"))) : 0;
    return true;
}

bool TFormYB_YLZ::PreSettle(RowSet &header, RowSet &lines, TPreSettlementResult &result)
{
    // Uploading the sale is itself the settlement here, so a true result means the insurer has
    // already taken the bill. The result's other fields are not touched.
    return UploadSale(header, lines, QStringLiteral("1"), result.TCZF, result.GWYBZ, result.GRZF, result.ZFZF, result.GRZHYE);
}

bool TFormYB_YLZ::UploadSaleReturn(const RowSet &header, const RowSet &lines)
{
    if (lines.rowCount() == 0)
        return prompter().warn(QStringLiteral("无上传数据！"), kCaption), false;
    OrderedJson param;
    // The return names two bills: the sale from ID_XSD and itself. Sale 15 and return 7 give
    // lsdjh0 "XS-15", the same number that UploadSale sent, and cxdjh0 "XT-7". The two must keep
    // their prefixes for the sale to be matched.
    param.add(QStringLiteral("thmxlb"),
              lineObjects(lines, {{"ypbh00", From::Column, "YPBM"}, {"ypsl00", From::Column, "SL"}, {"stockcode", From::Column, "SCPH"}}))
        .add(QStringLiteral("lsdjh0"), QStringLiteral("XS-") + header.text(QStringLiteral("ID_XSD")))
        .add(QStringLiteral("cxdjh0"), QStringLiteral("XT-") + header.text(QStringLiteral("ID")))
        .add(QStringLiteral("cxsj00"), stamp(header.value(QStringLiteral("RQ"))))
        .add(QStringLiteral("djlx00"), QStringLiteral("1"))
        .add(QStringLiteral("grzfe0"), QStringLiteral("0"))
        .add(QStringLiteral("wxzfe0"), QStringLiteral("0"))
        .add(QStringLiteral("ylzfje"), QStringLiteral("0"))
        .add(QStringLiteral("zfbzfe"), QStringLiteral("0"));
    // Stays empty, since YPLSTH is not among the methods whose entity is copied; Exchange merely
    // requires the argument.
    QJsonObject e;
    if (!Exchange(request("YPLSTH", param), QStringLiteral("同步医保销售退货单失败,原因："), e))
        return false;
    return true;
}

bool TFormYB_YLZ::RefundReturn(RowSet &record, RowSet &header, RowSet &lines, const QString &saleId)
{
    (void)record;
    (void)saleId;
    // The sale is identified through the header's ID_XSD, so neither the insurance record nor the
    // passed sale ID is needed.
    return UploadSaleReturn(header, lines);
}

// Maps a bill kind to a method, a failure text and a parameter object, then sends them in one
// place at the end. A new kind needs its own branch that sets all three.
bool TFormYB_YLZ::UploadBill(const QString &kind, const RowSet &header, const RowSet &lines)
{
    const QString id = header.text(QStringLiteral("ID"));
    const QString date = day(header.value(QStringLiteral("RQ")));
    // Stays null until a branch sets it; the paths that reach the request at the end have all done
    // so.
    const char *method = nullptr;
    QString failure;
    OrderedJson param;
    if (kind == QLatin1String("XSD")) {
        // UploadSale needs somewhere to put the amounts; for an uninsured sale they are zeros and
        // are dropped.
        double a = 0, b = 0, c = 0, d = 0, e = 0;
        return UploadSale(header, lines, QStringLiteral("0"), a, b, c, d, e);
    }
    if (kind == QLatin1String("RKD")) {
        if (lines.rowCount() == 0)
            return prompter().warn(QStringLiteral("无上传数据！"), kCaption), false;
        method = "YPJHXX";
        failure = QStringLiteral("同步医保采购入库单失败,原因：");
        param.add(QStringLiteral("rkmxlb"), stockLines(lines, "hgsl00", "SL", false))
            .add(QStringLiteral("ysdjh0"), QStringLiteral("RK-") + id)
            .add(QStringLiteral("rkysrq"), date)
            .add(QStringLiteral("gysbh0"), header.text(QStringLiteral("DWBM")))
            .add(QStringLiteral("gysmc0"), header.text(QStringLiteral("DWMC")));
    } else if (kind == QLatin1String("QCKCD") || kind == QLatin1String("PDD")) {
        // Stocktaking and opening stock share one layout and differ in method, quantity column and
        // number: bill 8 goes out as pddjh0 "PD-8" or as kcdjh0 "QC-8".
        const bool counted = kind == QLatin1String("PDD");
        method = counted ? "YPKCPD" : "YPKCXX ";
        failure = counted ? QStringLiteral("同步医保盘点单失败,原因：") : QStringLiteral("同步期初库存单失败,原因：");
        param.add(QStringLiteral("kcmxlb"), stockLines(lines, "kcsl00", counted ? "SPSL" : "SL", true))
            .add(counted ? QStringLiteral("pddjh0") : QStringLiteral("kcdjh0"), (counted ? QStringLiteral("PD-") : QStringLiteral("QC-")) + id)
            .add(QStringLiteral("sckcrq"), date);
    } else if (kind == QLatin1String("BSD") || kind == QLatin1String("BYD")) {
        // Loss and surplus use the same method and quantity column. The difference lies in sylx00,
        // "01" for a loss and "02" for a surplus, and in the number's prefix, "BS-" or "BY-".
        const bool loss = kind == QLatin1String("BSD");
        method = "YPSYXX";
        failure = loss ? QStringLiteral("同步报损单失败,原因：") : QStringLiteral("同步报溢单失败,原因：");
        param.add(QStringLiteral("symxlb"),
                  lineObjects(lines, {{"ypbh00", From::Column, "YPBM"}, {"ypmc00", From::Column, "YPMC"}, {"bzmc00", From::Name, ""},
                                      {"xh0000", From::Column, "JXMC"}, {"ypgg00", From::Column, "YPGG"}, {"ypcjmc", From::Column, "SCCJ"},
                                      {"dwmc00", From::Column, "JLDW"}, {"sysl00", From::Column, "SL"}, {"syyy00", From::Fixed, "盘点"},
                                      {"ypph00", From::Column, "SCPH"}, {"scrq00", From::Column, "SCRQ"}, {"yxrq00", From::Column, "YXQZ"},
                                      {"ypjj00", From::Column, "DJ"}, {"stockcode", From::Column, "SCPH"}}))
            .add(QStringLiteral("sydjh0"), (loss ? QStringLiteral("BS-") : QStringLiteral("BY-")) + id)
            // The insurer takes the bill's day at a fixed time.
            .add(QStringLiteral("sysj00"), date + QStringLiteral("102501"))
            .add(QStringLiteral("sylx00"), loss ? QStringLiteral("01") : QStringLiteral("02"));
    } else {
        // Other kinds have nothing to send and count as success, so a caller may pass any bill
        // without checking its kind first.
        return true;
    }
    QJsonObject e;
    if (!Exchange(request(method, param), failure, e))
        return false;
    return true;
}

bool TFormYB_YLZ::UploadDrugCatalogue(RowSet &drugs)
{
    if (drugs.rowCount() == 0)
        return prompter().warn(QStringLiteral("无上传数据！"), kCaption), false;
    // The rows come from the catalogue itself and carry TYMC and YBBM as columns, so the members
    // are read directly and no query per drug is made.
    const OrderedJson param = OrderedJson().add(
        QStringLiteral("ypxxlb"),
        lineObjects(drugs, {{"ypbh00", From::Column, "BM"}, {"ypmc00", From::Column, "MC"}, {"bzmc00", From::Column, "TYMC"},
                            {"xh0000", From::Column, "JXMC"}, {"ypgg00", From::Column, "GG"}, {"ypcjmc", From::Column, "SCCJ"},
                            {"dwmc00", From::Column, "JLDW"}, {"xmdj00", From::Column, "LSJ"}, {"ybbh00", From::Column, "YBBM"}}));
    QJsonObject e;
    if (!Exchange(request("YPXXGL", param), QStringLiteral("同步医保药品信息失败,原因："), e))
        return false;
    // The two master-data uploads confirm success to the user, whereas the bill uploads are silent
    // unless they fail.
    prompter().inform(QStringLiteral("同步医保药品信息成功！"), kCaption);
    return true;
}

bool TFormYB_YLZ::UploadSuppliers(RowSet &suppliers)
{
    if (suppliers.rowCount() == 0)
        return prompter().warn(QStringLiteral("无上传数据！"), kCaption), false;
    // The address column DZ is sent twice, as gysdz0 and as ckdz00.
    const OrderedJson param = OrderedJson().add(
        QStringLiteral("gysxxlb"),
        lineObjects(suppliers, {{"gysbh0", From::Column, "BM"}, {"gysmc0", From::Column, "MC"}, {"gysdz0", From::Column, "DZ"},
                                {"lxfs00", From::Column, "DH"}, {"ckdz00", From::Column, "DZ"}, {"lxr000", From::Column, "LXR"}}));
    QJsonObject e;
    if (!Exchange(request("GYSXXGL", param), QStringLiteral("同步医保供应商信息失败,原因："), e))
        return false;
    prompter().inform(QStringLiteral("同步医保供应商信息成功！"), kCaption);
    return true;
}

void TFormYB_YLZ::Register()
{
    Vendor::Register(kYlzInterface, [] {
        auto m = std::make_unique<TFormYB_YLZ>();
        // The paths are set inside the factory, so a module made through the registration is ready
        // for its first exchange.
        m->InitExchangeFiles(QDir(BLL_2::ProgramFolder()).filePath(QStringLiteral("yddjjk")));
        return m;
    });
}

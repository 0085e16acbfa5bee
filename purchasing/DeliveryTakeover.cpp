/*
 * Brings a supplier's delivery bill into an open purchase receipt from one of three sources. The
 * DeliveryTakeover functions prepare and fill the list of bills and give the ID of the row chosen
 * in it. Each PurchaseReceipt method checks the receipt, lets the chooseDeliveryBill callback pick
 * a bill, fetches its entries, matches each to a drug in BM_YP and fills receipt lines.
 * m_suspended is set while lines are filled, and the totals are recalculated once at the end. The
 * sources differ in how drugs are matched and in who works out the prices.
 */
#include "DeliveryTakeover.h"

#include "ApiService.h"
#include "BusinessHelpers.h"
#include "DataModule.h"
#include "DateTexts.h"
#include "HttpClient.h"
#include "PurchaseReceipt.h"
#include "UpstreamService.h"

#include <QCursor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }
Prompter &prompter() { return FormDM->prompter(); }
const QString kCaption = BLL_2::kCheckCaption; // "提示："

void addField(RowSetModel &list, const char *name, const char *label, int width, bool visible = true)
{
    DataField f;
    f.name = S(name);
    f.label = QString::fromUtf8(label);
    f.size = width;
    f.displayWidth = width;
    f.visible = visible;
    f.readOnly = true;
    list.addField(f);
}

// Going through QVariant gives the same text for a JSON string and a number, so a retcode of 0 and
// one of "0" both read as "0". A missing name gives an empty text.
QString jsonText(const QJsonObject &o, const char *name) { return o.value(S(name)).toVariant().toString(); }

// The 用友 relay's reply: null on an empty reply or after showing its failure.
std::optional<QJsonObject> yonyouReply(const QString &reply)
{
    if (reply.trimmed().isEmpty())
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(reply.toUtf8()).object();
    if (jsonText(o, "retcode") == QLatin1String("0")) {
        prompter().warn(jsonText(o, "retmsg"), QStringLiteral("提示"));
        return std::nullopt;
    }
    return o;
}

QVariant dateOrNull(const QString &text)
{
    // Text that is no date becomes a null value, so the field is left empty and does not hold an
    // invalid date.
    const QDateTime d = BLL_2::ParseDateTimeText(text.trimmed());
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

namespace DeliveryTakeover {

QString Caption(Source source)
{
    switch (source) {
    case Source::Upstream: return QStringLiteral("参考时空软件上游企业出库单");
    case Source::Yonyou: return QStringLiteral("参考用友软件上游企业出库单");
    default: return QStringLiteral("参考中国药品电子监管网上游企业出库单");
    }
}

void PrepareList(Source source, RowSetModel &list)
{
    // The list is closed before its fields are declared and opened once they and the sort are set.
    list.close();
    list.setClientDataSet(true);
    if (source == Source::Supervision) {
        addField(list, "RQ", "单据日期", 15);
        addField(list, "LX", "单据类型", 15);
        // Hidden from the user but needed: ChosenId reads this column, while the visible number is
        // InoutId under the same label.
        addField(list, "ID", "单据号码", 30, false);
        addField(list, "InoutId", "单据号码", 15);
        addField(list, "EntName", "发货单位名称", 50);
        addField(list, "EntId", "发货单位编码", 50);
    } else {
        addField(list, "RQ", "单据日期", 50);
        addField(list, "ID", "单据号码", 50);
    }
    list.setSort(S("RQ,ID"));
    list.open();
}

void FillList(Source source, const QString &argument, const QString &from, const QString &to, RowSetModel &list)
{
    if (source == Source::Supervision) {
        list.clearRows();
        ApiService::GetUpstreamOutboundList(from, to, argument, list);
        list.setSort(S("RQ,ID"));
        return;
    }
    // For these two sources the old rows are cleared only after a usable reply has arrived; a
    // failed request, an empty reply or a relay error leaves the list as it was.
    QString reply;
    try {
        reply = source == Source::Upstream ? BLL_3::ListOutboundBills(argument, from, to)
                                           : ApiService::GetYonyouSalesOutList(argument, from, to);
    } catch (const BLL_2::HttpError &e) {
        prompter().error(e.message());
        return;
    }
    QJsonArray rows;
    // The upstream reply's field names; the 用友 branch below replaces them with its own, so one
    // loop fills the list for both.
    const char *date = "rq", *number = "djbh";
    if (source == Source::Upstream) {
        if (reply.trimmed().isEmpty())
            return;
        rows = QJsonDocument::fromJson(reply.toUtf8()).array();
    } else {
        const std::optional<QJsonObject> o = yonyouReply(reply);
        if (!o)
            return;
        rows = o->value(S("list")).toArray();
        date = "bill_date";
        number = "bill_no";
    }
    list.clearRows();
    for (const QJsonValue &v : rows) {
        const QJsonObject e = v.toObject();
        const int row = list.appendRow();
        list.setValue(row, S("RQ"), jsonText(e, date));
        list.setValue(row, S("ID"), jsonText(e, number));
    }
    list.setSort(S("RQ,ID"));
    if (list.rowCount() > 0)
        list.setCurrentRow(0);
}

QString ChosenId(const RowSetModel &list)
{
    // A closed list, or a current row outside its rows, gives an empty text, which the take-overs
    // treat as nothing chosen.
    const int row = list.currentRow();
    return list.isOpen() && row >= 0 && row < list.rowCount() ? list.value(row, S("ID")).toString().trimmed() : QString();
}

} // namespace DeliveryTakeover

// ---- the receipt's take-overs -------------------------------------------------------------

namespace {

// What every take-over of the receipt needs: an unaudited receipt with a department.
bool takeOverAllowed(BillModel &m)
{
    if (!m.isOpen() || m.isAudited())
        return false;
    // CheckFilled is negated: its true result means the department is missing, and the take-over
    // stops.
    return !BLL_2::CheckFilled(m.header().text(S("BMBM")), QStringLiteral("部门"));
}

// The current line while it has no drug, else a new one (current).
int lineForDelivery(BillModel &m)
{
    BillRowSet &lines = m.lines();
    int row = lines.currentRow();
    // Reuses an empty line the user is standing on, so a take-over into a new receipt leaves no
    // blank line at the top. A line that already has a drug is never overwritten.
    if (row < 0 || !lines.value(row, S("YPBM")).toString().trimmed().isEmpty())
        row = m.appendLine();
    if (row >= 0)
        lines.setCurrentRow(row);
    // Negative when no line could be appended; the callers then stop their loop.
    return row;
}

QString priceColumn()
{
    // The setting is used as a column name, so only the four known columns pass. " dj_hs " becomes
    // DJ_HS; an empty or unknown setting falls back to DJ.
    const QString c = FormDM->GlobalSettings.JJ_GZFS.trimmed().toUpper();
    static const QStringList allowed{S("YJ"), S("YJ_HS"), S("DJ"), S("DJ_HS")};
    return allowed.contains(c) ? c : S("DJ");
}

} // namespace

bool PurchaseReceipt::takeOverSkBill()
{
    if (!takeOverAllowed(m_model))
        return false;
    QString type, number, sender;
    // Evaluated left to right: without a callback, after a choice that returns false or with a
    // blank number, the method ends before anything is fetched or changed.
    if (!m_services.chooseDeliveryBill
        || !m_services.chooseDeliveryBill(int(DeliveryTakeover::Source::Upstream), m_stockDepartment, type, number, sender)
        || number.trimmed().isEmpty())
        return false;
    QString reply;
    try {
        reply = BLL_3::GetOutboundBillLines(number.trimmed());
    } catch (const BLL_2::HttpError &e) {
        prompter().error(e.message());
        return false;
    }
    if (reply.trimmed().isEmpty())
        return false;
    Db::Connection &db = m_model.connection();
    BillRowSet &lines = m_model.lines();
    PriceChain *chain = m_model.priceChain();
    // Set for the whole loop and cleared after it; the totals are calculated only then, once for
    // all lines.
    m_suspended = true;
    for (const QJsonValue &v : QJsonDocument::fromJson(reply.toUtf8()).array()) {
        const QJsonObject e = v.toObject();
        Db::Row drug;
        try {
            drug = db.first(S("select * from BM_YP where SKBM=?"), {jsonText(e, "spid")});
        } catch (const Db::Error &err) {
            prompter().error(err.message());
            // Ends the loop but not the method: lines already filled stay, and the totals are
            // calculated for them.
            break;
        }
        if (drug.count() == 0)
            continue; // not one of our products
        const int row = lineForDelivery(m_model);
        if (row < 0)
            break;
        fillLine(row, drug);
        // Set again after fillLine, so the writes below run suspended whatever state fillLine
        // leaves behind.
        m_suspended = true;
        // The batch number is taken over only for drugs flagged "A", and the two dates below only
        // for drugs with a YXQX above 0; other drugs keep what fillLine gave them.
        if (drug.text(S("CB_FLAG")) == QLatin1String("A"))
            lines.setValue(row, S("SCPH"), jsonText(e, "pihao"));
        if (drug.value(S("YXQX")).toInt() > 0) {
            lines.setValue(row, S("SCRQ"), dateOrNull(jsonText(e, "baozhiqi")));
            lines.setValue(row, S("YXQZ"), dateOrNull(jsonText(e, "sxrq")));
        }
        lines.setValue(row, S("SL"), e.value(S("shl")).toVariant().toDouble());
        lines.setValue(row, S("ZK"), 100);
        // The supplier's price goes into the column chosen by the JJ_GZFS setting. Quantity,
        // discount and price must all be in the line before the two chain calls that work from
        // them.
        lines.setValue(row, priceColumn(), e.value(S("dj")).toVariant().toDouble());
        chain->SplitQuantity(S("SL"));
        chain->CalcLinePrice(S("JJ"), 0, 0, 0);
        m_salePricesEdited = true;
    }
    m_suspended = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_model.recalcTotals();
    return true;
}

bool PurchaseReceipt::takeOverYonyouBill()
{
    if (!takeOverAllowed(m_model))
        return false;
    QString type, number, sender;
    if (!m_services.chooseDeliveryBill
        || !m_services.chooseDeliveryBill(int(DeliveryTakeover::Source::Yonyou), m_stockDepartment, type, number, sender)
        || number.trimmed().isEmpty())
        return false;
    QString reply;
    try {
        reply = ApiService::GetYonyouSalesOutLines(number.trimmed());
    } catch (const BLL_2::HttpError &e) {
        prompter().error(e.message());
        return false;
    }
    const std::optional<QJsonObject> o = yonyouReply(reply);
    if (!o)
        return false;
    Db::Connection &db = m_model.connection();
    BillRowSet &lines = m_model.lines();
    m_suspended = true;
    for (const QJsonValue &v : o->value(S("list")).toArray()) {
        const QJsonObject e = v.toObject();
        const QString id = jsonText(e, "product_id").trimmed(), code = jsonText(e, "product_code").trimmed();
        Db::Row drug;
        try {
            // Either of the relay's two identifiers may match YYBM. If several drugs do, the
            // lowest BM wins, so the same bill gives the same drugs each time.
            drug = db.first(S("select * from BM_YP where YYBM=? or YYBM=? order by BM"), {id, code});
        } catch (const Db::Error &err) {
            prompter().error(err.message());
            break;
        }
        if (drug.count() == 0)
            continue;
        const int row = lineForDelivery(m_model);
        if (row < 0)
            break;
        fillLine(row, drug);
        m_suspended = true;
        if (drug.text(S("CB_FLAG")) == QLatin1String("A"))
            lines.setValue(row, S("SCPH"), jsonText(e, "batch_no").trimmed());
        if (drug.value(S("YXQX")).toInt() > 0) {
            // The relay's dates go through NormalizeDateText before parsing, unlike those of the
            // other two sources.
            lines.setValue(row, S("SCRQ"), dateOrNull(DMForm::NormalizeDateText(jsonText(e, "manufacture_date").trimmed())));
            lines.setValue(row, S("YXQZ"), dateOrNull(DMForm::NormalizeDateText(jsonText(e, "expires_date").trimmed())));
        }
        // The relay's own figures stand: the line is not recalculated.
        lines.setValue(row, S("SL"), e.value(S("quantity")).toVariant().toDouble());
        // Written to DJ itself whatever JJ_GZFS says, with the relay's amount in both JE and HJ;
        // no price chain is called for these lines.
        lines.setValue(row, S("DJ"), e.value(S("price")).toVariant().toDouble());
        lines.setValue(row, S("JE"), e.value(S("amount")).toVariant().toDouble());
        lines.setValue(row, S("HJ"), e.value(S("amount")).toVariant().toDouble());
        lines.setValue(row, S("ZK"), 100);
        lines.setValue(row, S("LSJ"), e.value(S("retail_price")).toVariant().toDouble());
    }
    m_suspended = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_model.recalcTotals();
    return true;
}

// The entries here are single trace codes, not bill lines, so quantities are built up by counting
// codes of the same drug that follow each other.
bool PurchaseReceipt::takeOverSupervisionBill()
{
    if (!takeOverAllowed(m_model))
        return false;
    Db::Connection &db = m_model.connection();
    BillRowSet &h = m_model.header();
    QString enterprise;
    try {
        // The receipt's current partner supplies the enterprise code for the list of bills; a
        // partner without one passes an empty text on to the choice.
        enterprise = db.scalar(S("select DWBH from BM_WLDW where BM=?"), {h.text(S("DWBM"))}).toString().trimmed();
    } catch (const Db::Error &e) {
        prompter().error(e.message());
        return false;
    }
    QString type, id, sender;
    if (!m_services.chooseDeliveryBill
        || !m_services.chooseDeliveryBill(int(DeliveryTakeover::Source::Supervision), enterprise, type, id, sender)
        || id.trimmed().isEmpty())
        return false;
    QString reply;
    if (!ApiService::GetOutboundCodes(type, id, sender, reply))
        return false;
    BillRowSet &lines = m_model.lines();
    BillRowSet &codes = m_model.traceCodes();
    PriceChain *chain = m_model.priceChain();
    QString notFound, previous;
    int position = 0;
    m_suspended = true;
    for (const QJsonValue &v : QJsonDocument::fromJson(reply.toUtf8()).array()) {
        const QJsonObject e = v.toObject();
        const QString code = jsonText(e, "code").trimmed();
        Db::Row drug;
        try {
            // A drug is found by the first seven characters of the code anywhere in its ID:
            // 81234567890 searches for %8123456%. Escaping makes a % or _ in the code match only
            // itself.
            const QString pattern = QLatin1Char('%') + Db::escapeLike(code.left(7)) + QLatin1Char('%');
            drug = db.first(db.dialect().limit(S("select * from BM_YP where ID like ? escape '\\' order by BM"), 1), {pattern});
        } catch (const Db::Error &err) {
            prompter().error(err.message());
            break;
        }
        if (drug.count() == 0) {
            notFound += QStringLiteral("电子监管码：") + code + QLatin1Char('\r') + QStringLiteral("药品信息：") + jsonText(e, "prodName")
                        + QLatin1Char('\r');
            ++position;
            continue;
        }
        // After the first unknown code no more lines are filled; the loop goes on just to collect
        // the other unknown codes for the message. Known, unknown, known therefore adds one line,
        // and that line stays.
        if (!notFound.isEmpty()) {
            ++position;
            continue;
        }
        const QString drugCode = drug.text(S("BM"));
        int row = lines.currentRow();
        // Only neighbouring codes of one drug share a line. The order A, A, B, A gives three
        // lines: A with 2, B with 1, and A with 1.
        if (drugCode != previous || row < 0) {
            row = lineForDelivery(m_model);
            if (row < 0)
                break;
            fillLine(row, drug);
            m_suspended = true;
            // Time plus the last four digits of the position: 09:05:07 at position 12 gives
            // 0905070012. The trace code rows below carry the same UID, which ties them to this
            // line.
            lines.setValue(row, S("UID"), QTime::currentTime().toString(S("HHmmss")) + (S("0000") + QString::number(position)).right(4));
            if (drug.text(S("CB_FLAG")) == QLatin1String("A"))
                lines.setValue(row, S("SCPH"), jsonText(e, "produceBatchNo"));
            if (drug.value(S("YXQX")).toInt() > 0) {
                lines.setValue(row, S("SCRQ"), dateOrNull(jsonText(e, "produceDate")));
                lines.setValue(row, S("YXQZ"), dateOrNull(jsonText(e, "validEndDate")));
            }
            lines.setValue(row, S("SL"), 1);
            chain->SplitQuantity(S("SL"));
            // With a last supplier price above 0 the line is recalculated from what it holds.
            // Otherwise the discount comes from the receipt's ZDZK, or 100 if that is null, and
            // the price from the drug's own JJ.
            if (lastSupplierPrice() > 0) {
                chain->RecalcPurchaseLine(S("SL"));
            } else {
                lines.setValue(row, S("ZK"), h.value(0, S("ZDZK")).isNull() ? QVariant(100) : h.value(0, S("ZDZK")));
                lines.setValue(row, priceColumn(), drug.value(S("JJ")).toDouble());
                chain->CalcLinePrice(S("JJ"), 0, 0, 0);
            }
            m_salePricesEdited = true;
        } else {
            // A further code of the same drug adds one to the quantity. The split and the amounts
            // depend on SL, so both are worked out again after it.
            lines.setValue(row, S("SL"), lines.value(row, S("SL")).toDouble() + 1);
            chain->SplitQuantity(S("SL"));
            chain->RecalcPurchaseLine(S("SL"));
        }
        previous = drugCode;
        // With the trace code set open, each code that reaches a line gets its own row, even when
        // several share the line.
        if (codes.isOpen()) {
            const int c = codes.appendRow();
            codes.setValue(c, S("DJLX"), S("RKD"));
            codes.setValue(c, S("DJID"), m_model.billId());
            codes.setValue(c, S("BMBM"), h.text(S("BMBM")));
            codes.setValue(c, S("YPBM"), drugCode);
            codes.setValue(c, S("SCPH"), lines.value(row, S("SCPH")));
            codes.setValue(c, S("CODE"), code);
            codes.setValue(c, S("ZT"), S("1"));
            codes.setValue(c, S("SH"), S("F"));
            codes.setValue(c, S("SJ"), QDateTime::currentDateTime());
            codes.setValue(c, S("CZY"), FormDM->SessionOperator.Name);
            codes.setValue(c, S("Upload"), 0);
            codes.setValue(c, S("UID"), lines.value(row, S("UID")));
        }
        // Counts the passed-over entries too (they add one before their continue), so the position
        // stays that of the entry in the reply.
        ++position;
    }
    m_suspended = false;
    if (lines.rowCount() > 0)
        lines.setCurrentRow(0);
    m_model.recalcTotals();
    try {
        // The chosen bill's sender becomes the receipt's partner if its DWBH is known; otherwise
        // the partner entered before stays. An error here is shown, but the lines are kept and the
        // take-over still succeeds.
        const Db::Row partner = db.first(S("select BM,MC from BM_WLDW where DWBH=?"), {sender});
        if (partner.count() > 0) {
            h.setValue(0, S("DWBM"), partner.value(S("BM")));
            h.setValue(0, S("DWMC"), partner.value(S("MC")));
        }
    } catch (const Db::Error &e) {
        prompter().error(e.message());
    }
    if (!notFound.isEmpty()) {
        const QString prompt = QStringLiteral("未在[药品资料]中找到以下电子监管码对应的药品信息：");
        // The long text goes to the showText callback when one is set; otherwise the prompt and
        // the list are joined in one warning.
        if (m_services.showText)
            m_services.showText(kCaption, prompt, notFound);
        else
            prompter().warn(prompt + QLatin1Char('\r') + notFound, kCaption);
    }
    return true;
}

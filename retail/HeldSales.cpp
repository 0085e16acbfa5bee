/*
 * Lists unaudited sales for the counter to take back, and turns online-store orders into sale
 * lines. HeldSaleList keeps the full query result in m_all and shows a filtered copy in m_rows, so
 * changing the filter needs no new query; chosen() gives the number that TakeBack() expects.
 * OnlineStoreOrders fills its list from the store's JSON reply, and TakeOver() fetches one order,
 * confirms it, names it in the sale's header and then places its products. Store replies go
 * through replyOf() and refused() before the rows or the sale are touched.
 */
#include "HeldSales.h"

#include "ApiService.h"
#include "BillModel.h"
#include "DataModule.h"
#include "HttpClient.h"
#include "IniFile.h"
#include "Prompter.h"
#include "SaleSourceLines.h"
#include "SalesOutbound.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlField>
#include <QSqlRecord>

namespace {

QString S(const char *latin) { return QString::fromLatin1(latin); }

// On unreadable text `value` becomes 0, so callers have to look at the result and not at the
// value.
bool asNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

/// The store's reply as an object; empty for no reply or no JSON.
QJsonObject replyOf(const QString &text)
{
    // A JSON array also comes out as an empty object, so a single isEmpty() test covers every
    // unusable reply.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

/// `retcode` "0" is the store's refusal.
bool refused(const QJsonObject &reply)
{
    // Going through a variant accepts both the string "0" and the number 0; a reply without
    // `retcode` gives an empty text and is not a refusal.
    return reply.value(S("retcode")).toVariant().toString().trimmed() == QLatin1String("0");
}

// Order ids and codes may arrive as JSON strings or numbers; both become text, and a missing value
// becomes an empty one.
QString text(const QJsonValue &v) { return v.isString() ? v.toString() : v.toVariant().toString(); }

} // namespace

// ---- held sales ----------------------------------------------------------------------------------

QStringList HeldSaleList::FilterItemNames()
{
    return {QStringLiteral("全部"), QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("经办人"),
            QStringLiteral("总数量"), QStringLiteral("总金额")};
}

HeldSaleList::HeldSaleList(Db::Connection &db) : m_db(db)
{
    // Without settings both limits keep the header's default, which is on.
    if (FormDM && FormDM->DefaultIni) {
        limitOperator = FormDM->DefaultIni->ReadBool(S("Public"), S("LIMIT_CZY"), true);
        limitDepartment = FormDM->DefaultIni->ReadBool(S("Public"), S("LIMIT_BM"), true);
    }
}

void HeldSaleList::remember() const
{
    if (!FormDM || !FormDM->DefaultIni)
        return;
    FormDM->DefaultIni->WriteBool(S("Public"), S("LIMIT_CZY"), limitOperator);
    FormDM->DefaultIni->WriteBool(S("Public"), S("LIMIT_BM"), limitDepartment);
}

void HeldSaleList::query(const QDate &from, const QDate &to)
{
    QString sql = S("select RQ,ID,ZY,DWMC,ZSL,ZJE,ZSE,ZHJ,ZZK,BMMC,JBRMC,ZDR,BZ from XSD_ZB where RQ between ? and ?");
    Db::Params params{QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59))};
    // The operator's name and department are values like any other: bound, never spliced.
    if (limitOperator) {
        sql += S(" and ZDR=?");
        params << FormDM->SessionOperator.Name;
    }
    if (limitDepartment) {
        sql += S(" and BMBM=?");
        params << FormDM->SessionOperator.Department;
    }
    sql += S(" and SH='F' order by RQ, ID desc");
    // The complete result is kept, so setFilter() can widen the list again without going back to
    // the database.
    m_all = m_db.select(sql, params);
    applyFilter();
    const struct {
        const char *field, *title;
    } titles[] = {{"RQ", "单据日期"}, {"ID", "单据编号"}, {"ZY", "摘要"},   {"DWMC", "客户"},  {"ZSL", "总数量"},
                  {"ZJE", "总金额"},  {"ZSE", "总税额"},  {"ZHJ", "总合计"}, {"ZZK", "总折扣"}, {"BMMC", "部门"},
                  {"JBRMC", "营业员"}, {"ZDR", "收银员"}, {"BZ", "备注"}};
    // The titles are set after applyFilter() has loaded m_rows; the index test passes over a field
    // the loaded set does not have.
    for (const auto &t : titles) {
        const int i = m_rows.indexOfField(S(t.field));
        if (i >= 0)
            m_rows.fieldAt(i).label = QString::fromUtf8(t.title);
    }
    const int date = m_rows.indexOfField(S("RQ"));
    if (date >= 0)
        m_rows.fieldAt(date).displayFormat = S("yyyy-MM-dd HH:mm:ss");
}

void HeldSaleList::setFilter(int item, const QString &text)
{
    // Item and text are remembered, so the next query() applies the same filter to its new rows.
    m_item = item;
    m_text = text;
    applyFilter();
}

void HeldSaleList::applyFilter()
{
    const QString t = m_text.trimmed();
    double number = 0;
    const bool isNumber = asNumber(t, number);
    const auto contains = [&t](const Db::Row &r, const char *f) { return r.text(S(f)).contains(t, Qt::CaseInsensitive); };
    // The small tolerance absorbs binary rounding, so "12.50" finds 12.5. When the text is not a
    // number nothing is equal, and the quantity and amount items then list no row.
    const auto equals = [&](const Db::Row &r, const char *f) { return isNumber && qAbs(r.number(S(f)) - number) < 1e-9; };
    Db::Rows shown;
    for (const Db::Row &r : m_all) {
        bool keep = t.isEmpty();
        if (!keep) {
            switch (m_item) {
            case Number: keep = contains(r, "ID"); break;
            case Customer: keep = contains(r, "DWMC"); break;
            case Salesperson: keep = contains(r, "JBRMC"); break;
            case Quantity: keep = equals(r, "ZSL"); break;
            case Amount: keep = equals(r, "ZJE"); break;
            // Covers All and any unknown item: "100" keeps a sale whose number contains 100 as
            // well as one whose total quantity is exactly 100.
            default:
                keep = contains(r, "DWMC") || contains(r, "ID") || contains(r, "JBRMC") || equals(r, "ZSL")
                       || equals(r, "ZJE");
            }
        }
        if (keep)
            shown.push_back(r);
    }
    m_rows.load(shown);
    // Loading replaces the rows, so the first one is made current to give chosen() a sale to
    // return.
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

QString HeldSaleList::chosen() const
{
    // A filter can leave the list empty, so the current row is checked against the row count
    // before it is read.
    const int row = m_rows.currentRow();
    return row >= 0 && row < m_rows.rowCount() ? m_rows.value(row, S("ID")).toString() : QString();
}

bool HeldSales::TakeBack(BillModel &model, const QString &id)
{
    if (id.isEmpty())
        return false;
    // A bill that the model already shows is used as it stands and is not read again.
    if (model.billId() != id && !model.openNumber(id))
        return false;
    if (model.header().rowCount() == 0)
        return false;
    // This changes the header in the model and writes nothing to the database itself.
    model.header().edit(0, S("ZDR"), FormDM->SessionOperator.Name);
    return true;
}

// ---- online-store orders -------------------------------------------------------------------------

OnlineStoreOrders::OnlineStoreOrders(const QString &department) : m_department(department)
{
    // The columns are declared by hand because the rows come from JSON and not from a query that
    // would bring its own.
    const struct {
        const char *name, *title;
        FieldKind kind;
        int size, width;
    } fields[] = {{"RQ", "下单日期", FieldKind::Text, 50, 30},
                  {"ID", "订单号码", FieldKind::Text, 50, 30},
                  {"JE", "订单金额", FieldKind::Float, 0, 20},
                  {"LX", "网店类型", FieldKind::Text, 50, 20}};
    for (const auto &f : fields) {
        DataField d;
        d.name = S(f.name);
        d.label = QString::fromUtf8(f.title);
        d.kind = f.kind;
        d.size = f.size;
        d.displayWidth = f.width;
        m_rows.addField(d);
    }
    m_rows.setClientDataSet(true);
    m_rows.setSort(S("RQ,ID"));
    m_rows.open();
}

bool OnlineStoreOrders::query(const QDate &from, const QDate &to)
{
    QString answer;
    try {
        answer = ApiService::GetPushOrders(m_department, from.toString(S("yyyy-MM-dd")), to.toString(S("yyyy-MM-dd")), 0);
    } catch (const std::exception &) {
        return false; // no reply changes nothing
    }
    const QJsonObject reply = replyOf(answer);
    if (reply.isEmpty())
        return false;
    if (refused(reply)) {
        FormDM->prompter().inform(text(reply.value(S("retmsg"))), QStringLiteral("提示"));
        return false;
    }
    // Rows are cleared only now that the reply is known to be usable, so each failure above leaves
    // the old list on screen.
    m_rows.clearRows();
    for (const QJsonValue &v : reply.value(S("retdata")).toArray()) {
        const QJsonObject o = v.toObject();
        const int row = m_rows.appendRow();
        m_rows.setValue(row, S("RQ"), text(o.value(S("order_date"))));
        m_rows.setValue(row, S("ID"), text(o.value(S("order_id"))));
        // The variant takes the total as a JSON number or as numeric text; anything else becomes
        // 0.
        m_rows.setValue(row, S("JE"), o.value(S("total")).toVariant().toDouble());
        m_rows.setValue(row, S("LX"), text(o.value(S("platform"))));
    }
    m_rows.setSort(S("RQ,ID"));
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
    return true;
}

bool OnlineStoreOrders::TakeOver(SalesOutbound &sale, const QString &department, const QString &orderId,
                                 const QString &platform)
{
    QString answer;
    try {
        answer = ApiService::GetStoreOrder(department, orderId, platform);
    } catch (const std::exception &) {
        return false;
    }
    const QJsonObject reply = replyOf(answer);
    if (reply.isEmpty())
        return false;
    if (refused(reply)) {
        FormDM->prompter().inform(text(reply.value(S("retmsg"))), QStringLiteral("提示"));
        return false;
    }
    try {
        // Confirmed only after the order has been read and accepted as a reply. A failed
        // confirmation does not stop the takeover.
        ApiService::ConfirmStoreOrder(department, orderId, platform); // its answer is not examined
    } catch (const std::exception &) {
    }
    BillModel &model = sale.model();
    // Platform "web" and order "1001" give "web_1001".
    model.header().edit(0, S("ID_DHD"), platform + QLatin1Char('_') + orderId);

    // Each product becomes a source line of the drug at the order's price; the sale places it
    // over the batches as it places any other document's lines.
    Db::Rows source;
    try {
        for (const QJsonValue &v : reply.value(S("bill")).toObject().value(S("products")).toArray()) {
            const QJsonObject p = v.toObject();
            const QString code = text(p.value(S("product_code"))).trimmed();
            if (code.isEmpty())
                continue;
            // The aliases give the drug's columns the field names of a source line, which
            // copySourceLines() is then handed.
            const Db::Row drug = model.connection().first(
                S("select BM as YPBM,TM as YPTM,MC as YPMC,GG as YPGG,JXMC,CDMC,SCCJ,PZWH,YXFL,YXQX,JLDW,"
                  "CB_FLAG as CB,ZP_FLAG as ZP,DZ_FLAG as DZ,JF_FLAG as JF,RT,LSJ as DJ_LSJ,ZDJ as DJ_ZDJ "
                  "from BM_YP where BM=?"),
                {code});
            if (drug.count() == 0)
                continue; // not a drug of this account set
            const double price = p.value(S("price")).toVariant().toDouble();
            // The drug's record is extended by the order's own values, so one row carries both.
            QSqlRecord record = drug.record();
            const auto add = [&record](const char *name, const QVariant &value) {
                QSqlField f(S(name), value.metaType());
                f.setValue(value);
                record.append(f);
            };
            add("SL", double(p.value(S("quantity")).toVariant().toLongLong()));
            add("YJ", price);
            add("YJ_HS", price);
            add("ZK", 100.0);
            add("DJ", price);
            add("DJ_HS", price);
            source.push_back(Db::Row(record));
        }
    } catch (const Db::Error &e) {
        // By now the order is confirmed and named in the header, so the takeover still counts as
        // done. No line has been placed, since placing starts after the loop.
        FormDM->prompter().error(e.message());
        return true;
    }
    // All products are gathered first and placed in one call; the totals are worked out after
    // that, from the placed lines.
    SaleSourceLines(sale).copySourceLines(source, S("SL"));
    model.recalcTotals();
    return true;
}

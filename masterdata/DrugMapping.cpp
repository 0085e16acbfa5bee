/*
 * Keeps an editable in-memory copy of SK_YPXX, fills the table from a paged JSON service and ties
 * its rows to drugs in BM_YP. One column table at the top drives the field list, the download and
 * the change tracking. load() refreshes the rows together with two parallel snapshots, the spid
 * and the values as read, and save() and hasPendingChanges() compare the rows with them. Download,
 * clearing and the BM_YP side of a link reach the database directly, whereas edits in the list,
 * ypbm included, wait for save().
 */
#include "DrugMapping.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace DrugMapping {

namespace {

Db::Connection &db() { return FormDM->MainConnection; }

const QString kHint = QStringLiteral("提示：");
constexpr int kPageSize = 10;

// Describes one column of SK_YPXX. A column with downloaded set to false is left out of the
// download's statements, so a repeated download leaves its stored value alone.
struct ColumnSpec {
    const char *name;
    const char *title;
    FieldKind kind;
    bool downloaded;
};

// The names go straight into SQL text, so they must be real column names. The order here is the
// order of Columns() and therefore also the index order of the value snapshots in m_original.
const ColumnSpec kColumns[] = {
    {"spid", "商品内码", FieldKind::Text, true},        {"spbh", "商品编号", FieldKind::Text, true},
    {"sptm", "商品条码", FieldKind::Text, true},        {"spmch", "商品名称", FieldKind::Text, true},
    {"jx", "剂型编码", FieldKind::Text, true},          {"jixing", "剂型名称", FieldKind::Text, true},
    {"shpgg", "规格", FieldKind::Text, true},           {"shpchd", "产地", FieldKind::Text, true},
    {"changjbh", "生产厂家编码", FieldKind::Text, false}, {"shengccj", "生产厂家名称", FieldKind::Text, true},
    {"huaxm", "化学名", FieldKind::Text, false},        {"tongym", "通用名", FieldKind::Text, true},
    {"pizhwh", "批准文号", FieldKind::Text, true},      {"bzgg", "包装规格", FieldKind::Text, true},
    {"youxq", "有效期", FieldKind::Text, true},         {"jj", "进价", FieldKind::Bcd, false},
    {"shj", "售价", FieldKind::Bcd, false},             {"lshj", "零售价", FieldKind::Bcd, true},
    {"pifj", "批发价", FieldKind::Bcd, true},           {"bzqts", "保质期天数", FieldKind::Integer, true},
    {"yujts", "预警天数", FieldKind::Integer, true},    {"is_mhj", "是否麻黄碱", FieldKind::Text, false},
    {"is_jgsp", "是否监管药品", FieldKind::Text, false}, {"xgshl", "限购数量", FieldKind::Bcd, false},
    {"zjm", "助记码", FieldKind::Text, true},           {"leibie", "类别", FieldKind::Text, true},
    {"ypbm", "药店药品编码", FieldKind::Text, false},
};

// Returns a pointer into the static table, or null for an unknown name. writeDownloadedRow()
// dereferences the result unchecked, which holds because its names come from the same table.
const ColumnSpec *specOf(const QString &column)
{
    for (const ColumnSpec &c : kColumns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// A downloaded value as its column stores it: the keys come as text or numbers; numeric
// columns take a number (no number: empty), text columns the text.
QVariant storedValue(const ColumnSpec &c, const QJsonValue &v)
{
    // Fifteen significant digits keep a numeric key whole: 12345678 becomes "12345678", where the
    // default of six digits would give "1.23457e+07".
    QString text = v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toDouble(), 'g', 15) : QString();
    if (v.isNull() || v.isUndefined())
        return QVariant();
    if (c.kind == FieldKind::Text)
        return text;
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok)
        return QVariant();
    // Integer columns are rounded to the nearest whole number, so "36.6" is stored as 37, while a
    // Bcd column keeps 36.6.
    return c.kind == FieldKind::Integer ? QVariant(qRound64(n)) : QVariant(n);
}

} // namespace

// One shared instance, created on first use. Until a page function is installed, download()
// returns an empty result without touching the table.
Upstream &upstream()
{
    static Upstream u;
    return u;
}

const QStringList &Columns()
{
    static const QStringList c = [] {
        QStringList l;
        for (const ColumnSpec &s : kColumns)
            l << QString::fromLatin1(s.name);
        return l;
    }();
    return c;
}

// Derived from the flags in kColumns. ypbm is not among these names, which is how a link to our
// drug survives a new download.
const QStringList &DownloadedColumns()
{
    static const QStringList c = [] {
        QStringList l;
        for (const ColumnSpec &s : kColumns)
            if (s.downloaded)
                l << QString::fromLatin1(s.name);
        return l;
    }();
    return c;
}

ForeignDrugTable::ForeignDrugTable()
{
    m_rows.setClientDataSet(true);
    for (const ColumnSpec &c : kColumns) {
        DataField d;
        d.name = QString::fromLatin1(c.name);
        d.label = QString::fromUtf8(c.title);
        d.kind = c.kind;
        // For Bcd fields, size is the number of decimals and precision the total number of digits;
        // the other kinds need neither.
        d.size = c.kind == FieldKind::Bcd ? 2 : 0;
        d.precision = c.kind == FieldKind::Bcd ? 12 : 0;
        d.displayFormat = c.kind == FieldKind::Bcd ? QStringLiteral("0.00") : QString();
        m_rows.addField(d);
    }
}

// Rebuilds the rows, m_keys and m_original together, all three indexed by row; changing the row
// order in one of them alone would pair edits with the wrong product. The select runs before
// anything is replaced, so if it throws, the old list and its snapshots stay as they were.
void ForeignDrugTable::load()
{
    m_rows.load(db().select(QStringLiteral("select * from SK_YPXX order by spbh,spid")));
    m_keys.clear();
    m_original.clear();
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        m_keys.push_back(m_rows.value(r, QStringLiteral("spid")).toString());
        std::vector<QVariant> values;
        for (const QString &c : Columns())
            values.push_back(m_rows.value(r, c));
        m_original.push_back(std::move(values));
    }
    if (m_rows.rowCount() > 0)
        m_rows.setCurrentRow(0);
}

// Tests one row against the filter text without changing the list. An empty filter passes every
// row, and case is ignored.
bool ForeignDrugTable::passes(int row) const
{
    if (m_filter.isEmpty())
        return true;
    const auto value = [&](const char *c) { return m_rows.value(row, QString::fromLatin1(c)).toString(); };
    if (value("spid").startsWith(m_filter, Qt::CaseInsensitive))
        return true;
    for (const char *c : {"spbh", "sptm", "spmch", "zjm"})
        if (value(c).contains(m_filter, Qt::CaseInsensitive))
            return true;
    return false;
}

// Tries an update by spid first and inserts when no row was hit, so a repeated download refreshes
// known products and adds new ones.
void ForeignDrugTable::writeDownloadedRow(const QJsonObject &row)
{
    const QString spid = row.value(QStringLiteral("spid")).isString()
                             ? row.value(QStringLiteral("spid")).toString()
                             : QString::number(row.value(QStringLiteral("spid")).toDouble(), 'g', 15);
    if (spid.isEmpty())
        return;
    QStringList sets;
    Db::Params params;
    // sets and params grow in step in the order of DownloadedColumns(). The insert further down
    // lists its columns in that same order, so both statements can share the values; spid is bound
    // last for the update and first for the insert.
    for (const QString &c : DownloadedColumns()) {
        if (c == QLatin1String("spid"))
            continue;
        sets << c + QStringLiteral("=?");
        params << storedValue(*specOf(c), row.value(c));
    }
    Db::Params update = params;
    update << spid;
    if (db().exec(QStringLiteral("update SK_YPXX set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where spid=?"),
                  update)
        > 0)
        return;
    QStringList columns = DownloadedColumns();
    columns.removeAll(QStringLiteral("spid"));
    Db::Params insert{spid};
    insert << params;
    db().exec(QStringLiteral("insert into SK_YPXX(spid,") + columns.join(QLatin1Char(',')) + QStringLiteral(") values(?")
                  + QStringLiteral(",?").repeated(columns.size()) + QStringLiteral(")"),
              insert);
}

// The number of rows done serves as the start record of the next page. With a total of 25 the
// requests start at 0, 10 and 20, and the loop ends when done reaches 25. Rows are written without
// a surrounding transaction, so those already received remain after a stop or an interruption.
DownloadResult ForeignDrugTable::download(const std::function<void(const QString &)> &progress,
                                          const std::function<bool()> &keepGoing)
{
    DownloadResult r;
    if (!upstream().page)
        return r;
    do {
        // The service writes into a local copy, and r.total takes it over only for a page with
        // rows. An empty page thus leaves the last known total for the interruption test.
        int total = r.total;
        const QString json = upstream().page(r.done, kPageSize, total);
        ++r.requests;
        const QJsonArray page = QJsonDocument::fromJson(json.toUtf8()).array();
        if (page.isEmpty()) {
            // An empty page before the end: the service failed or the table shrank meanwhile.
            // Asking again would ask for ever; the rows received so far stay written.
            r.interrupted = r.total > 0;
            break;
        }
        r.total = total;
        for (const QJsonValue &v : page) {
            // Asked before the row is counted and written, so a stopped download has stored
            // exactly the rows that done reports.
            if (keepGoing && !keepGoing()) {
                r.stopped = true;
                break;
            }
            // Counts the row even if writeDownloadedRow() skips it for an empty spid, because done
            // is also the position for the next request.
            ++r.done;
            writeDownloadedRow(v.toObject());
        }
        if (progress && r.total > 0)
            progress(QStringLiteral("下载进度：") + QString::number(double(r.done) / r.total * 100, 'f', 2)
                     + QStringLiteral("%"));
    } while (r.done != r.total && !r.stopped && r.done < r.total);
    if (r.interrupted)
        FormDM->prompter().warn(QStringLiteral("下载中断：第") + QString::number(r.done + 1)
                                    + QStringLiteral("条记录起没有取得数据，请稍后重新下载！"),
                                kHint);
    // Rereads the table whichever way the loop ended, which also drops unsaved edits in the list.
    load();
    return r;
}

// The shared end of linkTyped() and linkChosen(). A single hit is linked without a question; with
// several, a missing chooser or an index outside the list cancels and leaves the row unchanged.
bool ForeignDrugTable::link(int row, const Db::Rows &drugs, const std::function<int(const Db::Rows &)> &choose)
{
    if (drugs.empty()) {
        FormDM->prompter().warn(QStringLiteral("无符合条件的药品！"), kHint);
        return false;
    }
    int chosen = 0;
    if (drugs.size() > 1) {
        chosen = choose ? choose(drugs) : -1;
        if (chosen < 0 || chosen >= int(drugs.size()))
            return false;
    }
    const QString code = drugs[size_t(chosen)].text(QStringLiteral("BM"));
    // Our code goes only into the list here and reaches SK_YPXX with the next save().
    m_rows.setValue(row, QStringLiteral("ypbm"), code);
    // The drug's side of the link is written at once; the old program ignored its failure.
    try {
        Db::Transaction sp(db());
        db().exec(QStringLiteral("update BM_YP set SKBM=? where BM=?"), {m_rows.value(row, QStringLiteral("spid")), code});
        sp.commit();
    } catch (const Db::Error &) {
    }
    return true;
}

// The text is escaped before it is wrapped in percent signs, so a typed "%" or "_" is looked for
// as that character and does not act as a wildcard.
bool ForeignDrugTable::linkTyped(int row, const QString &typed, const std::function<int(const Db::Rows &)> &choose)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || row < 0 || row >= m_rows.rowCount())
        return false;
    const Db::Rows drugs = db().select(
        QStringLiteral("select BM,MC,GG,JXMC,SCCJ,JLDW,LSJ from BM_YP where QY_FLAG=? and (BM=? or ")
            + db().dialect().likeCaseless(QStringLiteral("JP")) + QStringLiteral(") order by LB,BM"),
        {QStringLiteral("T"), text, QLatin1Char('%') + Db::escapeLike(text) + QLatin1Char('%')});
    return link(row, drugs, choose);
}

bool ForeignDrugTable::linkChosen(int row, const QString &code)
{
    if (code.isEmpty() || row < 0 || row >= m_rows.rowCount())
        return false;
    // No chooser is passed, so link() refuses if the code should yield more than one drug.
    return link(row,
                db().select(QStringLiteral("select BM,MC from BM_YP where QY_FLAG=? and BM=? order by LB,BM"),
                            {QStringLiteral("T"), code}),
                {});
}

bool ForeignDrugTable::hasPendingChanges() const
{
    // Values are compared with the snapshot from load(), so an edit typed back to its old value no
    // longer counts as pending.
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (size_t(r) >= m_original.size())
            return true;
        for (int c = 0; c < Columns().size(); ++c)
            if (m_rows.value(r, Columns()[c]) != m_original[size_t(r)][size_t(c)])
                return true;
    }
    return false;
}

bool ForeignDrugTable::save()
{
    // All rows are checked before the transaction starts, so an incomplete row prevents the whole
    // save. If both items are missing, the message names the product name.
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const bool noId = m_rows.value(r, QStringLiteral("spid")).toString().trimmed().isEmpty();
        const bool noName = m_rows.value(r, QStringLiteral("spmch")).toString().trimmed().isEmpty();
        if (noId || noName) {
            m_rows.setCurrentRow(r);
            FormDM->prompter().warn(noName ? QStringLiteral("当前行[商品名称]还没有填呢！")
                                           : QStringLiteral("当前行[商品内码]还没有填呢！"),
                                    kHint);
            return false;
        }
    }
    try {
        Db::Transaction tx(db());
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            QStringList sets;
            Db::Params params;
            for (int c = 0; c < Columns().size(); ++c) {
                const QVariant v = m_rows.value(r, Columns()[c]);
                // Unchanged columns stay out of the statement, so an update leaves alone the
                // columns that were not edited here.
                if (size_t(r) < m_original.size() && v == m_original[size_t(r)][size_t(c)])
                    continue;
                sets << Columns()[c] + QStringLiteral("=?");
                params << v;
            }
            if (sets.isEmpty())
                continue;
            // The row is addressed by the spid it was read with, because spid is itself editable
            // and may be among the columns being set.
            params << m_keys[size_t(r)];
            db().exec(QStringLiteral("update SK_YPXX set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where spid=?"),
                      params);
        }
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("保存失败！"), e.message(), kHint, BLL_2::MB_ICONWARNING);
        return false;
    }
    FormDM->prompter().inform(QStringLiteral("保存成功！"), kHint);
    // Remembers the current product by its spid, since load() sorts again and an edited spbh may
    // move it to another row.
    const QString current = m_rows.currentRow() >= 0 ? m_rows.value(m_rows.currentRow(), QStringLiteral("spid")).toString()
                                                     : QString();
    load();
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_rows.value(r, QStringLiteral("spid")).toString() == current)
            m_rows.setCurrentRow(r);
    return true;
}

bool ForeignDrugTable::clear()
{
    // The No button is preset, so a careless Enter does not empty the table.
    if (!FormDM->prompter().askYesNo(QStringLiteral("您确信要清空时空药品信息吗?"), kHint, PromptButton::No))
        return false;
    try {
        Db::Transaction tx(db());
        db().exec(QStringLiteral("delete from SK_YPXX"));
        tx.commit();
    } catch (const Db::Error &e) {
        BLL_2::MessageBoxWithReason(QStringLiteral("清空失败！"), e.message(), kHint, BLL_2::MB_ICONWARNING);
        return false;
    }
    // Reloading also empties the snapshots, so no edit of a deleted row stays pending.
    load();
    FormDM->prompter().inform(QStringLiteral("清空成功！"), kHint);
    return true;
}

} // namespace DrugMapping

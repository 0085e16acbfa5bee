#include "StockLedger.h"

#include "DataModule.h"
#include "ReportFrame.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>

#include <system_error>
#include <thread>

#include <sys/mman.h>

namespace StockLedger {

namespace {

enum class Side { In, Out, Stocktake, ValueOut };
enum class Note { Name, TransferIn, TransferOut };

// One movement source: where its rows come from and how they enter the ledger.
struct Source {
    int sort;
    const char *kind;
    const char *tables;   // from clause
    const char *join;     // fixed where clause (joins, extra states)
    const char *drug;     // drug column
    const char *batch;    // batch column
    const char *handler;  // handler column, or "''"
    const char *name;     // the name the note is completed with
    const char *quantity, *price, *amount;
    const char *dept, *warehouse;
    Side side;
    Note note = Note::Name;
};

const Source kSources[] = {
    {1, "期初库存单", "QCKCD_ZB Z,QCKCD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "null", "Z.BMMC", "M.SL", "M.DJ", "M.JE",
     "Z.BMBM", "M.CKBM", Side::In},
    {2, "采购入库单", "RKD_ZB Z,RKD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.DWMC", "M.SL", "M.DJ",
     "M.JE", "Z.BMBM", "M.CKBM", Side::In},
    {3, "拆零单", "CLD_ZB Z,CLD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.BMMC", "M.SL", "M.DJ", "M.JE",
     "Z.BMBM", "Z.CKBM", Side::In},
    {4, "组装单", "ASS_ZB Z", "1=1", "Z.YPBM", "Z.SCPH", "Z.JBRMC", "Z.BMMC", "Z.SL", "Z.DJ", "Z.JE", "Z.BMBM",
     "Z.CKBM", Side::In},
    {5, "销售退货单", "XTD_ZB Z,XTD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.DWMC", "M.SL", "M.CBJJ",
     "M.XSCB", "Z.BMBM", "M.CKBM", Side::In},
    {6, "调拨单", "DBD_ZB Z,DBD_MX M", "Z.ID=M.ID and Z.YS='T'", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.DCBMMC", "M.SL",
     "M.DJ", "M.JE", "Z.DRBMBM", "Z.DRCKBM", Side::In, Note::TransferIn},
    {7, "报溢单", "BYD_ZB Z,BYD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.BMMC", "M.SL", "M.DJ", "M.JE",
     "Z.BMBM", "Z.CKBM", Side::In},
    {8, "销售出库单", "XSD_ZB Z,XSD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.DWMC", "M.SL", "M.CBJJ",
     "M.XSCB", "Z.BMBM", "M.CKBM", Side::Out},
    {9, "采购退货单", "THD_ZB Z,THD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.DWMC", "M.SL", "M.DJ",
     "M.JE", "Z.BMBM", "M.CKBM", Side::Out},
    {10, "盘点单", "PDD_ZB Z,PDD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.BMMC", "M.SL", "M.DJ", "M.JE",
     "Z.BMBM", "Z.CKBM", Side::Stocktake},
    {11, "报损单", "BSD_ZB Z,BSD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.BMMC", "M.SL", "M.DJ", "M.JE",
     "Z.BMBM", "Z.CKBM", Side::Out},
    {12, "拆零单", "CLD_ZB Z", "1=1", "Z.YPBM", "Z.SCPH", "Z.JBRMC", "Z.BMMC", "Z.SL", "Z.DJ", "Z.JE", "Z.BMBM",
     "Z.CKBM", Side::Out},
    {13, "组装单", "ASS_ZB Z,ASS_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.BMMC", "M.SL", "M.DJ", "M.JE",
     "Z.BMBM", "Z.CKBM", Side::Out},
    {14, "调拨单", "DBD_ZB Z,DBD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.DRBMMC", "M.SL", "M.CBJJ",
     "M.DBCB", "Z.DCBMBM", "Z.DCCKBM", Side::Out, Note::TransferOut},
    {15, "库存调整单", "TZD_ZB Z,TZD_MX M", "Z.ID=M.ID", "M.YPBM", "M.SCPH", "Z.JBRMC", "Z.BMMC", "null", "null",
     "M.JE", "Z.BMBM", "Z.CKBM", Side::ValueOut},
};

double price(double amount, double quantity)
{
    return DMForm::RoundTo(FormDM->GlobalSettings.PriceDecimals, QString(), amount / quantity);
}

double money(double value) { return DMForm::RoundMoney(QString(), value); }

struct Sums {
    double inQuantity = 0, inAmount = 0, outQuantity = 0, outAmount = 0;
    void add(const Row &r)
    {
        inQuantity += r.inQuantity.value_or(0);
        inAmount += r.inAmount.value_or(0);
        outQuantity += r.outQuantity.value_or(0);
        outAmount += r.outAmount.value_or(0);
    }
    void add(const Sums &s)
    {
        inQuantity += s.inQuantity;
        inAmount += s.inAmount;
        outQuantity += s.outQuantity;
        outAmount += s.outAmount;
    }
};

const Source &sourceOf(int sort)
{
    for (const Source &s : kSources)
        if (s.sort == sort)
            return s;
    return kSources[0];
}

// A total row: each sum only when above 0, the prices from the sums.
Row totalRow(int sort, const QDate &day, const QString &label, const Sums &s)
{
    Row r;
    r.sort = sort;
    r.day = day;
    r.time = QTime(0, 0);
    r.kind = QStringLiteral("【") + label + QStringLiteral("】");
    const auto positive = [](double v) {
        v = ReportFrame::kept(v);
        return v > 0 ? Amount(v) : Amount();
    };
    r.inQuantity = positive(s.inQuantity);
    r.inAmount = positive(s.inAmount);
    r.outQuantity = positive(s.outQuantity);
    r.outAmount = positive(s.outAmount);
    if (s.inQuantity > 0)
        r.inPrice = price(s.inAmount, s.inQuantity);
    if (s.outQuantity > 0)
        r.outPrice = price(s.outAmount, s.outQuantity);
    return r;
}

// The fixed list of kinds that can be re-costed, with their table key and columns.
struct Recostable {
    const char *kind;
    const char *key;
    const char *lineKey;
    bool outgoing;
};

const Recostable kRecostable[] = {
    {"销售出库单", "XSD", "XH", true}, {"销售退货单", "XTD", "XH", false}, {"调拨单", "DBD", "NB", true},
    {"报损单", "BSD", "NB", true},     {"报溢单", "BYD", "NB", false},     {"盘点单", "PDD", "NB", false},
    {"期初库存单", "QCKCD", "XH", false},
};

const Recostable *recostable(const QString &kind)
{
    for (const Recostable &r : kRecostable)
        if (kind == QString::fromUtf8(r.kind))
            return &r;
    return nullptr;
}

QString recostableList() { return QStringLiteral("销售出库单.销售退货单.调拨单.报损单.报溢单.盘点单及期初库存单"); }

// The stock row of a key (the batch when given, else the first one), appended when missing;
// its value then moves by `change` and the average cost follows.
void moveStockValue(Db::Connection &db, const QString &dept, const QString &warehouse, const QString &warehouseName,
                    const QString &drug, const QString &batch, double change)
{
    QString where = QStringLiteral("BMBM=? and CKBM=? and YPBM=?");
    Db::Params params{dept, warehouse, drug};
    if (!batch.isEmpty()) {
        where += QStringLiteral(" and SCPH=?");
        params << batch;
    }
    const Db::Rows rows = db.select(
        db.dialect().limit(QStringLiteral("select SCPH,KCSL,KCJE from KC_KCDTB where ") + where + " order by SCPH", 1),
        params);
    QString rowBatch = batch;
    double quantity = 0, value = 0;
    if (rows.empty()) {
        db.exec(QStringLiteral("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ,YDSL,JCSL,JRSL) "
                               "values(?,?,?,?,?,0,0,0,0,0,0,0)"),
                {dept, warehouse, warehouseName, drug, batch.isEmpty() ? QStringLiteral("") : batch});
    } else {
        rowBatch = rows.front().text("SCPH");
        quantity = rows.front().number("KCSL");
        value = rows.front().number("KCJE");
    }
    value = money(value + change);
    if (quantity > 0)
        db.exec(QStringLiteral("update KC_KCDTB set KCJE=?,CBJJ=? where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                {value, DMForm::RoundTo(FormDM->GlobalSettings.PriceDecimals, QStringLiteral("成本均价"), value / quantity),
                 dept, warehouse, drug, rowBatch.isEmpty() ? QStringLiteral("") : rowBatch});
    else
        db.exec(QStringLiteral("update KC_KCDTB set KCJE=? where BMBM=? and CKBM=? and YPBM=? and SCPH=?"),
                {value, dept, warehouse, drug, rowBatch.isEmpty() ? QStringLiteral("") : rowBatch});
}

} // namespace

namespace {

// The rows of one source over a range, for the drug, batch, department and warehouse of the
// conditions; `bill` limits it to one bill. Rows dated before `periodStart` (when given) count only
// in the opening's sums, so the opening and the period are one pass over the drug's lines, not
// two; on the server their texts come back null, so that they cost no transfer. (On the file kind
// an unread text costs nothing, and each further comparison with the date would.)
SqlCondition sourceStatement(const Source &s, const Conditions &c, const ReportFrame::Period &range,
                             const QString &bill = {}, const QString &periodStart = {})
{
    ReportFrame::Filter filter;
    filter.equals(QLatin1String(s.drug), c.drug);
    if (c.department != QLatin1String("%"))
        filter.equals(QLatin1String(s.warehouse), c.warehouse);
    filter.equals(QLatin1String(s.batch), c.batch);
    filter.department(QLatin1String(s.dept), c.department);
    filter.equals(QStringLiteral("Z.ID"), bill);
    QString texts[] = {QStringLiteral("Z.ID"), QLatin1String(s.batch), QLatin1String(s.handler),
                       QStringLiteral("Z.ZY"), QLatin1String(s.name)};
    Db::Params leading;
    if (!periodStart.isEmpty() && FormDM->MainConnection.kind() == Db::Kind::PostgreSQL)
        for (QString &t : texts) {
            // A text that is null anyway stays bare: wrapped it would be typed text beside the
            // others' varchar, and a union whose branches differ in type is not flattened, so
            // the server would read the sources one after another instead of side by side.
            if (t == QLatin1String("null"))
                continue;
            t = QStringLiteral("case when Z.RQ<? then null else %1 end").arg(t);
            leading << periodStart;
        }
    ReportFrame::Statement st;
    // The source leads, so that the rows of several sources in one statement tell theirs.
    st.select = QStringLiteral("select %1,%2,Z.RQ,%3,%4,%5,%6,%7,%8,%9 from %10")
                    .arg(QString::number(s.sort), texts[0], texts[1], texts[2], texts[3], texts[4],
                         QLatin1String(s.quantity), QLatin1String(s.price), QLatin1String(s.amount))
                    .arg(QLatin1String(s.tables));
    st.where = QLatin1String(s.join);
    SqlCondition sql = st.build(range, filter);
    sql.params = leading + sql.params;
    return sql;
}

// The values of a text column, each run of equal values (handlers, partners, batches repeat from
// row to row) read into a QString once; a read row keeps the place of its value.
class TextTable {
public:
    template <typename Make>
    quint32 of(std::string_view a, std::string_view b, Make &&make)
    {
        if (m_texts.empty() || a != m_a || b != m_b) {
            m_a.assign(a);
            m_b.assign(b);
            m_texts.push_back(make());
        }
        return quint32(m_texts.size() - 1);
    }
    quint32 of(std::string_view bytes)
    {
        return of(bytes, {}, [bytes] {
            return bytes.empty() ? QString() : QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        });
    }
    const QString &operator[](quint32 at) const { return m_texts[at]; }

private:
    std::string m_a, m_b;
    std::vector<QString> m_texts;
};

// One movement as read, before it becomes a ledger row: the numbers as they came, the texts by
// their place (the bill number in `Read::ids`, the others in the source's tables). A quarter of a
// row's size, so that reading and ordering a million touches little memory and each ledger row is
// built once, where it stands in the ledger's order.
struct Pending {
    qint64 day;   // the Julian day
    Amount quantity, price, amount;
    qint32 msecs; // of the day; -1 unset
    quint32 idAt, idLength;
    quint32 batch, handler, note;
    quint8 sort;

    // The ledger orders by the second, whatever the milliseconds.
    qint64 key() const { return day * 86400 + std::max(msecs, 0) / 1000; }
};

// The rows of a read and the bytes of their bill numbers.
struct Read {
    std::vector<Pending> rows;
    std::string ids;

    std::string_view id(const Pending &p) const { return std::string_view(ids).substr(p.idAt, p.idLength); }
};

// Room for `count` elements: a million ledger rows fill 200 MB, which the system would hand over
// page by page, one fault for every 4 kB written; asked for in large pages where it allows, the
// faults are a few hundred.
template <typename T>
void reserveLarge(std::vector<T> &v, size_t count)
{
    if (count <= v.capacity())
        return;
    v.reserve(count);
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    const uintptr_t from = (uintptr_t(v.data()) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = uintptr_t(v.data() + v.capacity()) & ~(kLarge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

// The pages of a vector's room faulted in on another thread while this one goes on, so that the
// rows written into it find them there: the system clears each page it hands over, a tenth of
// building a million ledger rows. Pages already there are left as they are, whichever thread
// came first. Joined when it goes.
class Prefault {
public:
    template <typename T>
    explicit Prefault(const std::vector<T> &v)
    {
        constexpr uintptr_t kPage = 4096;
        const uintptr_t from = (uintptr_t(v.data()) + kPage - 1) & ~(kPage - 1);
        const uintptr_t to = uintptr_t(v.data() + v.capacity()) & ~(kPage - 1);
        if (to <= from + (uintptr_t(4) << 20))
            return;
        try {
            m_thread = std::thread([from, to] { madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE); });
        } catch (const std::system_error &) {
            // No thread to spare: the rows fault their pages in as they are written.
        }
    }
    ~Prefault()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    Prefault(const Prefault &) = delete;
    Prefault &operator=(const Prefault &) = delete;

private:
    std::thread m_thread;
};

// Reads the rows of one source over a range and builds ledger rows of them.
class SourceReader {
public:
    explicit SourceReader(const Source &s) : m_source(s), m_kind(QString::fromUtf8(s.kind)) {}

    /// The rows of `sql` in the order they come, each with its key in seconds (day and time,
    /// without time zones).
    std::vector<Row> rows(const SqlCondition &sql)
    {
        Read read;
        FormDM->MainConnection.scan(sql.text, sql.params, [&](const Db::RawRow &r) { take(r, read, {}, nullptr); });
        std::vector<Row> out(read.rows.size());
        for (size_t i = 0; i < out.size(); ++i)
            build(read.rows[i], read, out[i]);
        return out;
    }

    /// One row of this source into `read`. A row dated before `periodStart` goes into `opening`
    /// instead.
    void take(const Db::RawRow &r, Read &read, const QDate &periodStart, Sums *opening)
    {
        QDate day;
        QTime time;
        if (!r.dateTime(2, day, time) && !r.isNull(2)) {
            const QDateTime d = Db::toDateTime(r.text(2));
            day = d.date();
            time = d.time();
        }
        if (opening && day < periodStart) {
            addEarly(r, *opening);
            return;
        }
        Pending &p = read.rows.emplace_back();
        p.sort = quint8(m_source.sort);
        p.day = day.toJulianDay();
        p.msecs = time.isValid() ? time.msecsSinceStartOfDay() : -1;
        const std::string_view id = r.bytes(1);
        p.idAt = quint32(read.ids.size());
        p.idLength = quint32(id.size());
        read.ids.append(id);
        p.batch = m_batch.of(r.bytes(3));
        p.handler = m_handler.of(r.bytes(4));
        p.note = m_note.of(r.bytes(5), r.bytes(6), [&] { return noteOf(r.text(5), r.text(6)); });
        p.quantity = number(r, 7);
        p.price = number(r, 8);
        p.amount = number(r, 9);
    }

    /// The ledger row of a read row of this source.
    void build(const Pending &p, const Read &read, Row &row) const
    {
        row.sort = p.sort;
        row.kind = m_kind;
        const std::string_view id = read.id(p);
        if (!id.empty())
            row.id = QString::fromUtf8(id.data(), qsizetype(id.size()));
        row.day = QDate::fromJulianDay(p.day);
        row.time = QTime::fromMSecsSinceStartOfDay(p.msecs);
        row.batch = m_batch[p.batch];
        row.handler = m_handler[p.handler];
        row.note = m_note[p.note];
        const Amount q = p.quantity, a = p.amount;
        switch (m_source.side) {
        case Side::In:
            row.inQuantity = q, row.inPrice = p.price, row.inAmount = a;
            break;
        case Side::Out:
            row.outQuantity = q, row.outPrice = p.price, row.outAmount = a;
            break;
        case Side::Stocktake:
            if (q.value_or(0) > 0) {
                row.inQuantity = q, row.inPrice = p.price, row.inAmount = a;
            } else {
                row.outQuantity = q ? Amount(-*q) : Amount();
                row.outPrice = p.price;
                row.outAmount = a ? Amount(-*a) : Amount();
            }
            break;
        case Side::ValueOut:
            row.outAmount = a;
            break;
        }
    }

    const QString &batch(const Pending &p) const { return m_batch[p.batch]; }

private:
    // A movement before the period, summed as the opening's aggregate sums its side.
    void addEarly(const Db::RawRow &r, Sums &sums) const
    {
        const double q = r.number(7), a = r.number(9);
        switch (m_source.side) {
        case Side::In:
            sums.inQuantity += q, sums.inAmount += a;
            break;
        case Side::Out:
            sums.outQuantity += q, sums.outAmount += a;
            break;
        case Side::Stocktake:
            if (q > 0)
                sums.inQuantity += q, sums.inAmount += a;
            else
                sums.outQuantity -= q, sums.outAmount -= a;
            break;
        case Side::ValueOut:
            sums.outAmount += a;
            break;
        }
    }
    static Amount number(const Db::RawRow &r, int column)
    {
        if (r.isNull(column))
            return {};
        return r.number(column);
    }
    QString noteOf(const QString &zy, const QString &name) const
    {
        switch (m_source.note) {
        case Note::Name:
            return zy + QLatin1Char('-') + name;
        case Note::TransferIn:
            return zy + QStringLiteral("-从[") + name + QStringLiteral("]调入");
        case Note::TransferOut:
            return zy + QStringLiteral("-调出至[") + name + QStringLiteral("]");
        }
        return zy;
    }

    const Source &m_source;
    const QString m_kind;
    TextTable m_batch, m_handler, m_note;
};

// Bill numbers in the order of their texts, from their UTF-8 bytes: where they first differ in
// two ASCII bytes those decide (as their UTF-16 units would), else the texts themselves.
bool idBefore(std::string_view a, std::string_view b)
{
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (x == a.end() || y == b.end())
        return x == a.end() && y != b.end();
    if (uchar(*x) < 0x80 && uchar(*y) < 0x80)
        return uchar(*x) < uchar(*y);
    return QString::fromUtf8(a.data(), qsizetype(a.size())) < QString::fromUtf8(b.data(), qsizetype(b.size()));
}

Sums sumsOf(const Totals &t) { return {t.inQuantity, t.inAmount, t.outQuantity, t.outAmount}; }

using Keyed = std::pair<qint64, quint32>; // a row's key in seconds and its place as read

// Sorts [first, last) as `sooner` does, whose first test is the key: the keys by their digits
// above the smallest (stable, so rows of one key keep the order they came in), a few passes over
// a million rows where comparing sorts take twenty, and only the rows of one second by `sooner`.
template <typename Sooner>
void sortByKey(std::vector<Keyed>::iterator first, std::vector<Keyed>::iterator last, const Sooner &sooner)
{
    const size_t n = size_t(last - first);
    if (n < 4096) {
        std::sort(first, last, sooner);
        return;
    }
    const auto [low, high] = std::minmax_element(first, last, [](const Keyed &a, const Keyed &b) { return a.first < b.first; });
    const quint64 base = quint64(low->first), span = quint64(high->first) - base;
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    std::vector<Keyed> spare(n);
    Keyed *from = &*first, *to = spare.data();
    for (int shift = 0; shift == 0 || (shift < 64 && (span >> shift) != 0); shift += kBits) {
        size_t count[kBuckets + 1] = {};
        for (size_t i = 0; i < n; ++i)
            ++count[((quint64(from[i].first) - base) >> shift & (kBuckets - 1)) + 1];
        for (size_t b = 1; b <= kBuckets; ++b)
            count[b] += count[b - 1];
        for (size_t i = 0; i < n; ++i)
            to[count[(quint64(from[i].first) - base) >> shift & (kBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != &*first)
        std::copy(from, from + n, first);
    for (auto run = first; run != last;) {
        auto end = run + 1;
        while (end != last && end->first == run->first)
            ++end;
        if (end - run > 1)
            std::sort(run, end, sooner);
        run = end;
    }
}

// The running balance, row after row: the total rows of the period and the closing show the
// balance reached without moving it.
struct Balance {
    double quantity = 0, value = 0;
    void step(Row &r)
    {
        if (r.sort < 98) {
            quantity += r.inQuantity.value_or(0) - r.outQuantity.value_or(0);
            value += r.inAmount.value_or(0) - r.outAmount.value_or(0);
        }
        quantity = ReportFrame::kept(quantity);
        value = ReportFrame::kept(value);
        r.value = value != 0 ? Amount(value) : Amount();
        r.quantity = quantity != 0 ? Amount(quantity) : Amount();
        r.averageCost = quantity > 0.0001 ? Amount(price(value, quantity)) : Amount();
    }
};

// The period and closing rows after the movements, the opening at the start of the from-date,
// the period and the closing after every movement of the to-date, whatever its time.
void closeLedger(Result &result, const Conditions &c, const Sums &opening, const Sums &during, Balance &balance)
{
    Sums closing = opening;
    closing.add(during);
    balance.step(result.rows.emplace_back(totalRow(98, c.to, QStringLiteral("本期合计"), during)));
    balance.step(result.rows.emplace_back(totalRow(99, c.to, QStringLiteral("期未合计"), closing)));
    result.closingQuantity = balance.quantity;
    result.closingValue = balance.value;
}

// The three total rows around the movements (rows[1 .. size-1), the period's) and the running
// balance, walked again over rows already in the ledger's order.
void finish(Result &result, const Conditions &c, const Sums &opening, size_t movements)
{
    Sums during;
    for (size_t i = 1; i <= movements; ++i)
        during.add(result.rows[i]);
    result.rows.front() = totalRow(0, c.from, QStringLiteral("期初合计"), opening);
    result.rows.resize(movements + 1);
    Balance balance;
    for (Row &r : result.rows)
        balance.step(r);
    closeLedger(result, c, opening, during, balance);
}

QString dayText(const QDate &d, const char *time)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + QLatin1String(time);
}

// The source whose rows a re-costing of a kind rewrites: the cost side of its bills.
int recostedSource(const QString &kind)
{
    static const std::pair<const char *, int> kSourceOf[] = {{"销售出库单", 8}, {"销售退货单", 5}, {"调拨单", 14},
                                                             {"报损单", 11},     {"报溢单", 7},     {"盘点单", 10},
                                                             {"期初库存单", 1}};
    for (const auto &[k, sort] : kSourceOf)
        if (kind == QString::fromUtf8(k))
            return sort;
    return 0;
}

} // namespace

Result Summarise(const Conditions &c)
{
    Result result;
    if (c.drug.isEmpty()) {
        result.outcome = Outcome::NoDrug;
        return result;
    }
    const QDate yearStart(c.to.year(), 1, 1);
    result.toText = dayText(c.to, "23:59:59");
    // A year with an audited opening-stock bill starts there; without one the whole history counts.
    const bool opened = OpensYear(c.to.year());
    if (opened && c.from.year() != c.to.year()) {
        result.outcome = Outcome::CrossYear;
        return result;
    }
    result.fromText = opened ? dayText(yearStart, "00:00:00") : QStringLiteral("1899-01-01 00:00:00");

    // Before the from-date only the sums count: those rows are summed as they come, the rows
    // from the from-date on kept.
    const QString periodStart = std::max(result.fromText, dayText(c.from, "00:00:00"));
    const bool withOpening = result.fromText < periodStart;
    const QDate periodDay = QDate::fromString(periodStart.left(10), QStringLiteral("yyyy-MM-dd"));
    Sums opening;
    // The rows are read small (`Pending`), ordered, and only then built, each once in its place.
    Read read;
    Db::Connection &db = FormDM->MainConnection;
    if (db.kind() == Db::Kind::SQLite) {
        // At most the drug's (and batch's) lines, counted on the drug index whatever their bill;
        // room reserved and not written costs nothing. The server's rows come as they are made,
        // uncounted: the room doubles as they come (a count first would cost the server a pass).
        size_t bound = 0;
        for (const Source &s : kSources) {
            const QString alias = QLatin1String(s.drug).left(1);
            QString table;
            for (const QString &t : QString::fromLatin1(s.tables).split(QLatin1Char(',')))
                if (t.endsWith(QLatin1Char(' ') + alias))
                    table = t;
            QString sql = QStringLiteral("select count(*) from %1 where %2=?").arg(table, QLatin1String(s.drug));
            Db::Params params{c.drug};
            if (!c.batch.isEmpty()) {
                sql += QStringLiteral(" and %1=?").arg(QLatin1String(s.batch));
                params << c.batch;
            }
            db.scan(sql, params, [&bound](const Db::RawRow &r) { bound += size_t(r.number(0)); });
        }
        reserveLarge(read.rows, bound);
    }
    // The fifteen sources are one statement, each pass from the ledger's start (the rows before
    // the period only summed). On the server it is planned for its values and run with the
    // passing of rows from parallel workers priced low: the planner prices a row handed over at a
    // tenth of reading it, so it would read a million lines and their headers in one process, one
    // source after another, though the ledger takes every row anyway; with workers the sources
    // that hold rows are read side by side, as the one sorted statement of a plain C program is.
    SqlCondition all;
    std::vector<SourceReader> readers;
    readers.reserve(std::size(kSources));
    for (const Source &s : kSources) {
        if (!all.text.isEmpty())
            all.text += QStringLiteral("\nunion all\n");
        all += sourceStatement(s, c, {result.fromText, result.toText}, {}, withOpening ? periodStart : QString());
        readers.emplace_back(s);
    }
    std::vector<size_t> runs{0}; // where each stretch of one source's rows starts
    int current = 0;
    const QDate *early = withOpening ? &periodDay : nullptr;
    const auto take = [&](const Db::RawRow &r) {
        const int sort = int(r.number(0));
        if (sort != current && read.rows.size() > runs.back())
            runs.push_back(read.rows.size());
        current = sort;
        if (read.rows.size() == read.rows.capacity())
            reserveLarge(read.rows, r.remaining() > 0 ? read.rows.size() + size_t(r.remaining()) + 1
                                                      : std::max<size_t>(4096, 2 * read.rows.size()));
        readers[size_t(sort - 1)].take(r, read, early ? *early : QDate(), early ? &opening : nullptr);
    };
    if (db.kind() == Db::Kind::PostgreSQL) {
        // Nor is the statement compiled to machine code: its cost, all fifteen sources priced,
        // passes the server's threshold, and compiling the fifteen branches' expressions took
        // 0.6 to 0.7 s of a 2 to 3 s statement, more than it saves on a million rows.
        Db::Transaction tx(db);
        QString kept[2];
        db.scan(QStringLiteral("select current_setting('parallel_tuple_cost'),current_setting('jit')"), {},
                [&kept](const Db::RawRow &r) { kept[0] = r.text(0), kept[1] = r.text(1); });
        db.scan(QStringLiteral("select set_config('parallel_tuple_cost','0.01',true),set_config('jit','off',true)"), {},
                [](const Db::RawRow &) {});
        db.scan(all.text, all.params, take, Db::Plan::PerValues);
        // Within an outer transaction the settings would outlast this one.
        db.scan(QStringLiteral("select set_config('parallel_tuple_cost',?,true),set_config('jit',?,true)"),
                {kept[0], kept[1]}, [](const Db::RawRow &) {});
        tx.commit();
    } else {
        db.scan(all.text, all.params, take);
    }
    const size_t n = read.rows.size();
    if (n > runs.back())
        runs.push_back(n);
    result.opening = {opening.inQuantity, opening.inAmount, opening.outQuantity, opening.outAmount};

    // The ledger's order: date and second, then source, bill and batch; rows alike in all four
    // (two lines of one bill and batch) keep the order they came in.
    // The ledger's rows take their room now, its pages faulted in while the keys are sorted.
    reserveLarge(result.rows, n + 3);
    const Prefault prefault(result.rows);
    std::vector<Keyed> order(n); // key and place of each row
    for (size_t i = 0; i < n; ++i)
        order[i] = {read.rows[i].key(), quint32(i)};
    const auto sooner = [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const Pending &x = read.rows[a.second], &y = read.rows[b.second];
        if (x.sort != y.sort)
            return x.sort < y.sort;
        const std::string_view xi = read.id(x), yi = read.id(y);
        if (xi != yi)
            return idBefore(xi, yi);
        const SourceReader &source = readers[x.sort - 1u];
        const QString &xb = source.batch(x), &yb = source.batch(y);
        if (xb != yb)
            return xb < yb;
        return a.second < b.second;
    };
    // The file kind hands the sources over one after another, each mostly in its order already:
    // each stretch is sorted when it is not, and the stretches merged. The server's workers
    // interleave the sources, so there the rows are sorted as a whole.
    if (runs.size() > std::size(kSources) + 1) {
        if (!std::is_sorted(order.begin(), order.end(), sooner))
            sortByKey(order.begin(), order.end(), sooner);
    } else {
        for (size_t i = 1; i < runs.size(); ++i)
            if (!std::is_sorted(order.begin() + long(runs[i - 1]), order.begin() + long(runs[i]), sooner))
                sortByKey(order.begin() + long(runs[i - 1]), order.begin() + long(runs[i]), sooner);
        for (size_t i = 2; i < runs.size(); ++i)
            std::inplace_merge(order.begin(), order.begin() + long(runs[i - 1]), order.begin() + long(runs[i]),
                               sooner);
    }

    // Each row built once, in its place, the period's sums and the running balance taken as it is.
    Balance balance;
    balance.step(result.rows.emplace_back(totalRow(0, c.from, QStringLiteral("期初合计"), opening)));
    Sums during;
    for (const auto &[key, at] : order) {
        const Pending &p = read.rows[at];
        Row &row = result.rows.emplace_back();
        readers[p.sort - 1u].build(p, read, row);
        during.add(row);
        balance.step(row);
    }
    closeLedger(result, c, opening, during, balance);
    return result;
}

void Recost(const Row &row, const Conditions &c, double price, Result &shown)
{
    Recost(row, c.drug, price);
    const int sort = recostedSource(row.kind);
    if (shown.rows.size() < 3 || !sort)
        return;
    // The rows of the bill in that source stand together (one date, one source, one bill); they
    // are read again and put in their place, and the totals and balance walked again.
    const size_t movements = shown.rows.size() - 3;
    const auto first = std::find_if(shown.rows.begin() + 1, shown.rows.end() - 2,
                                    [&](const Row &r) { return r.sort == sort && r.id == row.id; });
    std::vector<Row> fresh =
        SourceReader(sourceOf(sort)).rows(sourceStatement(sourceOf(sort), c, {shown.fromText, shown.toText}, row.id));
    std::sort(fresh.begin(), fresh.end(), [](const Row &a, const Row &b) { return a.batch < b.batch; });
    auto last = first;
    while (last != shown.rows.end() - 2 && last->sort == sort && last->id == row.id)
        ++last;
    if (first == shown.rows.end() - 2 || size_t(last - first) != fresh.size()) {
        // The bill changed beyond its costs meanwhile: the whole summary again.
        shown = Summarise(c);
        return;
    }
    std::move(fresh.begin(), fresh.end(), first);
    finish(shown, c, sumsOf(shown.opening), movements);
}

bool OpensYear(int year)
{
    Db::Connection &db = FormDM->MainConnection;
    const QDate start(year, 1, 1);
    return !db.select(db.dialect().limit(QStringLiteral("select ID from QCKCD_ZB where SH='T' and RQ between ? and ?"), 1),
                      {start.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"),
                       QString::number(year) + QStringLiteral("-12-31 23:59:59")})
                .empty();
}

QString DrugColumns(bool withRetailPrice)
{
    return withRetailPrice ? QStringLiteral("Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,Y.LSJ")
                           : QStringLiteral("Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW");
}

namespace {

// The grouped form of one source: its drug joined to BM_YP, the drug and stock conditions.
Db::Rows sumSource(const Source &s, const QString &extra, const ReportFrame::Period &range, const DrugScope &scope,
                   bool withRetailPrice)
{
    const QString drugs = DrugColumns(withRetailPrice);
    ReportFrame::Filter filter;
    filter.department(QLatin1String(s.dept), scope.department);
    if (scope.department != QLatin1String("%"))
        filter.equals(QLatin1String(s.warehouse), scope.warehouse);
    filter.text(QStringLiteral(" and Y.CB_FLAG in ('A','M')"));
    filter.drugVisibility();
    filter.codePrefix(QStringLiteral("Y.LB"), scope.category);
    filter.equals(QStringLiteral("Y.YXFL"), scope.marketingClass);
    const QString quantity = QLatin1String(s.quantity) == QLatin1String("null") ? QStringLiteral("0")
                                                                                : QLatin1String(s.quantity);
    ReportFrame::Statement st;
    st.select = QStringLiteral("select %1,sum(%2),sum(%3) from %4,BM_YP Y")
                    .arg(drugs, quantity, QLatin1String(s.amount), QLatin1String(s.tables));
    st.where = QLatin1String(s.join) + QStringLiteral(" and ") + QLatin1String(s.drug) + QStringLiteral("=Y.BM") + extra;
    st.groupBy = drugs;
    const SqlCondition sql = st.build(range, filter);
    return FormDM->MainConnection.select(sql.text, sql.params);
}

} // namespace

Db::Rows SumByDrug(Movement movement, const ReportFrame::Period &range, const DrugScope &scope, bool withRetailPrice)
{
    // The ledger's source of each movement, by its place among the sources.
    static const int kSort[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13, 14, 15};
    QString extra;
    if (movement == Movement::StocktakeGain)
        extra = QStringLiteral(" and M.SL>0");
    else if (movement == Movement::StocktakeLoss)
        extra = QStringLiteral(" and M.SL<0");
    return sumSource(sourceOf(kSort[int(movement)]), extra, range, scope, withRetailPrice);
}

Db::Rows OpeningByDrug(const ReportFrame::Period &range, const DrugScope &scope, bool withRetailPrice)
{
    return sumSource(sourceOf(1), {}, range, scope, withRetailPrice);
}

const QStringList &RecostableKinds()
{
    static const QStringList kinds = [] {
        QStringList out;
        for (const Recostable &r : kRecostable)
            out << QString::fromUtf8(r.kind);
        return out;
    }();
    return kinds;
}

Refusal CheckUpdateStockRow(const Conditions &c, const QString &costing)
{
    if (c.department.isEmpty() || c.department == QLatin1String("%"))
        return QStringLiteral("请先选择具体的[部门]作为条件汇总！");
    if (c.warehouse.isEmpty() || c.warehouse == QLatin1String("%"))
        return QStringLiteral("请先选择具体的[仓库]作为条件汇总！");
    if (costing == QLatin1String("A") && c.batch.isEmpty())
        return QStringLiteral("请先选择具体的[生产批号]作为条件汇总！");
    return {};
}

Refusal UpdateStockRow(const Conditions &c, const QString &warehouseName, const QString &costing,
                       double closingQuantity, double closingValue)
{
    if (Refusal refusal = CheckUpdateStockRow(c, costing); !refusal.isEmpty())
        return refusal;
    Db::Connection &db = FormDM->MainConnection;
    QString where = QStringLiteral("BMBM=? and CKBM=? and YPBM=?");
    Db::Params params{c.department, c.warehouse, c.drug};
    if (!c.batch.isEmpty()) {
        where += QStringLiteral(" and SCPH=?");
        params << c.batch;
    }
    Db::Transaction tx(db);
    const Db::Rows rows = db.select(
        db.dialect().limit(QStringLiteral("select SCPH,YDSL,JCSL,JRSL,CBJJ from KC_KCDTB where ") + where +
                               QStringLiteral(" order by SCPH"),
                           1),
        params);
    QString batch = c.batch;
    double reserved = 0, lent = 0, borrowed = 0;
    if (rows.empty()) {
        db.exec(QStringLiteral("insert into KC_KCDTB(BMBM,CKBM,CKMC,YPBM,SCPH,KCSL,KYSL,KCJE,CBJJ,YDSL,JCSL,JRSL) "
                               "values(?,?,?,?,?,0,0,0,0,0,0,0)"),
                {c.department, c.warehouse, warehouseName, c.drug, c.batch.isEmpty() ? QStringLiteral("") : c.batch});
    } else {
        batch = rows.front().text("SCPH");
        reserved = rows.front().number("YDSL");
        lent = rows.front().number("JCSL");
        borrowed = rows.front().number("JRSL");
    }
    const double quantity = closingQuantity;
    // The reservations stay out of what can be sold, as every other writer of the row keeps it.
    const double available = ReportFrame::kept(quantity - reserved - lent + borrowed);
    QString sql = QStringLiteral("update KC_KCDTB set KCSL=?,KYSL=?,KCJE=?");
    Db::Params values{quantity, available, closingValue};
    if (quantity > 0.0001) {
        sql += QStringLiteral(",CBJJ=?");
        values << price(closingValue, quantity);
    }
    sql += QStringLiteral(" where BMBM=? and CKBM=? and YPBM=? and SCPH=?");
    values << c.department << c.warehouse << c.drug << (batch.isEmpty() ? QStringLiteral("") : batch);
    db.exec(sql, values);
    tx.commit();
    return {};
}

Refusal CheckRecost(const Row &row)
{
    const Recostable *kind = row.sort > 0 && row.sort < 98 ? recostable(row.kind) : nullptr;
    if (!kind)
        return QStringLiteral("[重摊成本]仅适用于") + recostableList() + QStringLiteral("！");
    if (QLatin1String(kind->key) == QLatin1String("QCKCD"))
        return {};
    Db::Connection &db = FormDM->MainConnection;
    const Db::Rows header =
        db.select(QStringLiteral("select PZH from %1_ZB where ID=?").arg(QLatin1String(kind->key)), {row.id});
    if (!header.empty() && !header.front().text("PZH").trimmed().isEmpty())
        return QStringLiteral("该单据已记帐,不能再重新分摊成本！");
    return {};
}

void Recost(const Row &row, const QString &drug, double p)
{
    const Recostable *kind = recostable(row.kind);
    if (!kind)
        return;
    const QString key = QLatin1String(kind->key);
    const bool transfer = key == QLatin1String("DBD");
    const bool sale = key == QLatin1String("XSD") || key == QLatin1String("XTD");
    const QString priceColumn = transfer || sale ? QStringLiteral("CBJJ") : QStringLiteral("DJ");
    const QString costColumn = transfer ? QStringLiteral("DBCB") : sale ? QStringLiteral("XSCB") : QStringLiteral("JE");
    const QString lineKey = QLatin1String(kind->lineKey);

    Db::Connection &db = FormDM->MainConnection;
    Db::Transaction tx(db);
    const Db::Row header = db.first(QStringLiteral("select * from %1_ZB where ID=?").arg(key), {row.id});
    QString lineSql = QStringLiteral("select * from %1_MX where ID=? and YPBM=?").arg(key);
    Db::Params lineParams{row.id, drug};
    if (!row.batch.isEmpty()) {
        lineSql += QStringLiteral(" and SCPH=?");
        lineParams << row.batch;
    }
    const Db::Rows lines = db.select(lineSql + QStringLiteral(" order by ") + lineKey, lineParams);
    double total = 0;
    QString lineWarehouse, lineWarehouseName;
    for (const Db::Row &line : lines) {
        const double old = line.number(costColumn);
        const double d = money(old - line.number("SL") * p);
        total += d;
        lineWarehouse = line.has("CKBM") ? line.text("CKBM") : QString();
        lineWarehouseName = line.has("CKMC") ? line.text("CKMC") : QString();
        QString sql = QStringLiteral("update %1_MX set %2=?,%3=?").arg(key, priceColumn, costColumn);
        Db::Params values{p, money(old - d)};
        if (transfer) {
            sql += QStringLiteral(",DBCE=?");
            values << money(line.number("DBCE") + d);
        } else if (sale) {
            sql += QStringLiteral(",XSML=?");
            values << money(line.number("XSML") + d);
        }
        sql += QStringLiteral(" where ID=? and %1=?").arg(lineKey);
        values << row.id << line.value(lineKey);
        db.exec(sql, values);
    }
    total = money(total);
    if (transfer)
        db.exec(QStringLiteral("update DBD_ZB set ZCB=?,ZCE=? where ID=?"),
                {money(header.number("ZCB") - total), money(header.number("ZCE") + total), row.id});
    else if (sale)
        db.exec(QStringLiteral("update %1_ZB set ZCB=?,ZML=? where ID=?").arg(key),
                {money(header.number("ZCB") - total), money(header.number("ZML") + total), row.id});
    else
        db.exec(QStringLiteral("update %1_ZB set ZJE=? where ID=?").arg(key),
                {money(header.number("ZJE") - total), row.id});

    // The value of the stock row the bill moved, and for a transfer the receiving row too.
    QString dept, warehouse, warehouseName;
    if (transfer) {
        dept = header.text("DCBMBM"), warehouse = header.text("DCCKBM"), warehouseName = header.text("DCCKMC");
    } else if (sale || key == QLatin1String("QCKCD")) {
        dept = header.text("BMBM"), warehouse = lineWarehouse, warehouseName = lineWarehouseName;
    } else {
        dept = header.text("BMBM"), warehouse = header.text("CKBM"), warehouseName = header.text("CKMC");
    }
    moveStockValue(db, dept, warehouse, warehouseName, drug, row.batch, kind->outgoing ? total : -total);
    if (transfer)
        moveStockValue(db, header.text("DRBMBM"), header.text("DRCKBM"), header.text("DRCKMC"), drug, row.batch,
                       -total);
    tx.commit();
}

} // namespace StockLedger

/*
 * Defines the list of audited split lines and rebuilds, for one chosen line, which later sales it
 * supplied. The rows selected by SplitLines carry the department, moment, batch and quantity that
 * TrackSplitSales reads to query the sales. Split and sales are then merged into one time-ordered
 * list, a running remainder is carried through it, and the surviving entries are written to the
 * table. DefineSplitTracking must have set up that table first, since values are stored by its
 * field names.
 */
#include "SplitSales.h"

#include "GridRules.h"
#include "Rounding.h"

#include <QDateTime>

#include <algorithm>

namespace Gsp {

namespace {
// Latin-1 suits the ASCII column names and SQL here; Chinese captions must go through
// QStringLiteral or fromUtf8 instead.
QString S(const char *latin) { return QString::fromLatin1(latin); }

// The moment of a bill as the databases return it (a text on the file kind).
QDateTime moment(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // Cutting to 19 characters drops fractions of a second, so "2024-03-05 14:30:00.123" still
    // parses. A bare date fails this format and becomes midnight below; text that fits neither
    // gives an invalid moment.
    QDateTime t = QDateTime::fromString(v.toString().left(19), S("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime(QDate::fromString(v.toString().left(10), S("yyyy-MM-dd")), QTime(0, 0));
    return t;
}

// Gives the day as text for display. A value that moment() cannot read falls back to its own first
// ten characters, so it still shows something.
QString day(const QVariant &v)
{
    const QDateTime t = moment(v);
    return t.isValid() ? t.toString(S("yyyy-MM-dd")) : v.toString().left(10);
}

// Copied by name from the split row and from the sale rows, so a column added here must be in both
// selects and among the fields of DefineSplitTracking.
const char *const kDrugColumns[] = {"YPBM", "YPMC", "TYMC", "YPGG", "JXMC", "SCCJ", "PZWH", "SCPH", "YXQZ", "JLDW"};
} // namespace

Record SplitLines()
{
    Record r;
    r.member = S("YPCLXSJL");
    r.caption = QStringLiteral("药品拆零记录");
    r.menuItem = S("GSP_YPCLXSJL");
    r.reportKey = S("YPCLJL");
    r.conditionsKey = S("GSP_YP");
    r.readOnly = true;
    r.periodColumn = S("Z.RQ");
    r.periodLabel = QStringLiteral("日期范围：");
    r.printsTimes = true;
    r.departmentColumn = S("Z.BMBM");
    r.clinics = true;
    r.orderBy.clear();
    r.titleSorts = false;
    // The aliases Z, M and Y are part of the contract: the period and department columns above
    // name Z. BMBM and TYMC are selected though the grid omits them, because TrackSplitSales reads
    // them from the chosen row. The null test on BJ is needed since a comparison with null is not
    // true in SQL and would drop unmarked drugs.
    r.listSelect = S("select Z.ID,Z.RQ,Z.BMBM,Z.BMMC,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,M.SCCJ,Y.PZWH,M.SCPH,M.YXQZ,"
                     "M.JLDW,M.SL,Z.JBRMC,Z.SHR from CLD_ZB Z,CLD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM "
                     "and Z.SH='T' and (Y.BJ is null or Y.BJ<>'*')");
    const QString dayFormat = S("yyyy-MM-dd");
    r.grid = {{S("BMMC"), QStringLiteral("部门")},       {S("ID"), QStringLiteral("拆零单号")},
              {S("RQ"), QStringLiteral("起拆日期"), false, dayFormat},
              {S("YPBM"), QStringLiteral("药品编码")},   {S("YPMC"), QStringLiteral("药品名称")},
              {S("YPGG"), QStringLiteral("规格")},       {S("JXMC"), QStringLiteral("剂型")},
              {S("SCCJ"), QStringLiteral("生产厂家")},   {S("PZWH"), QStringLiteral("批准文号")},
              {S("SCPH"), QStringLiteral("产品批号")},
              {S("YXQZ"), QStringLiteral("有效期"), false, dayFormat},
              {S("JLDW"), QStringLiteral("单位")},       {S("SL"), QStringLiteral("拆零数量"), false, S("0.00")},
              {S("JBRMC"), QStringLiteral("拆零人")},    {S("SHR"), QStringLiteral("复核人")}};
    return r;
}

void DefineSplitTracking(RowSetModel &table)
{
    table.setObjectName(S("ClientDataSet1"));
    table.setClientDataSet(true);
    using K = ::FieldKind;
    const struct {
        const char *name, *label;
        K kind;
        int size, width;
        bool visible;
    } fields[] = {{"RQ", "单据日期", K::DateTime, 10, 0, false}, {"LX", "单据类型", K::Integer, 0, 0, false},
                  {"ID", "单据编号", K::Text, 16, 0, false},      {"CLRQ", "起拆日期", K::Text, 10, 12, true},
                  {"XSRQ", "销售日期", K::Text, 10, 12, true},     {"YPBM", "药品编码", K::Text, 20, 10, true},
                  {"YPMC", "药品名称", K::Text, 50, 20, true},    {"TYMC", "通用名称", K::Text, 50, 20, true},
                  {"YPGG", "规格", K::Text, 20, 10, true},        {"JXMC", "剂型", K::Text, 10, 0, true},
                  {"SCCJ", "生产厂家", K::Text, 50, 20, true},    {"PZWH", "批准文号", K::Text, 50, 20, true},
                  {"SCPH", "生产批号", K::Text, 20, 20, true},    {"YXQZ", "有效期至", K::DateTime, 10, 0, true},
                  {"JLDW", "单位", K::Text, 4, 0, true},          {"CLSL", "拆零数量", K::Bcd, 0, 10, true},
                  {"XSSL", "销售数量", K::Bcd, 0, 10, true},      {"KCSL", "库存数量", K::Bcd, 0, 10, true},
                  {"SWRQ", "售完日期", K::DateTime, 10, 0, true}, {"CLR", "拆零人", K::Text, 10, 0, true},
                  {"JBR", "经办人", K::Text, 10, 0, true},        {"FHR", "复核人", K::Text, 10, 0, true}};
    // The fields go in before the table is opened. Names are plain Latin text, while the labels
    // are UTF-8 and need the other conversion.
    for (const auto &f : fields)
        DMForm::AddField(table, QLatin1String(f.name), QString::fromUtf8(f.label), f.kind, f.size, f.width, f.visible);
    table.open();
}

void TrackSplitSales(Db::Connection &db, const RowSet &splits, int row, RowSetModel &table)
{
    // Cleared before the row is checked, so an invalid selection leaves an empty table rather than
    // the lines of the previous split.
    table.clearRows();
    if (row < 0 || row >= splits.rowCount())
        return;
    const auto split = [&](const char *name) { return splits.value(row, QLatin1String(name)); };
    // One line of the result before it reaches the table. The parsed moment, kind, number and
    // quantity serve sorting and the remainder; values holds the named cells to write, with RQ
    // first because the sold-out date is read from the front.
    struct Entry {
        QDateTime at;
        int kind; // 0 the split, 1 a sale
        QString id;
        std::vector<std::pair<QString, QVariant>> values;
        double quantity;
    };
    std::vector<Entry> entries;
    {
        Entry e{moment(split("RQ")), 0, split("ID").toString(), {}, split("SL").toDouble()};
        e.values = {{S("RQ"), split("RQ")},     {S("CLRQ"), day(split("RQ"))}, {S("CLSL"), split("SL")},
                    {S("CLR"), split("JBRMC")}, {S("FHR"), split("SHR")}};
        for (const char *c : kDrugColumns)
            e.values.emplace_back(QLatin1String(c), split(c));
        entries.push_back(std::move(e));
    }
    // Captures entries by reference and writes whatever it holds at the time of the call: the
    // split alone if the query fails, the kept lines at the end.
    const auto show = [&] {
        for (const Entry &e : entries) {
            const int r = table.appendRow();
            table.setValue(r, S("LX"), e.kind);
            table.setValue(r, S("ID"), e.id);
            for (const auto &[name, value] : e.values)
                table.setValue(r, name, value);
        }
        if (table.rowCount() > 0)
            table.setCurrentRow(0);
    };
    Db::Rows sales;
    try {
        // The bounds are those of the split line itself: its department, drug and batch, from its
        // moment on, and no line larger than its quantity. The parameters follow the order of the
        // question marks.
        sales = db.select(S("select Z.ID,Z.RQ,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,M.SCCJ,Y.PZWH,M.SCPH,M.YXQZ,M.JLDW,M.SL,"
                            "Z.JBRMC,Z.SHR from XSD_ZB Z,XSD_MX M,BM_YP Y where Z.ID=M.ID and M.YPBM=Y.BM and Z.SH='T' "
                            "and Z.BMBM=? and Z.RQ>=? and M.YPBM=? and M.SCPH=? and M.SL<=?"),
                          {split("BMBM"), moment(split("RQ")).toString(S("yyyy-MM-dd HH:mm:ss")), split("YPBM"),
                           split("SCPH"), split("SL").toDouble()});
    } catch (const Db::Error &) {
        // At this point entries holds just the split, so the user still sees it, without a
        // remainder, while the error goes on to the caller.
        show();
        throw;
    }
    for (const Db::Row &s : sales) {
        Entry e{moment(s.value(S("RQ"))), 1, s.text(S("ID")), {}, s.number(S("SL"))};
        e.values = {{S("RQ"), s.value(S("RQ"))},   {S("XSRQ"), day(s.value(S("RQ")))}, {S("XSSL"), s.value(S("SL"))},
                    {S("JBR"), s.value(S("JBRMC"))}, {S("FHR"), s.value(S("SHR"))}};
        for (const char *c : kDrugColumns)
            e.values.emplace_back(QLatin1String(c), s.value(QLatin1String(c)));
        entries.push_back(std::move(e));
    }
    // At the same moment the split must come before a sale, otherwise the remainder would still be
    // 0 and the sale would be dropped. Numbers compare as text, and the stable sort keeps lines of
    // one bill in the order the query returned them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.at != b.at)
            return a.at < b.at;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.id < b.id;
    });

    // The sell-down: the configured decimals of quantities, and a sale the remainder does not
    // cover is not one this split supplied.
    const int decimals = DecimalsTable::load().decimalsOf(S("SL")).value_or(2);
    // Rounding after each step keeps the exact comparisons below valid. In doubles 0.3 - 0.1 is
    // slightly under 0.2, so without it a following sale of 0.2 would count as too large.
    const auto round = [decimals](double v) { return DMForm::RoundTo(decimals, QString(), v); };
    double left = 0;
    std::vector<Entry> kept;
    for (Entry &e : entries) {
        const double q = round(e.quantity);
        if (e.kind == 0) {
            left = round(left + q);
        } else {
            // Skipping leaves the remainder untouched. With a split of 10 and sales of 6, 5 and 4,
            // the 6 leaves 4, the 5 is left out, and the 4 brings it to 0 and gets the sold-out
            // date.
            if (q > left)
                continue;
            left = round(left - q);
        }
        // A line gets either the remainder or the sold-out date. A split whose quantity rounds to
        // 0 gets neither, as the date belongs to sales. Both are appended before the entry is
        // moved into kept.
        if (left != 0)
            e.values.emplace_back(S("KCSL"), left);
        else if (e.kind == 1)
            e.values.emplace_back(S("SWRQ"), QDate::fromString(day(e.values.front().second), S("yyyy-MM-dd")));
        kept.push_back(std::move(e));
    }
    entries = std::move(kept);
    show();
}

} // namespace Gsp

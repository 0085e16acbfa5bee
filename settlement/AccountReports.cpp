#include "AccountReports.h"

#include "DataModule.h"
#include "PrintFormats.h"

#include <QDateTime>
#include <QFile>

namespace AccountReports {

using ReportFrame::Column;
using ReportFrame::Grouping;
using ReportFrame::Statement;

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

Column text(const char *name, const char *label, int size, int width)
{
    return {S(name), S(label), FieldKind::Text, size, width, true, false};
}

Column amount(const char *name, const char *label, int width = 10)
{
    return {S(name), S(label), FieldKind::Bcd, 0, width, true, false};
}

// The kinds of the summary columns, in column order: the six receipts, then the six payments.
const char *const kColumnOrder[] = {"XDD", "XSD", "THD", "SKD", "SRD", "CZD", "DHD", "RKD", "XTD", "FKD", "ZCD", "FSD"};

const MoneyKind &kindOf(const QString &code)
{
    for (const MoneyKind &k : MoneyKinds())
        if (k.code == code)
            return k;
    throw std::invalid_argument("account reports: unknown kind " + code.toStdString());
}

QString columnOf(const MoneyKind &k) { return (k.increase ? S("SK_") : S("FK_")) + k.code; }

// Bills of the period joined to their settlement lines; the table names come from the fixed list.
Statement linesOf(const MoneyKind &k, const QString &columns)
{
    Statement s;
    s.select = S("select ") + columns + S(" from %1_ZB Z,%1_JS J").arg(k.code);
    s.where = S("Z.ID=J.ID");
    return s;
}

} // namespace

const QList<MoneyKind> &MoneyKinds()
{
    static const QList<MoneyKind> kinds{
        {S("XDD"), S("销售订货单"), true, 0, true},      {S("XSD"), S("销售出库单"), true, 1, true},
        {S("THD"), S("采购退货单"), true, 2, true},      {S("SKD"), S("收款单"), true, 3, true},
        {S("SRD"), S("收入单"), true, 4, true},          {S("CZD"), S("充值单"), true, 5, true},
        {S("DHD"), S("采购订货单"), false, 7, true},     {S("RKD"), S("采购入库单"), false, 6, true},
        {S("XTD"), S("销售退货单"), false, 7, true},     {S("FKD"), S("付款单"), false, 8, true},
        {S("ZCD"), S("支出单"), false, 9, true},         {S("FSD"), S("待摊费用发生单"), false, 10, false},
    };
    return kinds;
}

QStringList JournalKindChoices()
{
    return {S("全部"),   S("采购订货单"), S("采购入库单"), S("采购退货单"), S("销售订货单"),
            S("销售出库单"), S("销售退货单"), S("充值单"),   S("收款单"),     S("付款单"),
            S("收入单"),   S("支出单"),   S("待摊费用发生单")};
}

std::vector<Column> JournalColumns()
{
    return {{S("SORT"), QString(), FieldKind::Integer, 0, 0, false, false},
            {S("RQ"), S("单据日期"), FieldKind::DateTime, 10, 10, true, false},
            text("LX", "单据类型", 16, 0),
            text("ID", "单据编号", 16, 0),
            text("ZY", "摘要", 50, 16),
            amount("ZJ", "金额|增加"),
            amount("JS", "金额|减少"),
            text("DWMC", "往来单位", 50, 30),
            text("JBRMC", "经办人", 10, 0),
            text("BZ", "备注", 200, 50)};
}

void Journal(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const ReportFrame::Filter &filter,
             const QString &kindName, const QDate &today)
{
    Db::Connection &db = FormDM->MainConnection;
    table.clear();
    RowSetModel &m = table.model();
    double increase = 0, decrease = 0;
    for (const MoneyKind &k : MoneyKinds()) {
        if (kindName != S("全部") && kindName != k.name)
            continue;
        const QString heads = k.partner ? S("Z.RQ,Z.ID,Z.ZY,Z.BZ,Z.JBRMC,Z.DWMC") : S("Z.RQ,Z.ID,Z.ZY,Z.BZ,Z.JBRMC");
        Statement s = linesOf(k, heads + S(",sum(J.JSJE)"));
        s.groupBy = heads + S(" having sum(J.JSJE)<>0");
        const SqlCondition sql = s.build(period, filter);
        const int sumColumn = k.partner ? 6 : 5;
        db.forEach(sql.text, sql.params, [&](const Db::Row &r) {
            const int row = m.appendRow();
            m.setValue(row, S("SORT"), k.sort);
            m.setValue(row, S("LX"), k.name);
            QDateTime date = Db::toDateTime(r.value(0));
            // Sales and sales returns are listed by their day alone.
            if (k.code == S("XSD") || k.code == S("XTD"))
                date = QDateTime(date.date(), QTime());
            m.setValue(row, S("RQ"), date);
            m.setValue(row, S("ID"), r.value(1).toString());
            m.setValue(row, S("ZY"), r.value(2).toString());
            m.setValue(row, S("BZ"), r.value(3).toString());
            m.setValue(row, S("JBRMC"), r.value(4).toString());
            if (k.partner)
                m.setValue(row, S("DWMC"), r.value(5).toString());
            const double v = ReportFrame::kept(r.value(sumColumn).toDouble());
            m.setValue(row, k.increase ? S("ZJ") : S("JS"), v);
            (k.increase ? increase : decrease) += v;
        });
    }
    const int total = m.appendRow();
    m.setValue(total, S("SORT"), 99);
    // Shown as the day; it sorts after every row of that day.
    m.setValue(total, S("RQ"), QDateTime(today, QTime(23, 59, 59)));
    m.setValue(total, S("LX"), S("合 计"));
    if (ReportFrame::kept(increase) != 0)
        m.setValue(total, S("ZJ"), ReportFrame::kept(increase));
    if (ReportFrame::kept(decrease) != 0)
        m.setValue(total, S("JS"), ReportFrame::kept(decrease));
    m.setSort(S("RQ,SORT,ID"));
}

std::vector<Column> SummaryColumns(bool byMethod)
{
    std::vector<Column> out;
    if (byMethod) {
        out = {text("BM", "结算方式|编码", 6, 0), text("MC", "结算方式|名称", 20, 10)};
    } else {
        Column code = text("BM", "", 10, 0);
        code.visible = false;
        out = {code, text("MC", "", 10, 0)};
    }
    for (const char *code : kColumnOrder) {
        const MoneyKind &k = kindOf(S(code));
        const QString label = (k.increase ? S("收款|") : S("付款|")) + k.name;
        out.push_back({columnOf(k), label, FieldKind::Bcd, 0, k.code == S("FSD") ? 14 : 10, true, false});
        if (k.code == S("CZD"))
            out.push_back(amount("SK_HJ", "收款|合计"));
    }
    out.push_back(amount("FK_HJ", "付款|合计"));
    out.push_back(amount("SFKJE", "余额"));
    return out;
}

std::vector<Grouping> SummaryGroupings(const Db::Dialect &dialect)
{
    return {Grouping::columns(S("部门"), S("Z.BMBM"), S("Z.BMMC")),
            Grouping::day(dialect, S("日期"), S("Z.RQ")),
            Grouping::month(dialect, S("年月"), S("Z.RQ")),
            Grouping::columns(S("经办人"), S("Z.JBRBM"), S("Z.JBRMC")),
            Grouping::columns(S("制单人"), S("Z.ZDR"), S("Z.ZDR")),
            Grouping::columns(S("审核人"), S("Z.SHR"), S("Z.SHR"))};
}

void Summary(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const ReportFrame::Filter &filter,
             const QString &keyExpression, const QString &nameExpression)
{
    Db::Connection &db = FormDM->MainConnection;
    table.clear();
    table.setKey(S("BM"));
    const QString keys = keyExpression + QLatin1Char(',') + nameExpression;
    QStringList summed;
    for (const char *code : kColumnOrder) {
        const MoneyKind &k = kindOf(S(code));
        Statement s = linesOf(k, keys + S(",sum(J.JSJE)"));
        s.groupBy = keys;
        const SqlCondition sql = s.build(period, filter);
        table.merge(db.select(sql.text, sql.params), {S("BM"), S("MC")}, {columnOf(k)}, ReportFrame::Merge::Write);
        summed << columnOf(k);
        if (k.code == S("CZD"))
            summed << S("SK_HJ");
    }
    summed << S("FK_HJ") << S("SFKJE");
    table.derive([&](RowSetModel &m, int row) {
        double in = 0, out = 0;
        for (const MoneyKind &k : MoneyKinds())
            (k.increase ? in : out) += table.number(row, columnOf(k));
        m.setValue(row, S("SK_HJ"), ReportFrame::kept(in));
        m.setValue(row, S("FK_HJ"), ReportFrame::kept(out));
        m.setValue(row, S("SFKJE"), ReportFrame::kept(in - out));
    });
    table.finish(summed, S("MC"), S("合  计"));
    table.model().setSort(S("BM"));
}

void RegisterTemplates()
{
    for (const char *key : {"JS107", "JS101", "JS102"}) {
        QFile file(S(":/settlement/templates/%1.xml").arg(S(key)));
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, S(key), file.readAll());
    }
}

} // namespace AccountReports

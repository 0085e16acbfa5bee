/*
 * Builds the columns and the figures of the sales reports from stored bills and stock. A report's
 * query is put together from a statement and the filter's clauses, its rows are appended to a
 * ResultTable, further sources are merged in on the key fields, derived cells are worked out, and
 * finish adds the totals. Query columns are matched to field names by position, so a select list
 * and its field list must change together. SQL values are positional too and have to be added in
 * the order of their placeholders. Database errors are not caught here and reach the caller.
 */
#include "SalesReports.h"

#include "DataModule.h"
#include "PrintFormats.h"
#include "Prompter.h"
#include "Rights.h"

#include <QFile>

#include <cmath>
#include <QHash>
#include <QSqlField>
#include <QSqlRecord>

namespace SalesReports {

using ReportFrame::Column;
using ReportFrame::Grouping;
using ReportFrame::Merge;
using ReportFrame::Statement;

namespace {

Column text(const char *name, const char *label, int size, int width)
{
    // The last two values are the visible and cost flags. Both helpers build visible columns;
    // hidden ones are written out in braces or switched off afterwards.
    return {QString::fromUtf8(name), QString::fromUtf8(label), FieldKind::Text, size, width, true, false};
}

// Cost is passed as true for cost and margin columns, so that these can be told apart from
// quantities and sales amounts.
Column amount(const char *name, const char *label, int width = 10, bool cost = false)
{
    return {QString::fromUtf8(name), QString::fromUtf8(label), FieldKind::Bcd, 0, width, true, cost};
}

bool isGrouped(Kind r) { return r == Kind::OrderSummary || r == Kind::SalesSummary; }

// Used both as select list and as group by. The order has to match kDrugFields one for one, since
// rows are taken over by position: Y.BM becomes YPBM, Y.JLDW becomes JLDW.
const QString kDrugColumns = QStringLiteral("Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW");
const QStringList kDrugFields{"YPBM", "YPMC", "YPGG", "JXMC", "SCCJ", "JLDW"};
const QStringList kOrderValues{"DHSL", "DHJE", "DHSE", "DHHJ", "YFSL", "WFSL"};

std::vector<Column> drugColumns()
{
    return {text("YPBM", "药品编码", 20, 10), text("YPMC", "药品名称", 255, 20), text("YPGG", "规格", 50, 10),
            text("JXMC", "剂型", 10, 6),      text("SCCJ", "生产厂家", 50, 20),  text("JLDW", "单位", 10, 4)};
}

std::vector<Column> orderValues()
{
    return {amount("DHSL", "订货|数量"), amount("DHJE", "订货|金额"), amount("DHSE", "订货|税额"),
            amount("DHHJ", "订货|合计"), amount("YFSL", "已发货数量"), amount("WFSL", "未发货数量")};
}

/// Sales or returns of the net-sales reports, by their table prefix.
Statement statement(const QString &columns, const QString &tables, const QString &joins, const Grouping *g,
                    const QString &groupBy)
{
    // A grouping's table text is appended directly to the table list and its join to the
    // conditions, so a grouping has to bring its own leading comma and "and". Without a grouping
    // both add nothing.
    Statement s;
    s.select = QStringLiteral("select ") + columns + QStringLiteral(" from ") + tables + (g ? g->table : QString());
    s.where = joins + (g ? g->join : QString());
    s.groupBy = groupBy;
    return s;
}

QString netTables(const char *prefix, bool partners)
{
    // The prefix replaces both markers: XSD gives XSD_ZB Z,XSD_MX M and XTD the same for returns.
    // Keeping the aliases equal lets sales and returns share columns, joins and groupings. BM_WLDW
    // W is added only on request and then needs its join to Z.
    return QStringLiteral("%1_ZB Z,%1_MX M").arg(QLatin1String(prefix)) +
           (partners ? QStringLiteral(",BM_WLDW W,BM_YP Y") : QStringLiteral(",BM_YP Y"));
}

/// The columns `columns` of each row, in that order (the returns' cost and margin are merged
/// apart from their quantities and amounts).
Db::Rows pick(const Db::Rows &rows, const QList<int> &columns)
{
    // Copies the fields by index into new rows, leaving the query result as it was. For {0,1,5,6}
    // the new rows have four columns, numbered 0 to 3.
    Db::Rows out;
    out.reserve(rows.size());
    for (const Db::Row &row : rows) {
        QSqlRecord record;
        for (int c : columns) {
            QSqlField field(row.record().field(c));
            field.setValue(row.value(c));
            record.append(field);
        }
        out.emplace_back(record);
    }
    return out;
}

// Values below half a unit in the fourth decimal count as zero, which hides the remainders of
// floating-point sums: 0.00004 is zero, 0.0001 is not.
bool nonZero(double v) { return std::abs(v) >= 0.00005; }

/// The gross margin rate of a row: margin ÷ net amount × 100 by the two-decimal rule, only when
/// the net amount is above zero.
void marginRate(ReportFrame::ResultTable &table, RowSetModel &m, int row, const char *amountField)
{
    // Margin 30 on net 120 gives 25. With a net amount of zero or below the cell is emptied rather
    // than left alone, so no earlier rate stays in it.
    const double net = table.number(row, QLatin1String(amountField));
    if (net > 0)
        m.setValue(row, "XSMLL", ReportFrame::twoDecimals(table.number(row, "XSML") / net * 100));
    else
        m.setValue(row, "XSMLL", QVariant());
}

} // namespace

QString Caption(Kind r)
{
    switch (r) {
    case Kind::OrderSummary:
        return QStringLiteral("销售订单汇总表");
    case Kind::OrderDrugs:
        return QStringLiteral("销售订单明细表");
    case Kind::Replenishment:
        return QStringLiteral("销售补货明细表");
    case Kind::SalesSummary:
        return QStringLiteral("销售开单汇总表");
    case Kind::SalesDrugs:
        return QStringLiteral("销售开单明细表");
    case Kind::SalesByHour:
        break;
    }
    // SalesByHour leaves the switch to arrive here, which gives the function a value on every
    // path.
    return QStringLiteral("销售开单日报表");
}

QString ConditionKey(Kind r)
{
    switch (r) {
    case Kind::OrderSummary:
        return QStringLiteral("XS_001");
    case Kind::OrderDrugs:
        return QStringLiteral("XS_002");
    case Kind::SalesSummary:
        return QStringLiteral("XS_101");
    case Kind::SalesDrugs:
        return QStringLiteral("XS_102");
    // The replenishment and the hourly report have no condition key and get an empty text.
    default:
        return {};
    }
}

QString PrintKey(Kind r)
{
    switch (r) {
    case Kind::Replenishment:
        return QStringLiteral("XS111");
    case Kind::SalesSummary:
        return QStringLiteral("XS101");
    case Kind::SalesDrugs:
        return QStringLiteral("XS102");
    case Kind::SalesByHour:
        return QStringLiteral("XS108");
    // The two order reports have no print key and get an empty text.
    default:
        return {};
    }
}

// These are the reports with an XSMLL column. Summarise uses the same test to decide whether the
// rate is worked out for the totals, so a new report with that column must be added here.
bool Ranked(Kind r) { return r == Kind::SalesSummary || r == Kind::SalesDrugs || r == Kind::SalesByHour; }

std::vector<Column> Columns(Kind r)
{
    std::vector<Column> out;
    auto add = [&out](std::initializer_list<Column> cs) { out.insert(out.end(), cs.begin(), cs.end()); };
    switch (r) {
    case Kind::OrderSummary:
        // The two labels are left empty because what BM and MC stand for depends on the grouping
        // chosen for the run.
        out = {text("BM", "", 15, 10), text("MC", "", 50, 20)};
        for (const Column &c : orderValues())
            out.push_back(c);
        break;
    case Kind::OrderDrugs:
        out = drugColumns();
        for (const Column &c : orderValues())
            out.push_back(c);
        break;
    case Kind::Replenishment:
        out = drugColumns();
        add({amount("BHSL", "补货数量"), amount("BHJE", "补货金额"), text("GHSMC", "最近一次供货商", 50, 20)});
        break;
    case Kind::SalesSummary:
        out = {text("BM", "", 15, 10), text("MC", "", 50, 20)};
        add({amount("XSJE", "销售出库|金额"), amount("XSSE", "销售出库|税额"), amount("XSHJ", "销售出库|合计"),
             amount("THJE", "销售退货|金额"), amount("THSE", "销售退货|税额"), amount("THHJ", "销售退货|合计"),
             amount("SXJE", "实际销售|金额"), amount("SXSE", "实际销售|税额"), amount("SXHJ", "实际销售|合计"),
             amount("XSCB", "实际销售|成本", 10, true), amount("XSML", "实际销售|毛利", 10, true),
             amount("XSMLL", "实际销售|毛利率(%)", 10, true)});
        break;
    case Kind::SalesDrugs:
        out = drugColumns();
        add({amount("XSSL", "销售出库|数量"), amount("XSJE", "销售出库|金额"), amount("THSL", "销售退货|数量"),
             amount("THJE", "销售退货|金额"), amount("SXSL", "实际销售|数量"), amount("SXJE", "实际销售|金额"),
             amount("XSCB", "实际销售|成本", 10, true), amount("XSML", "实际销售|毛利", 10, true),
             amount("XSMLL", "实际销售|毛利率(%)", 10, true), amount("KCSL", "库存数量")});
        break;
    case Kind::SalesByHour: {
        // The hour is kept twice: hidden as a number in SDBM, which is the key and the ranking
        // code, and as a label in YYSD. As text, 10 would sort before 9.
        Column hour{QStringLiteral("SDBM"), QStringLiteral("时段"), FieldKind::Integer, 0, 4, false, false};
        out = {hour, text("YYSD", "营业时段", 10, 8)};
        add({amount("XSSL", "销售|数量"), amount("XSJE", "销售|金额"), amount("THSL", "退货|数量"),
             amount("THJE", "退货|金额"), amount("SXSL", "实际销售|数量"), amount("SXJE", "实际销售|金额"),
             amount("XSCB", "实际销售|成本", 10, true), amount("XSML", "实际销售|毛利", 10, true),
             amount("XSMLL", "实际销售|毛利率(%)", 10, true)});
        break;
    }
    }
    return out;
}

QList<QPair<QString, QString>> Rankings(Kind r)
{
    QList<QPair<QString, QString>> out;
    // Quantity is offered only where SXSL is a column; the sales summary by group has amounts but
    // no quantities.
    if (r == Kind::SalesDrugs || r == Kind::SalesByHour)
        out.append({QStringLiteral("销售数量排行榜"), QStringLiteral("SXSL")});
    if (Ranked(r))
        out.append({{QStringLiteral("销售金额排行榜"), QStringLiteral("SXJE")},
                    {QStringLiteral("销售毛利排行榜"), QStringLiteral("XSML")},
                    {QStringLiteral("销售毛利率排行榜"), QStringLiteral("XSMLL")}});
    return out;
}

QString RankCode(Kind r)
{
    // Names the code column that goes with a ranking. It is the same field Summarise uses as the
    // table's key for these reports.
    if (r == Kind::SalesDrugs)
        return QStringLiteral("YPBM");
    if (r == Kind::SalesByHour)
        return QStringLiteral("SDBM");
    return QStringLiteral("BM");
}

std::vector<Grouping> Groupings(Kind r, const Db::Dialect &d)
{
    // The expressions use the aliases of the report queries: Z for the bill's header, M for its
    // lines, Y for the drug and W for the partner. A query used with one of these groupings has to
    // provide the alias.
    const Grouping dept = Grouping::columns(QStringLiteral("部门"), QStringLiteral("Z.BMBM"), QStringLiteral("Z.BMMC"));
    const Grouping day = Grouping::day(d, QStringLiteral("日期"), QStringLiteral("Z.RQ"));
    const Grouping month = Grouping::month(d, QStringLiteral("年月"), QStringLiteral("Z.RQ"));
    const Grouping customer =
        Grouping::columns(QStringLiteral("客户"), QStringLiteral("Z.DWBM"), QStringLiteral("Z.DWMC"));
    const Grouping handler =
        Grouping::columns(QStringLiteral("经办人"), QStringLiteral("Z.JBRBM"), QStringLiteral("Z.JBRMC"));
    // This grouping brings a table of its own, and its join leaves out drugs whose category is not
    // in BM_YPLB. Totals can therefore be lower than under the other groupings.
    const Grouping category = Grouping::columns(QStringLiteral("药品类别"), QStringLiteral("L.BM"), QStringLiteral("L.MC"),
                                                QStringLiteral(",BM_YPLB L "), QStringLiteral(" and Y.LB=L.BM "));
    if (r == Kind::OrderSummary)
        return {dept, day, month, customer, handler, category};
    // The last two groupings join through W, so the sales summary has to read BM_WLDW. The
    // warehouse comes second here, which moves the day to index 2.
    if (r == Kind::SalesSummary)
        return {dept,
                Grouping::columns(QStringLiteral("仓库"), QStringLiteral("M.CKBM"), QStringLiteral("M.CKMC")),
                day,
                month,
                customer,
                handler,
                category,
                Grouping::columns(QStringLiteral("单位类别"), QStringLiteral("D.BM"), QStringLiteral("D.MC"),
                                  QStringLiteral(",BM_DWLB D "), QStringLiteral(" and W.LB=D.BM ")),
                Grouping::columns(QStringLiteral("会员级别"), QStringLiteral("J.BM"), QStringLiteral("J.MC"),
                                  QStringLiteral(",BM_HYJB J "), QStringLiteral(" and W.HYJB=J.BM "))};
    return {};
}

// Points at the day in the list above: index 1 for orders, index 2 for sales, where the warehouse
// stands before it. Any change of order in Groupings has to be followed here. Reports without
// groupings get -1.
int DefaultGrouping(Kind r) { return isGrouped(r) ? 1 + (r == Kind::SalesSummary) : -1; }

QString TotalsField(Kind r, bool nameShown)
{
    if (r == Kind::SalesByHour)
        return QStringLiteral("YYSD");
    // The totals label goes where the reader sees it: in the drug name for drug reports, in MC for
    // groupings with a name, and in BM for date groupings, where nameShown is false.
    if (!isGrouped(r))
        return QStringLiteral("YPMC");
    return nameShown ? QStringLiteral("MC") : QStringLiteral("BM");
}

QString TotalsLabel(Kind r)
{
    return isGrouped(r) || r == Kind::SalesByHour ? QStringLiteral("合计") : QStringLiteral("合  计");
}

QString HourOf(const Db::Dialect &d, const QString &column)
{
    // SQLite has no extract, so the hour is cut out of the stored text: in 2024-03-05 14:20:00
    // characters 12 and 13 are 14. This relies on dates being stored in that form.
    if (d.kind() == Db::Kind::SQLite)
        return QStringLiteral("cast(substr(%1,12,2) as integer)").arg(column);
    return QStringLiteral("cast(extract(hour from %1) as integer)").arg(column);
}

// Padded to two characters so that the labels line up: 9 is followed by a space, 14 is not.
QString HourLabel(int hour) { return QString::number(hour).leftJustified(2, QLatin1Char(' ')) + QStringLiteral("点"); }

bool Summarise(Kind r, ReportFrame::ResultTable &table, const Run &run)
{
    Db::Connection &db = FormDM->MainConnection;
    const Grouping *g = run.grouping;
    // Both checks stand before table.clear, so a refused run leaves the previous result on the
    // screen. They also guarantee that g is set in the sales summary, which uses it without a
    // test.
    if (isGrouped(r) && !g) {
        FormDM->prompter().warn(QStringLiteral("请选择汇总方式！"), QStringLiteral("提示："));
        return false;
    }
    // A warehouse summary is refused while all departments are selected; the user has to pick one
    // first.
    if (r == Kind::SalesSummary && run.allDepartments && g->code == QLatin1String("M.CKBM")) {
        FormDM->prompter().warn(QStringLiteral("请选择[部门]！"), QStringLiteral("提示："));
        return false;
    }
    table.clear();
    // Date groupings have no separate name to show, which moves the totals label from MC to BM.
    const bool nameShown = g && !g->dateLike;
    // Sales and returns go through the same period and filter, so the two sides of a net figure
    // always cover the same selection.
    auto rows = [&](const Statement &s) {
        const SqlCondition sql = s.build(run.period, run.filter);
        return db.select(sql.text, sql.params);
    };
    const QString partnerJoins = QStringLiteral("Z.ID=M.ID and Z.DWBM=W.BM and M.YPBM=Y.BM");
    QStringList summed;
    switch (r) {
    case Kind::OrderSummary:
    case Kind::OrderDrugs: {
        const QString sums = QStringLiteral(",sum(M.SL),sum(M.JE),sum(M.SE),sum(M.HJ),sum(M.YFSL),sum(M.WFSL)");
        // With a grouping the rows are keyed by its code and name, without one by the six drug
        // columns. The field list switches along with it, and its first entry, BM or YPBM, becomes
        // the key.
        const QString keys = g ? g->expression() : kDrugColumns;
        const QStringList fields = (g ? QStringList{"BM", "MC"} : kDrugFields) + kOrderValues;
        table.setKey(fields.front());
        table.append(rows(statement(keys + sums, QStringLiteral("XDD_ZB Z,XDD_MX M,BM_WLDW W,BM_YP Y"), partnerJoins, g,
                                    keys)),
                     fields);
        summed = kOrderValues;
        break;
    }
    case Kind::Replenishment: {
        // GHSMC stands between SCCJ and JLDW here, so the shared drug columns cannot be used; the
        // field list below follows this order.
        const QString keys = QStringLiteral("Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.GHSMC,Y.JLDW");
        table.setKey(QStringLiteral("YPBM"));
        table.append(rows(statement(keys + QStringLiteral(",sum(M.SL),sum(M.JE)"), QStringLiteral("BHD_ZB Z,BHD_MX M,BM_YP Y"),
                                    QStringLiteral("Z.ID=M.ID and M.YPBM=Y.BM"), nullptr, keys)),
                     {"YPBM", "YPMC", "YPGG", "JXMC", "SCCJ", "GHSMC", "JLDW", "BHSL", "BHJE"});
        summed = QStringList{"BHSL", "BHJE"};
        break;
    }
    case Kind::SalesSummary: {
        const QString keys = g->expression();
        const QString sums = QStringLiteral(",sum(M.JE),sum(M.SE),sum(M.HJ),sum(M.XSCB),sum(M.XSML)");
        table.setKey(QStringLiteral("BM"));
        table.append(rows(statement(keys + sums, netTables("XSD", true), partnerJoins, g, keys)),
                     {"BM", "MC", "XSJE", "XSSE", "XSHJ", "XSCB", "XSML"});
        const Db::Rows returns = rows(statement(keys + sums, netTables("XTD", true), partnerJoins, g, keys));
        // Only the three amounts after the two keys are named, so cost and margin, in columns 5
        // and 6 of the same rows, are left for the next merge. One query thus serves both.
        table.merge(returns, {"BM", "MC"}, {"THJE", "THSE", "THHJ"}, Merge::Write);
        // The returns' cost and margin come off the sales'.
        table.merge(pick(returns, {0, 1, 5, 6}), {"BM", "MC"}, {"XSCB", "XSML"}, Merge::Subtract);
        // Runs after the merges, when XSCB and XSML are already net of returns. Sales of 100 with
        // tax 13 and returns of 20 with tax 2.60 give 80, 10.40 and a total of 90.40; the rate
        // then divides net margin by net amount.
        table.derive([&](RowSetModel &m, int row) {
            const double je = ReportFrame::kept(table.number(row, "XSJE") - table.number(row, "THJE"));
            const double se = ReportFrame::kept(table.number(row, "XSSE") - table.number(row, "THSE"));
            m.setValue(row, "SXJE", je);
            m.setValue(row, "SXSE", se);
            m.setValue(row, "SXHJ", ReportFrame::kept(je + se));
            marginRate(table, m, row, "SXJE");
        });
        summed = QStringList{"XSJE", "XSSE", "XSHJ", "THJE", "THSE", "THHJ", "SXJE", "SXSE", "SXHJ", "XSCB", "XSML"};
        break;
    }
    case Kind::SalesDrugs:
    case Kind::SalesByHour: {
        const bool byHour = r == Kind::SalesByHour;
        const QString keys = byHour ? HourOf(db.dialect(), QStringLiteral("Z.RQ")) : kDrugColumns;
        const QStringList descriptive = byHour ? QStringList{"SDBM"} : kDrugFields;
        const QString sums = QStringLiteral(",sum(M.SL),sum(M.JE),sum(M.XSCB),sum(M.XSML)");
        // The hourly report reads no partner table, so its joins must not mention W, and neither
        // may the filter of the run.
        const QString joins = byHour ? QStringLiteral("Z.ID=M.ID and M.YPBM=Y.BM") : partnerJoins;
        table.setKey(descriptive.front());
        // No grouping is passed in either report; the rows are keyed by the drug columns or by the
        // hour alone.
        table.append(rows(statement(keys + sums, netTables("XSD", !byHour), joins, nullptr, keys)),
                     descriptive + QStringList{"XSSL", "XSJE", "XSCB", "XSML"});
        const Db::Rows returns = rows(statement(keys + sums, netTables("XTD", !byHour), joins, nullptr, keys));
        // Splits the returns by position. With six drug columns, written is 0 to 5 plus 6 and 7
        // for quantity and amount, and costs is 0 to 5 plus 8 and 9. For the hour, n is 1 and the
        // lists are 0,1,2 and 0,3,4.
        const int n = int(descriptive.size());
        QList<int> names, written, costs;
        for (int i = 0; i < n; ++i)
            names << i;
        written = names + QList<int>{n, n + 1};
        costs = names + QList<int>{n + 2, n + 3};
        table.merge(pick(returns, written), descriptive, {"THSL", "THJE"}, Merge::Write);
        table.merge(pick(returns, costs), descriptive, {"XSCB", "XSML"}, Merge::Subtract);
        if (!byHour) {
            // The available stock of the drugs already listed; other drugs are not added.
            QString sql = QStringLiteral("select YPBM,sum(KYSL) from KC_KCDTB ");
            QVariantList params;
            // A chosen stock department is matched exactly; without one the clause limits the
            // stock to the departments in the user's scope. The stock is today's, whatever the
            // period of the report.
            if (!run.stockDepartment.isEmpty()) {
                sql += QStringLiteral("where BMBM=? ");
                params << run.stockDepartment;
            } else {
                const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("BMBM"), QStringLiteral("where"));
                sql += scope.clause + QLatin1Char(' ');
                params += scope.params;
            }
            sql += QStringLiteral("group by YPBM having sum(KYSL)<>0");
            // An index from drug code to row saves a search of the table for each stock row. It is
            // built before finish adds the totals, while each row is still a drug.
            QHash<QString, int> rowOf;
            RowSetModel &m = table.model();
            for (int row = 0; row < m.rowCount(); ++row)
                rowOf.insert(m.value(row, "YPBM").toString(), row);
            for (const Db::Row &stock : db.select(sql, params))
                if (const auto it = rowOf.constFind(stock.value(0).toString()); it != rowOf.constEnd())
                    m.setValue(*it, "KCSL", ReportFrame::kept(stock.value(1).toDouble()));
        }
        // Comes after the merges because it reads the returns' columns. Cost and margin need no
        // subtraction here, the merge has done it.
        table.derive([&](RowSetModel &m, int row) {
            m.setValue(row, "SXSL", ReportFrame::kept(table.number(row, "XSSL") - table.number(row, "THSL")));
            m.setValue(row, "SXJE", ReportFrame::kept(table.number(row, "XSJE") - table.number(row, "THJE")));
            marginRate(table, m, row, "SXJE");
            if (byHour)
                m.setValue(row, "YYSD", HourLabel(m.value(row, "SDBM").toInt()));
        });
        summed = QStringList{"XSSL", "XSJE", "THSL", "THJE", "SXSL", "SXJE", "XSCB", "XSML"};
        break;
    }
    }
    const bool rated = Ranked(r);
    // Rates cannot be added up, so the rate is missing from summed and is worked out from the
    // summed figures. Margin 10 on 100 and 60 on 300 give 70 / 400 = 17.5, not the average of 10
    // and 20.
    table.finish(summed, TotalsField(r, nameShown), TotalsLabel(r), [&](RowSetModel &m, int row) {
        if (rated)
            marginRate(table, m, row, "SXJE");
    });
    return true;
}

std::vector<Column> SupplierSalesColumns()
{
    std::vector<Column> out = drugColumns();
    // Index 5 is JLDW in drugColumns; a change of order there has to be carried over here.
    out[5].size = 4;
    for (const Column &c : {amount("RKSL", "入库|数量"), amount("RKJE", "入库|金额"), amount("XSSL", "销售|数量"),
                            amount("XSJE", "销售|金额"), amount("XSCB", "销售|成本", 10, true),
                            amount("XSML", "销售|毛利", 10, true), amount("KCSL", "库存|数量"),
                            amount("KCJE", "库存|金额")})
        out.push_back(c);
    return out;
}

QList<QPair<QString, QString>> SupplierSalesRankings()
{
    return {{QStringLiteral("销售数量排行榜"), QStringLiteral("XSSL")}, {QStringLiteral("销售金额排行榜"), QStringLiteral("XSJE")},
            {QStringLiteral("销售毛利排行榜"), QStringLiteral("XSML")}, {QStringLiteral("库存数量排行榜"), QStringLiteral("KCSL")},
            {QStringLiteral("库存金额排行榜"), QStringLiteral("KCJE")}};
}

void SummariseSupplierSales(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                            const QString &department, const QString &supplier, const QString &method)
{
    Db::Connection &db = FormDM->MainConnection;
    ReportFrame::Filter filter;
    filter.department(QStringLiteral("Z.BMBM"), department).equals(QStringLiteral("Y.GHSBM"), supplier).drugVisibility();
    // Copied before the settlement method is added, so the method narrows sales and their returns
    // only. Receipts and stock have no such column in their queries and keep the plain filter.
    ReportFrame::Filter sold = filter;
    sold.equals(QStringLiteral("Z.JSFSBM"), method);
    auto rows = [&](const char *prefix, const QString &sums, const ReportFrame::Filter &f) {
        const Statement s = statement(kDrugColumns + sums, QStringLiteral("%1_ZB Z,%1_MX M,BM_YP Y").arg(QLatin1String(prefix)),
                                      QStringLiteral("Z.ID=M.ID and M.YPBM=Y.BM"), nullptr, kDrugColumns);
        const SqlCondition sql = s.build(period, f);
        return db.select(sql.text, sql.params);
    };
    table.clear();
    table.setKey(QStringLiteral("YPBM"));
    const QString quantities = QStringLiteral(",sum(M.SL),sum(M.JE)");
    const QString sales = QStringLiteral(",sum(M.SL),sum(M.JE),sum(M.XSCB),sum(M.XSML)");
    const QStringList saleFields{"XSSL", "XSJE", "XSCB", "XSML"};
    // Receipts less the returns to the supplier form the net purchase figures; sales and their
    // returns then do the same for the sales columns. In both pairs the subtraction has to follow
    // the rows it reduces.
    table.append(rows("RKD", quantities, filter), kDrugFields + QStringList{"RKSL", "RKJE"});
    table.merge(rows("THD", quantities, filter), kDrugFields, {"RKSL", "RKJE"}, Merge::Subtract);
    table.merge(rows("XSD", sales, sold), kDrugFields, saleFields, Merge::Write);
    table.merge(rows("XTD", sales, sold), kDrugFields, saleFields, Merge::Subtract);
    // The stock rows have no date: the department rule is on their own department.
    SqlCondition stock;
    // The stock table takes the alias Z here so that the filter's condition on Z.BMBM fits it
    // unchanged. The filter's clauses begin with "and", which is why the join comes first.
    stock.text = QStringLiteral("select ") + kDrugColumns +
                 QStringLiteral(",sum(Z.KCSL),sum(Z.KCJE) from KC_KCDTB Z,BM_YP Y where Z.YPBM=Y.BM");
    stock += filter.sql();
    // Drugs whose stock adds up to zero bring no figures of their own.
    stock.text += QStringLiteral(" group by ") + kDrugColumns + QStringLiteral(" having sum(Z.KCSL)<>0");
    table.merge(db.select(stock.text, stock.params), kDrugFields, {"KCSL", "KCJE"}, Merge::Write);
    table.finish({"RKSL", "RKJE", "XSSL", "XSJE", "XSCB", "XSML", "KCSL", "KCJE"}, QStringLiteral("YPMC"),
                 QStringLiteral("合  计"));
}

Db::Rows SlowMovers(const SlowMoverRun &run)
{
    bool isNumber = false;
    // Text that is not a number counts as 0 when the value is bound. The report then lists drugs
    // without any sales, plus those whose quantity adds up to less than zero.
    const double threshold = run.threshold.trimmed().toDouble(&isNumber);
    // The two department filters differ only in the column: the stock subquery has no alias, while
    // the sales subquery reads the header as Z.
    ReportFrame::Filter stockDept, salesDept;
    stockDept.department(QStringLiteral("BMBM"), run.department);
    salesDept.department(QStringLiteral("Z.BMBM"), run.department);
    ReportFrame::Filter drugs;
    drugs.equals(QStringLiteral("Y.YXFL"), run.marketingClass)
        .codePrefix(QStringLiteral("Y.LB"), run.category)
        .equals(QStringLiteral("Y.GHSBM"), run.supplier)
        .drugVisibility();
    SqlCondition sql;
    sql.text = QStringLiteral("select L.BM,L.MC,L.GG,L.JXMC,L.SCCJ,L.JLDW,X.XS_SL,L.KC_SL,L.KC_JE,L.LB from (") +
               QStringLiteral("select Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,Y.LB,K.YPBM,K.KC_SL,K.KC_JE from BM_YP Y ") +
               QStringLiteral("inner join (select YPBM,sum(KCSL) as KC_SL,sum(KCJE) as KC_JE from KC_KCDTB where KCSL>0");
    // Each filter is added exactly where its subquery's conditions end. The values then follow the
    // placeholders: stock department, drug conditions, period, sales department, threshold. Moving
    // one piece of text means moving its values too.
    sql += stockDept.sql();
    sql.text += QStringLiteral(" group by YPBM having sum(KCSL)>0) K on Y.BM=K.YPBM where Y.QY_FLAG='T'");
    sql += drugs.sql();
    // The left join keeps drugs with no sale in the period; their XS_SL is null, which the last
    // condition asks for expressly because a comparison with null never holds.
    sql.text += QStringLiteral(") L left join (select M.YPBM,sum(M.SL) as XS_SL from XSD_ZB Z,XSD_MX M where Z.ID=M.ID "
                               "and Z.RQ between ? and ?");
    sql.params << run.period.from << run.period.to;
    sql += salesDept.sql();
    sql.text += QStringLiteral(" and Z.SH='T' group by M.YPBM) X on L.BM=X.YPBM where X.XS_SL is null or X.XS_SL<?"
                               " order by L.LB,L.BM");
    // The limit itself is excluded: at 5, a drug that sold 4 is listed and one that sold 5 is not.
    sql.params << (isNumber ? threshold : 0.0);
    return FormDM->MainConnection.select(sql.text, sql.params);
}

std::vector<Column> PrescriptionSalesColumns()
{
    std::vector<Column> out = drugColumns();
    // Indices 2 and 5 are YPGG and JLDW in drugColumns; both get a shorter field than in the other
    // reports.
    out[2].size = 20;
    out[5].size = 4;
    for (const Column &c : {amount("XSSL", "销售数量"), amount("XSJE", "销售金额"), amount("XSCB", "销售成本", 10, true),
                            amount("XSML", "销售毛利", 10, true), amount("XSMLL", "销售毛利率(%)", 10, true)})
        out.push_back(c);
    // A hidden number column for the frame. The summary below never writes it directly.
    out.push_back({QStringLiteral("Sort"), QStringLiteral("Sort"), FieldKind::Integer, 0, 2, false, false});
    return out;
}

void SummarisePrescriptionSales(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                                const ReportFrame::Filter &filter)
{
    // The inner join to CFD_ZB is what limits the report: a sale counts only if its ID_CFD names
    // an existing row there. Returns are not read, so the figures are sales before returns.
    const Statement s = statement(kDrugColumns + QStringLiteral(",sum(M.SL),sum(M.JE),sum(M.XSCB),sum(M.XSML)"),
                                  QStringLiteral("XSD_ZB Z,XSD_MX M,CFD_ZB C,BM_YP Y"),
                                  QStringLiteral("Z.ID=M.ID and C.ID=Z.ID_CFD and M.YPBM=Y.BM"), nullptr, kDrugColumns);
    const SqlCondition sql = s.build(period, filter);
    table.clear();
    table.setKey(QStringLiteral("YPBM"));
    table.append(FormDM->MainConnection.select(sql.text, sql.params), kDrugFields + QStringList{"XSSL", "XSJE", "XSCB", "XSML"});
    // One calculation serves the rows and, through finish, the totals, so both follow the same
    // rule for a net amount of zero.
    const auto rate = [&table](RowSetModel &m, int row) { marginRate(table, m, row, "XSJE"); };
    table.derive(rate);
    table.finish({"XSSL", "XSJE", "XSCB", "XSML"}, QStringLiteral("YPMC"), QStringLiteral("合  计"), rate);
}

Db::Rows TopDepartments()
{
    // Only enabled departments at the top level, in code order. The item summary needs the same
    // list for its columns and for its figures.
    return FormDM->MainConnection.select(
        QStringLiteral("select BM,MC from BM_BM where FL='*' and QY_FLAG='T' order by BM"));
}

std::vector<Column> ItemSummaryColumns(const Db::Rows &departments)
{
    std::vector<Column> out{text("BM", "药品编码", 20, 10),  text("TM", "药品条码", 30, 12), text("MC", "药品名称", 255, 20),
                            text("GG", "规格", 50, 10),      text("JXMC", "剂型", 10, 6),    text("CDMC", "产地", 50, 10),
                            text("SCCJ", "生产厂家", 50, 16), text("LBMC", "商品分类", 50, 10), text("JLDW", "单位", 10, 4),
                            text("YXFL", "营销分类", 10, 8), amount("PFJ", "批发价"),        amount("LSJ", "零售价"),
                            amount("HYJ", "会员价"),         amount("JHJ", "进货价", 10, true), amount("KCHJ", "库存合计"),
                            amount("XSHJ", "销售合计")};
    // Adds a stock and a sales column for each department, named by its code: department 01 gets
    // KC01 and XS01. SummariseItems writes to these names, so both have to be given the same
    // departments.
    for (const Db::Row &d : departments) {
        out.push_back({QStringLiteral("KC") + d.text("BM"), d.text("MC") + QStringLiteral("|库存"), FieldKind::Bcd, 0, 10,
                       true, false});
        out.push_back({QStringLiteral("XS") + d.text("BM"), d.text("MC") + QStringLiteral("|销售"), FieldKind::Bcd, 0, 10,
                       true, false});
    }
    return out;
}

void SummariseItems(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const Db::Rows &departments,
                    const ItemFilter &filter)
{
    Db::Connection &db = FormDM->MainConnection;
    ReportFrame::Filter drugs;
    drugs.contains(QStringLiteral("Y.BM"), filter.code)
        .contains(QStringLiteral("Y.TM"), filter.barcode)
        .contains(QStringLiteral("Y.MC"), filter.name)
        .contains(QStringLiteral("Y.JP"), filter.initials)
        .contains(QStringLiteral("Y.SCCJ"), filter.manufacturer)
        .drugVisibility();
    // (drug, department) quantities, summed into the top-level department whose code begins the row's.
    QHash<QString, QHash<QString, double>> stock, sales;
    // Runs one quantity query and spreads its rows over the top-level departments by prefix: 3 in
    // 0101 and 4 in 0102 give 7 for 01. Quantities of a department under none of the listed codes
    // are dropped. Both queries use the alias X for the table with BMBM, because the shared group
    // by names it.
    auto collect = [&](const QString &select, const QVariantList &params, QHash<QString, QHash<QString, double>> &into) {
        SqlCondition sql{select, params};
        sql += drugs.sql();
        sql.text += QStringLiteral(" group by Y.BM,X.BMBM");
        for (const Db::Row &r : db.select(sql.text, sql.params))
            for (const Db::Row &d : departments)
                if (r.value(1).toString().startsWith(d.text("BM")))
                    into[r.value(0).toString()][d.text("BM")] += r.value(2).toDouble();
    };
    collect(QStringLiteral("select Y.BM,X.BMBM,sum(X.KCSL) from KC_KCDTB X,BM_YP Y where X.YPBM=Y.BM"), {}, stock);
    // The period's values are passed in first, since the drug conditions are appended behind the
    // date condition.
    collect(QStringLiteral("select Y.BM,X.BMBM,sum(M.SL) from XSD_ZB X,XSD_MX M,BM_YP Y where X.ID=M.ID and "
                           "M.YPBM=Y.BM and X.SH='T' and X.RQ between ? and ?"),
            {period.from, period.to}, sales);
    table.clear();
    table.setKey(QStringLiteral("BM"));
    RowSetModel &m = table.model();
    // The first fourteen result fields by position; L.MC becomes LBMC and Y.JJ becomes JHJ in the
    // list below. Drugs without a category in BM_YPLB do not appear.
    SqlCondition list{QStringLiteral("select Y.BM,Y.TM,Y.MC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,L.MC,Y.JLDW,Y.YXFL,Y.PFJ,Y.LSJ,Y.HYJ,"
                                     "Y.JJ from BM_YP Y,BM_YPLB L where Y.LB=L.BM"),
                      {}};
    list += drugs.sql();
    list.text += QStringLiteral(" order by Y.BM");
    const QStringList fields{"BM", "TM", "MC", "GG", "JXMC", "CDMC", "SCCJ", "LBMC", "JLDW", "YXFL", "PFJ", "LSJ", "HYJ", "JHJ"};
    for (const Db::Row &r : db.select(list.text, list.params)) {
        const QString code = r.value(0).toString();
        // A drug is listed when it has an entry on either side, stock or sales; one that is in
        // neither is left out.
        if (!stock.contains(code) && !sales.contains(code))
            continue;
        const int row = m.appendRow();
        // The first ten fields are descriptions and are copied as they are. From index 10 on they
        // are prices, and a price of zero leaves its cell empty.
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = r.value(i);
            if (i < 10)
                m.setValue(row, fields[i], v);
            else if (nonZero(v.toDouble()))
                m.setValue(row, fields[i], ReportFrame::kept(v.toDouble()));
        }
        // The totals add the department columns of the row, so they always equal what is shown
        // beside them. Reading with value gives 0 for a missing department and adds no entry to
        // the maps.
        double kc = 0, xs = 0;
        for (const Db::Row &d : departments) {
            const QString dept = d.text("BM");
            const double k = stock.value(code).value(dept), x = sales.value(code).value(dept);
            kc += k;
            xs += x;
            if (nonZero(k))
                m.setValue(row, QStringLiteral("KC") + dept, ReportFrame::kept(k));
            if (nonZero(x))
                m.setValue(row, QStringLiteral("XS") + dept, ReportFrame::kept(x));
        }
        if (nonZero(kc))
            m.setValue(row, "KCHJ", ReportFrame::kept(kc));
        if (nonZero(xs))
            m.setValue(row, "XSHJ", ReportFrame::kept(xs));
    }
    // An empty result has no current row, which is marked by -1.
    m.setCurrentRow(m.rowCount() > 0 ? 0 : -1);
}

std::vector<Column> ItemSalesColumns()
{
    std::vector<Column> out{text("BMBM", "部门编码", 20, 8), text("BMMC", "部门名称", 50, 12), text("YPBM", "药品编码", 20, 10),
                            text("YPTM", "药品条码", 30, 12), text("YPJP", "药品简拼", 30, 8),   text("YPMC", "药品名称", 255, 20),
                            text("YPGG", "规格", 50, 10),     text("JXMC", "剂型", 10, 6),       text("CDMC", "产地", 50, 10),
                            text("SCCJ", "生产厂家", 50, 16), text("JLDW", "单位", 10, 4),       amount("XSSL", "销售数量"),
                            amount("XSDJ", "销售单价"),       amount("XSJE", "销售金额"),        amount("XSCB", "销售成本", 10, true),
                            amount("XSML", "销售毛利", 10, true), amount("KCSL", "库存数量")};
    // Index 4 is YPJP: it stays in the table but is not shown.
    out[4].visible = false;
    return out;
}

void SummariseItemSales(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                        const ReportFrame::Filter &filter)
{
    const QString keys = QStringLiteral("B.BM,B.MC,Y.BM,Y.TM,Y.JP,Y.MC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.JLDW");
    const Statement inner = statement(keys + QStringLiteral(",sum(M.SL),sum(M.JE),sum(M.XSCB),sum(M.XSML)"),
                                      QStringLiteral("XSD_ZB Z,XSD_MX M,BM_BM B,BM_YP Y"),
                                      QStringLiteral("Z.ID=M.ID and Z.BMBM=B.BM and M.YPBM=Y.BM"), nullptr, keys);
    SqlCondition sql = inner.build(period, filter);
    // The inner query selects B.BM and Y.BM, and likewise two MC columns, whose names would clash
    // inside X. Its select list is therefore swapped for one with aliases. The search text starts
    // with "select ", so the same list in the group by stays without aliases.
    sql.text = QStringLiteral("select X.*,K.KCSL from (") + sql.text.replace(QStringLiteral("select ") + keys,
               QStringLiteral("select B.BM as BMBM,B.MC as BMMC,Y.BM as YPBM,Y.TM as YPTM,Y.JP as YPJP,Y.MC as YPMC,"
                              "Y.GG as YPGG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.JLDW")) +
               QStringLiteral(") X left join (select BMBM,YPBM,sum(KYSL) as KCSL from KC_KCDTB group by BMBM,YPBM) K "
                              "on X.BMBM=K.BMBM and X.YPBM=K.YPBM order by X.BMBM,X.YPBM");
    table.clear();
    // Rows come from a single query with nothing to merge, so no key is set, and the order is that
    // of the SQL. The left join keeps a drug that has no stock in the department; its KCSL is
    // empty.
    table.append(FormDM->MainConnection.select(sql.text, sql.params),
                 {"BMBM", "BMMC", "YPBM", "YPTM", "YPJP", "YPMC", "YPGG", "JXMC", "CDMC", "SCCJ", "JLDW", "XSSL", "XSJE",
                  "XSCB", "XSML", "KCSL"});
    // Rounds to the configured number of price decimals: with 4, an amount of 20 for 3 units is
    // 6.66666..., times 10000 plus 0.5 is cut to 66667, which gives 6.6667.
    const double scale = std::pow(10.0, FormDM->GlobalSettings.PriceDecimals);
    table.derive([&](RowSetModel &m, int row) {
        // Without a positive quantity there is no meaningful unit price, and the cell stays empty.
        const double quantity = table.number(row, "XSSL");
        m.setValue(row, "XSDJ",
                   quantity > 0 ? QVariant(std::trunc(table.number(row, "XSJE") / quantity * scale + 0.5) / scale) : QVariant());
    });
}

std::vector<Column> DrugTraceColumns()
{
    return {text("ID", "单据号码", 16, 14),
            {QStringLiteral("RQ"), QStringLiteral("单据日期"), FieldKind::DateTime, 0, 10, true, false},
            text("DWBM", "客户编码", 20, 10),
            text("DWMC", "客户名称", 100, 20),
            text("DZ", "地址", 100, 20),
            text("DH", "电话", 30, 10),
            text("SJ", "手机", 30, 10),
            text("SCPH", "生产批号", 20, 10),
            {QStringLiteral("YXQZ"), QStringLiteral("有效期至"), FieldKind::DateTime, 0, 10, true, false},
            amount("SL", "数量"),
            amount("DJ", "单价"),
            amount("JE", "金额"),
            amount("XSCB", "销售成本", 10, true),
            amount("XSML", "销售毛利", 10, true),
            text("BMMC", "部门", 50, 12)};
}

// Lists the sale lines of one drug, newest bill first, with the customer's contact details taken
// from BM_WLDW. Each line stands for itself; nothing is summed.
Db::Rows DrugTrace(const ReportFrame::Period &period, const QString &drugCode, const QString &batch)
{
    Statement s;
    s.select = QStringLiteral("select Z.ID as ID,Z.RQ,Z.DWBM,Z.DWMC,W.DZ,W.DH,W.SJ,M.SCPH,M.YXQZ,M.SL,M.DJ,M.JE,M.XSCB,M.XSML,"
                              "Z.BMMC from XSD_ZB Z,XSD_MX M,BM_WLDW W");
    s.where = QStringLiteral("Z.ID=M.ID and Z.DWBM=W.BM");
    s.orderBy = QStringLiteral("Z.RQ desc,Z.ID desc");
    ReportFrame::Filter f;
    f.department(QStringLiteral("Z.BMBM"), QStringLiteral("%"));
    // An empty drug code shows nothing rather than every drug.
    f.text(QStringLiteral(" and M.YPBM=?"));
    SqlCondition sql = s.build(period, f);
    // The drug's value comes after the scope's and the dates'.
    sql.params << drugCode;
    // An empty batch and the choice 全部 both mean that batches are not filtered.
    if (!batch.isEmpty() && batch != QStringLiteral("全部")) {
        // The statement is already complete, so the condition is slipped in before its order by.
        // That puts its placeholder behind the drug's, and its value has to follow the drug code.
        sql.text.replace(QStringLiteral(" order by "), QStringLiteral(" and M.SCPH=? order by "));
        sql.params << batch;
    }
    return FormDM->MainConnection.select(sql.text, sql.params);
}

QStringList SoldBatches(const QString &drugCode)
{
    QStringList out;
    // Covers the drug's sale lines of all dates and departments, and leaves out lines with no
    // batch number.
    for (const Db::Row &r : FormDM->MainConnection.select(
             QStringLiteral("select distinct SCPH from XSD_MX where YPBM=? and SCPH is not null and SCPH<>'' order by SCPH"),
             {drugCode}))
        out << r.text("SCPH");
    return out;
}

int CommissionMode()
{
    // Without a settings file, or without the entry in it, the mode is 0.
    return FormDM->DefaultIni ? FormDM->DefaultIni->ReadInteger(QStringLiteral("Public"), QStringLiteral("TC"), 0) : 0;
}

std::vector<Column> CommissionColumns()
{
    return {text("BM", "员工|编码", 8, 8),          text("MC", "员工|名称", 10, 10),
            amount("SL", "销售|数量"),              amount("JE", "销售|金额"),
            amount("LR", "销售|毛利", 10, true),    amount("TC_SL", "数量提成"),
            amount("TC_JE", "金额提成"),            amount("TC_LR", "毛利提成", 10, true),
            amount("TC_HJ", "提成合计")};
}

std::vector<Column> CommissionLineColumns()
{
    return {{QStringLiteral("SORT"), QStringLiteral("类别"), FieldKind::Integer, 0, 2, false, false},
            {QStringLiteral("RQ"), QStringLiteral("单据日期"), FieldKind::DateTime, 0, 10, true, false},
            text("LX", "单据类型", 10, 10),
            text("ID", "单据编号", 16, 14),
            text("YPBM", "药品编码", 20, 10),
            text("YPMC", "药品名称", 30, 20),
            text("YPGG", "规格", 20, 10),
            text("JXMC", "剂型", 10, 6),
            text("SCCJ", "生产厂家", 50, 16),
            text("JLDW", "单位", 4, 4),
            amount("SL", "销售情况|数量"),
            amount("DJ", "销售情况|单价"),
            amount("JE", "销售情况|金额"),
            amount("LR", "销售情况|毛利", 10, true),
            amount("TCL_SL", "提成率|数量"),
            amount("TCL_JE", "提成率|金额(%)"),
            amount("TCL_LR", "提成率|毛利(%)"),
            amount("TCE_SL", "数量提成"),
            amount("TCE_JE", "金额提成"),
            amount("TCE_LR", "毛利提成", 10, true),
            amount("TCE_HJ", "提成合计")};
}

namespace {

/// The rate table, its join and the line conditions of sales and of returns for a commission mode.
struct CommissionSource {
    // Filled in this order by commissionSource. Both line conditions start with "and", because
    // they are appended after the join.
    QString rates, join, saleLines, returnLines;
};

CommissionSource commissionSource(int mode)
{
    // In mode 0 the rates belong to the employee who handled the bill, in other modes to the drug.
    // Both tables get the alias Y and have the same rate columns, so the queries above them need
    // not know the mode.
    if (mode == 0)
        return {QStringLiteral("BM_YG Y"), QStringLiteral("Z.JBRBM=Y.BM"), QStringLiteral(" and M.ZP='F'"),
                QStringLiteral(" and M.ZP='F'")};
    // A gift line counts only when it carries no quantity; drugs without any rate are left out.
    return {QStringLiteral("BM_YP Y"), QStringLiteral("M.YPBM=Y.BM and (Y.TCL_SL>0 or Y.TCL_JE>0 or Y.TCL_LR>0)"),
            QStringLiteral(" and (M.ZP='F' or (M.ZP='T' and M.SL=0))"), QStringLiteral(" and M.ZP='F'")};
}

/// "select <columns> from <prefix>_ZB Z,<prefix>_MX M,<rates> where ..." over the run's period and
/// departments, the line conditions of sales or returns, and `tail` with its values.
SqlCondition commissionStatement(const CommissionRun &run, const QString &columns, bool returns, const QString &tail,
                                 const QVariantList &tailParams)
{
    // Builds the statement for sales or returns from the same pieces. Only bills with SH at T
    // count, and the values are added in the order of the placeholders: department, period, own
    // employee, tail.
    const CommissionSource src = commissionSource(run.mode);
    ReportFrame::Filter dept;
    dept.department(QStringLiteral("Z.BMBM"), run.department);
    SqlCondition sql;
    sql.text = QStringLiteral("select ") + columns + QStringLiteral(" from %1_ZB Z,%1_MX M,").arg(returns ? "XTD" : "XSD") +
               src.rates + QStringLiteral(" where Z.ID=M.ID and Z.SH='T'");
    sql += dept.sql();
    sql.text += QStringLiteral(" and Z.RQ between ? and ? and ") + src.join + (returns ? src.returnLines : src.saleLines);
    sql.params << run.period.from << run.period.to;
    if (!run.ownEmployee.isEmpty()) {
        sql.text += QStringLiteral(" and Z.JBRBM=?");
        sql.params << run.ownEmployee;
    }
    // The tail has to be last, since it may hold a group by, after which no further condition can
    // follow.
    sql.text += tail;
    sql.params += tailParams;
    return sql;
}

} // namespace

void SummariseCommissions(ReportFrame::ResultTable &table, const CommissionRun &run)
{
    Db::Connection &db = FormDM->MainConnection;
    // The quantity rate is an amount per unit, the other two are percentages. For 10 units sold at
    // 200 with margin 50 and rates 0.5, 2 and 4, the commissions are 5, 4 and 2. Multiplying line
    // by line before summing lets drugs with different rates add up correctly.
    const QString columns = QStringLiteral("Z.JBRBM,Z.JBRMC,sum(M.SL),sum(M.JE),sum(M.XSML),sum(M.SL*Y.TCL_SL),"
                                           "sum(M.JE*Y.TCL_JE/100),sum(M.XSML*Y.TCL_LR/100)");
    const QString group = QStringLiteral(" group by Z.JBRBM,Z.JBRMC");
    const QStringList values{"SL", "JE", "LR", "TC_SL", "TC_JE", "TC_LR"};
    table.clear();
    table.setKey(QStringLiteral("BM"));
    const SqlCondition sales = commissionStatement(run, columns, false, group, {});
    table.append(db.select(sales.text, sales.params), QStringList{"BM", "MC"} + values);
    const SqlCondition returns = commissionStatement(run, columns, true, group, {});
    // Returns take back quantities, amounts and the commission on them, so an employee is paid for
    // net sales only.
    table.merge(db.select(returns.text, returns.params), {"BM", "MC"}, values, Merge::Subtract);
    // Runs after the returns are taken off and adds the three commissions, 5 + 4 + 2 = 11 in the
    // case above. A sum of zero leaves the cell empty.
    table.derive([&](RowSetModel &m, int row) {
        double total = 0;
        for (const char *f : {"TC_SL", "TC_JE", "TC_LR"})
            total += table.number(row, QLatin1String(f));
        m.setValue(row, "TC_HJ", nonZero(total) ? QVariant(ReportFrame::kept(total)) : QVariant());
    });
    // Only the commissions are totalled; quantity, amount and margin have no total. Ranking by
    // TC_HJ follows as the last step.
    table.finish({"TC_SL", "TC_JE", "TC_LR", "TC_HJ"}, QStringLiteral("MC"), QStringLiteral("合  计"));
    table.rank(QStringLiteral("TC_HJ"), QStringLiteral("BM"));
}

void CommissionLines(ReportFrame::ResultTable &table, const CommissionRun &run, const QString &employee)
{
    Db::Connection &db = FormDM->MainConnection;
    // Read by position below: 0 and 1 are the bill's number and date, 2 to 7 the drug fields, 8 to
    // 17 the ten numbers. A column added here shifts these offsets.
    const QString columns = QStringLiteral("Z.ID,Z.RQ,M.YPBM,M.YPMC,M.YPGG,M.JXMC,M.SCCJ,M.JLDW,M.SL,M.DJ,M.JE,M.XSML,"
                                           "Y.TCL_SL,Y.TCL_JE,Y.TCL_LR,M.SL*Y.TCL_SL,M.JE*Y.TCL_JE/100,M.XSML*Y.TCL_LR/100");
    table.clear();
    RowSetModel &m = table.model();
    const QStringList drug{"YPBM", "YPMC", "YPGG", "JXMC", "SCCJ", "JLDW"};
    const QStringList numbers{"SL", "DJ", "JE", "LR", "TCL_SL", "TCL_JE", "TCL_LR", "TCE_SL", "TCE_JE", "TCE_LR"};
    // Sales first, then returns, into the same table. SORT gets 1 or 2 and LX the name of the bill
    // type.
    for (const bool returns : {false, true}) {
        CommissionRun lines = run;
        lines.ownEmployee.clear();
        const SqlCondition sql =
            commissionStatement(lines, columns, returns, QStringLiteral(" and Z.JBRBM=?"), {employee});
        for (const Db::Row &r : db.select(sql.text, sql.params)) {
            const int row = m.appendRow();
            m.setValue(row, "SORT", returns ? 2 : 1);
            m.setValue(row, "ID", r.value(0));
            m.setValue(row, "RQ", r.value(1));
            m.setValue(row, "LX", returns ? QStringLiteral("销售退货单") : QStringLiteral("销售出库单"));
            for (int i = 0; i < drug.size(); ++i)
                m.setValue(row, drug[i], r.value(2 + i));
            double commission = 0;
            // The prefixes tell the groups apart: TCL fields are rates and keep their sign, TCE
            // fields are commissions and are added up. A return with commissions 5, 4 and 2 shows
            // them as negative and gives -11.
            for (int i = 0; i < numbers.size(); ++i) {
                double v = r.value(8 + i).toDouble();
                // A return takes quantity, amount, margin and commissions back; price and rates stay.
                if (returns && numbers[i] != QLatin1String("DJ") && !numbers[i].startsWith(QLatin1String("TCL")))
                    v = -v;
                if (numbers[i].startsWith(QLatin1String("TCE")))
                    commission += v;
                if (nonZero(v))
                    m.setValue(row, numbers[i], ReportFrame::kept(v));
            }
            // Written even when it is zero; the loop over the totals empties such cells
            // afterwards.
            m.setValue(row, "TCE_HJ", ReportFrame::kept(commission));
        }
    }
    // SORT orders a sale before a return of the same time; the frame's totals would take it for
    // the ranking flag, so the totals are added here.
    const QStringList summed{"TCE_SL", "TCE_JE", "TCE_LR", "TCE_HJ"};
    std::vector<double> totals(size_t(summed.size()), 0.0);
    // Has to finish before the totals row is appended, or that row would be counted in its own
    // sum.
    for (int row = 0; row < m.rowCount(); ++row)
        for (int i = 0; i < summed.size(); ++i) {
            const double v = table.number(row, summed[i]);
            totals[size_t(i)] += v;
            if (!nonZero(v))
                m.setValue(row, summed[i], QVariant());
        }
    const int total = m.appendRow();
    m.setValue(total, "LX", QStringLiteral("合计"));
    for (int i = 0; i < summed.size(); ++i)
        if (nonZero(totals[size_t(i)]))
            m.setValue(total, summed[i], ReportFrame::kept(totals[size_t(i)]));
    m.setSort(QStringLiteral("RQ,SORT,ID"));
    m.setCurrentRow(m.rowCount() > 0 ? 0 : -1);
}

Db::Rows ReceiptMethods()
{
    // Besides the enabled methods with LX below 9, methods already used in one of the four
    // settlement tables are included. A method that was switched off later thus keeps its column
    // for older receipts.
    return FormDM->MainConnection.select(QStringLiteral(
        "select BM,MC from BM_JSFS where (LX<9 and QY_FLAG='T') or BM in (select BM from XSD_JS union select BM from "
        "XTD_JS union select BM from CZD_JS union select BM from SKD_JS) order by BM"));
}

std::vector<Column> ReceiptColumns(const Db::Rows &methods, const QString &groupLabel)
{
    std::vector<Column> out{{QStringLiteral("MC"), groupLabel, FieldKind::Text, 255, 16, true, false},
                            amount("HJ", "合计")};
    // A column per method, named J and the code; SummariseReceipts finds it again by that name.
    for (const Db::Row &m : methods)
        out.push_back({QStringLiteral("J") + m.text("BM"), m.text("MC"), FieldKind::Bcd, 0, 10, true, false});
    return out;
}

void SummariseReceipts(ReportFrame::ResultTable &table, const ReportFrame::Period &period, const QString &department,
                       const QString &groupColumn)
{
    Db::Connection &db = FormDM->MainConnection;
    RowSetModel &m = table.model();
    table.clear();
    table.setKey(QStringLiteral("MC"));
    ReportFrame::Filter dept;
    dept.department(QStringLiteral("Z.BMBM"), department);
    // The rows are kept by hand rather than merged, because each query row fills a cell whose
    // column depends on its method. Rows are only appended, so a stored row index stays right.
    QHash<QString, int> rowOf;
    const QString pair = groupColumn + QStringLiteral(",J.BM");
    // The sign gives the direction of the money: returns are paid out and count as minus. A group
    // with 100 from sales and 30 from returns shows 70.
    for (const auto &[prefix, sign] : {std::pair{"XSD", 1}, std::pair{"XTD", -1}, std::pair{"CZD", 1}, std::pair{"SKD", 1}}) {
        SqlCondition sql;
        sql.text = QStringLiteral("select ") + pair + QStringLiteral(",sum(J.JSJE) from %1_ZB Z,%1_JS J ").arg(QLatin1String(prefix)) +
                   QStringLiteral("where Z.ID=J.ID and Z.RQ between ? and ? and Z.SH='T'");
        sql.params << period.from << period.to;
        sql += dept.sql();
        sql.text += QStringLiteral(" group by ") + pair;
        for (const Db::Row &r : db.select(sql.text, sql.params)) {
            // The group's text is the key across all four bill types, so equal names share one
            // row.
            const QString name = r.value(0).toString();
            auto it = rowOf.find(name);
            if (it == rowOf.end()) {
                const int row = m.appendRow();
                m.setValue(row, "MC", name);
                it = rowOf.insert(name, row);
            }
            const double amount = sign * r.value(2).toDouble();
            // Every amount counts in the row's total, so it equals what was received.
            m.setValue(*it, "HJ", ReportFrame::kept(table.number(*it, "HJ") + amount));
            const QString field = QStringLiteral("J") + r.value(1).toString();
            // A method may have no column in the table. Its amount is then missing from the method
            // cells but still part of HJ.
            if (m.indexOfField(field) >= 0)
                m.setValue(*it, field, ReportFrame::kept(table.number(*it, field) + amount));
        }
    }
    QStringList summed;
    // The method columns vary from run to run, so the fields to be totalled are read from the
    // table: every one except the caption.
    for (int c = 0; c < m.fieldCount(); ++c)
        if (m.fieldAt(c).name != QLatin1String("MC"))
            summed << m.fieldAt(c).name;
    table.finish(summed, QStringLiteral("MC"), QStringLiteral("合计"));
    m.setSort(QStringLiteral("HJ"));
    m.setCurrentRow(m.rowCount() > 0 ? 0 : -1);
}

std::vector<Column> CustomerFlowColumns(const QString &groupLabel)
{
    return {{QStringLiteral("XM"), groupLabel, FieldKind::Text, 10, 12, true, false},
            amount("ZJE", "总金额"),
            amount("ZCB", "总成本", 10, true),
            {QStringLiteral("KL"), QStringLiteral("客流(人次)"), FieldKind::Integer, 0, 8, true, false},
            amount("KDJ", "客单价(元/人次)"),
            amount("HYJE", "会员金额"),
            {QStringLiteral("HYKL"), QStringLiteral("会员客流(人次)"), FieldKind::Integer, 0, 8, true, false},
            amount("HYKDJ", "会员客单价(元/人次)"),
            amount("HYXFZB", "会员消费占比(%)"),
            amount("MLL", "毛利率(%)", 10, true),
            amount("MLE", "毛利额", 10, true)};
}

void SummariseCustomerFlow(ReportFrame::ResultTable &table, const ReportFrame::Period &period,
                           const QString &department, bool byDate)
{
    Db::Connection &db = FormDM->MainConnection;
    // Grouped by the date as text or by the handler's name. The same expression is selected and
    // grouped by, as SQL requires.
    const QString group = byDate ? db.dialect().dateText(QStringLiteral("Z.RQ")) : QStringLiteral("Z.JBRMC");
    ReportFrame::Filter dept;
    dept.department(QStringLiteral("Z.BMBM"), department);
    // Serves both versions of the query. For members it joins the partner with DWLX 3 and returns
    // group, amount and bill count; otherwise cost and margin come in between. The field lists
    // below have to follow these two layouts.
    auto rows = [&](const char *prefix, bool members) {
        SqlCondition sql;
        // arg applies only to the bracketed part with the table prefix, so nothing in the group
        // expression can be taken for a marker.
        sql.text = QStringLiteral("select ") + group +
                   (members ? QStringLiteral(",sum(Z.ZJE),count(1) from %1_ZB Z,BM_WLDW W where Z.DWBM=W.BM and W.DWLX=3 and ")
                            : QStringLiteral(",sum(Z.ZJE),sum(Z.ZCB),sum(Z.ZML),count(1) from %1_ZB Z where "))
                       .arg(QLatin1String(prefix)) +
                   QStringLiteral("Z.SH='T' and Z.RQ between ? and ?");
        sql.params << period.from << period.to;
        sql += dept.sql();
        sql.text += QStringLiteral(" group by ") + group;
        return db.select(sql.text, sql.params);
    };
    table.clear();
    table.setKey(QStringLiteral("XM"));
    table.append(rows("XSD", false), {"XM", "ZJE", "ZCB", "MLE", "KL"});
    // The count is subtracted as well: 50 sale bills and 2 returns make 48 visits. The averages
    // below divide by this net number.
    table.merge(rows("XTD", false), {"XM"}, {"ZJE", "ZCB", "MLE", "KL"}, Merge::Subtract);
    table.merge(rows("XSD", true), {"XM"}, {"HYJE", "HYKL"}, Merge::Write);
    table.merge(rows("XTD", true), {"XM"}, {"HYJE", "HYKL"}, Merge::Subtract);
    const auto ratios = [&table](RowSetModel &m, int row) {
        const double total = table.number(row, "ZJE"), visits = table.number(row, "KL");
        const double members = table.number(row, "HYJE"), memberVisits = table.number(row, "HYKL");
        // Leaves the cell empty, not 0, when there is nothing to divide by. The value is worked
        // out before set is called, so each call guards its own division as well.
        const auto set = [&](const char *field, bool ok, double value) {
            m.setValue(row, field, ok ? QVariant(ReportFrame::twoDecimals(value)) : QVariant());
        };
        set("KDJ", visits > 0, visits > 0 ? total / visits : 0);
        set("HYKDJ", memberVisits > 0, memberVisits > 0 ? members / memberVisits : 0);
        set("MLL", total > 0, total > 0 ? table.number(row, "MLE") / total * 100 : 0);
        set("HYXFZB", total > 0, total > 0 ? members / total * 100 : 0);
    };
    table.derive(ratios);
    // Averages and percentages are not in the summed list; finish is given the same calculation to
    // derive them from the summed figures. Two days with 100 from 1 visit and 100 from 4 average
    // 200 / 5 = 40.
    table.finish({"ZJE", "ZCB", "KL", "HYJE", "HYKL", "MLE"}, QStringLiteral("XM"), QStringLiteral("合计"), ratios);
}

void RegisterTemplates()
{
    // Loads the report templates from the program's resources and registers them as starters under
    // their print keys. A key whose file cannot be opened is passed over without a message.
    for (const char *key : {"XS111", "XS101", "XS102", "XS108", "XS104", "XS110", "XS103"}) {
        QFile file(QStringLiteral(":/sales/templates/%1.xml").arg(QLatin1String(key)));
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, QLatin1String(key), file.readAll());
    }
}

} // namespace SalesReports

/*
 * Builds four purchase statements as grouped SQL sums: two on order lines (DHD tables), two
 * setting receipts (RKD) against returns (THD). Columns and Groupings describe what a statement
 * shows and can be grouped by; Summarise runs the queries, loads the result table, derives the net
 * figures and adds the totals row. The two sides meet only through field names, so a field renamed
 * in one must be renamed in the other. Two separate queries list one drug's receipt lines by price
 * and sum its available stock. Everything reads through FormDM's main connection.
 */
#include "PurchaseReports.h"

#include "DataModule.h"
#include "PrintFormats.h"
#include "Prompter.h"
#include "Rights.h"

#include <QFile>

namespace PurchaseReports {

using ReportFrame::Column;
using ReportFrame::Grouping;
using ReportFrame::Merge;
using ReportFrame::Statement;

namespace {

// The last flag marks a cost column; text columns never carry it, while amount() takes it as an
// argument.
Column text(const char *name, const char *label, int size, int width)
{
    return {QString::fromUtf8(name), QString::fromUtf8(label), FieldKind::Text, size, width, true, false};
}

Column amount(const char *name, const char *label, int width, bool cost = false)
{
    return {QString::fromUtf8(name), QString::fromUtf8(label), FieldKind::Bcd, 0, width, true, cost};
}

bool isSummary(Kind r) { return r == Kind::OrderSummary || r == Kind::ReceiptSummary; }
bool isOrders(Kind r) { return r == Kind::OrderSummary || r == Kind::OrderDrugs; }

// Serves as both select list and group-by list. Results are named by position, so kDrugFields must
// keep the same six entries in the same order.
const QString kDrugColumns = QStringLiteral("Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW");
const QStringList kDrugFields{"YPBM", "YPMC", "YPGG", "JXMC", "SCCJ", "JLDW"};
// Same order as the sums Summarise selects for orders: SL, JE, SE, HJ, YDSL, WDSL.
const QStringList kOrderValues{"DHSL", "DHJE", "DHSE", "DHHJ", "YDSL", "WDSL"};

std::vector<Column> drugColumns()
{
    return {text("YPBM", "药品编码", 20, 10), text("YPMC", "药品名称", 255, 20), text("YPGG", "规格", 50, 10),
            text("JXMC", "剂型", 10, 0),     text("SCCJ", "生产厂家", 50, 20),  text("JLDW", "单位", 10, 4)};
}

// `costs` marks the three money columns only; quantities stay unmarked in both order statements.
std::vector<Column> orderValues(int width, bool costs)
{
    return {amount("DHSL", "订货|数量", width),        amount("DHJE", "订货|金额", width, costs),
            amount("DHSE", "订货|税额", width, costs), amount("DHHJ", "订货|合计", width, costs),
            amount("YDSL", "已到货数量", width),        amount("WDSL", "未到货数量", width)};
}

// The prefix picks the table pair: "DHD" reads DHD_ZB and DHD_MX. The join to BM_YP is an inner
// one, so a line whose drug code is not there is not counted. A null `g` adds no table or join.
Statement statement(const QString &columns, const QString &prefix, const Grouping *g, const QString &groupBy)
{
    Statement s;
    // arg() applies to the from part alone, so a percent sign inside `columns` is left as it is.
    s.select = QStringLiteral("select ") + columns + QStringLiteral(" from %1_ZB Z,%1_MX M,BM_YP Y").arg(prefix) +
               (g ? g->table : QString());
    s.where = QStringLiteral("Z.ID=M.ID and M.YPBM=Y.BM") + (g ? g->join : QString());
    s.groupBy = groupBy;
    return s;
}

} // namespace

QString Caption(Kind r)
{
    switch (r) {
    case Kind::OrderSummary:
        return QStringLiteral("采购订单汇总表");
    case Kind::OrderDrugs:
        return QStringLiteral("采购订单明细表");
    case Kind::ReceiptSummary:
        return QStringLiteral("采购开单汇总表");
    case Kind::ReceiptDrugs:
        break;
    }
    return QStringLiteral("采购开单明细表");
}

// Indexed by the numeric value of Kind, so the array must follow the enum's order: value 2 gives
// "CG_101".
QString ConditionKey(Kind r)
{
    static const char *keys[] = {"CG_001", "CG_002", "CG_101", "CG_102"};
    return QLatin1String(keys[int(r)]);
}

// The condition key without its underscore, "CG_101" becoming "CG101"; it also names the template
// file in RegisterTemplates.
QString PrintKey(Kind r) { return ConditionKey(r).remove(QLatin1Char('_')); }

std::vector<Column> Columns(Kind r)
{
    std::vector<Column> out;
    switch (r) {
    case Kind::OrderSummary:
        out = {text("BM", "", 15, 10), text("MC", "", 50, 20)};
        for (const Column &c : orderValues(16, false))
            out.push_back(c);
        break;
    case Kind::OrderDrugs:
        out = drugColumns();
        for (const Column &c : orderValues(10, true))
            out.push_back(c);
        break;
    case Kind::ReceiptSummary:
        out = {text("BM", "", 15, 10),
               text("MC", "", 50, 20),
               amount("RKJE", "采购入库|金额", 10),
               amount("RKSE", "采购入库|税额", 10),
               amount("RKHJ", "采购入库|合计", 10),
               amount("THJE", "采购退货|金额", 10),
               amount("THSE", "采购退货|税额", 10),
               amount("THHJ", "采购退货|合计", 10),
               amount("SRJE", "实际入库|金额", 10),
               amount("SRSE", "实际入库|税额", 10),
               amount("SRHJ", "实际入库|合计", 10)};
        break;
    case Kind::ReceiptDrugs:
        out = drugColumns();
        for (const Column &c : {amount("RKSL", "采购入库|数量", 10), amount("RKJE", "采购入库|金额", 10, true),
                                amount("THSL", "采购退货|数量", 10), amount("THJE", "采购退货|金额", 10, true),
                                amount("SRSL", "实际入库|数量", 10), amount("SRJE", "实际入库|金额", 10, true)})
            out.push_back(c);
        break;
    }
    return out;
}

// Must name the same fields that Columns marks as cost for that statement; the summaries mark
// none.
QString CostColumns(Kind r)
{
    if (r == Kind::OrderDrugs)
        return QStringLiteral("[DHJE][DHSE][DHHJ]");
    if (r == Kind::ReceiptDrugs)
        return QStringLiteral("[RKJE][THJE][SRJE]");
    return {};
}

// The order matters, because DefaultGrouping answers with an index into this list.
std::vector<Grouping> Groupings(Kind r, const Db::Dialect &d)
{
    const Grouping dept = Grouping::columns(QStringLiteral("部门"), QStringLiteral("Z.BMBM"), QStringLiteral("Z.BMMC"));
    const Grouping day = Grouping::day(d, QStringLiteral("日期"), QStringLiteral("Z.RQ"));
    const Grouping month = Grouping::month(d, QStringLiteral("年月"), QStringLiteral("Z.RQ"));
    const Grouping supplier =
        Grouping::columns(QStringLiteral("供货商"), QStringLiteral("Z.DWBM"), QStringLiteral("Z.DWMC"));
    const Grouping handler =
        Grouping::columns(QStringLiteral("经办人"), QStringLiteral("Z.JBRBM"), QStringLiteral("Z.JBRMC"));
    if (r == Kind::OrderSummary)
        return {dept, day, month, supplier, handler};
    if (r == Kind::ReceiptSummary)
        return {dept,
                Grouping::columns(QStringLiteral("仓库"), QStringLiteral("M.CKBM"), QStringLiteral("M.CKMC")),
                day,
                month,
                Grouping::columns(QStringLiteral("类别"), QStringLiteral("L.BM"), QStringLiteral("L.MC"),
                                  QStringLiteral(",BM_YPLB L "), QStringLiteral(" and Y.LB=L.BM ")),
                supplier,
                handler};
    return {};
}

// Both indexes point at the day grouping: 1 after department, 2 after department and warehouse.
// The drug statements have no groupings, hence -1.
int DefaultGrouping(Kind r) { return r == Kind::OrderSummary ? 1 : r == Kind::ReceiptSummary ? 2 : -1; }

// The totals label goes under the name, or under BM when a date-like grouping shows no name.
QString TotalsField(Kind r, bool nameShown)
{
    if (!isSummary(r))
        return QStringLiteral("YPMC");
    return nameShown ? QStringLiteral("MC") : QStringLiteral("BM");
}

QString TotalsLabel(Kind r) { return isSummary(r) ? QStringLiteral("合计") : QStringLiteral("合  计"); }

// Returns false after a warning, with the table untouched; otherwise the table is cleared and
// refilled.
bool Summarise(Kind r, ReportFrame::ResultTable &table, const Run &run)
{
    Db::Connection &db = FormDM->MainConnection;
    const Grouping *g = run.grouping;
    // The receipt summary dereferences `g` further down and relies on this check.
    if (isSummary(r) && !g) {
        FormDM->prompter().warn(r == Kind::OrderSummary ? QStringLiteral("请选择汇总方式！")
                                                          : QStringLiteral("请选择[汇总方式]！"),
                                QStringLiteral("提示："));
        return false;
    }
    if (r == Kind::ReceiptSummary && run.allDepartments && g->code == QLatin1String("M.CKBM")) {
        FormDM->prompter().warn(QStringLiteral("请选择[部门]！"), QStringLiteral("提示："));
        return false;
    }
    table.clear();
    const bool nameShown = g && !g->dateLike;
    // Every query of a run takes the same period and filter, which keeps receipts and returns
    // comparable.
    auto rows = [&](const Statement &s) {
        const SqlCondition sql = s.build(run.period, run.filter);
        return db.select(sql.text, sql.params);
    };
    QStringList summed;
    if (isOrders(r)) {
        const QString sums = QStringLiteral(",sum(M.SL),sum(M.JE),sum(M.SE),sum(M.HJ),sum(M.YDSL),sum(M.WDSL)");
        // The keys are selected and grouped by alike. A grouping's expression has to yield two
        // columns, for BM and MC, or the sums after them would land in the wrong fields.
        const QString keys = g ? g->expression() : kDrugColumns;
        const QStringList fields = (g ? QStringList{"BM", "MC"} : kDrugFields) + kOrderValues;
        table.setKey(fields.front());
        table.append(rows(statement(keys + sums, QStringLiteral("DHD"), g, keys)), fields);
        summed = kOrderValues;
    } else if (r == Kind::ReceiptSummary) {
        const QString keys = g->expression();
        const QString sums = QStringLiteral(",sum(M.JE),sum(M.SE),sum(M.HJ)");
        table.setKey(QStringLiteral("BM"));
        table.append(rows(statement(keys + sums, QStringLiteral("RKD"), g, keys)), {"BM", "MC", "RKJE", "RKSE", "RKHJ"});
        // Returns are grouped by the same keys as receipts, so they meet on BM and fill only the
        // TH fields.
        table.merge(rows(statement(keys + sums, QStringLiteral("THD"), g, keys)), {"BM", "MC"}, {"THJE", "THSE", "THHJ"},
                    Merge::Write);
        // Net is receipts less returns: amounts 100 and 20 give 80, taxes 13 and 2.6 give 10.4.
        // The total is built from these two results, 90.4, so the row adds up across.
        table.derive([&](RowSetModel &m, int row) {
            const double je = ReportFrame::kept(table.number(row, "RKJE") - table.number(row, "THJE"));
            const double se = ReportFrame::kept(table.number(row, "RKSE") - table.number(row, "THSE"));
            m.setValue(row, "SRJE", je);
            m.setValue(row, "SRSE", se);
            m.setValue(row, "SRHJ", ReportFrame::kept(je + se));
        });
        summed = QStringList{"RKJE", "RKSE", "RKHJ", "THJE", "THSE", "THHJ", "SRJE", "SRSE", "SRHJ"};
    } else {
        const QString sums = QStringLiteral(",sum(M.SL),sum(M.JE)");
        table.setKey(QStringLiteral("YPBM"));
        // The drug's attributes come from BM_YP in both queries, not from the bill lines, so
        // receipts and returns of one code carry the same description.
        table.append(rows(statement(kDrugColumns + sums, QStringLiteral("RKD"), nullptr, kDrugColumns)),
                     kDrugFields + QStringList{"RKSL", "RKJE"});
        table.merge(rows(statement(kDrugColumns + sums, QStringLiteral("THD"), nullptr, kDrugColumns)), kDrugFields,
                    {"THSL", "THJE"}, Merge::Write);
        table.derive([&](RowSetModel &m, int row) {
            m.setValue(row, "SRSL", ReportFrame::kept(table.number(row, "RKSL") - table.number(row, "THSL")));
            m.setValue(row, "SRJE", ReportFrame::kept(table.number(row, "RKJE") - table.number(row, "THJE")));
        });
        summed = QStringList{"RKSL", "RKJE", "THSL", "THJE", "SRSL", "SRJE"};
    }
    // Has to follow derive(), since the summed fields include the SR columns filled there.
    table.finish(summed, TotalsField(r, nameShown), TotalsLabel(r));
    return true;
}

void RegisterTemplates()
{
    for (Kind r : {Kind::OrderSummary, Kind::OrderDrugs, Kind::ReceiptSummary, Kind::ReceiptDrugs}) {
        QFile file(QStringLiteral(":/purchasing/templates/%1.xml").arg(PrintKey(r)));
        // A template that cannot be opened is skipped and its print key gets no starter from here.
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, PrintKey(r), file.readAll());
    }
}

// Only the value chosen by `byName` counts: by name with an empty name gives no rows, even when a
// code is passed.
Db::Rows PriceLines(const ReportFrame::Period &period, const QString &drugCode, const QString &name, bool byName)
{
    if (byName ? name.isEmpty() : drugCode.isEmpty())
        return {};
    Statement s;
    s.select = QStringLiteral("select Z.ID as ID,Z.RQ,Z.BMMC,Z.DWMC,M.SCPH,M.YXQZ,M.SL,M.DJ,M.JE from RKD_ZB Z,RKD_MX M");
    s.where = QStringLiteral("Z.ID=M.ID");
    // Cheapest price first; equal prices follow by date, then bill number.
    s.orderBy = QStringLiteral("M.DJ,Z.RQ,Z.ID");
    ReportFrame::Filter f;
    // Matches part of the name stored on the receipt line, so BM_YP is not needed here.
    if (byName)
        f.contains(QStringLiteral("M.YPMC"), name);
    else
        f.equals(QStringLiteral("M.YPBM"), drugCode);
    f.department(QStringLiteral("Z.BMBM"), QStringLiteral("%"));
    const SqlCondition sql = s.build(period, f);
    return FormDM->MainConnection.select(sql.text, sql.params);
}

double AvailableStock(const QString &drugCode)
{
    return FormDM->MainConnection.scalar(QStringLiteral("select sum(KYSL) from KC_KCDTB where YPBM=?"), {drugCode})
        .toDouble();
}

} // namespace PurchaseReports

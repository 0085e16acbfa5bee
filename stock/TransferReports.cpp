/*
 * Turns a Run into one SELECT over DBD_ZB, DBD_MX and BM_YP and puts its rows into a ResultTable.
 * Summarise() drives this: the period and SideFilter() give the conditions, the kind decides
 * between grouping per drug and one row per bill line, and the rows enter the table under the
 * names of summaryFields() or lineFields(). Those lists, the select texts and Columns() have to
 * agree on the fields. DBDJ is the exception: it is worked out here from two of the sums.
 */
#include "TransferReports.h"

#include "DataModule.h"
#include "PrintFormats.h"

#include <QFile>

#include <cmath>

namespace TransferReports {

namespace {

// One name for each expression of the summary's select, in the same order: ten names for Y.BM up
// to sum(M.DBCE). DBDJ is left out because the statement does not deliver it.
const QStringList &summaryFields()
{
    static const QStringList fields{QStringLiteral("YPBM"), QStringLiteral("YPMC"), QStringLiteral("YPGG"),
                                    QStringLiteral("JXMC"), QStringLiteral("SCCJ"), QStringLiteral("JLDW"),
                                    QStringLiteral("DBSL"), QStringLiteral("DBJE"), QStringLiteral("DBCB"),
                                    QStringLiteral("DBCE")};
    return fields;
}

// In the order of the line select, which starts with the bill number, while the grid order in
// Columns() starts with the date. The 18 names pair with 18 selected expressions, so a change to
// one list needs the same change in the other.
const QStringList &lineFields()
{
    static const QStringList fields{"ID",   "RQ",   "YPBM", "YPMC", "YPGG", "JXMC",   "SCCJ",   "SCPH",  "YXQZ",
                                    "JLDW", "SL",   "DJ",   "JE",   "DCBMMC", "DRBMMC", "JBRMC", "ZDR", "SHR"};
    return fields;
}

} // namespace

QString Caption(Kind report)
{
    switch (report) {
    case Kind::OutSummary: return QStringLiteral("调出药品汇总表");
    case Kind::OutLines: return QStringLiteral("调出药品明细表");
    case Kind::InSummary: return QStringLiteral("调入药品汇总表");
    case Kind::InLines: return QStringLiteral("调入药品明细表");
    }
    return {};
}

QString PrintKey(Kind report)
{
    switch (report) {
    case Kind::OutSummary: return QStringLiteral("KC106");
    case Kind::OutLines: return QStringLiteral("KC107");
    case Kind::InSummary: return QStringLiteral("KC108");
    case Kind::InLines: return QStringLiteral("KC109");
    }
    return {};
}

// The key without its first two letters is the window's number: "KC106" gives "106" and so
// "TFormKc106".
QString FormName(Kind report) { return QStringLiteral("TFormKc") + PrintKey(report).mid(2); }

bool IsSummary(Kind report) { return report == Kind::OutSummary || report == Kind::InSummary; }

bool IsIn(Kind report) { return report == Kind::InSummary || report == Kind::InLines; }

MoneyColumns MoneyColumnsShown(bool franchiseDepartment, bool costsHidden)
{
    // Tested before costsHidden, so a franchise operator whose costs are hidden as well still sees
    // the amount and the average price.
    if (franchiseDepartment)
        return {true, false};
    if (costsHidden)
        return {false, false};
    return {true, true};
}

std::vector<ReportFrame::Column> Columns(Kind report, MoneyColumns money)
{
    using ReportFrame::Column;
    if (IsSummary(report))
        return {{"YPBM", "药品编码", FieldKind::Text, 20, 10},
                {"YPMC", "药品名称", FieldKind::Text, 255, 20},
                {"YPGG", "规格", FieldKind::Text, 50, 10},
                {"JXMC", "剂型", FieldKind::Text, 10, 10},
                {"SCCJ", "生产厂家", FieldKind::Text, 50, 20},
                {"JLDW", "单位", FieldKind::Text, 10, 4},
                {"DBSL", "调拨数量", FieldKind::Bcd, 0, 10},
                {"DBJE", "调拨金额", FieldKind::Bcd, 0, 10, money.amount},
                {"DBCB", "调拨成本", FieldKind::Bcd, 0, 10, money.cost},
                {"DBCE", "调拨差额", FieldKind::Bcd, 0, 10, money.cost},
                {"DBDJ", "调拨均价", FieldKind::Bcd, 0, 10, money.amount}};
    return {{"RQ", "单据日期", FieldKind::DateTime, 0, 19},
            {"ID", "单据编号", FieldKind::Text, 16, 16},
            {"YPBM", "药品编码", FieldKind::Text, 20, 10},
            {"YPMC", "药品名称", FieldKind::Text, 255, 20},
            {"YPGG", "规格", FieldKind::Text, 50, 10},
            {"JXMC", "剂型", FieldKind::Text, 10, 6},
            {"SCCJ", "生产厂家", FieldKind::Text, 50, 20},
            {"SCPH", "生产批号", FieldKind::Text, 20, 10},
            {"YXQZ", "有效期至", FieldKind::DateTime, 0, 10},
            {"JLDW", "单位", FieldKind::Text, 10, 4},
            {"SL", "数量", FieldKind::Bcd, 0, 10},
            {"DJ", "单价", FieldKind::Bcd, 0, 10, true, true},
            {"JE", "金额", FieldKind::Bcd, 0, 10, true, true},
            {"DCBMMC", "调出部门", FieldKind::Text, 50, 12},
            {"DRBMMC", "调入部门", FieldKind::Text, 50, 12},
            {"JBRMC", "经办人", FieldKind::Text, 20, 8},
            {"ZDR", "制单人", FieldKind::Text, 20, 8},
            {"SHR", "审核人", FieldKind::Text, 20, 8}};
}

QString CostColumns(Kind report)
{
    return IsSummary(report) ? QStringLiteral("[DBJE][DBCB][DBCE][DBDJ]") : QStringLiteral("[DJ][JE]");
}

ReportFrame::Filter SideFilter(Kind report, const Run &run)
{
    const bool in = IsIn(report);
    ReportFrame::Filter f;
    // The report's own side is always within the operator's departments; a department chosen on
    // the other side only narrows, as every department may be the partner of a transfer.
    const auto side = [&f](bool own, const QString &column, const QString &department) {
        if (own)
            f.department(column, department);
        else
            f.codePrefix(column, department);
    };
    // For an out report `in` is false, so the sending side is the own one and goes through
    // department(), while the receiving side gets the plain prefix. For an in report the two
    // change places.
    side(!in, QStringLiteral("Z.DCBMBM"), run.sendingDepartment);
    // The warehouse counts only below a chosen department. With "%" as the department its code is
    // not looked at, whatever the run holds.
    if (run.sendingDepartment != QLatin1String("%"))
        f.equals(QStringLiteral("Z.DCCKBM"), run.sendingWarehouse);
    side(in, QStringLiteral("Z.DRBMBM"), run.receivingDepartment);
    if (run.receivingDepartment != QLatin1String("%"))
        f.equals(QStringLiteral("Z.DRCKBM"), run.receivingWarehouse);
    if (in)
        f.text(QStringLiteral(" and Z.QR='T' and Z.YS='T'"));
    f.codePrefix(QStringLiteral("Y.LB"), run.category);
    f.drugVisibility();
    return f;
}

// Example: 2.01 over 2 is 1.005, which a double holds slightly too low, so rounding it directly
// would give 1.00. Here it becomes 10050 ten-thousandths, then 100.5 cents, then 101, and the
// result is 1.01.
QVariant AveragePrice(double amount, double quantity)
{
    if (quantity <= 0)
        return {};
    // Worked from the ten-thousandths the result keeps, so that a half cent is exactly a half.
    const double kept = std::round(amount / quantity * 10000);
    return std::trunc(kept / 100 + 0.5) / 100;
}

void Summarise(Kind report, ReportFrame::ResultTable &table, const Run &run)
{
    Db::Connection &db = FormDM->MainConnection;
    // The period's texts are bare dates; the transfers of the to-date count to its last second.
    const ReportFrame::Period bound = ReportFrame::Period::of(run.from, run.to);
    ReportFrame::Filter filter = SideFilter(report, run);
    ReportFrame::Statement s;
    s.where = QStringLiteral("Z.ID=M.ID and M.YPBM=Y.BM");
    // Emptied before the select, so a run that throws Db::Error leaves no rows of the previous run
    // standing under the new conditions.
    table.clear();
    if (IsSummary(report)) {
        s.select = QStringLiteral("select Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,sum(M.SL),sum(M.JE),sum(M.DBCB),sum(M.DBCE) "
                                  "from DBD_ZB Z,DBD_MX M,BM_YP Y");
        s.groupBy = QStringLiteral("Y.BM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW");
        s.orderBy = QStringLiteral("Y.BM");
        const SqlCondition sql = s.build(bound, filter);
        table.append(db.select(sql.text, sql.params, Db::Plan::PerValues), summaryFields());
        // Derived before finish() adds the totals row, so that row gets no average price of its
        // own.
        table.derive([](RowSetModel &m, int row) {
            m.setValue(row, "DBDJ", AveragePrice(m.value(row, "DBJE").toDouble(), m.value(row, "DBSL").toDouble()));
        });
        table.finish({QStringLiteral("DBSL"), QStringLiteral("DBJE"), QStringLiteral("DBCB"), QStringLiteral("DBCE")},
                     QStringLiteral("YPMC"), QStringLiteral("合  计"));
        return;
    }
    // The summary has returned by now, so these three conditions narrow the line reports alone.
    // BM_YP stays joined although no column is read from it, because the category and visibility
    // conditions need it.
    filter.equals(QStringLiteral("Z.ID"), run.billId);
    filter.equals(QStringLiteral("M.YPBM"), run.drugCode);
    filter.equals(QStringLiteral("M.SCCJ"), run.manufacturer);
    // Names and batch as the bill stored them on its lines.
    s.select = QStringLiteral("select Z.ID,Z.RQ,M.YPBM,M.YPMC,M.YPGG,M.JXMC,M.SCCJ,M.SCPH,M.YXQZ,M.JLDW,M.SL,M.DJ,M.JE,"
                              "Z.DCBMMC,Z.DRBMMC,Z.JBRMC,Z.ZDR,Z.SHR from DBD_ZB Z,DBD_MX M,BM_YP Y");
    s.orderBy = QStringLiteral("Z.ID,M.NB");
    const SqlCondition sql = s.build(bound, filter);
    table.append(db.select(sql.text, sql.params, Db::Plan::PerValues), lineFields());
    // The first row becomes current, or -1 when the period has no transfers.
    table.model().setCurrentRow(table.model().rowCount() > 0 ? 0 : -1);
}

// A template whose resource cannot be opened is passed over without a message, and the other keys
// are still registered.
void RegisterTemplates()
{
    for (Kind k : {Kind::OutSummary, Kind::OutLines, Kind::InSummary, Kind::InLines}) {
        QFile file(QStringLiteral(":/stock/templates/%1.xml").arg(PrintKey(k)));
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, PrintKey(k), file.readAll());
    }
}

} // namespace TransferReports

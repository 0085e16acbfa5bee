/*
 * Builds the borrowed-drugs and lent-drugs reports as one table with a row per drug, both from the
 * same two pairs of bill tables with the roles swapped. Summarise runs four grouped sums in the
 * order stepsOf gives and lays each into its own quantity column. It then derives the outstanding
 * quantity from the cumulative pair, adds the totals and sorts. The small functions above it
 * supply the names, and they are tied together by position: QuantityFields, the labels in Columns
 * and the indexes in Summarise must keep the same order.
 */
#include "StockLending.h"

#include "DataModule.h"

namespace StockLending {

namespace {

// One of the four sums: the bill tables, the header's LX and whether the period's first day
// bounds it.
struct Step {
    // Prefix of a table pair: "ORD" reads ORD_ZB for the headers and ORD_MX for the lines.
    const char *bill;
    const char *lx;
    bool period;
};

// Steps in the order they run: period out, cumulative out, period back, cumulative back.
std::vector<Step> stepsOf(Kind report)
{
    // The two reports mirror each other: LX 0 in one table pair is the outward movement, and LX 1
    // in the other pair is what came back.
    if (report == Kind::Borrowed)
        return {{"ORD", "0", true}, {"ORD", "0", false}, {"OCD", "1", true}, {"OCD", "1", false}};
    return {{"OCD", "0", true}, {"OCD", "0", false}, {"ORD", "1", true}, {"ORD", "1", false}};
}

// These names label the first six columns of the select in Summarise by position (MC becomes
// YPMC), and are also the key on which later steps are merged.
const QStringList &drugFields()
{
    static const QStringList fields{QStringLiteral("YPBM"), QStringLiteral("YPMC"), QStringLiteral("YPGG"),
                                    QStringLiteral("JXMC"), QStringLiteral("SCCJ"), QStringLiteral("JLDW")};
    return fields;
}

} // namespace

QString Caption(Kind report)
{
    return report == Kind::Borrowed ? QStringLiteral("借入药品明细表") : QStringLiteral("借出药品明细表");
}

QString FormName(Kind report)
{
    return report == Kind::Borrowed ? QStringLiteral("TFormKc101") : QStringLiteral("TFormKc102");
}

QString ConditionKey(Kind report)
{
    return report == Kind::Borrowed ? QStringLiteral("KC_101") : QStringLiteral("KC_102");
}

QStringList QuantityFields(Kind report)
{
    if (report == Kind::Borrowed)
        return {QStringLiteral("BQJR"), QStringLiteral("BQGH"), QStringLiteral("LJJR"), QStringLiteral("LJGH"),
                QStringLiteral("LJWH")};
    return {QStringLiteral("BQJC"), QStringLiteral("BQSH"), QStringLiteral("LJJC"), QStringLiteral("LJSH"),
            QStringLiteral("LJWS")};
}

std::vector<ReportFrame::Column> Columns(Kind report)
{
    using ReportFrame::Column;
    std::vector<Column> columns{{"YPBM", "药品编码", FieldKind::Text, 20, 10}, {"YPMC", "药品名称", FieldKind::Text, 255, 20},
                                {"YPGG", "规格", FieldKind::Text, 50, 10},     {"JXMC", "剂型", FieldKind::Text, 10, 10},
                                {"SCCJ", "生产厂家", FieldKind::Text, 50, 20},
                                {"JLDW", "单位", FieldKind::Text, 10, report == Kind::Borrowed ? 4 : 10}};
    const QStringList labels = report == Kind::Borrowed
                                   ? QStringList{"本期借入", "本期归还", "累计借入", "累计归还", "尚未归还"}
                                   : QStringList{"本期借出", "本期收回", "累计借出", "累计收回", "尚未收回"};
    const QStringList fields = QuantityFields(report);
    for (int i = 0; i < fields.size(); ++i)
        columns.push_back({fields[i], labels[i], FieldKind::Bcd, 0, 10});
    return columns;
}

void Summarise(Kind report, ReportFrame::ResultTable &table, const Run &run)
{
    Db::Connection &db = FormDM->MainConnection;
    // The period's texts are bare dates; the bills of the to-date count to its last second.
    const ReportFrame::Period bound = ReportFrame::Period::of(run.from, run.to);
    const QStringList quantities = QuantityFields(report);
    const std::vector<Step> steps = stepsOf(report);
    // Step 1, the cumulative outward sum, goes to column 2, and step 2, the period's return, to
    // column 1.
    const int order[] = {0, 2, 1, 3}; // the columns of the steps: period out, cumulative out, ...
    table.clear();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        SqlCondition sql;
        // A drug removed from the drug table keeps its code, with empty names.
        sql.text = QStringLiteral("select M.YPBM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,sum(M.SL) from %1_ZB Z "
                                  "join %1_MX M on Z.ID=M.ID left join BM_YP Y on M.YPBM=Y.BM\n"
                                  "where Z.SH='T' and Z.LX=?")
                       .arg(QLatin1String(s.bill));
        sql.params << QLatin1String(s.lx);
        if (s.period) {
            sql.text += QStringLiteral(" and Z.RQ between ? and ?");
            sql.params << bound.from << bound.to;
        } else {
            // With no lower bound, bills before the from-date count too. With 100 borrowed earlier
            // and 30 returned in the period, the period columns hold 0 or empty and 30, the
            // cumulative ones 100 and 30, leaving 70 outstanding.
            sql.text += QStringLiteral(" and Z.RQ<=?");
            sql.params << bound.to;
        }
        // The filter extends the where clause, so it must come before the group by, and its
        // parameters after the dates.
        sql += run.filter.sql();
        sql.text += QStringLiteral("\ngroup by M.YPBM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW");
        const Db::Rows rows = db.select(sql.text, sql.params, Db::Plan::PerValues);
        const QString column = quantities[order[i]];
        if (i == 0)
            table.append(rows, drugFields() + QStringList{column});
        else
            table.merge(rows, drugFields(), {column}, ReportFrame::Merge::Write);
    }
    const QString out = quantities[2], back = quantities[3], outstanding = quantities[4];
    // An empty cell reads as 0, so a drug with nothing returned stays outstanding in full. This
    // runs before finish, which is handed the outstanding column as well.
    table.derive([&](RowSetModel &m, int row) {
        m.setValue(row, outstanding, ReportFrame::kept(m.value(row, out).toDouble() - m.value(row, back).toDouble()));
    });
    table.finish(quantities, QStringLiteral("YPMC"), QStringLiteral("合  计"));
    // Without a drug code the totals row stands first in code order.
    table.model().setSort(QStringLiteral("YPBM"));
    table.model().setCurrentRow(0);
}

} // namespace StockLending

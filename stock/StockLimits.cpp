/*
 * Compares each drug's stock, summed over the rows a run's department and warehouse select, with
 * its lower or upper limit and fills the result with the drugs that break it. StockCondition
 * builds the clause that Limits places inside its summing subquery and Batches appends to its own
 * select, so both statements have to call the stock table K. Whether a limit is broken is decided
 * here row by row, after the department's limits have been laid over the drug's, not in the SQL.
 */
#include "StockLimits.h"

#include "DataModule.h"
#include "Rights.h"

#include <QHash>

namespace StockLimits {

std::vector<ReportFrame::Column> Columns()
{
    using ReportFrame::Column;
    return {{"YPBM", "药品编码", FieldKind::Text, 20, 10}, {"YPMC", "药品名称", FieldKind::Text, 255, 20},
            {"YPGG", "规格", FieldKind::Text, 50, 10},     {"JXMC", "剂型", FieldKind::Text, 10, 6},
            {"SCCJ", "生产厂家", FieldKind::Text, 50, 20}, {"JLDW", "单位", FieldKind::Text, 10, 4},
            {"MAXSL", "最高库存", FieldKind::Bcd, 0, 10},  {"MINSL", "最低库存", FieldKind::Bcd, 0, 10},
            {"KCSL", "当前库存", FieldKind::Bcd, 0, 10},   {"CYSL", "差异数量", FieldKind::Bcd, 0, 10}};
}

SqlCondition StockCondition(const Run &run)
{
    // The text begins with " and", so it must follow an existing where clause. The warehouse is
    // looked at for a single department; with "%" the function returns before reaching it.
    SqlCondition c;
    if (run.department == QLatin1String("%")) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("K.BMBM"), QStringLiteral("and"));
        c.text = scope.clause;
        c.params = scope.params;
        return c;
    }
    c.text = QStringLiteral(" and K.BMBM=?");
    c.params << run.department;
    if (run.warehouse != QLatin1String("%")) {
        c.text += QStringLiteral(" and K.CKBM=?");
        c.params << run.warehouse;
    }
    return c;
}

void Limits(ReportFrame::ResultTable &table, const Run &run)
{
    Db::Connection &db = FormDM->MainConnection;
    QHash<QString, std::pair<double, double>> own;
    // Limits of a department's own exist for one department at a time, so a run over "%" compares
    // with the limits in BM_YP alone.
    if (run.department != QLatin1String("%"))
        for (const Db::Row &r : db.select(QStringLiteral("select YPBM,MIN_KC,MAX_KC from YP_KCYJ where BMBM=?"),
                                          {run.department}))
            own.insert(r.text("YPBM"), {r.number("MIN_KC"), r.number("MAX_KC")});
    const SqlCondition stock = StockCondition(run);
    SqlCondition sql;
    sql.text = QStringLiteral("select Y.LB,Y.BM,Y.TM,Y.MC,Y.GG,Y.JXMC,Y.SCCJ,Y.JLDW,Y.MIN_KC,Y.MAX_KC,S.SL from BM_YP Y "
                              "left join (select K.YPBM,sum(K.KCSL) as SL from KC_KCDTB K where 1=1");
    // The placeholders are positional: the stock condition sits inside the subquery, so its
    // parameters must be added before those of the category and the supplier.
    sql += stock;
    // The left join keeps drugs that have no stock row under the condition; an inner join would
    // drop them from the lower-limit report.
    sql.text += QStringLiteral(" group by K.YPBM) S on S.YPBM=Y.BM where Y.MAX_KC>0 and Y.QY_FLAG='T'");
    // The root category too: drugs without a category code are never listed.
    sql.text += QStringLiteral(" and Y.LB like ? escape '\\'");
    // "%" becomes the pattern "%", which still leaves out a null LB. A code such as 01 becomes
    // "01%" and takes in the categories whose codes begin with it.
    sql.params << (run.category == QLatin1String("%") ? QString() : Db::escapeLike(run.category)) + QLatin1Char('%');
    ReportFrame::Filter f;
    f.equals(QStringLiteral("Y.GHSBM"), run.supplier);
    sql += f.sql();
    sql.text += QStringLiteral(" order by Y.LB,Y.BM");
    table.clear();
    RowSetModel &m = table.model();
    for (const Db::Row &r : db.select(sql.text, sql.params, Db::Plan::PerValues)) {
        const double quantity = r.number("SL");
        double min = r.number("MIN_KC"), max = r.number("MAX_KC");
        // Each limit is replaced by itself: 5 and 0 in the department against 10 and 100 on the
        // drug give a minimum of 5 and a maximum of 100.
        if (const auto i = own.constFind(r.text("BM")); i != own.cend()) {
            if (i->first > 0)
                min = i->first;
            if (i->second > 0)
                max = i->second;
        }
        // A minimum of 20 with 15 in stock gives 5. Stock equal to the limit leaves 0, and the row
        // is skipped below.
        double difference = 0;
        if (!run.upper && min > 0 && quantity < min)
            difference = min - quantity;
        if (run.upper && max > 0 && quantity > max)
            difference = quantity - max;
        if (difference <= 0)
            continue;
        const int row = m.appendRow();
        m.setValue(row, "YPBM", r.text("BM"));
        m.setValue(row, "YPMC", r.text("MC"));
        m.setValue(row, "YPGG", r.text("GG"));
        m.setValue(row, "JXMC", r.text("JXMC"));
        m.setValue(row, "SCCJ", r.text("SCCJ"));
        m.setValue(row, "JLDW", r.text("JLDW"));
        m.setValue(row, "MINSL", ReportFrame::kept(min));
        m.setValue(row, "MAXSL", ReportFrame::kept(max));
        m.setValue(row, "KCSL", ReportFrame::kept(quantity));
        m.setValue(row, "CYSL", ReportFrame::kept(difference));
    }
}

Db::Rows Batches(const SqlCondition &stockCondition, const QString &drug)
{
    SqlCondition sql;
    sql.text = QStringLiteral("select K.SCPH,K.SCRQ,K.YXQZ,K.KCSL,W.BM,W.MC,W.DZ,W.DH,W.SJ from KC_KCDTB K "
                              "left join BM_WLDW W on W.BM=K.DWBM where K.YPBM=?");
    // The drug's placeholder stands before the condition's, so its value goes in first.
    sql.params << drug;
    sql += stockCondition;
    sql.text += QStringLiteral(" order by K.SCPH");
    return FormDM->MainConnection.select(sql.text, sql.params);
}

} // namespace StockLimits

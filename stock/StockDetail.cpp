/*
 * Builds the batch-level stock listing: the grid's columns, the query that fills them and the
 * colour of a row by its expiry. Detail assembles one SQL text and its parameter list side by
 * side, so each fragment with a placeholder must be appended in the same order as its value. The
 * aliases K (stock row), Y (drug), B (department) and P (department price) tie the select list,
 * joins and conditions together. Colour is plain date arithmetic and touches no database.
 */
#include "StockDetail.h"

#include "DataModule.h"

namespace StockDetail {

QString DetailKey() { return QStringLiteral("KC008"); }

std::vector<ReportFrame::Column> DetailColumns()
{
    using ReportFrame::Column;
    std::vector<Column> columns = StockSummary::DrugColumns();
    columns.insert(columns.end(), {{"SCPH", "生产批号", FieldKind::Text, 20, 10},
                                   {"SCRQ", "生产日期", FieldKind::DateTime, 10, 10, false},
                                   {"YXQZ", "有效期至", FieldKind::DateTime, 10, 10}});
    const std::vector<Column> stock = StockSummary::StockColumns();
    columns.insert(columns.end(), stock.begin(), stock.end());
    columns.insert(columns.end(), {{"DWMC", "供货商", FieldKind::Text, 50, 16},
                                   {"BMMC", "部门", FieldKind::Text, 50, 12},
                                   {"CKMC", "仓库", FieldKind::Text, 50, 12},
                                   {"HWBH", "货位编号", FieldKind::Text, 15, 8},
                                   {"BZ", "备注", FieldKind::Text, 250, 16},
                                   {"YXQX", "", FieldKind::Integer, 0, 4, false},
                                   {"BMBM", "", FieldKind::Text, 10, 4, false},
                                   {"CKBM", "", FieldKind::Text, 10, 4, false},
                                   {"JP", "", FieldKind::Text, 20, 4, false}});
    return columns;
}

Db::Rows Detail(const StockSummary::Conditions &c, bool departmentPrices)
{
    // The prefix fills every %1 below, so prices and sales values come from one table; the aliases
    // PFJ, LSJ and HYJ keep the result's column names the same either way.
    const QString p = departmentPrices ? QStringLiteral("P.") : QStringLiteral("Y.");
    SqlCondition sql;
    sql.text = QStringLiteral("select Y.BM,Y.TM,Y.MC,Y.TYMC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.PZWH,Y.JLDW,K.SCPH,K.SCRQ,"
                              "K.YXQZ,K.KCSL,K.YDSL,K.JCSL,K.JRSL,K.KYSL,K.CBJJ,%1PFJ as PFJ,%1LSJ as LSJ,%1HYJ as HYJ,"
                              "K.KCJE,%1PFJ*K.KCSL as PFJE,%1LSJ*K.KCSL as LSJE,%1HYJ*K.KCSL as HYJE,K.DWMC,"
                              "B.MC as BMMC,K.CKMC,K.HWBH,K.BZ,K.YXQX,K.BMBM,K.CKBM,Y.JP "
                              "from KC_KCDTB K inner join BM_YP Y on K.YPBM=Y.BM inner join BM_BM B on K.BMBM=B.BM")
                   .arg(p);
    if (departmentPrices)
        sql.text += QStringLiteral(" inner join YP_PRICE P on K.BMBM=P.BMBM and K.YPBM=P.YPBM");
    // Always true, so that each later condition can start with " and " whether or not others
    // precede it.
    sql.text += QStringLiteral(" where 1=1");
    const QString shown = StockSummary::DisplayCondition(c.displayType, QStringLiteral("K.KCSL"),
                                                         QStringLiteral("K.KYSL"), QStringLiteral("K.KCJE"));
    if (!shown.isEmpty())
        sql.text += QStringLiteral(" and ") + shown;
    ReportFrame::Filter filter;
    filter.drugVisibility();
    StockSummary::AddStockConditions(filter, c, QStringLiteral("K"));
    filter.equals(QStringLiteral("K.DWBM"), c.supplier);
    filter.equals(QStringLiteral("Y.YXFL"), c.marketingClass);
    filter.equals(QStringLiteral("Y.CCTJ"), c.storage);
    sql += filter.sql();
    // The root category too: drugs without a category code are never listed.
    sql.text += QStringLiteral(" and Y.LB like ? escape '\\'");
    // Added after the filter's parameters because its placeholder stands last. Category "01" gives
    // the pattern "01%", taking in its subcategories; the root "%" gives a bare "%", which a null
    // category still fails.
    sql.params << (c.category == QLatin1String("%") ? QString() : Db::escapeLike(c.category)) + QLatin1Char('%');
    sql.text += QStringLiteral(" order by K.BMBM,Y.LB,Y.BM,K.SCPH");
    return FormDM->MainConnection.select(sql.text, sql.params, Db::Plan::PerValues);
}

BatchColour Colour(const QDate &day, const QDate &expires, int shelfLife)
{
    // The validity test must come before daysTo, which returns 0 for an invalid date and would
    // turn the row lime.
    if (shelfLife <= 0 || !expires.isValid())
        return BatchColour::None;
    const qint64 d = day.daysTo(expires);
    // The tests run upwards, so each needs only its upper bound. On the expiry day itself d is 0,
    // which is lime, not red; 1 March to 30 April is 60 days, already green.
    if (d < 0)
        return BatchColour::Red;
    if (d < 60)
        return BatchColour::Lime;
    if (d < 90)
        return BatchColour::Green;
    if (d < 180)
        return BatchColour::Blue;
    return BatchColour::None;
}

} // namespace StockDetail

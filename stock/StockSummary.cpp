/*
 * Builds the queries and calculated figures behind the stock reports on KC_KCDTB. Summary turns a
 * Conditions value into an inner query that sums the stock rows per drug, joins it to BM_YP and
 * returns the rows. Derive then fills in, one row at a time, the grid columns that the query does
 * not select. The condition helpers take an alias or column expressions, so a query over single
 * rows and a query over sums can use the same rules. No state is kept here; database access and
 * settings come through FormDM, which has to exist first.
 */
#include "StockSummary.h"

#include "StockDetail.h"

#include "DataModule.h"
#include "PrintFormats.h"
#include "Rights.h"
#include "Rounding.h"

#include <QFile>

namespace StockSummary {

// RegisterTemplates also uses this key as the file name under :/stock/templates, so a new key
// needs the resource renamed with it.
QString SummaryKey() { return QStringLiteral("KC001"); }

QStringList DisplayTypes()
{
    // The position is the value: DisplayCondition and AddStockConditions test the index, so an
    // entry inserted in the middle would shift the meaning of those after it. Index 4, for
    // example, has to stay the negative-stock entry.
    return {QStringLiteral("显示全部药品"),
            QStringLiteral("不显示可用数量为零药品"),
            QStringLiteral("不显示库存数量为零药品"),
            QStringLiteral("仅显示库存数量为零药品"),
            QStringLiteral("仅显示库存数量为负药品"),
            QStringLiteral("仅显示库存数量为零,金额不为零药品"),
            QStringLiteral("仅显示金额为零,库存数量不为零药品"),
            QStringLiteral("仅显示禁售药品")};
}

QStringList StorageConditions()
{
    return {QStringLiteral("全部"), QStringLiteral("常温"), QStringLiteral("阴凉"), QStringLiteral("冷藏"),
            QStringLiteral("冷冻")};
}

// The expressions are pasted in without parentheses, so each must bind tighter than a comparison.
// Type 5 with the summary's arguments gives "sum(KCSL)=0 and sum(KCJE)<>0". A null sum satisfies
// none of the comparisons, so such a drug drops out under types 1 to 6.
QString DisplayCondition(int displayType, const QString &quantity, const QString &available, const QString &value)
{
    switch (displayType) {
    case 1: return available + QStringLiteral("<>0");
    case 2: return quantity + QStringLiteral("<>0");
    case 3: return quantity + QStringLiteral("=0");
    case 4: return quantity + QStringLiteral("<0");
    case 5: return quantity + QStringLiteral("=0 and ") + value + QStringLiteral("<>0");
    case 6: return quantity + QStringLiteral("<>0 and ") + value + QStringLiteral("=0");
    default: return {};
    }
}

void AddStockConditions(ReportFrame::Filter &filter, const Conditions &c, const QString &alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // The warehouse is compared only in this branch, so a warehouse given without a department has
    // no effect.
    if (c.department != QLatin1String("%") && !c.department.isEmpty()) {
        filter.department(a + QStringLiteral("BMBM"), c.department);
        filter.equals(a + QStringLiteral("CKBM"), c.warehouse);
    } else if (!c.allDepartments) {
        // Passing "%" on, instead of adding nothing, is what limits the query to the operator's
        // departments. With allDepartments set, neither branch runs and no department condition is
        // added.
        filter.department(a + QStringLiteral("BMBM"), QStringLiteral("%"));
    }
    // Type 7 is a condition on single rows and so works before any grouping: in the summary the
    // sums then cover only the batches with ZT=1, not the drug's whole stock.
    if (c.displayType == 7)
        filter.text(QStringLiteral(" and ") + a + QStringLiteral("ZT=1"));
}

std::vector<ReportFrame::Column> DrugColumns()
{
    using ReportFrame::Column;
    return {
            {"BM", "药品编码", FieldKind::Text, 20, 10},
            {"TM", "药品条码", FieldKind::Text, 20, 12, false},
            {"MC", "药品名称", FieldKind::Text, 255, 20},
            {"TYMC", "通用名称", FieldKind::Text, 255, 16, false},
            {"GG", "规格", FieldKind::Text, 255, 10},
            {"JXMC", "剂型", FieldKind::Text, 255, 6},
            {"CDMC", "产地", FieldKind::Text, 255, 8},
            {"SCCJ", "生产厂家", FieldKind::Text, 255, 20},
            {"PZWH", "批准文号", FieldKind::Text, 100, 14, false},
            {"JLDW", "单位", FieldKind::Text, 10, 4}};
}

std::vector<ReportFrame::Column> StockColumns()
{
    using ReportFrame::Column;
    // CBJJ, PFJE, LSJE and HYJE are not in Summary's select list; they stay empty until Derive has
    // run on the row.
    return {
            {"KCSL", "库存数量", FieldKind::Bcd, 0, 10},
            {"YDSL", "预订数量", FieldKind::Bcd, 0, 10, false},
            {"JCSL", "借出数量", FieldKind::Bcd, 0, 10, false},
            {"JRSL", "借入数量", FieldKind::Bcd, 0, 10, false},
            {"KYSL", "可用数量", FieldKind::Bcd, 0, 10, false},
            {"CBJJ", "成本均价", FieldKind::Bcd, 0, 10, true, true},
            {"PFJ", "批发价", FieldKind::Bcd, 0, 10, false},
            {"LSJ", "零售价", FieldKind::Bcd, 0, 10, false},
            {"HYJ", "会员价", FieldKind::Bcd, 0, 10, false},
            {"KCJE", "库存金额", FieldKind::Bcd, 0, 12, true, true},
            {"PFJE", "批发金额", FieldKind::Bcd, 0, 12},
            {"LSJE", "零售金额", FieldKind::Bcd, 0, 12},
            {"HYJE", "会员金额", FieldKind::Bcd, 0, 12}};
}

std::vector<ReportFrame::Column> SummaryColumns()
{
    using ReportFrame::Column;
    std::vector<Column> columns = DrugColumns();
    const std::vector<Column> stock = StockColumns();
    columns.insert(columns.end(), stock.begin(), stock.end());
    columns.insert(columns.end(), {{"MLL", "毛利率(%)", FieldKind::Bcd, 0, 8, true, true},
                                   {"HWBH", "货位编号", FieldKind::Text, 15, 8},
                                   {"CB_FLAG", "", FieldKind::Text, 1, 2, false},
                                   {"JP", "", FieldKind::Text, 20, 8, false}});
    return columns;
}

// The margin gives the cost away: with LSJE 200 and MLL 25, the stock value must be 150. It
// therefore has to be treated like the cost columns.
QString SummaryCostColumns() { return QStringLiteral("[MLL]"); }

Db::Rows Summary(const Conditions &c)
{
    ReportFrame::Filter stock;
    AddStockConditions(stock, c, QString());
    SqlCondition sql;
    // The text is put together in the order of its placeholders: the stock conditions inside the
    // subquery first, then the drug conditions. Moving one piece without its parameters would bind
    // values to the wrong columns.
    sql.text = QStringLiteral("select Y.BM,Y.TM,Y.MC,Y.TYMC,Y.GG,Y.JXMC,Y.CDMC,Y.SCCJ,Y.PZWH,Y.JLDW,K.KCSL,K.YDSL,"
                              "K.JCSL,K.JRSL,K.KYSL,Y.PFJ,Y.LSJ,Y.HYJ,K.KCJE,Y.HWBH,Y.CB_FLAG,Y.JP from "
                              "(select YPBM,sum(KCSL) as KCSL,sum(YDSL) as YDSL,sum(JCSL) as JCSL,sum(JRSL) as JRSL,"
                              "sum(KYSL) as KYSL,sum(KCJE) as KCJE from KC_KCDTB where 1=1");
    sql += stock.sql();
    sql.text += QStringLiteral(" group by YPBM");
    // The display type is tested on the sums, after grouping. A drug with one batch at 5 and
    // another at -5 therefore counts as zero stock, although neither batch is zero.
    const QString having = DisplayCondition(c.displayType, QStringLiteral("sum(KCSL)"), QStringLiteral("sum(KYSL)"),
                                            QStringLiteral("sum(KCJE)"));
    if (!having.isEmpty())
        sql.text += QStringLiteral(" having ") + having;
    ReportFrame::Filter drugs;
    drugs.codePrefix(QStringLiteral("LB"), c.category);
    drugs.equals(QStringLiteral("YXFL"), c.marketingClass);
    drugs.equals(QStringLiteral("GHSBM"), c.supplier);
    drugs.equals(QStringLiteral("CCTJ"), c.storage);
    drugs.drugVisibility(QStringLiteral("BJ"));
    sql.text += QStringLiteral(") K,(select BM,MC,GG,TYMC,JXMC,CDMC,SCCJ,PZWH,JLDW,PFJ,LSJ,HYJ,HWBH,TM,JP,CB_FLAG,LB "
                               "from BM_YP where 1=1");
    sql += drugs.sql();
    // This is an inner join: a stock row whose drug is absent from BM_YP, or is filtered out
    // there, does not appear in the result.
    sql.text += QStringLiteral(") Y where K.YPBM=Y.BM order by Y.LB,Y.BM");
    return FormDM->MainConnection.select(sql.text, sql.params, Db::Plan::PerValues);
}

void Derive(RowSetModel &model, int row)
{
    const double quantity = model.value(row, "KCSL").toDouble();
    const double value = model.value(row, "KCJE").toDouble();
    double amounts[3] = {};
    // The order of the pairs matters, because the margin below takes the retail amount from
    // amounts[1].
    const char *prices[][2] = {{"PFJ", "PFJE"}, {"LSJ", "LSJE"}, {"HYJ", "HYJE"}};
    for (int i = 0; i < 3; ++i) {
        amounts[i] = DMForm::RoundMoney(QString(), model.value(row, prices[i][0]).toDouble() * quantity);
        model.setValue(row, QLatin1String(prices[i][1]), amounts[i]);
    }
    // With KCSL 4 and KCJE 50 the average is 12.5. For zero or negative stock the cell is set to
    // null, which avoids a division by zero and a meaningless average.
    model.setValue(row, "CBJJ",
                   quantity > 0 ? QVariant(DMForm::RoundTo(FormDM->GlobalSettings.PriceDecimals, QString(), value / quantity))
                                : QVariant());
    const double retail = amounts[1];
    // The margin is a share of the retail amount, not of the cost: retail 80 and value 60 give 25.
    model.setValue(row, "MLL",
                   retail > 0 ? QVariant(DMForm::RoundMoney(QString(), (retail - value) / retail * 100)) : QVariant());
}

// The coalesce calls make a null counter count as 0; without them a row with a single null would
// never match and would stay in the table.
int DeleteEmptyStockRows()
{
    // A row that still records reserved, lent or borrowed goods is kept even without stock.
    return FormDM->MainConnection.exec(
        QStringLiteral("delete from KC_KCDTB where coalesce(KCSL,0)=0 and coalesce(KYSL,0)=0 and coalesce(KCJE,0)=0 "
                       "and coalesce(YDSL,0)=0 and coalesce(JCSL,0)=0 and coalesce(JRSL,0)=0"));
}

Db::Rows BatchDetail(const QString &department, const QString &warehouse, const QString &drug)
{
    SqlCondition sql;
    sql.text = QStringLiteral("select K.BMBM,B.MC as BMMC,K.CKBM,K.CKMC,K.SCPH,K.SCRQ,K.YXQZ,K.YDSL,K.KCSL,K.JCSL,"
                              "K.JRSL,K.KYSL,K.CBJJ,K.KCJE from KC_KCDTB K,BM_BM B where K.BMBM=B.BM and K.YPBM=?");
    // The drug is bound first because its placeholder closes the base text. Each condition below
    // adds its clause and its value together, which keeps the two lists in step.
    sql.params << drug;
    if (department == QLatin1String("%")) {
        const ScopeClause scope = DMForm::DepartmentScopeClause(QStringLiteral("K.BMBM"), QStringLiteral("and"));
        sql.text += scope.clause;
        sql.params += scope.params;
    } else {
        // A given department is matched exactly here, without the departments below it.
        sql.text += QStringLiteral(" and K.BMBM=?");
        sql.params << department;
    }
    if (warehouse != QLatin1String("%")) {
        sql.text += QStringLiteral(" and K.CKBM=?");
        sql.params << warehouse;
    }
    sql.text += QStringLiteral(" order by K.BMBM,K.CKBM,K.SCPH");
    return FormDM->MainConnection.select(sql.text, sql.params);
}

void RegisterTemplates()
{
    for (const QString &key : {SummaryKey(), StockDetail::DetailKey()}) {
        QFile file(QStringLiteral(":/stock/templates/%1.xml").arg(key));
        // A resource that cannot be opened is passed over silently, and its key simply gets no
        // starter template from here.
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, key, file.readAll());
    }
}

} // namespace StockSummary

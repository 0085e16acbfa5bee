/*
 * Traces one supervision code through the bills that carry it. One table of kinds serves both
 * KindName and the case expression that Trace builds into its query, so the two show the same
 * names.
 */
#include "SupervisionCodeQuery.h"

#include "DataModule.h"

namespace SupervisionQuery {

namespace {

const struct {
    const char *kind, *name;
} kKinds[] = {{"QCKCD", "期初库存单"},  {"RKD", "采购入库单"},   {"THD", "采购退货单"}, {"XSD", "销售出库单"},
              {"XTD", "销售退货单"},    {"DCD", "调拨单(调出)"}, {"DRD", "调拨单(调入)"}, {"BSD", "报损单"},
              {"BYD", "报溢单"},        {"PDD", "盘点单"}};

} // namespace

QString KindName(const QString &kind)
{
    for (const auto &k : kKinds)
        if (kind == QLatin1String(k.kind))
            return QString::fromUtf8(k.name);
    return {};
}

void Trace(RowSetModel &rows, const QString &code)
{
    QString kindName = QStringLiteral("case J.DJLX");
    // Each table entry adds one branch, such as when 'RKD' then '采购入库单'. These texts go into the
    // SQL unbound, so a name with a single quote would break the statement; the code itself is
    // bound.
    for (const auto &k : kKinds)
        kindName += QStringLiteral(" when '%1' then '%2'").arg(QLatin1String(k.kind), QString::fromUtf8(k.name));
    kindName += QStringLiteral(" else '' end as LXMC");
    // Left joins: a package whose drug or department row was deleted still shows its bills.
    rows.load(FormDM->MainConnection.select(
        QStringLiteral("select J.SJ,J.YPBM,Y.MC as YPMC,Y.GG as YPGG,Y.JXMC,Y.SCCJ,J.SCPH,J.DJLX,") + kindName
            + QStringLiteral(",J.DJID,coalesce(B.MC,J.BMBM) as BMMC,J.CZY from JG_JGDTB J left join BM_YP Y on J.YPBM=Y.BM "
                             "left join BM_BM B on J.BMBM=B.BM where J.CODE=? order by J.YPBM,J.SJ"),
        {code}));
    // The trace is for viewing only, so every loaded field is locked.
    for (int i = 0; i < rows.fieldCount(); ++i)
        rows.fieldAt(i).readOnly = true;
    rows.fieldsChanged();
}

} // namespace SupervisionQuery

/*
 * Builds and runs the SQL of the purchase and sales journals and describes how their result is
 * shown. Statement takes the shared filter from where(), writes one select for bills and one for
 * returns, and joins them with union all; Search runs the outcome on the main connection. Columns
 * lists the result columns by the names that these selects give them, so a column added or renamed
 * in one place has to follow in the other.
 */
#include "Journals.h"

#include "DataModule.h"
#include "PrintFormats.h"
#include "Rights.h"

#include <QFile>

namespace Journals {

namespace {

// Uses the aliases Z, M, Y and L, which the from clause in Statement has to supply. Each condition
// adds its parameters at the moment its text is added, because the question marks are bound by
// position.
SqlCondition where(const Filter &f)
{
    SqlCondition w;
    w.text = QStringLiteral("Z.ID=M.ID and M.YPBM=Y.BM and Y.LB=L.BM and Z.SH='T' and Z.RQ between ? and ?");
    // The times make both end days count in full: with from and to on the same day, the range runs
    // from 00:00:00 to 23:59:59 of that day.
    w.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
             << f.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    const ScopeClause scope = DMForm::DepartmentChoiceClause(QStringLiteral("Z.BMBM"), f.department);
    w.text += scope.clause;
    w.params += scope.params;
    if (!f.partner.isEmpty()) {
        w.text += QStringLiteral(" and Z.DWBM=?");
        w.params << f.partner;
    }
    // With both flags set, the two conditions exclude each other and no row is left.
    if (f.unsettled)
        w.text += QStringLiteral(" and Z.WJS>0");
    if (f.settled)
        w.text += QStringLiteral(" and (Z.WJS=0 or Z.WJS is null)");
    // The null test is needed because BJ<>'*' is not true for a null BJ, which would hide unmarked
    // drugs too.
    if (DMForm::LacksOtherRight(false, QStringLiteral("SEE_ALL_YP")))
        w.text += QStringLiteral(" and (Y.BJ is null or Y.BJ<>'*') ");
    // The brackets keep an "or" inside the condition from cancelling the filters before it, since
    // "and" binds more tightly.
    if (!f.condition.isEmpty()) {
        w.text += QStringLiteral(" and (") + f.condition.text + QLatin1Char(')');
        w.params += f.condition.params;
    }
    return w;
}

Column col(const char *name, const char *label, bool hidden = false)
{
    return {QString::fromUtf8(name), QString::fromUtf8(label), hidden};
}

} // namespace

const std::vector<Column> &Columns(Kind kind)
{
    static const std::vector<Column> purchase{
        col("RQ", "单据日期"), col("DJLX", "单据类型"), col("DJID", "单据编号"), col("YPBM", "药品编码"),
        col("YPMC", "药品名称"), col("TYMC", "通用名称"), col("YPGG", "规格"), col("JXMC", "剂型"),
        col("CDMC", "产地"), col("SCCJ", "生产厂家"), col("SCPH", "生产批号"), col("YXQZ", "有效期至"),
        col("JLDW", "单位"), col("SL", "数量"), col("YJ", "原价", true), col("ZK", "折扣(%)", true),
        col("DJ", "单价"), col("JE", "金额"), col("RT", "税率(%)", true), col("SE", "税额", true),
        col("HJ", "价税合计", true), col("ZKJE", "折扣额", true), col("YPLB", "药品类别"), col("DWMC", "供货商"),
        col("BMMC", "部门"), col("CKMC", "仓库"), col("JBRMC", "经办人", true), col("ZDR", "制单人", true),
        col("SHR", "审核人", true), col("PJHM", "票据号码")};
    static const std::vector<Column> sales{
        col("RQ", "单据日期"), col("DJLX", "单据类型"), col("DJID", "单据编号"), col("YPBM", "药品编码"),
        col("YPMC", "药品名称"), col("TYMC", "通用名称"), col("YPGG", "规格"), col("JXMC", "剂型"),
        col("CDMC", "产地"), col("SCCJ", "生产厂家"), col("SCPH", "生产批号"), col("YXQZ", "有效期至"),
        col("JLDW", "单位"), col("SL", "数量"), col("YJ", "原价"), col("ZK", "折扣(%)"), col("DJ", "单价"),
        col("JE", "金额"), col("RT", "税率(%)", true), col("SE", "税额", true), col("HJ", "价税合计", true),
        col("ZKJE", "折扣额", true), col("CBJJ", "成本均价", true), col("XSCB", "销售成本", true),
        col("XSML", "销售毛利", true), col("YPLB", "药品类别"), col("YXFL", "营销分类"), col("DWBM", "客户编码"),
        col("DWMC", "客户名称"), col("LXDH", "联系电话"), col("BMMC", "部门"), col("CKMC", "仓库"),
        col("JBRMC", "经办人", true), col("ZDR", "制单人", true), col("SHR", "审核人", true), col("PJHM", "票据号码"),
        col("Notes", "备注")};
    return kind == Kind::Purchase ? purchase : sales;
}

QString ReportKey(Kind kind) { return kind == Kind::Purchase ? QStringLiteral("LSZ_CG") : QStringLiteral("LSZ_XS"); }

void RegisterStarterTemplates()
{
    // A resource that cannot be opened is passed over, and that journal then gets no starter from
    // here.
    for (const Kind kind : {Kind::Purchase, Kind::Sales}) {
        QFile file(kind == Kind::Purchase ? QStringLiteral(":/shell/templates/PurchaseJournal.xml")
                                          : QStringLiteral(":/shell/templates/SalesJournal.xml"));
        if (file.open(QIODevice::ReadOnly))
            PrintFormats::setStarterTemplate(PrintFormats::Family::Report, ReportKey(kind), file.readAll());
    }
}

QString Caption(Kind kind)
{
    return kind == Kind::Purchase ? QStringLiteral("药品采购流水帐") : QStringLiteral("药品销售流水帐");
}

// DJID is only an alias of the select list, which a where clause cannot use, so the condition must
// name Z.ID.
QHash<QString, QString> ConditionColumns()
{
    return {{QStringLiteral("DJID"), QStringLiteral("Z.ID")}, {QStringLiteral("SCCJ"), QStringLiteral("M.SCCJ")}};
}

SqlCondition Statement(Kind kind, const Filter &f)
{
    const SqlCondition w = where(f);
    const bool sales = kind == Kind::Sales;
    const QString head = QStringLiteral("Z.ID as DJID,M.NB,M.YPBM,M.YPMC,Y.TYMC,M.YPGG,M.JXMC,M.CDMC,M.SCCJ,M.SCPH,M.YXQZ,M.JLDW,\n");
    const QString bill = sales ? QStringLiteral("XSD") : QStringLiteral("RKD");
    const QString ret = sales ? QStringLiteral("XTD") : QStringLiteral("THD");
    SqlCondition s;
    // Only the literals pass through arg(), so a percent sign in the filter text stays as it is.
    // The filter's parameters are added once per part, as its text occurs in both: with dates, a
    // partner and a method, the order is from, to, partner, method, then the same four again,
    // besides any from the department scope.
    auto part = [&](int sort, const QString &prefix, const QString &caption, const QString &values) {
        s.text += QStringLiteral("select %1 as Sort,Z.RQ,'%2' as DJLX,").arg(sort).arg(caption) + head + values
            + QStringLiteral("\nfrom %1_ZB Z,%1_MX M,BM_YP Y,BM_YPLB L where ").arg(prefix) + w.text;
        s.params += w.params;
        // An empty method and "%" both mean any. The exists test keeps a bill line single even
        // when several settlement rows match.
        if (sales && f.method != QLatin1String("%") && !f.method.isEmpty()) {
            s.text += QStringLiteral("\nand exists(select 1 from %1_JS where ID=Z.ID and BM=?)").arg(prefix);
            s.params << f.method;
        }
    };
    if (sales) {
        part(1, bill, QStringLiteral("销售出库单"),
             QStringLiteral(" M.SL,M.YJ,M.ZK,M.DJ, M.JE,M.RT, M.SE, M.HJ, M.ZKJE,M.CBJJ, M.XSCB, M.XSML,L.MC as YPLB,Y.YXFL,"
                            "Z.DWBM,Z.DWMC,Z.LXDH,Z.BMMC,M.CKMC,Z.JBRMC,Z.ZDR,Z.SHR,Z.PJHM,M.Notes"));
        s.text += QStringLiteral("\nunion all\n");
        // Quantities and amounts change sign while prices and rates do not: 10 sold for 50 and 2
        // returned for 10 add up to 8 and 40. The empty LXDH and Notes keep both selects at the
        // same number of columns, as a union requires.
        part(2, ret, QStringLiteral("销售退货单"),
             QStringLiteral("-M.SL,M.YJ,M.ZK,M.DJ,-M.JE,M.RT,-M.SE,-M.HJ,-M.ZKJE,M.CBJJ,-M.XSCB,-M.XSML,L.MC as YPLB,Y.YXFL,"
                            "Z.DWBM,Z.DWMC,'' as LXDH,Z.BMMC,M.CKMC,Z.JBRMC,Z.ZDR,Z.SHR,Z.PJHM,'' as Notes"));
    } else {
        part(1, bill, QStringLiteral("采购入库单"),
             QStringLiteral(" M.SL,M.YJ,M.ZK,M.DJ, M.JE,M.RT, M.SE, M.HJ, M.ZKJE,L.MC as YPLB,Z.DWMC,Z.BMMC,M.CKMC,"
                            "Z.JBRMC,Z.ZDR,Z.SHR,Z.PJHM"));
        s.text += QStringLiteral("\nunion all\n");
        part(2, ret, QStringLiteral("采购退货单"),
             QStringLiteral("-M.SL,M.YJ,M.ZK,M.DJ,-M.JE,M.RT,-M.SE,-M.HJ,-M.ZKJE,L.MC as YPLB,Z.DWMC,Z.BMMC,M.CKMC,"
                            "Z.JBRMC,Z.ZDR,Z.SHR,Z.PJHM"));
    }
    // This sorts the whole union, so it must follow the second part and use result column names.
    s.text += QStringLiteral("\norder by RQ,Sort,DJID,NB");
    return s;
}

Db::Rows Search(Kind kind, const Filter &filter)
{
    const SqlCondition s = Statement(kind, filter);
    return FormDM->MainConnection.select(s.text, s.params);
}

} // namespace Journals

/*
 * Turns a bill kind into a list of columns and a query for its unaudited bills. The text table in
 * `layout` drives both: a kind without an entry there is not served, and `Columns` cuts the entry
 * into names and labels. `Statement` builds the text and its parameters together, and `List` runs
 * them on MainConnection.
 */
#include "ApprovalCentre.h"

#include "DataModule.h"
#include "Rights.h"

namespace ApprovalCentre {

namespace {

// The trailing blank matters: the kind's own columns are appended directly, and blanks separate
// the entries.
const QString kCommon = QStringLiteral("RQ:单据日期 ID:单据编号 BMMC:部门 ");

// Entries have the form NAME:label, separated by blanks, so a label must not contain a blank. An
// unknown kind gives an empty text, which `Serves` relies on.
QString layout(const QString &kind)
{
    if (kind == QLatin1String("XSD"))
        return kCommon
            + "DWMC:客户 ZSL:总数量 ZJE:总金额 ZSE:总税额 ZHJ:总合计 TJE:调减额 YJS:应结算 XJS:本次现付 EJS:已结算 "
              "WJS:未结算 ZZK:总折扣 ZCB:总成本 ZML:总毛利 JSFSMC:结算方式 JBRMC:业务员 ZDR:制单人 SHR:审核人 PZH:凭证号 BZ:备注";
    if (kind == QLatin1String("DHD"))
        return kCommon
            + "DWMC:供货商 ZSL:总数量 ZJE:总金额 ZSE:总税额 ZHJ:总合计 YJS:预付款 DHDD:到货地点 LXR:联系人 LXDH:联系电话 "
              "HTH:合同号 JBRMC:采购人 ZDR:制单人 BZ:备注";
    if (kind == QLatin1String("THD"))
        return kCommon
            + "DWMC:供货商 ZSL:总数量 ZJE:总金额 ZSE:总税额 ZHJ:总合计 TJE:调减额 YJS:应结算 XJS:本次现付 EJS:已结算 "
              "WJS:未结算 ZZK:总折扣 JSFSMC:结算方式 JBRMC:退货人 ZDR:制单人 BZ:备注";
    if (kind == QLatin1String("XTD"))
        return kCommon
            + "DWMC:客户 ZSL:总数量 ZJE:总金额 ZSE:总税额 ZHJ:总合计 TJE:调减额 YJS:应结算 XJS:本次现付 EJS:已结算 "
              "WJS:未结算 ZZK:总折扣 JSFSMC:结算方式 JBRMC:业务员 ZDR:制单人 BZ:备注";
    if (kind == QLatin1String("XDD"))
        return kCommon + "DWMC:客户 ZSL:总数量 ZJE:总金额 YJS:预收款 JBRMC:业务员 ZDR:制单人 BZ:备注";
    if (kind == QLatin1String("DBD"))
        return QStringLiteral("ID:单据编号 RQ:单据日期 DCBMMC:调出部门 DCCKMC:调出仓库 DRBMMC:调入部门 DRCKMC:调入仓库 ZSL:总数量 "
                              "ZJE:总金额 JBRMC:库管员 ZDR:制单人 SHR:审核人 BZ:备注");
    return {};
}

// Names the columns that reveal purchase cost. For XSD these are only cost and gross profit, since
// its other amounts are selling prices; for DHD and THD the amounts themselves are cost.
bool costColumn(const QString &kind, const QString &column)
{
    if (kind == QLatin1String("XSD"))
        return column == QLatin1String("ZCB") || column == QLatin1String("ZML");
    if (kind == QLatin1String("DHD") || kind == QLatin1String("THD"))
        return QStringList{"ZJE", "ZSE", "ZHJ", "TJE", "YJS", "XJS", "EJS", "WJS", "ZCE", "ZZK"}.contains(column);
    return false;
}

} // namespace

bool Serves(const QString &kind) { return !layout(kind).isEmpty(); }

std::vector<Column> Columns(const QString &kind)
{
    std::vector<Column> out;
    const bool noCost = DMForm::LacksOtherRight(false, QStringLiteral("SEE_CB"));
    for (const QString &piece : layout(kind).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = piece.section(QLatin1Char(':'), 0, 0);
        if (!(noCost && costColumn(kind, name)))
            out.push_back({name, piece.section(QLatin1Char(':'), 1)});
    }
    return out;
}

SqlCondition Statement(const QString &kind, const QDate &from, const QDate &to, const QString &department)
{
    // `kind` becomes part of the table name below and cannot be a parameter, so it has to pass
    // this check before any text is built.
    if (!Serves(kind))
        throw std::invalid_argument("not a kind of the approval centre");
    // A DBD bill has two departments; it is selected by the one that gives the goods out.
    const QString column = kind == QLatin1String("DBD") ? QStringLiteral("DCBMBM") : QStringLiteral("BMBM");
    SqlCondition s;
    s.text = QStringLiteral("select * from ") + kind + QStringLiteral("_ZB where RQ between ? and ?");
    // The times stretch the range from the first second of `from` to the last second of `to`, so
    // bills of both end days are included.
    s.params << from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")
             << to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // The clause follows after a mere newline and so must bring its own "and". Its parameters come
    // after the two dates, in the order of the placeholders.
    const ScopeClause scope = DMForm::DepartmentChoiceClause(column, department);
    s.text += QLatin1Char('\n') + scope.clause;
    s.params += scope.params;
    s.text += QStringLiteral("\nand SH='F' order by RQ,ID");
    return s;
}

Db::Rows List(const QString &kind, const QDate &from, const QDate &to, const QString &department)
{
    const SqlCondition s = Statement(kind, from, to, department);
    return FormDM->MainConnection.select(s.text, s.params);
}

} // namespace ApprovalCentre

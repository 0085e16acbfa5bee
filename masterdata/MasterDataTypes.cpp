/*
 * Turns stored partner and settlement codes into display names and supplies the fixed lists of
 * department types, posts and settlement codes. The functions share no state; an unlisted code
 * gives an empty string.
 */
#include "MasterDataTypes.h"

namespace MasterData {

QString PartnerKindName(int dwlx)
{
    switch (dwlx) {
    case 1: return QStringLiteral("供货商");
    case 2: return QStringLiteral("经销商");
    case 3: return QStringLiteral("VIP会员");
    case 4: return QStringLiteral("普通客户");
    default: return {};
    }
}

bool IsCustomerKind(int dwlx)
{
    // The test rests on Supplier having the lowest number: 2, 3 and 4 give true, 0 and 1 give
    // false.
    return dwlx > static_cast<int>(PartnerKind::Supplier);
}

QStringList DepartmentTypes()
{
    return {kHeadOffice, kOwnStore, kFranchise, kClinic};
}

QStringList EmployeePosts()
{
    return {QStringLiteral("负责人"), QStringLiteral("采购岗"), QStringLiteral("收货岗"),
            QStringLiteral("验收岗"), QStringLiteral("质管岗"), QStringLiteral("复核岗"),
            QStringLiteral("库管岗"), QStringLiteral("定价岗"), QStringLiteral("销售岗"),
            QStringLiteral("结算岗"), QStringLiteral("处方调配岗"), QStringLiteral("处方开据岗"),
            QStringLiteral("处方审核岗")};
}

bool HasPost(const QString &gw, const QString &post)
{
    if (post.isEmpty())
        return false;
    // Splitting at commas and comparing whole trimmed names keeps "收货" from matching the entry
    // "收货岗".
    const QStringList posts = gw.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &p : posts)
        if (p.trimmed() == post)
            return true;
    return false;
}

QString SettlementTypeName(int lx)
{
    switch (lx) {
    case 0: return QStringLiteral("现金");
    case 1: return QStringLiteral("存款");
    case 2: return QStringLiteral("储值卡");
    case 3: return QStringLiteral("医保卡");
    case 4: return QStringLiteral("代金券");
    case 5: return QStringLiteral("支付宝支付");
    case 6: return QStringLiteral("微信支付");
    case 8: return QStringLiteral("积分兑现金");
    case 9: return QStringLiteral("多帐户");
    default: return {};
    }
}

QList<int> SettlementTypes()
{
    // Keep in step with the cases of SettlementTypeName; a code added only here would have an
    // empty name.
    return {0, 1, 2, 3, 4, 5, 6, 8, 9};
}

} // namespace MasterData

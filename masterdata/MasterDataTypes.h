#pragma once
// The fixed vocabularies of the master data that bills, lists and editors share: partner kinds,
// department types, employee posts and settlement-method types.

#include <QString>
#include <QStringList>

namespace MasterData {

/// `DWLX` of BM_WLDW. Customers are the kinds above Supplier.
enum class PartnerKind { Supplier = 1, Distributor = 2, VipMember = 3, Customer = 4 };

/// "供货商", "经销商", "VIP会员", "普通客户"; empty for an unknown kind.
QString PartnerKindName(int dwlx);
bool IsCustomerKind(int dwlx);

/// `LX` of BM_BM.
inline const QString kHeadOffice = QStringLiteral("总部");
inline const QString kOwnStore = QStringLiteral("自营");
inline const QString kFranchise = QStringLiteral("加盟");
inline const QString kClinic = QStringLiteral("科室");
/// The four department types, in the order the editors offer them.
QStringList DepartmentTypes();

/// The post names of `GW` in BM_YG, in the order the editor offers them.
QStringList EmployeePosts();
/// Whether a `GW` list ("采购岗,收货岗") names the post; a whole name, not a part of one.
bool HasPost(const QString &gw, const QString &post);

/// `LX` of BM_JSFS and their names ("现金", "存款", ...); empty for an unknown type.
QString SettlementTypeName(int lx);
/// The settlement-method type codes in their order: 0 1 2 3 4 5 6 8 9.
QList<int> SettlementTypes();

} // namespace MasterData

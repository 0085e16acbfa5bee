#pragma once
// What the demo account set holds beyond the installation's rows: a pharmacy's usual pricing and
// the rights of its employees.
//
// The rights of the demo employees, from their posts: the store manager holds everything, a
// cashier sells, takes returns, hands over and tops up members, the pharmacist reviews
// prescriptions, the quality and acceptance posts keep their records and receipts. Every
// employee may switch account set or user, change the password, lock the screen and reach the
// items that are open to every operator, so no handover leaves the successor without a way on.

namespace Db {
class Connection;
}
class TFormDM;

namespace DemoSetup {

/// Shelf prices include the tax, at today's rate of 13 %: the sale lines are priced from the tax
/// inclusive unit price, so the counter charges what the shelf shows.
void UsePharmacyPricing(Db::Connection &db);

/// Fills the code of every fixed account in GG_KM that has none with the account of that name in
/// the demo's chart, at whatever level (本年利润 → 3131, 商品销售收入 → 5101001, 销项税额 →
/// 2171001002, 管理人员工资 → 5502002; 其它应付款 is the chart's 其他应付款, 增值税 its
/// 应交增值税), so the vouchers made from bills, payroll and the month-end closing find every
/// account they post to; a name the chart lacks stays empty.
void MapFixedAccounts(Db::Connection &db);

/// Writes QX_CD, QX_DJ, QX_BM and QX_QT of every employee in BM_YG from the posts in GW.
void GrantPostRights(Db::Connection &db);

/// The demo machine has no fingerprint reader: unless a reader is chosen already, it uses the
/// simulated one (Public/Fingerprint "设备(1)", Public/FingerprintSimulator on), and every enabled
/// employee without a fingerprint is registered on it, so attendance and the sign-offs by finger
/// work from the first start. False (nothing stored) when the simulator cannot be loaded.
bool RegisterDemoFingerprints(TFormDM &dm);

} // namespace DemoSetup

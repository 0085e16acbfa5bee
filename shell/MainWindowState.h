#pragma once
// What the main window shows, derived from the session and the settings: its caption, the four
// status panels, which menu items are enabled and which insurance items are visible.

#include "DataModule.h"

#include <QString>
#include <QStringList>

namespace MainWindowState {

/// Product title, a blank, the version, " － " and the company name.
QString Caption(const QString &productTitle, const QString &companyName);
QString AccountSetPanel(const QString &accountSetName);
/// "操作员：" + name after the login.
QString OperatorPanel(const QString &operatorName);
/// "操作员:" (half-width colon) + name after a re-login or a shift handover.
QString OperatorPanelAfterChange(const QString &operatorName);
QString MachinePanel(const QString &machineName);
/// "会计期间：2024年3月" for a live account set, else "会计期间：账套未启用".
QString PeriodPanel(bool live, int year, int month);
/// The caption of the go-live item `XT_ZTQY`.
QString GoLiveCaption(bool live);

/// The menu rights allow the item: the login name is exactly "admin", or the item's name in
/// single quotes is an entry of the rights list (so 'XT_QXZ' does not grant XT_QX).
bool RightsAllow(const QString &loginName, const QString &rights, const QString &item);
/// The same for the session's own menu rights QX_CD.
bool RightsAllow(const TSessionOperator &session, const QString &item);
/// The transfer receipt and acceptance items additionally need the option QR_DBD.
bool NeedsTransferReceipt(const QString &item);
/// The handler of an item may open it for the session: its menu rights allow the item and, for
/// the transfer receipt and acceptance items, QR_DBD is on. The same rule enables the menu item.
bool HandlerAllowed(const TSessionOperator &session, const TGlobalSettings &settings, const QString &item);

/// The insurance items of the WB menu that `TFormMain.ShowInsuranceMenus` sets for a vendor
/// text ("all" names every group); the vendor text matches character for character.
QStringList InsuranceItems(const QString &vendor);
/// A product title with "兽" (veterinary) hides the other vendor's drug table `SK_YPXX`.
bool HidesOtherVendorTable(const QString &productTitle);

} // namespace MainWindowState

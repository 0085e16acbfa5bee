/*
 * Turns session and settings values into window texts, item rights and insurance item lists.
 * Nothing is stored here, so a caller has to ask again after the operator, account set or options
 * change. The rights checks build on one another: HandlerAllowed calls the session form of
 * RightsAllow, which passes the login name and QX_CD to the text form, and then adds the transfer
 * option.
 */
#include "MainWindowState.h"

#include "Rights.h"

namespace MainWindowState {

QString Caption(const QString &productTitle, const QString &companyName)
{
    return productTitle + QLatin1Char(' ') + kSoftVersion + QStringLiteral(" \uFF0D ") + companyName;
}

QString AccountSetPanel(const QString &accountSetName) { return QStringLiteral("账套名称：") + accountSetName; }

QString OperatorPanel(const QString &operatorName) { return QStringLiteral("操作员：") + operatorName; }

QString OperatorPanelAfterChange(const QString &operatorName) { return QStringLiteral("操作员:") + operatorName; }

QString MachinePanel(const QString &machineName) { return QStringLiteral("机器号：") + machineName; }

QString PeriodPanel(bool live, int year, int month)
{
    // Year and month are ignored until the account set is live.
    if (!live)
        return QStringLiteral("会计期间：账套未启用");
    return QStringLiteral("会计期间：") + QString::number(year) + QStringLiteral("年") + QString::number(month)
           + QStringLiteral("月");
}

// The caption names the action on offer, not the present state: a live set shows 账套取消启用.
QString GoLiveCaption(bool live) { return live ? QStringLiteral("账套取消启用") : QStringLiteral("账套启用"); }

bool RightsAllow(const QString &loginName, const QString &rights, const QString &item)
{
    // The comparison is case-sensitive, so "Admin" is looked up in the rights list like other
    // names.
    return loginName == QLatin1String("admin") || RightsList(rights).contains(item);
}

bool RightsAllow(const TSessionOperator &session, const QString &item)
{
    return RightsAllow(session.LoginName, session.QX_CD, item);
}

bool NeedsTransferReceipt(const QString &item)
{
    return item == QLatin1String("KC_DRSH") || item == QLatin1String("KC_DRYS");
}

bool HandlerAllowed(const TSessionOperator &session, const TGlobalSettings &settings, const QString &item)
{
    // The option binds admin too: with QR_DBD off, KC_DRSH is refused whatever the rights say.
    return RightsAllow(session, item) && (!NeedsTransferReceipt(item) || settings.QR_DBD);
}

QStringList InsuranceItems(const QString &vendor)
{
    const bool all = vendor == QLatin1String("all");
    // An empty or unknown vendor text gets just these two; "银海" gets five and "all" gets fourteen.
    QStringList items{QStringLiteral("YB_YPXX"), QStringLiteral("WB_line_1")};
    if (all || vendor == QStringLiteral("银海"))
        items << QStringLiteral("YB_Yinhai_Summary") << QStringLiteral("YB_Yinhai_Detail")
              << QStringLiteral("YB_Yinhai_Confirm");
    // The two local-settlement lists of the 东软 vendors work through the module of "东软(重庆)".
    if (all || vendor == QStringLiteral("东软(重庆)"))
        items << QStringLiteral("YB_NeuSoft_Detail") << QStringLiteral("YB_NeuSoft_Check");
    if (all || vendor == QStringLiteral("万达"))
        items << QStringLiteral("YB_UploadJXC");
    if (all || vendor == QStringLiteral("中国医疗保障信息平台"))
        items << QStringLiteral("YB_Mlxz") << QStringLiteral("YB_Mlcx") << QStringLiteral("YB_Zdcx")
              << QStringLiteral("YB_Ybfwcx") << QStringLiteral("YB_JxcUpload") << QStringLiteral("YB_CheckLedger");
    return items;
}

bool HidesOtherVendorTable(const QString &productTitle) { return productTitle.contains(QStringLiteral("兽")); }

} // namespace MainWindowState

#pragma once
// The rules of the counter program's launcher: its ten functions with their rights, the caption,
// the status line with the members' birthday notice, and the guard of the store exchange.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class TFormDM;

namespace PosLauncher {

/// One numbered function of the launcher. `rightCode` is empty for the functions every
/// operator may use.
struct Function {
    int key; ///< the digit of its button and key
    QString caption;
    QString rightCode;
    QString functionName; ///< what the refusal names
};

/// The registry item of the store upload and download window.
inline const QString kStoreExchange = QStringLiteral("TFormZT_Up_DownData");

/// The ten functions, in button order 1 to 9, then 0.
const std::vector<Function> &Functions();
/// The function of a digit; null for any other number.
const Function *FunctionOf(int key);

/// The launcher's caption: the product title, "-前台销售 " and the version.
QString Caption();

/// What the information labels and the status panels show.
struct StatusInfo {
    QStringList labels; ///< "版权：", "地址：", "电话：", "网址：" with their texts; empty without a text
    QString accountSet, operatorName, computer, birthdays;
};

/// Public/Birthdy_Alert_Days of Default.ini; a text that is no whole number is 0.
int BirthdayAlertDays(const TFormDM &dm);
/// The fourth panel: today's form for 0 days, else the form of the days ahead.
QString BirthdayNotice(int days, int count);

/// Fills the labels and panels (the birthdays counted for the working date plus the alert days)
/// and writes "进入[前台]" to the operation log.
StatusInfo RefreshStatusInfo(TFormDM &dm);

/// The first panel after a shift handover: "收银员：" and the successor's operator code.
QString CashierPanel(const TFormDM &dm);

/// The store exchange is refused in a head-office account set (ZTType 0), with its message.
bool StoreExchangeRefused(TFormDM &dm);

} // namespace PosLauncher

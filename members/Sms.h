#pragma once
// The text-message gateway client: two HTTP gateways (provider A, "A类", and provider B, "B类"),
// sending in batches, the account services (sent count, balance, password change), the length
// rule, and the two automatic member messages (after a top-up and after a member's sale).
// The account and the templates live in Default.ini [SMS]; the password is stored protected.
// The gateways' base addresses are settings of the deployment: [SMS] GatewayA and GatewayB.

#include "Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace SMS {

/// The process-wide account and message settings.
struct Settings {
    int provider = 0; ///< 0 provider A, 1 provider B
    QString userId, userName;
    QString password; ///< as sent: plain for provider A, else its MD5 digest (upper-case hex)
    QString baseAddress;
    QString topUpTemplate, purchaseTemplate;
    /// 0 not yet loaded, -1 never, 1 send at once, 2 ask first.
    int topUpMode = 0, purchaseMode = 0;
};
Settings &settings();

/// The account values of [SMS] (mode 0), and with mode 1 the templates and send modes too.
void LoadSettings(int mode);

/// The stored account password in plain text: a protected value opened, an older scrambled one
/// read back; empty when it cannot be read.
QString ReadPassword(const QString &stored);
/// The password as stored (protected).
QString StorePassword(const QString &plain);

/// The default templates of the two member messages.
QString DefaultTopUpTemplate();
QString DefaultPurchaseTemplate();
/// The thirteen placeholders in the order the account dialog offers them.
QStringList Placeholders();

/// The text form-encoded over its GBK bytes: letters, digits and ! $ ' ( ) * - . @ _ kept, a
/// blank as "+", every other byte as "%" and two lower-case hex digits.
QByteArray FormEncode(const QString &text);
/// A mobile number that may receive the member messages: 11 characters starting 13 to 19.
bool IsMobileNumber(const QString &mobile);
/// A number in the shortest general decimal form (no trailing zeros).
QString ShortNumber(double value);

/// What a member template becomes: `topUp` selects the top-up's placeholders, else the
/// purchase's; `card` the card number (the member code when empty).
struct MessageValues {
    bool topUp = true;
    QString card;
    double amount = 0;
    double points = 0;
};
QString FillTemplate(const QString &text, const Db::Row &member, const MessageValues &values);

/// The top-up message to the member (its row as just updated) for the amount credited.
void BuildTopUpSms(const Db::Row &member, double amount);
/// The purchase message to the member: the card number, the sale's points and amount.
void BuildPurchaseSms(const Db::Row &member, const QString &card, double points, double amount);
/// The purchase message is switched on (read from the settings on first use, as the message
/// itself reads them): false when BuildPurchaseSms would send nothing to anyone.
bool SendsPurchaseSms();

/// Sends one text to every number; an empty send time sends at once, otherwise the gateway
/// sends at that time ("yyyy-mm-dd hh:nn:ss"). The outcome is shown.
void SendMessage(const QStringList &mobiles, const QString &text, const QString &sendTime);
void ShowSentCount();
void ShowBalance();
void ChangePassword();
/// Shows the length of the text and the number of charged messages per carrier.
void CheckSmsLength(const QString &text);
/// The text of the length check (empty for an empty text).
QString SmsLengthReport(const QString &text);

/// One request to the gateway (GET for provider A, POST of an empty form otherwise); the reply,
/// or empty after a failure, which was shown.
QString HttpRequest(const QString &address);

/// The account dialog, installed by the windows; null in a program without it.
std::function<void()> &accountDialog();
/// Shows the account dialog, then reads the account values again.
void ShowAccountSettings();

} // namespace SMS

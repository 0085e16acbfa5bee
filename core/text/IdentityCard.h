#pragma once
// Mainland identity-card numbers (GB 11643): the check character and the validation that the
// member and operator screens apply before storing a number.

#include <QChar>
#include <QString>

namespace BLL_1 {

/// The check character of the first 17 characters of an 18-character number: "0" to "9" or an
/// upper-case "X". A null QChar when there are fewer than 17 characters or one is not a digit.
QChar IdCardCheckDigit(const QString &First17);

/// Validates a number of 15 or 18 characters: its length, the century (18 to 20) of an
/// 18-character number, month, day (leap years included) and check character. Message is set
/// only for an invalid number, to what is wrong; callers pass it empty.
void CheckIdCardNumber(const QString &Number, QString &Message);

} // namespace BLL_1

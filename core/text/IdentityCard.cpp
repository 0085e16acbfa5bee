/*
 * Checks identity-card numbers in a fixed order: length, century, digits of the date, month, day
 * and last the check character. The first fault found writes Message and ends the check, so later
 * steps can rely on what earlier ones established. A valid number leaves Message untouched.
 */
#include "IdentityCard.h"

namespace BLL_1 {

namespace {

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty text has no wrong character but still does not count as digits.
    return !text.isEmpty();
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

// The message of a number whose date or check positions hold other characters than digits.
QString notDigits(const QString &number)
{
    return QStringLiteral("身份证号码无效:含有非数字字符(%1)").arg(number);
}

} // namespace

QChar IdCardCheckDigit(const QString &First17)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    const QString digits = First17.left(17);
    if (digits.size() < 17 || !allDigits(digits))
        return {};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (digits.at(i).unicode() - '0') * weights[i];
    // The weighted sum modulo 11 picks the character: seventeen ones sum to 100, remainder 1,
    // giving "0"; seventeen twos sum to 200, remainder 2, giving "X".
    return QLatin1Char(checks[sum % 11]);
}

void CheckIdCardNumber(const QString &Number, QString &Message)
{
    const int length = Number.size();
    if (length != 15 && length != 18) {
        Message = QStringLiteral("身份证号不是15位或18位(%1, 实际位数:%2)").arg(Number, QString::number(length));
        return;
    }
    QString yearText, monthText, dayText;
    if (length == 18) {
        const QString century = Number.mid(6, 2);
        // This comes before the digit check, so letters in these two places are reported as a
        // wrong century.
        if (century != QLatin1String("18") && century != QLatin1String("19") && century != QLatin1String("20")) {
            Message = QStringLiteral("身份证号码无效:18位证号的年份前两位必须在18-20之间(%1)").arg(century);
            return;
        }
        yearText = Number.mid(6, 4);
        monthText = Number.mid(10, 2);
        dayText = Number.mid(12, 2);
    } else {
        // The short form has a two-digit year and no century, so 19 is put in front and the month
        // and day sit two places earlier.
        yearText = QStringLiteral("19") + Number.mid(6, 2);
        monthText = Number.mid(8, 2);
        dayText = Number.mid(10, 2);
    }
    // This must precede toInt, which would accept a sign or a leading space as part of a number.
    if (!allDigits(yearText) || !allDigits(monthText) || !allDigits(dayText)) {
        Message = notDigits(Number);
        return;
    }
    const int year = yearText.toInt();
    const int month = monthText.toInt();
    const int day = dayText.toInt();
    if (month < 1 || month > 12) {
        Message = QStringLiteral("身份证号码无效:月份必须在01-12之间(%1)").arg(monthText);
        return;
    }
    // daysInMonth gives 31 for a month it does not know, so the month has to be checked first. 29
    // February passes in 2000 and fails in 1900.
    if (day < 1 || day > daysInMonth(year, month)) {
        Message = QStringLiteral("身份证号码无效:日期无效,不能为零或超出当月最大值(%1)").arg(dayText);
        return;
    }
    if (length == 18) {
        // A null character here means a non-digit in the first 17 places outside the date, which
        // was checked above.
        const QChar check = IdCardCheckDigit(Number.left(17));
        if (check.isNull()) {
            Message = notDigits(Number);
            return;
        }
        if (Number.at(17) != check)
            Message = QStringLiteral("身份证号码无效:校验位(第18位)错:(%1)").arg(Number);
    }
}

} // namespace BLL_1

#pragma once
// The server's clock and the working date, the fixed date and time texts that the program writes
// into SQL, file names and identifiers, the identifier generators and two file helpers.
// "Now" is the local clock of this computer everywhere except in ServerNow. A null QDateTime
// stands for the old value 0 ("now" as an argument, "none" as a result).

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace DMForm {

/// A file could not be read or created.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The database server's current date and time; sets the working date (FormDM->WorkDate) to its
/// day. Throws Db::Error when the server cannot be asked; the working date then stays.
QDateTime ServerNow();
/// ServerNow with the time the main connection returned for `dialect().now()` in another select.
QDateTime ServerNowFrom(const QVariant &value);

/// The working date as "yyyyMMdd"; empty before the first ServerNow.
QString WorkDateText();
/// "yyyy-MM-dd"; a null value means now.
QString DateText(const QDateTime &value = {});
/// "yyyyMMdd"; a null value means now.
QString DateTextCompact(const QDateTime &value = {});
/// Mode 0 "yyyy-MM-dd HH:mm:ss", mode 1 "yyyy-MM-dd 00:00:00", any other mode
/// "yyyy-MM-dd 23:59:59" (the bounds of a day for range conditions); a null value means now.
QString DateTimeText(int mode, const QDateTime &value = {});
/// "yyyyMMddHHmmss"; a null value means now.
QString DateTimeTextCompact(const QDateTime &value = {});

/// A typed date as "yyyy-mm-dd": with "-" the parts are completed with "01" (neither padded nor
/// checked: 2024-5 gives 2024-5-01; no parts give 1972-01-01); eight characters without "-" are
/// split 4-2-2; four characters are a year (its first day); anything else gives an empty text.
QString NormalizeDateText(const QString &text);

/// A day as a clerk types it into a date cell or box: the stored forms (with or without the time),
/// or a day written compact (20261201), with slashes or dots (2026/12/1, 2026.12.1) or with
/// unpadded dashes (2026-12-1). Invalid for any other text and for a day that does not exist;
/// a two-digit year is not guessed.
QDateTime TypedDateTime(const QString &text);

/// A file's time stamp in local time at the two-second resolution of a file date: kind 0
/// creation, 1 last write, 2 last access. Null when the file does not exist.
QDateTime FileTimeOf(const QString &fileName, int kind);

/// 18 characters: "yyMMHHmmsszzz" of `now` (the local clock when null; the day of the month is
/// not part of it) followed by the last five digits of `seed`, zero-padded. A seed of 0 is
/// replaced by a random number from 0 to 99998.
QString NewRandomId(int seed, const QDateTime &now = {});

/// "mmss" of `now` (the local clock when null) followed by the last five digits of `n`,
/// zero-padded, as a number: the `XH` of a new bill line.
int TimeSerial(int n, const QDateTime &now = {});

/// "yyyyMMddHHmmsszzz" of the local clock: 17 digits, the `ID` of `GG_LOG`. Never the same text
/// twice in one process: when the clock has not moved on since the last one, the millisecond
/// part is stepped forward past it.
QString TimestampId();
/// "yyyyMMddHHmmsszzz" of the given time.
QString TimestampId(const QDateTime &at);

/// False when `dest` already exists; otherwise copies `source` to a newly created `dest` byte for
/// byte and returns true. Throws FileError when `source` cannot be read or `dest` cannot be
/// written (a partly written `dest` is removed).
bool CopyFileIfAbsent(const QString &source, const QString &dest);

} // namespace DMForm

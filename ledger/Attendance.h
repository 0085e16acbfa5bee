#pragma once
// Attendance: the shifts of KQ_BC, signing in and out against the nearest shift with the
// employee's fingerprint, the status of a signing, and the record list and counts of KQ_JL.

#include "Database.h"
#include "ReportFrame.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Attendance {

inline const QString kIn = QStringLiteral("上班");
inline const QString kOut = QStringLiteral("下班");

struct Shift {
    QString code, name, start, end; // times "hh:mm"
};
std::vector<Shift> Shifts(Db::Connection &db);
/// The shift whose start (signing in) or end (signing out) on `now`'s day is nearest to `now` in
/// whole minutes; on equal distance the later in code order. -1 without shifts.
int NearestShift(const std::vector<Shift> &shifts, const QDateTime &now, bool signIn);

struct Employee {
    QString code, name, deptCode, deptName, fingerprint;
};
/// The employee of a login name or code; none (with its message) when missing or disabled.
std::optional<Employee> FindEmployee(Db::Connection &db, const QString &text);

/// What a signing records beyond who and when: the status and the differences.
struct Timing {
    QString status;
    int earlyH = 0, earlyM = 0, lateH = 0, lateM = 0, leftH = 0, leftM = 0, overH = 0, overM = 0;
    /// The hours and minutes the message names.
    int hours = 0, minutes = 0;
};
/// The status of a timed signing on `day` ("yyyy-MM-dd") of `shift` at `now`.
Timing TimeSigning(const QString &day, const Shift &shift, bool signIn, const QDateTime &now);
/// "签到成功！" and the remark of the status.
QString SigningMessage(const Timing &timing, bool signIn);

struct Signing {
    QString day;   // fixed when the kind was chosen
    Shift shift;
    bool signIn = true;
    std::optional<Employee> employee;
    bool absent = false, leave = false;
    QString reason, remark;
    QDateTime now;
    QString clockText;
};
enum class SignResult { Refused, Duplicate, Written, Failed };
/// Checks and writes one signing in one transaction with its message; `verify` is the
/// fingerprint check of a timed signing (it shows its own message). Refused: a check stopped it
/// (a failed fingerprint silently); Duplicate: the signing was there already; Failed: the write.
SignResult Sign(Db::Connection &db, const Signing &signing, const std::function<bool(const QString &)> &verify);

/// The records of a date range: a department code (empty or "%": the operator's scope), an
/// employee code (empty: all) and a status ("全部" or empty: all).
Db::Rows Records(Db::Connection &db, const QDate &from, const QDate &to, const QString &department,
                 const QString &employee, const QString &status);
std::vector<ReportFrame::Column> RecordColumns();
/// The counts per employee and status of a date range and department.
Db::Rows Counts(Db::Connection &db, const QDate &from, const QDate &to, const QString &department);
std::vector<ReportFrame::Column> CountColumns();

} // namespace Attendance

#pragma once
// "提醒事项": six counts the pharmacy should act on after login, and their settings in Default.ini.

#include <QDate>
#include <QString>

class IniFile;

namespace StartupReminders {

struct Settings {
    bool show = true;
    int stockDays = 30, partnerDays = 30, departmentDays = 30, birthdayDays = 0, slowDays = 30;
    double slowQuantity = 0;

    static Settings read(const IniFile &ini);
    /// Writes back what the window keeps: Show, Stock_Alert_Days and Unsalable_Alert_Days.
    void write(IniFile &ini) const;
};

/// A days box: a whole number, anything else 0.
int DaysOf(const QString &text);

/// The counts; `department` "%" is the operator's scope, any other code that department and
/// those below it (expiring, unsettled and slow-moving only). `today` is the computer's date.
int ExpiringDrugs(const QString &department, const QDate &today, int days);
int PartnerCertificates(const QDate &today, int days);
int DepartmentCertificates(const QDate &today, int days);
int Birthdays(const QDate &today, int days);
int SlowMovingDrugs(const QString &department, const QDate &today, int days, double quantity);

struct Unsettled {
    bool found = false;
    int age = 0, count = 0;
    double total = 0;
};
/// The audited sales with an unsettled amount (in the working year when it has an audited
/// opening stock); `found` false when there are none.
Unsettled UnsettledSales(const QString &department, const QDate &workDate);

} // namespace StartupReminders

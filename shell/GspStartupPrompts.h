#pragma once
// The GSP prompts of the start-up tick: monthly reminders to draw up and carry out the
// maintenance and display-check plans, and the check for drugs whose maintenance is due.

#include <QString>

#include <functional>

class IniFile;
namespace Db {
class Connection;
}

/// The switches of section GSP of Default.ini.
struct TGspReminderSettings {
    bool ExecuteRepairPlan = false;
    int RepairPlan_Alert_Days = 1;
    bool ExecuteRepair = false;
    int Repair_Alert_Days = 1;
    bool RepairCommon = false;
    bool RepairImportant = false;
    bool ExecuteCheckPlan = false;
    int CheckPlan_Alert_Days = 1;
    bool ExecuteCheck = false;
    int Check_Alert_Days = 1;

    static TGspReminderSettings read(const IniFile &ini);
};

struct TGspPrompt {
    QString Text;
    QString Item; ///< the menu item whose handler a Yes calls
};

namespace GspStartupPrompts {

/// Offers the prompts that are due, in order: the maintenance plan, the maintenance, the drugs due
/// for maintenance (ordinary drugs, or key drugs only when the ordinary check is off), the display
/// check plan and the display check. `dueCount(keyDrugs)` counts the drugs due; an exception it
/// throws ends the run there, so the later prompts are not offered.
void Offer(const TGspReminderSettings &settings, int dayOfMonth, const std::function<int(bool keyDrugs)> &dueCount,
           const std::function<void(const TGspPrompt &)> &offer);

/// The department's drugs in stock whose last maintenance is at least 30 days (ordinary drugs)
/// or 15 days (key maintenance drugs, the rows of GSP_ZDYHPZ) ago; a stock row never maintained
/// is not counted. Throws Db::Error.
int MaintenanceDueCount(Db::Connection &db, const QString &department, bool keyDrugs);

} // namespace GspStartupPrompts

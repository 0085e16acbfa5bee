#pragma once
// The GSP reminders of this computer as the settings dialog edits them: section GSP of
// Default.ini, the day boxes kept as typed. The start-up side reads the same keys
// (shell/GspStartupPrompts.h) with its own fallbacks for a hand-made file.

#include <QString>

class IniFile;

struct GspReminderSettings {
    bool executeRepairPlan = false, executeRepair = false, repairCommon = false, repairImportant = false,
         executeCheckPlan = false, executeCheck = false;
    QString repairPlanDay = QStringLiteral("1"), repairDay = QStringLiteral("15"), checkPlanDay = QStringLiteral("1"),
            checkDay = QStringLiteral("15");

    /// The ten keys, with the dialog's defaults.
    static GspReminderSettings read(const IniFile &ini);
    /// The first day box that is not a whole number ("[name]不是合法的整数！" shown), by its
    /// object name; empty when all four are.
    QString invalidDay() const;
    /// Writes all ten keys.
    void write(IniFile &ini) const;
};

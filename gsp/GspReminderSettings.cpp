/*
 * Loads, validates and stores ten reminder options, six switches and four day counts, in one ini
 * section. The day counts stay text throughout, so a bad entry reaches invalidDay unchanged
 * instead of being turned into a number on the way. An edit runs read, invalidDay, write; nothing
 * here enforces that order.
 */
#include "GspReminderSettings.h"

#include "BusinessHelpers.h"
#include "IniFile.h"

namespace {
const QString kSection = QStringLiteral("GSP");
}

// Each default repeats the member initializer in the header, so a default has to be changed in
// both places.
GspReminderSettings GspReminderSettings::read(const IniFile &ini)
{
    GspReminderSettings s;
    s.executeRepairPlan = ini.ReadBool(kSection, QStringLiteral("ExecuteRepairPlan"), false);
    s.repairPlanDay = ini.ReadString(kSection, QStringLiteral("RepairPlan_Alert_Days"), QStringLiteral("1"));
    s.executeRepair = ini.ReadBool(kSection, QStringLiteral("ExecuteRepair"), false);
    s.repairDay = ini.ReadString(kSection, QStringLiteral("Repair_Alert_Days"), QStringLiteral("15"));
    s.repairCommon = ini.ReadBool(kSection, QStringLiteral("RepairCommon"), false);
    s.repairImportant = ini.ReadBool(kSection, QStringLiteral("RepairImportant"), false);
    s.executeCheckPlan = ini.ReadBool(kSection, QStringLiteral("ExecuteCheckPlan"), false);
    s.checkPlanDay = ini.ReadString(kSection, QStringLiteral("CheckPlan_Alert_Days"), QStringLiteral("1"));
    s.executeCheck = ini.ReadBool(kSection, QStringLiteral("ExecuteCheck"), false);
    s.checkDay = ini.ReadString(kSection, QStringLiteral("Check_Alert_Days"), QStringLiteral("15"));
    return s;
}

// Stops at the first failure, so one call reports at most one box. With repairDay "x" and checkDay
// "y" it returns "Edit_Repair_Day", and checkDay is not tested until the next call.
QString GspReminderSettings::invalidDay() const
{
    // Points at the members rather than copying them. Entry i here belongs to entry i of names,
    // and the loop bound 4 must match both arrays.
    const std::pair<const QString *, const char *> boxes[] = {{&repairPlanDay, "Edit_RepairPlan_Day"},
                                                              {&repairDay, "Edit_Repair_Day"},
                                                              {&checkPlanDay, "Edit_CheckPlan_Day"},
                                                              {&checkDay, "Edit_Check_Day"}};
    const QString names[] = {QStringLiteral("养护计划制作日期"), QStringLiteral("养护计划执行日期"),
                             QStringLiteral("陈列药品检查计划制作日期"), QStringLiteral("陈列药品检查计划执行日期")};
    for (int i = 0; i < 4; ++i)
        if (!BLL_2::IsValidInteger(*boxes[i].first, names[i]))
            return QLatin1String(boxes[i].second);
    return {};
}

// Stores the day texts unchecked, so call invalidDay first and write only when it returns empty.
// The key names must stay identical to those in read, or a saved option falls back to its default.
void GspReminderSettings::write(IniFile &ini) const
{
    ini.WriteBool(kSection, QStringLiteral("ExecuteRepairPlan"), executeRepairPlan);
    ini.WriteBool(kSection, QStringLiteral("ExecuteRepair"), executeRepair);
    ini.WriteString(kSection, QStringLiteral("RepairPlan_Alert_Days"), repairPlanDay);
    ini.WriteString(kSection, QStringLiteral("Repair_Alert_Days"), repairDay);
    ini.WriteBool(kSection, QStringLiteral("RepairCommon"), repairCommon);
    ini.WriteBool(kSection, QStringLiteral("RepairImportant"), repairImportant);
    ini.WriteBool(kSection, QStringLiteral("ExecuteCheckPlan"), executeCheckPlan);
    ini.WriteBool(kSection, QStringLiteral("ExecuteCheck"), executeCheck);
    ini.WriteString(kSection, QStringLiteral("CheckPlan_Alert_Days"), checkPlanDay);
    ini.WriteString(kSection, QStringLiteral("Check_Alert_Days"), checkDay);
}

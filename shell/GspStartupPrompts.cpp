/*
 * Decides which GSP reminders to show at start-up and runs the stock query behind one of them. The
 * settings come from the ini file with every switch off and every alert day 1 unless set. Offer
 * compares them with the day of the month and hands each due prompt to a callback, so it needs
 * neither a window nor a database itself. MaintenanceDueCount supplies the kind of count that
 * Offer asks for through dueCount.
 */
#include "GspStartupPrompts.h"

#include "IniFile.h"
#include "Database.h"

TGspReminderSettings TGspReminderSettings::read(const IniFile &ini)
{
    const QString sec = QStringLiteral("GSP");
    TGspReminderSettings s;
    s.ExecuteRepairPlan = ini.ReadBool(sec, QStringLiteral("ExecuteRepairPlan"), false);
    s.RepairPlan_Alert_Days = ini.ReadInteger(sec, QStringLiteral("RepairPlan_Alert_Days"), 1);
    s.ExecuteRepair = ini.ReadBool(sec, QStringLiteral("ExecuteRepair"), false);
    s.Repair_Alert_Days = ini.ReadInteger(sec, QStringLiteral("Repair_Alert_Days"), 1);
    s.RepairCommon = ini.ReadBool(sec, QStringLiteral("RepairCommon"), false);
    s.RepairImportant = ini.ReadBool(sec, QStringLiteral("RepairImportant"), false);
    s.ExecuteCheckPlan = ini.ReadBool(sec, QStringLiteral("ExecuteCheckPlan"), false);
    s.CheckPlan_Alert_Days = ini.ReadInteger(sec, QStringLiteral("CheckPlan_Alert_Days"), 1);
    s.ExecuteCheck = ini.ReadBool(sec, QStringLiteral("ExecuteCheck"), false);
    s.Check_Alert_Days = ini.ReadInteger(sec, QStringLiteral("Check_Alert_Days"), 1);
    return s;
}

namespace GspStartupPrompts {

void Offer(const TGspReminderSettings &s, int day, const std::function<int(bool keyDrugs)> &dueCount,
           const std::function<void(const TGspPrompt &)> &offer)
{
    if (s.ExecuteRepairPlan && day == s.RepairPlan_Alert_Days)
        offer({QStringLiteral("今天该制作养护计划了，您打算现在开始制作吗?"), QStringLiteral("GSP_YHJH")});
    if (s.ExecuteRepair && day == s.Repair_Alert_Days)
        offer({QStringLiteral("今天该做药品养护了，您打算现在开始养护吗?"), QStringLiteral("GSP_YHJL")});
    // The count runs only when one of these two switches is on, so with both off no query is made.
    if (s.RepairCommon) {
        if (dueCount(false) > 0)
            offer({QStringLiteral("今天有需要做养护的常规药品，您打算现在开始养护吗?"), QStringLiteral("GSP_YHJL")});
    } else if (s.RepairImportant) {
        if (dueCount(true) > 0)
            offer({QStringLiteral("今天有需要做养护的重点养护药品，您打算现在开始养护吗?"), QStringLiteral("GSP_YHJL")});
    }
    if (s.ExecuteCheckPlan && day == s.CheckPlan_Alert_Days)
        offer({QStringLiteral("今天该制作陈列药品检查计划了，您打算现在开始制作吗?"), QStringLiteral("GSP_JCJH")});
    if (s.ExecuteCheck && day == s.Check_Alert_Days)
        offer({QStringLiteral("今天该做陈列药品检查了，您打算现在开始检查吗?"), QStringLiteral("GSP_JCJL")});
}

int MaintenanceDueCount(Db::Connection &db, const QString &department, bool keyDrugs)
{
    // The cut-off is today less 15 days for key drugs and less 30 for the others. On the 31st, a
    // key drug last maintained on the 16th is due, and an ordinary one last maintained on the 1st.
    const Db::Dialect &d = db.dialect();
    // Whole days between the last maintenance and today, as the day-difference of the dates.
    const QString due = d.dateText(QStringLiteral("K.YHRQ")) + QStringLiteral("<=")
                        + d.dateText(d.addDays(d.now(), keyDrugs ? QStringLiteral("-15") : QStringLiteral("-30")));
    // Stock rows are counted, so one drug in two stock rows counts twice. The department is bound
    // twice, for the stock and for the key drug list.
    const QString sql = QStringLiteral("select count(1) from BM_YP Y,KC_KCDTB K where Y.BM=K.YPBM "
                                       "and K.BMBM=? and K.KCSL>0 and ")
                        + due + (keyDrugs ? QStringLiteral(" and exists(") : QStringLiteral(" and not exists("))
                        + QStringLiteral("select 1 from GSP_ZDYHPZ where BMBM=? and YPBM=Y.BM)");
    return db.scalar(sql, {department, department}).toInt();
}

} // namespace GspStartupPrompts

// The GSP prompts of the start-up tick and the count of drugs due for maintenance.
#include "GspStartupPrompts.h"
#include "IniFile.h"
#include "TestEnv.h"

#include <QDate>

using vmtest::DbTest;

namespace {

// Runs Offer with counts fixed by the caller and turns each prompt into "Item:Text", so that one
// list comparison checks which prompts came, their wording and their order. With counted given, it
// also records which counts were asked for; a count that ran and returned 0 can then be told from
// one that never ran.
QStringList offered(const TGspReminderSettings &s, int day, int common = 0, int key = 0, QStringList *counted = nullptr)
{
    QStringList out;
    GspStartupPrompts::Offer(
        s, day,
        [&](bool keyDrugs) {
            if (counted)
                *counted << (keyDrugs ? "key" : "common");
            return keyDrugs ? key : common;
        },
        [&](const TGspPrompt &p) { out << p.Item + ":" + p.Text; });
    return out;
}

} // namespace

TEST(GspStartupPrompts, MonthlyPromptsOnTheirDayInOrder)
{
    TGspReminderSettings s;
    s.ExecuteRepairPlan = true;
    s.RepairPlan_Alert_Days = 5;
    s.ExecuteRepair = true;
    s.Repair_Alert_Days = 5;
    s.ExecuteCheckPlan = true;
    s.CheckPlan_Alert_Days = 5;
    s.ExecuteCheck = true;
    s.Check_Alert_Days = 6;
    // Three of the four settings name day 5, so three prompts come in the order plan, maintenance,
    // check plan. The fourth names day 6 and stays out until then.
    EXPECT_EQ(offered(s, 5), QStringList({"GSP_YHJH:今天该制作养护计划了，您打算现在开始制作吗?",
                                           "GSP_YHJL:今天该做药品养护了，您打算现在开始养护吗?",
                                           "GSP_JCJH:今天该制作陈列药品检查计划了，您打算现在开始制作吗?"}));
    EXPECT_EQ(offered(s, 6), QStringList({"GSP_JCJL:今天该做陈列药品检查了，您打算现在开始检查吗?"}));
    // The day still matches, but the switch is off, so the list falls from three prompts to two: a
    // prompt needs both its switch and its day.
    s.ExecuteRepair = false;
    EXPECT_EQ(offered(s, 5).size(), 2);

    // Day 31 comes only in months that have it.
    TGspReminderSettings late;
    late.ExecuteRepair = true;
    late.Repair_Alert_Days = 31;
    // April ends on day 30, which is not 31, so the prompt is not moved to the last day of a short
    // month.
    EXPECT_TRUE(offered(late, QDate(2024, 4, 30).day()).isEmpty());
    EXPECT_EQ(offered(late, QDate(2024, 5, 31).day()).size(), 1);
}

TEST(GspStartupPrompts, OrdinaryCheckExcludesTheKeyDrugCheck)
{
    const QString text = "GSP_YHJL:今天有需要做养护的常规药品，您打算现在开始养护吗?";
    const QString keyText = "GSP_YHJL:今天有需要做养护的重点养护药品，您打算现在开始养护吗?";
    TGspReminderSettings s;
    s.RepairCommon = true;
    s.RepairImportant = true;
    QStringList counted;
    // Both switches are on and both counts are above zero, yet just the ordinary question is
    // asked, and the key count is not even run.
    EXPECT_EQ(offered(s, 1, 3, 9, &counted), QStringList{text});
    EXPECT_EQ(counted, QStringList{"common"});
    // The ordinary switch decides, not the ordinary count: with 0 ordinary drugs due, the 9 key
    // drugs still bring no question.
    EXPECT_TRUE(offered(s, 1, 0, 9).isEmpty());
    s.RepairCommon = false;
    counted.clear();
    EXPECT_EQ(offered(s, 1, 0, 2, &counted), QStringList{keyText}) << "the key drugs' own question";
    EXPECT_EQ(counted, QStringList{"key"});
    s.RepairImportant = false;
    counted.clear();
    // With both switches off no count may run, although 5 would be returned for either kind.
    EXPECT_TRUE(offered(s, 1, 5, 5, &counted).isEmpty());
    EXPECT_TRUE(counted.isEmpty());
}

TEST(GspStartupPrompts, AFailingCountEndsThePrompts)
{
    TGspReminderSettings s;
    s.RepairCommon = true;
    s.ExecuteCheck = true;
    s.Check_Alert_Days = 1;
    QStringList out;
    // The monthly check is due on day 1 as well. That out stays empty shows that the count runs
    // before that prompt is offered, and that its error leaves Offer instead of being taken as
    // zero.
    EXPECT_THROW(GspStartupPrompts::Offer(
                     s, 1, [](bool) -> int { throw Db::Error("坏了"); },
                     [&](const TGspPrompt &p) { out << p.Item; }),
                 Db::Error);
    EXPECT_TRUE(out.isEmpty());
}

class GspDueCountTest : public DbTest {
protected:
    // Adds one stock row in warehouse 01. The batch parameter lets a test give the same drug a
    // second row with another maintenance date.
    void stock(const QString &dept, const QString &drug, double qty, const QVariant &lastMaintained, const QString &batch = "P1")
    {
        env->db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,YHRQ) values(?,?,?,?,?,?)",
                       {dept, "01", drug, batch, qty, lastMaintained});
    }
    // Dates are counted back from today, so that a row keeps its age in days whenever the tests
    // run; the hour is fixed at 10:00.
    static QDateTime daysAgo(int n) { return QDateTime(QDate::currentDate().addDays(-n), QTime(10, 0)); }
};

TEST_P(GspDueCountTest, DrugsDueForMaintenance)
{
    for (const char *drug : {"Y1", "Y2", "Y3", "Y4", "Y5"})
        env->db().exec("insert into BM_YP(BM) values(?)", {QString(drug)});
    stock("D1", "Y1", 5, daysAgo(30));                          // ordinary, due
    stock("D1", "Y2", 5, daysAgo(29));                          // ordinary, not yet
    stock("D1", "Y3", 0, daysAgo(40));                          // none in stock
    stock("D1", "Y4", 5, QVariant(QMetaType(QMetaType::QString))); // never maintained: not counted
    stock("D2", "Y1", 5, daysAgo(60));                          // another department
    stock("D1", "Y5", 5, daysAgo(15));                          // a key drug, due
    // Key drugs are listed per department: Y1 is ordinary in D1 and a key drug in D2, so the same
    // drug falls under different counts.
    env->db().exec("insert into GSP_ZDYHPZ(BMBM,YPBM) values('D1','Y5')");
    env->db().exec("insert into GSP_ZDYHPZ(BMBM,YPBM) values('D2','Y1')");

    // In D1 just Y1 counts as ordinary: 30 days is due, 29 is not. In D2 the Y1 row is 60 days
    // old, but it belongs to the key count there, so the ordinary count is 0.
    EXPECT_EQ(GspStartupPrompts::MaintenanceDueCount(env->db(), "D1", false), 1);
    EXPECT_EQ(GspStartupPrompts::MaintenanceDueCount(env->db(), "D1", true), 1);
    EXPECT_EQ(GspStartupPrompts::MaintenanceDueCount(env->db(), "D2", false), 0);
    EXPECT_EQ(GspStartupPrompts::MaintenanceDueCount(env->db(), "D2", true), 1);
    // A second batch of Y5, maintained 14 days ago, leaves the count at 1, as the batch of 15 days
    // ago is already counted.
    stock("D1", "Y5", 5, daysAgo(14), "P2");
    EXPECT_EQ(GspStartupPrompts::MaintenanceDueCount(env->db(), "D1", true), 1);
}

TEST_P(GspDueCountTest, SettingsOfSectionGsp)
{
    IniFile &ini = *env->dm().DefaultIni;
    // Before anything is written the defaults apply: the switch is off and the day is 1.
    TGspReminderSettings s = TGspReminderSettings::read(ini);
    EXPECT_FALSE(s.ExecuteRepair);
    EXPECT_EQ(s.Repair_Alert_Days, 1);
    ini.WriteBool("GSP", "ExecuteRepair", true);
    ini.WriteInteger("GSP", "Repair_Alert_Days", 31);
    ini.WriteBool("GSP", "RepairImportant", true);
    // The settings must be read again, because s holds the values of the first reading and does
    // not follow the file.
    s = TGspReminderSettings::read(ini);
    EXPECT_TRUE(s.ExecuteRepair);
    EXPECT_EQ(s.Repair_Alert_Days, 31);
    EXPECT_TRUE(s.RepairImportant);
    EXPECT_FALSE(s.RepairCommon);
}

VM_INSTANTIATE_DB_TEST(GspDueCountTest);

// Signing in and out: the nearest shift, the status rules, the refusals, and the record counts.
#include "TestEnv.h"

#include "Attendance.h"
#include "Fingerprint.h"
#include "FingerprintDevice.h"
#include "IniFile.h"

using vmtest::DbTest;
using namespace Attendance;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
// Times are pinned to the day that signing() also uses, so no result depends on the real clock.
QDateTime T(const char *time) { return QDateTime(QDate(2024, 3, 15), QTime::fromString(time, "hh:mm:ss")); }

// The reader as the device layer sees it: the finger on it matches one template.
class SimulatedReader : public FingerprintDevice {
public:
    // Public so that a test can put another finger on the reader between two signings.
    QString finger = QStringLiteral("FINGER-TEMPLATE-0001");
    QString capture() override { return finger; }
    bool verify(const QString &tpl) override { return tpl == finger; }
};
} // namespace

// The cases sit close to the limits. 08:30:40 is still on time and 08:31:00 is one minute late, so
// only whole minutes count; likewise 10:45:10 is 2 hours 15 minutes late. Leaving 20 minutes after
// 17:30 is normal, while 30 minutes is overtime.
TEST(AttendanceTiming, StatusAndDifferencesOfASigning)
{
    const Shift day{"1", S("白班"), "08:30", "17:30"};
    struct Case {
        bool in;
        const char *at, *status;
        int hours, minutes;
        const char *message;
    };
    const Case cases[] = {
        {true, "08:30:40", "正常", 0, 0, "签到成功！\n\n恭喜您按时上班！"},
        {true, "08:31:00", "迟到", 0, 1, "签到成功！\n\n不好意思，您迟到0小时1分！"},
        {true, "08:10:00", "正常", 0, 20, "签到成功！\n\n恭喜您按时上班！0小时20分！"},
        {true, "10:45:10", "迟到", 2, 15, "签到成功！\n\n不好意思，您迟到2小时15分！"},
        {false, "17:50:00", "正常", 0, 20, "签到成功！\n\n恭喜您按时下班！0小时20分！"},
        {false, "18:00:00", "加班", 0, 30, "签到成功！\n\n辛苦了，您加班时间为0小时30分！"},
        {false, "17:20:00", "早退", 0, 10, "签到成功！\n\n不好意思，您早退0小时10分！"},
    };
    for (const Case &c : cases) {
        const Timing t = TimeSigning("2024-03-15", day, c.in, T(c.at));
        EXPECT_EQ(t.status, S(c.status)) << c.at;
        EXPECT_EQ(t.hours, c.hours) << c.at;
        EXPECT_EQ(t.minutes, c.minutes) << c.at;
        EXPECT_EQ(SigningMessage(t, c.in), S(c.message)) << c.at;
    }
    // The same minutes are also kept by sort: arriving at 08:10 for 08:30 puts 20 in earlyM and
    // leaves lateM at 0.
    const Timing early = TimeSigning("2024-03-15", day, true, T("08:10:00"));
    EXPECT_EQ(early.earlyM, 20);
    EXPECT_EQ(early.lateM, 0);
    const Timing over = TimeSigning("2024-03-15", day, false, T("18:00:00"));
    EXPECT_EQ(over.overM, 30);
}

// The result is an index into the list, not a shift code, and -1 for an empty list. The last
// argument chooses whether start times (true) or end times (false) are compared.
TEST(AttendanceTiming, TheNearestShiftAndTiesToTheLater)
{
    const std::vector<Shift> shifts{{"1", "A", "08:00", "16:00"}, {"2", "B", "09:00", "17:00"}, {"3", "C", "09:20", "18:00"}};
    EXPECT_EQ(NearestShift(shifts, T("08:40:00"), true), 1);  // 20 minutes to 09:00, 40 from 08:00
    EXPECT_EQ(NearestShift(shifts, T("08:30:00"), true), 1);  // 30 either way: the later
    EXPECT_EQ(NearestShift(shifts, T("07:00:00"), true), 0);
    EXPECT_EQ(NearestShift(shifts, T("17:40:00"), false), 2); // 20 to 18:00, 40 from 17:00
    EXPECT_EQ(NearestShift({}, T("08:40:00"), true), -1);
}

// Gives each database test one shift, an active and a stopped employee, and a simulated reader
// whose finger matches both.
class AttendanceTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    void SetUp() override
    {
        DbTest::SetUp();
        // The base SetUp can leave env empty; everything below needs it.
        if (!env)
            return;
        // Signing stores this name with the record; the first test reads it back as CZYMC.
        FormDM->SessionOperator.Name = S("张会计");
        env->dm().DefaultIni->WriteString("Public", "Fingerprint", S("设备(1)"));
        reader = std::make_shared<SimulatedReader>();
        FingerprintDevice::install(reader);
        db().exec("insert into KQ_BC(BM,MC,SBSJ,XBSJ) values('1',?,'08:30','17:30')", {S("白班")});
        // Both employees carry the template of the finger on the reader, so Y2 can be turned down
        // only for QY_FLAG 'F', not for the fingerprint.
        db().exec("insert into BM_YG(BM,MC,DLMC,BMBM,QY_FLAG,Fingerprint) values('Y1',?,'li','01','T',?),('Y2',?,'wu','01','F',?)",
                  {S("李四"), reader->finger, S("王五"), reader->finger});
    }
    void TearDown() override
    {
        // The reader is installed through a static call and would outlast this test, so it is
        // taken out again.
        FingerprintDevice::install(nullptr);
        DbTest::TearDown();
    }
    // An ordinary signing of "li" for the seeded shift; tests set leave, absent and reason
    // themselves. clockText is derived from now, so the two cannot disagree.
    Signing signing(const char *at, bool in = true)
    {
        Signing s;
        s.day = "2024-03-15";
        s.shift = Shifts(db()).front();
        s.signIn = in;
        s.employee = FindEmployee(db(), "li");
        s.now = T(at);
        s.clockText = s.now.toString("yyyy-MM-dd hh:mm:ss");
        return s;
    }
    // Static, so it can be passed to Sign as a plain function.
    static bool verify(const QString &tpl) { return BLL_2::VerifyFingerprint(tpl); }
    std::shared_ptr<SimulatedReader> reader;
};

TEST_P(AttendanceTest, SigningInAndOutWithTheFingerprintAgainstTheShift)
{
    const std::optional<Employee> byLogin = FindEmployee(db(), "li");
    ASSERT_TRUE(byLogin);
    EXPECT_EQ(byLogin->code, "Y1"); // entered by login name, stored by code
    EXPECT_EQ(byLogin->deptName, S("总部"));

    ASSERT_EQ(Sign(db(), signing("08:31:00"), verify), SignResult::Written);
    EXPECT_EQ(prompter().last(), S("签到成功！\n\n不好意思，您迟到0小时1分！"));
    const Db::Row in = db().first("select * from KQ_JL where QDLX=?", {kIn});
    EXPECT_EQ(in.text("YGBM"), "Y1");
    EXPECT_EQ(in.text("QDZT"), S("迟到"));
    EXPECT_EQ(in.integer("CD_M"), 1);
    EXPECT_EQ(in.text("BCMC"), S("白班"));
    EXPECT_EQ(in.text("BMMC"), S("总部"));
    EXPECT_EQ(in.text("CZYMC"), S("张会计"));

    // Another time does not make it a new signing: a second sign-in for the same day and shift is
    // a duplicate. The sign-out that follows is accepted, so the two directions are checked apart.
    EXPECT_EQ(Sign(db(), signing("08:40:00"), verify), SignResult::Duplicate);
    EXPECT_EQ(prompter().last(), S("不好意思，请不要重复签到！"));
    ASSERT_EQ(Sign(db(), signing("18:00:00", false), verify), SignResult::Written);
    EXPECT_EQ(db().scalar("select QDZT from KQ_JL where QDLX=?", {kOut}).toString(), S("加班"));

    // Another finger on the reader: nothing is written.
    db().exec("delete from KQ_JL");
    // The earlier records are already deleted, so the refusal comes from the finger and not from
    // the duplicate check, and a count of 0 shows that nothing was written.
    reader->finger = "FINGER-TEMPLATE-0002";
    EXPECT_EQ(Sign(db(), signing("08:20:00"), verify), SignResult::Refused);
    EXPECT_EQ(db().scalar("select count(*) from KQ_JL").toInt(), 0);
}

TEST_P(AttendanceTest, AbsenceAndLeaveNeedNoFingerprintAndTheRefusals)
{
    // This finger matches neither employee, so each signing written below shows that the
    // fingerprint was not asked for.
    reader->finger = "SOMEONE-ELSE-000000";
    Signing leave = signing("08:20:00");
    leave.leave = true;
    // Leave without a reason is refused; the same signing passes once the reason is filled in.
    // Absence below needs none.
    EXPECT_EQ(Sign(db(), leave, verify), SignResult::Refused);
    EXPECT_EQ(prompter().last(), S("还没有填写[事由]呢！"));
    leave.reason = S("看病");
    ASSERT_EQ(Sign(db(), leave, verify), SignResult::Written);
    EXPECT_EQ(prompter().last(), S("请假登记成功！"));
    Signing absent = signing("17:00:00", false);
    absent.absent = true;
    ASSERT_EQ(Sign(db(), absent, verify), SignResult::Written);
    EXPECT_EQ(prompter().last(), S("旷工登记成功！"));

    EXPECT_FALSE(FindEmployee(db(), "nobody"));
    EXPECT_EQ(prompter().last(), S("[工号]不存在,请重新填写!"));
    // Looked up by code, where "li" was found by login name: FindEmployee takes either. A stopped
    // employee gets a message of its own, different from that for an unknown one.
    EXPECT_FALSE(FindEmployee(db(), "Y2"));
    EXPECT_EQ(prompter().last(), S("员工[王五]已停止使用!"));

    // The leave and the absence of Y1 fall into one row, 1 each. A count without matching records
    // is null, not 0, hence isNull for ZCCS.
    const Db::Rows counts = Counts(db(), QDate(2024, 3, 1), QDate(2024, 3, 31), "%");
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].number("QJCS"), 1);
    EXPECT_EQ(counts[0].number("KGCS"), 1);
    EXPECT_TRUE(counts[0].isNull("ZCCS"));
    // Narrowed to leave, one record is found; "%" with "全部" lifts the limits and finds both.
    EXPECT_EQ(Records(db(), QDate(2024, 3, 15), QDate(2024, 3, 15), "01", "Y1", S("请假")).size(), 1u);
    EXPECT_EQ(Records(db(), QDate(2024, 3, 15), QDate(2024, 3, 15), "%", {}, S("全部")).size(), 2u);
}

// Without this the TEST_P bodies above would have no parameters to run with.
VM_INSTANTIATE_DB_TEST(AttendanceTest);

// The start-up reminders: each count at the edges of its range, the department limit, settings.
#include "TestEnv.h"

#include "CalendarExchange.h"
#include "DataModule.h"
#include "IniFile.h"
#include "StartupReminders.h"

using namespace StartupReminders;

namespace {

class StartupRemindersTest : public vmtest::DbTest {
protected:
    // All date windows below are counted from this fixed day, so the expected numbers don't depend
    // on when the tests run.
    const QDate today{2024, 6, 1};
};

TEST_P(StartupRemindersTest, ExpiringDrugsAndCertificates)
{
    Db::Connection &d = env->db();
    d.exec("insert into BM_YP(BM,MC,YXQX,QY_FLAG) values('Y1','甲',24,'T'),('Y2','乙',0,'T')");
    // Rows A to C lie 0, 10 and 11 days ahead, and D ended yesterday. E and F end tomorrow but
    // must stay out: E's drug has YXQX 0, and F has KYSL 0 although KCSL is 1.
    d.exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,YXQZ,KCSL,KYSL) values"
           "('01','K','Y1','A','2024-06-01 00:00:00',1,1),('01','K','Y1','B','2024-06-11 00:00:00',1,1),"
           "('02','K','Y1','C','2024-06-12 00:00:00',1,1),('01','K','Y1','D','2024-05-31 00:00:00',1,1),"
           "('01','K','Y2','E','2024-06-02 00:00:00',1,1),('01','K','Y1','F','2024-06-02 00:00:00',1,0)");
    EXPECT_EQ(ExpiringDrugs("%", today, 0), 1);  // only today
    // The last day belongs to the range: today + 10 is 2024-06-11, so A and B count and C, one day
    // later, does not.
    EXPECT_EQ(ExpiringDrugs("%", today, 10), 2);
    EXPECT_EQ(ExpiringDrugs("%", today, 11), 3);
    EXPECT_EQ(ExpiringDrugs("02", today, 11), 1);

    // XQ1 is today and XQ2 is exactly today + 30. XQ3 holds words instead of a date, which the
    // count has to pass over.
    d.exec("insert into BM_BM(BM,MC,CC,QY_FLAG,XQ1,XQ2,XQ3) values('09','九部',0,'T','2024-06-01','2024-07-01','长期')");
    d.exec("insert into GSP_Customer(DWBM,XQ1,XQ5) values('G1','-','2024-06-30')");
    d.exec("insert into GSP_FirstEnterprise(DWBM,XQ10) values('G2','2024-06-15')");
    EXPECT_EQ(DepartmentCertificates(today, 30), 1); // today + 30 is not counted, today is
    EXPECT_EQ(PartnerCertificates(today, 30), 2);
    // Here the end is exclusive, unlike the drug count: 2024-06-15 is today + 14, so a window of
    // 14 misses it.
    EXPECT_EQ(PartnerCertificates(today, 14), 0);
}

TEST_P(StartupRemindersTest, BirthdaysByEitherCalendar)
{
    // M2's birthday is 1980 followed by the last four characters of today's lunar date, written
    // without dashes. M1 matches by the solar calendar, M3 is a day late and M4 has another DWLX.
    const QString lunar = CalendarExchange::LunarDateString(today).right(4);
    env->db().exec("insert into BM_WLDW(BM,MC,DWLX,SR) values('M1','甲',3,'1990-06-01'),('M2','乙',3,?),"
                   "('M3','丙',3,'1990-06-02'),('M4','丁',1,'1990-06-01')",
                   {"1980" + lunar});
    EXPECT_EQ(Birthdays(today, 0), 2);
    EXPECT_EQ(Birthdays(today, 1) >= 1, true);
}

TEST_P(StartupRemindersTest, SlowMovingAndUnsettled)
{
    Db::Connection &d = env->db();
    d.exec("insert into BM_YP(BM,MC,QY_FLAG) values('Y1','甲','T'),('Y2','乙','T'),('Y3','丙','T'),('Y4','丁','T')");
    d.exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH,KCSL,KYSL) values('01','K','Y1','A',5,5),('01','K','Y2','A',5,5),"
           "('01','K','Y3','A',5,5),('02','K','Y4','A',5,5)");
    // A 30-day window starts on 2024-05-02, so S2 falls before it. S4 has SH 'F' and must not
    // enter the unsettled figures.
    d.exec("insert into XSD_ZB(ID,RQ,BMBM,SH,WJS) values('S1','2024-05-20 10:00:00','01','T',30),"
           "('S2','2024-04-01 10:00:00','01','T',0),('S3','2024-05-25 10:00:00','01','T',20),('S4','2024-05-26 10:00:00','01','F',5)");
    d.exec("insert into XSD_MX(ID,XH,YPBM,SL) values('S1',1,'Y1',2),('S2',1,'Y2',9),('S3',1,'Y3',5)");
    // Y2 sold only before the start, Y4 never, Y1 exactly the threshold: slow; Y3 sold more.
    EXPECT_EQ(SlowMovingDrugs("%", today, 30, 2), 3);
    // Y4 is stocked in department 02, so limiting the count to 01 leaves Y1 and Y2.
    EXPECT_EQ(SlowMovingDrugs("01", today, 30, 2), 2);

    Unsettled u = UnsettledSales("%", today);
    ASSERT_TRUE(u.found);
    // S1 and S3 count, 30 + 20 = 50; S2 has nothing open. The age runs from the oldest of them,
    // 05-20 to 06-01, which is 12 days.
    EXPECT_EQ(u.count, 2);
    EXPECT_DOUBLE_EQ(u.total, 50);
    EXPECT_EQ(u.age, 12);
    EXPECT_FALSE(UnsettledSales("02", today).found);
}

TEST_P(StartupRemindersTest, Settings)
{
    IniFile &ini = *env->dm().DefaultIni;
    Settings s = Settings::read(ini);
    EXPECT_TRUE(s.show);
    EXPECT_EQ(s.stockDays, 30);
    EXPECT_EQ(s.birthdayDays, 0);
    // A value that is not a number reads as 0.
    ini.WriteString("Public", "Certificates_Alert_Days_QY", "abc");
    EXPECT_EQ(Settings::read(ini).partnerDays, 0);
    s.show = false;
    s.stockDays = 7;
    // The ini still holds "abc" after the write, so the last check reads 0; a written 99 would
    // show up there.
    s.partnerDays = 99;
    s.write(ini);
    EXPECT_FALSE(Settings::read(ini).show);
    EXPECT_EQ(Settings::read(ini).stockDays, 7);
    EXPECT_EQ(Settings::read(ini).partnerDays, 0); // not written back
}

} // namespace

VM_INSTANTIATE_DB_TEST(StartupRemindersTest);

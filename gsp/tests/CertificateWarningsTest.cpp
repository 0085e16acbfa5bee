// The certificate-expiry warnings: the window of days from today, the expired list, the texts
// that are never dates, a partner listed once per approval table, disabled departments left out,
// and a days box that is no number.
#include "GspTestBase.h"

#include "CertificateWarnings.h"

namespace {

using Gsp::WarningScope;

// The tests fix today at 2024-03-01 and set their certificate dates on both sides of each limit,
// so a limit moved by one day changes a list.
class CertificateWarningsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        // The base set-up can leave env empty; nothing is inserted then.
        if (!env)
            return;
        db().exec("insert into BM_WLDW(BM,MC,LXR,QY_FLAG) values('G01','华东医药','王五','T'),('G02','中元药业','赵六','T')");
        // With 30 days the window runs from 2024-03-01, included, to 2024-03-31, excluded: 03-01
        // and 03-30 are listed, 03-31 is not, and 02-29 is already expired. The '-' sorts before
        // any digit, so a bare text comparison would wrongly count it as expired.
        db().exec("insert into GSP_FirstEnterprise(DWBM,XQ0,XQ1,XQ2,XQ3,XQ4,XQ10) values"
                  "('G01','2024-03-01','2024-03-30','2024-03-31','长期','-','2024-02-29'),"
                  "('G02','','2024/3/1',null,'2024-03-15','2023-12-31','2024-03-02')");
        // G01 now has a row in both approval tables, and the certificates of each are listed.
        db().exec("insert into GSP_Customer(DWBM,XQ3,XQ6) values('G01','2024-03-15','2024-03-10')");
        db().exec("update BM_BM set XQ1='2024-03-10',XQ2='2024-01-01',XQ3='长期',ZLFZR='孙七' where BM='01'");
        // 2024-03-11 lies inside the window, so only QY_FLAG 'F' keeps this department out.
        db().exec("update BM_BM set XQ1='2024-03-11',QY_FLAG='F' where BM='02'");
    }
    QStringList rows(WarningScope scope, bool expired, int days)
    {
        const SqlCondition sql = Gsp::CertificateWarningStatement(scope, expired, days, QDate(2024, 3, 1));
        QStringList out;
        // The rows keep the statement's order, so comparing the lists checks the sorting too.
        for (const Db::Row &r : db().select(sql.text, sql.params))
            out << r.text("BM") + " " + r.text("ZJLX") + " " + r.text("ZJXQ");
        return out;
    }
};

TEST_P(CertificateWarningsTest, PartnersCertificatesWithinTheDaysOrExpiredAreListedInTheCertificatesOrder)
{
    EXPECT_EQ(rows(WarningScope::Partners, false, 30),
              (QStringList{"G01 药品生产/经营许可证 2024-03-30", "G02 工商营业执照 2024-03-15", "G01 食品流通许可证 2024-03-01",
                           "G02 企业年度报告 2024-03-02", "G01 工商营业执照 2024-03-15", "G01 质量保证协议书 2024-03-10"}));
    // "2024/3/1" sorts after every "2024-…" text: neither within the days nor expired.
    EXPECT_EQ(rows(WarningScope::Partners, true, 30),
              (QStringList{"G02 消毒产品生产企业卫生许可证 2023-12-31", "G01 企业年度报告 2024-02-29"}));
    // Even the certificate that ends today stays out when the days are no number.
    EXPECT_TRUE(rows(WarningScope::Partners, false, Gsp::WarningDays("abc")).isEmpty());
    EXPECT_EQ(Gsp::WarningDays(" 45 "), 45);
}

TEST_P(CertificateWarningsTest, OnlyEnabledDepartmentsAreListedWithTheirQualityManager)
{
    EXPECT_EQ(rows(WarningScope::Departments, false, 30), QStringList{"01 药品经营许可证 2024-03-10"});
    EXPECT_EQ(rows(WarningScope::Departments, true, 30), QStringList{"01 GSP认证证书 2024-01-01"});
    const SqlCondition sql = Gsp::CertificateWarningStatement(WarningScope::Departments, false, 30, QDate(2024, 3, 1));
    EXPECT_EQ(db().first(sql.text, sql.params).text("LXR"), QString("孙七"));
}

} // namespace

VM_INSTANTIATE_DB_TEST(CertificateWarningsTest);

// The GSP gates: approvals and certificate expiry of suppliers and buyers, drug approvals.
#include "TestEnv.h"

#include "GspGates.h"

using vmtest::DbTest;

namespace {
// The gates take the bill's date as an argument, so the expiry cases give the same result on
// whatever day they run.
const QDate kBillDate(2024, 3, 5);
const QString kYesterday = "2024-03-04";
} // namespace

// The gates return true when they block and give the reason as a prompt. Each case clears the
// prompts before its call, because expectGate counts them.
class GspGatesTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    void setGspCheck(bool on) { env->dm().GlobalSettings.GspCheck = on; }
    // An approved partner row whose certificates are all given as `certificates` (XQ0 first).
    void addApproval(const QString &table, const QString &shr, const QStringList &certificates = {})
    {
        db().exec("delete from " + table);
        db().exec("insert into " + table + "(DWBM,SHR) values('G1',?)", {shr});
        for (int i = 0; i < certificates.size(); ++i)
            db().exec(QString("update %1 set XQ%2=?").arg(table).arg(i), {certificates[i]});
    }
    // Runs a gate and checks that it blocks with exactly `message` (or passes silently).
    void expectGate(bool blocked, const QString &message)
    {
        // An empty message stands for a case that passes.
        if (message.isEmpty()) {
            EXPECT_FALSE(blocked);
            EXPECT_TRUE(prompter().empty()) << prompter().last().toStdString();
            return;
        }
        EXPECT_TRUE(blocked);
        // Exactly one prompt, even if several certificates have expired. A failed ASSERT leaves
        // this helper alone; the caller's loop goes on with the next case.
        ASSERT_EQ(prompter().records().size(), 1u);
        EXPECT_EQ(prompter().last(), message);
        EXPECT_EQ(prompter().lastRecord()->caption, "提示");
        EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);
    }
};

TEST_P(GspGatesTest, SupplierWithoutApprovalRow)
{
    // A supplier without a row is stopped when the check is on and the mode is 1; either one alone
    // lets him through.
    struct Case {
        bool gspCheck;
        int mode;
        const char *message;
    } cases[] = {
        {false, 1, ""},
        {true, 1, "该单位还没有进行首营企业审批！"},
        {true, 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.gspCheck) + " " + std::to_string(c.mode));
        prompter().clear();
        setGspCheck(c.gspCheck);
        expectGate(DMForm::SupplierBlocked("G1", c.mode, kBillDate), c.message);
    }
}

TEST_P(GspGatesTest, SupplierCertificates)
{
    // The place in the list is the certificate's number: yesterday in fourth place is XQ3, the
    // 工商营业执照. With XQ2 and XQ7 both expired, XQ2 is reported as the first. Texts that are no date,
    // such as 长期, never expire. 2024-3-4 counts as a date without its zeros; compared as text it
    // would sort after 2024-03-05 and pass.
    struct Case {
        const char *shr;
        QStringList certificates;
        const char *message;
    } cases[] = {
        {"", {}, "该单位在首营企业审批表中还没有审核通过！"},
        {"王五", {}, ""},
        {"王五", {"", "", "", kYesterday}, "该单位的[工商营业执照]已经过期！"},
        {"王五", {"", "", "", "2024-03-05"}, ""}, // expires on the bill's date: still valid
        {"王五", {"", "长期", "-", "2024-3-6", "abc", "2030-01-01"}, ""},
        {"王五", {"", "", kYesterday, "", "", "", "", kYesterday}, "该单位的[药品GSP/GMP认证证书]已经过期！"},
        {"王五", {"2024-3-4"}, "该单位的[食品流通许可证]已经过期！"},
        {"王五", {"", "", "", "", kYesterday}, "该单位的[消毒产品生产企业卫生许可证]已经过期！"},
        {"王五", {"", "", "", "", "", "", "", "", "", kYesterday}, "该单位的[蛋白同化制剂、肽类激素批发经营批准文件]已经过期！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        prompter().clear();
        // Deletes the row of the case before, so no certificate is carried over.
        addApproval("GSP_FirstEnterprise", c.shr, c.certificates);
        expectGate(DMForm::SupplierBlocked("G1", 1, kBillDate), c.message);
    }
}

TEST_P(GspGatesTest, UnapprovedSupplierBlocksWhateverTheSettingAndMode)
{
    addApproval("GSP_FirstEnterprise", "");
    // The setting and the mode decide about a supplier who has no row; here there is one, with an
    // empty SHR.
    setGspCheck(false);
    expectGate(DMForm::SupplierBlocked("G1", 3, kBillDate), "该单位在首营企业审批表中还没有审核通过！");
}

TEST_P(GspGatesTest, BuyerGate)
{
    // A missing row blocks a buyer in mode 2, where the supplier gate uses mode 1. With XQ4, XQ5
    // and XQ6 all expired, the message names XQ6, as the first two are passed over.
    struct Case {
        bool row;
        const char *shr;
        bool gspCheck;
        int mode;
        QStringList certificates;
        const char *message;
    } cases[] = {
        {false, "", true, 2, {}, "该单位还没有进行购货方资质审批！"},
        {false, "", true, 1, {}, ""},
        {false, "", false, 2, {}, ""},
        {true, "", false, 2, {}, "该单位在购货方资质审批表中还没有审核通过！"},
        {true, "王五", true, 2, {"", "", "", "", kYesterday, kYesterday}, ""}, // XQ4, XQ5 not for buyers
        {true, "王五", true, 2, {"", "", "", "", kYesterday, kYesterday, kYesterday}, "该单位的[质量保证协议书]已经过期！"},
        {true, "王五", true, 3, {"", kYesterday}, "该单位的[药品生产/经营许可证]已经过期！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        prompter().clear();
        setGspCheck(c.gspCheck);
        // Needed for the cases without a row, which do not call addApproval and would find the row
        // of an earlier case.
        db().exec("delete from GSP_Customer");
        if (c.row)
            addApproval("GSP_Customer", c.shr, c.certificates);
        expectGate(DMForm::BuyerBlocked("G1", c.mode, kBillDate), c.message);
    }
}

TEST_P(GspGatesTest, DrugFirstApproval)
{
    // A null shr means no row, an empty one a row not yet approved. The missing row blocks when
    // enforce and gspCheck are both true; the unapproved row blocks even with both false.
    struct Case {
        const char *shr; // null: no row
        bool enforce;
        bool gspCheck;
        const char *message;
    } cases[] = {
        {nullptr, true, true, "该药品还没有进行首营品种审批！"},
        {nullptr, true, false, ""},
        {nullptr, false, true, ""},
        {"", false, false, "该药品在首营品种审批表中还没有审核通过！"},
        {"王五", true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        prompter().clear();
        setGspCheck(c.gspCheck);
        db().exec("delete from GSP_FirstMedicine");
        if (c.shr)
            db().exec("insert into GSP_FirstMedicine(YPBM,SHR) values('Y1',?)", {QString(c.shr)});
        expectGate(DMForm::DrugFirstApprovalMissing("Y1", c.enforce), c.message);
    }
}

// The TEST_P bodies run with the parameters given here, so a new suite needs such a line of its
// own.
VM_INSTANTIATE_DB_TEST(GspGatesTest);

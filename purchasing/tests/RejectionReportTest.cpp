// The drug rejection report: a new report's department and date, the order of the three
// signatures and their messages, taking a signature back, the locked step of another signer,
// and the save's checks and its written row.
#include "ReceiptTestBase.h"

#include "RejectionReport.h"

class RejectionReportTest : public vmtest::StockBillTest {
protected:
    void prepare() override
    {
        TFormDM &dm = env->dm();
        UseReceiptSettings(dm);
        dm.SessionOperator.Name = "管理员";
        if (!dm.WorkDate.isValid())
            dm.WorkDate = QDate(2024, 3, 5);
        db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,JP,JLDW,GHSMC,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','阿莫西林','0.25g*24粒','AMXLJN','盒','华东医药','T')");
        // The lambda captures `this` and reads `signer` when sign() calls it, so a change made
        // after prepare() still counts.
        report = std::make_unique<RejectionReport>(db(), [this](const QString &, const QString &post, QString &code, QString &name) {
            posts << post;
            code = "0000";
            name = signer;
            return true;
        });
    }
    std::unique_ptr<RejectionReport> report;
    QStringList posts;
    QString signer = "管理员";
};

TEST_P(RejectionReportTest, TheSignaturesComeInOrderEachWithItsOpinionAndTheirOwnPost)
{
    report->load(0);
    EXPECT_TRUE(report->isNew());
    EXPECT_EQ(report->value("BMBM").toString(), "01");
    EXPECT_EQ(Db::toDateTime(report->value("RQ1")).date(), env->dm().WorkDate);

    // The rows run in order on one report and build on each other. Row one leaves 同意 in YJ2
    // although the signature is refused, which is why step 2 later signs with a null opinion; step
    // 3 does the same.
    const struct {
        int step;
        const char *opinion; // set before signing; null keeps it
        const char *message; // empty: signed
    } steps[] = {
        {2, "同意", "[验收人]还没有签字！"},
        {1, nullptr, "请先填写[验收人处理意见]！"},
        {1, "拒收", ""},
        {3, "同意", "[业务部门负责人]还没有签字！"},
        {2, nullptr, ""},
        {3, nullptr, ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        if (s.opinion)
            report->setValue(QStringLiteral("YJ%1").arg(s.step), QString::fromUtf8(s.opinion));
        // Without clearing, last() could still return the message of an earlier row.
        prompter().clear();
        const bool signedNow = report->sign(s.step);
        EXPECT_EQ(signedNow, QString::fromUtf8(s.message).isEmpty());
        if (!signedNow) {
            EXPECT_EQ(prompter().last(), QString::fromUtf8(s.message));
        }
    }
    // Six attempts leave three posts: a refused attempt never gets as far as asking for a signer.
    EXPECT_EQ(posts, QStringList({"验收岗", "销售岗", "质管岗"}));
    EXPECT_EQ(report->value("QZ3").toString(), "管理员");

    // The acceptor takes the signature back: name and date go.
    prompter().answer(PromptButton::Yes);
    // Signing a step that is already signed asks whether to withdraw, so the Yes must be queued
    // first. The withdrawal also returns true.
    EXPECT_TRUE(report->sign(1));
    EXPECT_EQ(prompter().last(), "您已签过字了。您是要打算取消签字吗?");
    EXPECT_TRUE(report->value("QZ1").toString().isEmpty());
    EXPECT_TRUE(report->value("RQ1").isNull());
}

TEST_P(RejectionReportTest, TheSaveChecksItsFieldsWritesTheReportAndAnotherSignersStepIsLocked)
{
    report->load(0);
    // Drug and quantity are both missing here; the message shows that the drug is checked first.
    report->setValue("SL", 0);
    QString focus;
    EXPECT_FALSE(report->save(QDateTime(), &focus));
    EXPECT_EQ(prompter().last(), "请先填写[药品编码]！");
    // Lower-case "amxl" finds the drug whose JP is AMXLJN, so a prefix is enough and case is
    // ignored.
    ASSERT_TRUE(report->enterDrug("amxl", false));
    EXPECT_EQ(report->value("GJQY").toString(), "华东医药");
    EXPECT_EQ(report->value("TYMC").toString(), "阿莫西林");
    report->setValue("SL", 0);
    EXPECT_FALSE(report->save(QDateTime(), &focus));
    EXPECT_EQ(prompter().last(), "[数量]不能为零！");
    EXPECT_EQ(focus, "SL");
    EXPECT_FALSE(report->enterDrug("无此药", false));
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");

    report->setValue("SL", 2);
    report->setValue("JSYY", "包装破损");
    report->setValue("YJ1", "拒收");
    // A signer other than the session operator lets QZ1 and CZY be told apart in the written row.
    signer = "张三";
    ASSERT_TRUE(report->sign(1));
    // The expiry date comes in as an argument and ends up in YXQZ.
    ASSERT_TRUE(report->save(QDateTime(QDate(2026, 1, 31), QTime())));
    EXPECT_EQ(prompter().last(), "保存成功！");
    const Db::Row row = db().first("select * from GSP_YPJSBGD");
    EXPECT_DOUBLE_EQ(row.number("SL"), 2);
    EXPECT_EQ(row.text("QZ1"), "张三");
    EXPECT_EQ(row.text("CZY"), "管理员");
    EXPECT_EQ(Db::toDateTime(row.value("YXQZ")).date(), QDate(2026, 1, 31));

    RejectionReport again(db());
    again.load(row.value("ID").toInt());
    EXPECT_FALSE(again.isNew());
    EXPECT_FALSE(again.stepOpen(1)) << "signed by another operator";
    EXPECT_TRUE(again.stepOpen(2));
    again.setValue("JSYY", "破损");
    ASSERT_TRUE(again.save(Db::toDateTime(again.value("YXQZ"))));
    // Still one row: saving a loaded report updates it instead of inserting a second.
    EXPECT_EQ(db().scalar("select count(*) from GSP_YPJSBGD").toInt(), 1);
    EXPECT_EQ(db().scalar("select JSYY from GSP_YPJSBGD").toString(), "破损");
}

VM_INSTANTIATE_DB_TEST(RejectionReportTest);

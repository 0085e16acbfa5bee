// The supplier approval: loading a partner (new record defaults, the interactive look-up and
// its warning), the completeness check of the certificate dates, signing in order and taking a
// signature back, audit and un-audit, the save of partner, approval and picture rows in one
// transaction, deletion, the list's conditions, and the supplier gate before and after the audit.
#include "GspTestBase.h"

#include "GspGates.h"
#include "GspList.h"
#include "PrintFormats.h"
#include "QualificationApproval.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "RowSet.h"
#include "TestImages.h"

#include <QImage>

namespace {

using Gsp::QualificationApproval;
using Part = QualificationApproval::Part;
using Mode = QualificationApproval::SaveMode;

// Follows approvals from load through signing and audit to deletion, and checks the lists and the
// gates that read the stored result. The supplier, buyer and drug approvals share one
// QualificationApproval class and differ in the kind passed to approval(). That helper wires two
// callbacks to the fixture: one picks a row among several matches, the other supplies the signer's
// name. Tests steer them through the chosen index and signer, and read back matches and posts. The
// usual order is load, complete, signAll, then a save in audit mode.
class QualificationApprovalTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        // Without an environment there is nothing to seed, so the set-up stops before db() is
        // used.
        if (!env)
            return;
        // G01 and G02 differ in LB and LLBM so that the list's category and department conditions
        // can tell them apart. The code zy also begins the initials ZYLY of G02, which gives the
        // look-up two candidates.
        db().exec("insert into BM_WLDW(BM,MC,JP,DZ,DH,LB,LLBM,DWLX,QY_FLAG) values"
                  "('G01','华东医药','HDYY','杭州','0571','101','01',1,'T'),"
                  "('G02','中元药业','ZYLY','上海','021','102','02',1,'T'),"
                  "('zy','正元药店','ZYYD','北京','010','101','01',1,'T')");
    }
    std::unique_ptr<QualificationApproval> supplier(int chosen = 0) { return approval(Gsp::SupplierApproval(), chosen); }
    std::unique_ptr<QualificationApproval> approval(const Gsp::ApprovalKind &kind, int chosen = 0)
    {
        // The callbacks capture this and write to the fixture's members, so an approval must not
        // outlive its fixture. The index is captured by value: another choice needs a new
        // approval.
        return std::make_unique<QualificationApproval>(
            kind, db(),
            [this, chosen](const Db::Rows &rows) {
                // Runs only when a choice is needed, so matches keeps its earlier value otherwise.
                // The returned index selects the row; -1 means the choice was cancelled.
                matches = int(rows.size());
                return chosen;
            },
            [this](const QString &post, QString &name) {
                // The post is noted even when the signature is then refused for an empty signer,
                // so posts counts the requests and not the signatures.
                posts << post;
                name = signer;
                return !signer.isEmpty();
            });
    }
    /// A record that passes the completeness check.
    void complete(QualificationApproval &a)
    {
        // The dates cover the different forms the check accepts: 长期, a dash, a later date and the
        // working date itself. XQ3 ends on 2030-01-01, and the gate tests rely on that day when
        // they ask for a bill of 2030-01-02.
        a.setValue(Part::Subject, "JYFW", "化学药制剂");
        for (const auto &[column, value] : {std::pair{"ZD7", "良好"}, {"ZD9", "GSP"}, {"ZD10", "片剂"}, {"XQ1", "长期"},
                                            {"XQ3", "2030-01-01"}, {"XQ6", "-"}, {"XQ7", "2024-03-05"}})
            a.setValue(Part::Approval, column, QString(value));
    }
    // Signs the levels still open, in ascending order because a level is refused while the one
    // before it is unsigned. Signed levels are skipped: signing again as the same operator would
    // ask to take the signature back. A failed ASSERT leaves only this helper, not the calling
    // test.
    void signAll(QualificationApproval &a)
    {
        signer = "管理员"; // the operator signs every level, so the signatures stay open to him
        for (int level = 1; level <= 3; ++level)
            if (a.text(Part::Approval, QString("QZ%1").arg(level)).isEmpty()) {
                ASSERT_TRUE(a.sign(level)) << level;
            }
    }
    int matches = 0;
    QStringList posts;
    QString signer;
};

TEST_P(QualificationApprovalTest, APartnerWithoutRecordGetsTheDefaultsAndLeavesNoRowUnsaved)
{
    auto a = supplier();
    ASSERT_TRUE(a->load("G01", false));
    // The index counts from 0 while the stored QYLX counts from 1, so index 2 is saved as 3.
    EXPECT_EQ(a->kindIndex(), 2); // 零售企业
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(a->text(Part::Approval, QString("YJ%1").arg(i)), QString("经审核符合规定，可以列为合格供货方"));
    // The proposed defaults alone count as a pending change, though nothing was typed. Closing
    // drops them, and no row appears before a save.
    EXPECT_TRUE(a->hasPendingChanges());
    a->close();
    EXPECT_EQ(db().scalar("select count(*) from GSP_FirstEnterprise").toInt(), 0);
}

TEST_P(QualificationApprovalTest, TheInteractiveLookUpFindsByCodeOrPinyinAndWarnsWhenNothingMatches)
{
    const struct {
        const char *typed;
        bool interactive;
        int chosen;
        const char *code; // loaded; empty: none
        int matches;      // rows offered in the match list
        const char *warning;
    } cases[] = {
        {"G01", false, 0, "G01", 0, ""},
        {"HDYY", false, 0, "", 0, ""}, // the silent form takes the code only
        {"hdyy", true, 0, "G01", 0, ""},
        {"zy", true, 1, "zy", 2, ""}, // the code zy and the initials ZYLY of G02
        {"nothing", true, 0, "", 0, "无符合条件的往来单位！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto a = supplier(c.chosen);
        // The fixture's members and the prompter live on through the loop, so both are cleared to
        // keep one case from passing on the results of the last.
        matches = 0;
        prompter().clear();
        EXPECT_EQ(a->load(c.typed, c.interactive), *c.code != 0);
        EXPECT_EQ(a->code(), QString(c.code));
        EXPECT_EQ(prompter().last(), QString(c.warning));
        // The count is a lower bound and is checked only where a list is expected; a 0 in the
        // table asserts nothing about the chooser.
        if (c.matches) {
            EXPECT_GE(matches, c.matches);
        }
    }
    // Nothing loaded: a save is refused.
    auto a = supplier();
    a->load("nothing", true);
    prompter().clear();
    EXPECT_FALSE(a->save(Mode::Plain));
    EXPECT_EQ(prompter().last(), QString("请先选择企业编码！"));
}

// Each case starts from a fresh complete record and spoils or varies one column, so any message
// can come only from that column. With the working date 2024-03-05, an expiry on the 4th is past
// while one on the 5th still passes; 2099-13-01 fails on its month before its age matters.
TEST_P(QualificationApprovalTest, TheCompletenessCheckReadsTheCertificateDatesAgainstTheWorkingDate)
{
    const struct {
        const char *column, *value, *message; // message empty: passes
    } cases[] = {
        {"XQ1", "长期", ""},
        {"XQ1", "2099-13-01", "[药品经营许可证效期]格式不正确！"},
        {"XQ1", "2024-03-04", "[药品经营许可证效期]已过期！"},
        {"XQ1", "2024-03-05", ""},
        {"XQ6", "", "请先填写[质量保证协议书效期]！"},
        {"ZD9", "", "请先填写[质量认证情况]！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        auto a = supplier();
        ASSERT_TRUE(a->load("G01", false));
        complete(*a);
        a->setValue(Part::Approval, c.column, QString(c.value));
        prompter().clear();
        QString focus;
        // The check hands back the column to put the cursor on, and leaves focus empty when
        // everything passes.
        EXPECT_EQ(a->check(&focus), *c.message == 0);
        EXPECT_EQ(prompter().last(), QString(c.message));
        EXPECT_EQ(focus, *c.message ? QString(c.column) : QString());
    }
    // A plain save stores the incomplete record all the same.
    auto a = supplier();
    a->load("G01", false);
    complete(*a);
    a->setValue(Part::Approval, "XQ6", "");
    EXPECT_TRUE(a->save(Mode::Plain));
    EXPECT_EQ(db().scalar("select count(*) from GSP_FirstEnterprise where DWBM='G01'").toInt(), 1);
}

TEST_P(QualificationApprovalTest, LevelsAreSignedInOrderAndOnlyTheSignerTakesASignatureBack)
{
    auto a = supplier();
    ASSERT_TRUE(a->load("G01", false));
    complete(*a);
    prompter().clear();
    EXPECT_FALSE(a->sign(2));
    EXPECT_EQ(prompter().last(), QString("[采购员]还没有签字！"));
    a->setValue(Part::Approval, "YJ1", "");
    EXPECT_FALSE(a->sign(1));
    EXPECT_EQ(prompter().last(), QString("请先填写[采购员]意见！"));
    a->setValue(Part::Approval, "YJ1", "同意");

    // A name other than the operator's makes level 1 a foreign signature, which the operator can't
    // withdraw.
    signer = "张三";
    ASSERT_TRUE(a->sign(1));
    EXPECT_EQ(a->text(Part::Approval, "QZ1"), QString("张三"));
    EXPECT_EQ(a->text(Part::Approval, "RQ1"), QString("2024-03-05"));
    EXPECT_FALSE(a->canSign(1)); // another's signature: its button is off for the operator
    EXPECT_TRUE(a->canSign(2));
    // One entry only: the two refused attempts above ended before the signer was asked for.
    EXPECT_EQ(posts, QStringList{"采购岗"});

    signer = "管理员";
    ASSERT_TRUE(a->sign(2));
    // The answer is queued before the call that raises the question.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(a->sign(2)); // the operator's own: taken back after the question
    EXPECT_EQ(prompter().last(), QString("您已签过字了。您打算取消签字吗?"));
    EXPECT_TRUE(a->text(Part::Approval, "QZ2").isEmpty());
    EXPECT_TRUE(a->text(Part::Approval, "RQ2").isEmpty());
    // Level 2 was asked for once; taking the signature back needs the Yes but no new signer.
    EXPECT_EQ(posts, (QStringList{"采购岗", "质管岗"}));
}

TEST_P(QualificationApprovalTest, TheAuditNeedsEverySignatureAndUnAuditClearsTheAuditor)
{
    auto a = supplier();
    ASSERT_TRUE(a->load("G01", false));
    complete(*a);
    signer = "管理员";
    ASSERT_TRUE(a->sign(1));
    prompter().clear();
    QString focus;
    EXPECT_FALSE(a->save(Mode::Audit, &focus));
    EXPECT_EQ(prompter().last(), QString("[质管员]还没有签字！"));
    // The focus goes to the opinion of the first unsigned level, YJ2, not to its signature column.
    EXPECT_EQ(focus, QString("YJ2"));
    EXPECT_FALSE(a->audited());

    // Level 1 is signed already and is passed over; only 2 and 3 are added.
    signAll(*a);
    ASSERT_TRUE(a->save(Mode::Audit));
    EXPECT_TRUE(a->audited());
    // The operator signed this level himself, yet the audit locks it.
    EXPECT_FALSE(a->canSign(1));
    Db::Row row = db().first("select SHR,SHRQ,QZ3,QYLX from GSP_FirstEnterprise where DWBM='G01'");
    EXPECT_EQ(row.text("SHR"), QString("管理员"));
    EXPECT_EQ(row.text("SHRQ"), QString("2024-03-05"));
    EXPECT_EQ(row.text("QZ3"), QString("管理员"));
    EXPECT_EQ(row.integer("QYLX"), 3);

    ASSERT_TRUE(a->save(Mode::UnAudit));
    row = db().first("select SHR,SHRQ,QZ1 from GSP_FirstEnterprise where DWBM='G01'");
    EXPECT_TRUE(row.text("SHR").isEmpty());
    EXPECT_TRUE(row.text("SHRQ").isEmpty());
    EXPECT_EQ(row.text("QZ1"), QString("管理员")); // the signatures stay
}

TEST_P(QualificationApprovalTest, ASaveWritesPartnerApprovalAndPicturesTogetherAndThePrintStoresTheKind)
{
    auto a = supplier();
    ASSERT_TRUE(a->load("G01", false));
    a->setValue(Part::Subject, "DZ", "杭州市西湖区");
    a->setKindIndex(1); // 批发企业
    // The pictures are opened separately from the record, here before the first one is set and
    // again after another partner is loaded.
    a->openPictures();
    const QByteArray jpeg = vmtest::Jpeg(8, 8, Qt::red);
    // Picture columns are addressed by two numbers: 3 and 2 give PIC32, the column read back
    // below.
    a->setPicture(a->pictureColumn(3, 2), jpeg);
    EXPECT_TRUE(a->save(Mode::Silent));
    EXPECT_TRUE(prompter().empty()); // no "保存成功！" before a print
    EXPECT_FALSE(a->hasPendingChanges());
    EXPECT_EQ(db().scalar("select DZ from BM_WLDW where BM='G01'").toString(), QString("杭州市西湖区"));
    EXPECT_EQ(db().scalar("select QYLX from GSP_FirstEnterprise where DWBM='G01'").toInt(), 2);
    EXPECT_EQ(db().scalar("select PIC32 from GSP_FirstEnterprisePic where ID='G01'").toByteArray(), jpeg);

    // Another partner's record starts without the pictures of the first.
    ASSERT_TRUE(a->load("G02", false));
    a->openPictures();
    EXPECT_TRUE(a->picture(a->pictureColumn(3, 2)).isEmpty());

    // Deleting takes the approval and its pictures, never the partner.
    ASSERT_TRUE(a->load("G01", false));
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(a->remove());
    EXPECT_EQ(db().scalar("select count(*) from GSP_FirstEnterprise where DWBM='G01'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_FirstEnterprisePic where ID='G01'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from BM_WLDW where BM='G01'").toInt(), 1);
}

// Walks the gate through its three states: no approval row, a row not yet audited, and an audited
// row. The first two block with different messages, so the text shows which state was found.
TEST_P(QualificationApprovalTest, ASupplierIsRefusedOnAReceiptUntilItsApprovalIsAudited)
{
    // The gate is exercised with the global GSP check switched on.
    env->dm().GlobalSettings.GspCheck = true;
    const QDate billDate(2024, 3, 5);
    prompter().clear();
    EXPECT_TRUE(DMForm::SupplierBlocked("G01", 1, billDate));
    EXPECT_EQ(prompter().last(), QString("该单位还没有进行首营企业审批！"));

    auto a = supplier();
    ASSERT_TRUE(a->load("G01", false));
    complete(*a);
    ASSERT_TRUE(a->save(Mode::Plain));
    EXPECT_TRUE(DMForm::SupplierBlocked("G01", 1, billDate));
    EXPECT_EQ(prompter().last(), QString("该单位在首营企业审批表中还没有审核通过！"));

    signAll(*a);
    ASSERT_TRUE(a->save(Mode::Audit));
    prompter().clear();
    EXPECT_FALSE(DMForm::SupplierBlocked("G01", 1, billDate));
    EXPECT_TRUE(prompter().empty());
    // An audited approval is still measured against the bill's own date: XQ3 runs to 2030-01-01,
    // so a bill dated one day later is blocked.
    EXPECT_TRUE(DMForm::SupplierBlocked("G01", 1, QDate(2030, 1, 2))); // XQ3 expired by then
}

// G01 is only saved and G02 is audited, which gives the status condition one row of each sort.
// Status 0 takes both, 1 the audited and 2 the unaudited; * and % leave category and department
// open.
TEST_P(QualificationApprovalTest, TheListTakesCategoryStatusAndDepartment)
{
    for (const char *code : {"G01", "G02"}) {
        auto a = supplier();
        ASSERT_TRUE(a->load(code, false));
        complete(*a);
        ASSERT_TRUE(a->save(Mode::Plain));
        if (QString(code) == "G02") {
            signAll(*a);
            ASSERT_TRUE(a->save(Mode::Audit));
        }
    }
    const Gsp::Record record = Gsp::SupplierApprovalList();
    GspList list(record, db());
    const struct {
        const char *category, *status, *department;
        QStringList codes;
    } cases[] = {
        {"*", "0", "%", {"G01", "G02"}}, {"101", "0", "%", {"G01"}}, {"*", "1", "%", {"G02"}},
        {"*", "2", "%", {"G01"}},        {"*", "0", "02", {"G02"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.category) + c.status + c.department);
        list.setFilterValue("Category", c.category);
        list.setFilterValue("Status", c.status);
        // Empty dates put no limit on the period here: both rows come back for the open
        // conditions.
        list.summary({}, {}, c.department);
        QStringList codes;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            codes << list.rows().value(r, "DWBM").toString();
        // The lists are compared in order, so G01 must come before G02; the row 1 read further
        // down depends on this too.
        EXPECT_EQ(codes, c.codes);
    }
    list.setFilterValue("Status", "0");
    list.summary({}, {}, "%");
    EXPECT_EQ(list.rows().value(1, "SHMC").toString(), QString("已审核"));
    // 杭州 stands in the address of G01 alone, and the text narrows the rows without a new summary()
    // call.
    list.setFilterText("杭州");
    EXPECT_EQ(list.rows().rowCount(), 1);
}

// The buyer approval runs through the same steps as the supplier's, but level 1 belongs to the
// salesman, in the messages and in the post asked for. Its rows are kept apart from the
// suppliers': GSP_FirstEnterprise stays empty after the audit.
TEST_P(QualificationApprovalTest, TheBuyerApprovalSpeaksOfTheSalesmanAndPassesTheBuyerGateOnceAudited)
{
    db().exec("insert into BM_WLDW(BM,MC,JP,DZ,LB,LLBM,DWLX,QY_FLAG) values('K01','康民药房','KMYF','广州','201','02',2,'T'),"
              "('H01','会员甲','HYJ','广州','301','02',3,'T')");
    auto a = approval(Gsp::BuyerApproval());
    ASSERT_TRUE(a->load("K01", false));
    EXPECT_EQ(a->text(Part::Approval, "YJ1"), QString("经审核符合规定，可以列为合格购货单位"));
    complete(*a);
    prompter().clear();
    EXPECT_FALSE(a->sign(2));
    EXPECT_EQ(prompter().last(), QString("[销售员]还没有签字！"));
    a->setValue(Part::Approval, "YJ1", "");
    EXPECT_FALSE(a->sign(1));
    EXPECT_EQ(prompter().last(), QString("请先填写[销售员]意见！"));
    a->setValue(Part::Approval, "YJ1", "同意");
    EXPECT_FALSE(a->save(Mode::Audit));
    EXPECT_EQ(prompter().last(), QString("[销售员]还没有签字！"));
    signAll(*a);
    // The refused attempts asked for no signer, so the first post noted comes from signAll.
    EXPECT_EQ(posts.value(0), QString("销售岗"));
    a->setValue(Part::Approval, "XQ4", "2020-01-01"); // not examined by the buyer gate
    ASSERT_TRUE(a->save(Mode::Audit));
    EXPECT_EQ(db().scalar("select count(*) from GSP_FirstEnterprise").toInt(), 0);

    env->dm().GlobalSettings.GspCheck = true;
    const QDate billDate(2024, 3, 5);
    prompter().clear();
    EXPECT_FALSE(DMForm::BuyerBlocked("K01", 2, billDate));
    EXPECT_FALSE(DMForm::BuyerBlocked("H01", 3, billDate)); // a member needs no record
    EXPECT_TRUE(prompter().empty());
    // Of the dates set, XQ3 ends on 2030-01-01 and is the one reported, not XQ4, which ran out in
    // 2020.
    EXPECT_TRUE(DMForm::BuyerBlocked("K01", 2, QDate(2030, 1, 2)));
    EXPECT_EQ(prompter().last(), QString("该单位的[工商营业执照]已经过期！"));

    // The buyers' list has no department limit: an operator of another department sees them all.
    env->dm().SessionOperator.LoginName = "zhang";
    // K01 belongs to department 02, so an operator limited to 01 would miss it if the list applied
    // the department right.
    env->dm().SessionOperator.QX_BM = "'01'";
    GspList list(Gsp::BuyerApprovalList(), db());
    list.setFilterValue("Category", "*");
    list.summary({}, {}, "%");
    // H01 has no approval record and so doesn't appear.
    ASSERT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(list.rows().value(0, "LXR").toString(), QString());
}

TEST_P(QualificationApprovalTest, TheStarterTemplatesPrintTheRecordAndItsVariables)
{
    // The starter templates are looked up by family and key, so they are registered before the
    // first look-up.
    Gsp::RegisterApprovalTemplates();
    for (const char *key : {"SYQYSPB", "HGGHFSPB", "GHFZZSPB", "SYPZSPB"}) {
        SCOPED_TRACE(key);
        const QByteArray xml = PrintFormats::starterTemplate(PrintFormats::Family::Gsp, key);
        ASSERT_FALSE(xml.isEmpty());
        const Report::Template tpl = Report::Template::fromXml(xml);
        MapRowSet row;
        row.appendRow();
        row.setValue(0, "MC", "华东医药");
        row.setValue(0, "YJ1", "同意");
        Report::ReportData data;
        data.addRowSet("SQL_MX", row);
        // Only these names get a value, and nullopt leaves a name unanswered. The layout must
        // still finish without a reported problem.
        data.setValueRequest([](const QString &name) -> std::optional<QVariant> {
            if (name == "SHZT")
                return QString("已审核");
            if (name == "QYLX" || name == "DJRQ" || name == "SHRQ")
                return QString("2024-03-05");
            return std::nullopt;
        });
        const Report::Document document = Report::layoutReport(tpl, data);
        ASSERT_EQ(document.pages.size(), 1u);
        const QStringList texts = document.pages.front().texts();
        EXPECT_TRUE(texts.contains("华东医药"));
        EXPECT_TRUE(texts.contains("同意"));
        EXPECT_TRUE(texts.contains("已审核"));
        EXPECT_TRUE(document.problems.isEmpty()) << document.problems.join("; ").toStdString();
    }
}

// Reuses the callbacks, signAll() and the members of the partner fixture for drug approvals. The
// two drugs are opposites where it matters: Y1 has SY_FLAG T and an indication in YP_FB, Y2 has
// SY_FLAG F and no such row.
class DrugApprovalTest : public QualificationApprovalTest {
protected:
    void SetUp() override
    {
        QualificationApprovalTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YPLB(BM,MC,CC,QY_FLAG) values('01','西药',0,'T')");
        db().exec("insert into BM_YP(BM,MC,TM,JP,PZWH,GG,SCCJ,CCTJ,ZCZH,PWXQ,JYFL,LB,SY_FLAG,QY_FLAG) values"
                  "('Y1','阿莫西林胶囊','6901','AMXLJN','国药准字H1','0.25g','华北制药','常温','Z1','长期','待定','01','T','T'),"
                  "('Y2','阿莫西林片','6902','AMXLP','国药准字H2','0.5g','华北制药','常温','Z2','长期','待定','01','F','T')");
        db().exec("insert into YP_FB(YPBM,YT) values('Y1','抗感染')");
    }
    // Fills only approval columns; the drug's own fields that the check reads, such as GG, PWXQ
    // and CCTJ, already hold values from the seeded row.
    void completeDrug(QualificationApproval &a)
    {
        for (const char *column : {"ZD1", "ZD8", "ZD9"})
            a.setValue(Part::Approval, column, "合格");
    }
};

TEST_P(DrugApprovalTest, TheDrugIsFoundByBarcodeNameOrApprovalNumberAndACancelledChoiceShowsNothing)
{
    // 6902 is the barcode of Y2, and H1 is found inside the approval number 国药准字H1. 阿莫西林 fits both
    // names, so the index decides: 1 takes Y2, while -1 loads nothing.
    const struct {
        const char *typed;
        int chosen;
        const char *code;
    } cases[] = {{"6902", 0, "Y2"}, {"H1", 0, "Y1"}, {"阿莫西林", 1, "Y2"}, {"阿莫西林", -1, ""}, {"青霉素", 0, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + std::to_string(c.chosen));
        auto a = approval(Gsp::DrugApproval(), c.chosen);
        prompter().clear();
        EXPECT_EQ(a->load(c.typed, true), *c.code != 0);
        EXPECT_EQ(a->code(), QString(c.code));
        // Only a search without any match warns; a cancelled choice stays silent.
        EXPECT_EQ(prompter().last(), QString(QString(c.typed) == "青霉素" ? "无符合条件的药品！" : ""));
    }
    auto a = approval(Gsp::DrugApproval());
    prompter().clear();
    EXPECT_FALSE(a->save(Mode::Plain)); // no drug: refused without a word
    EXPECT_TRUE(prompter().empty());
}

// Y1 has its indication row and Y2 has none, so the same save must change an existing YP_FB row
// for one drug and create it for the other. ZD3 shows the category's name, 西药, looked up from the
// code 01.
TEST_P(DrugApprovalTest, ANewApprovalTakesTheIndicationAndCategoryAndTheSaveWritesTheIndicationBack)
{
    for (const char *drug : {"Y1", "Y2"}) {
        SCOPED_TRACE(drug);
        auto a = approval(Gsp::DrugApproval());
        ASSERT_TRUE(a->load(drug, false));
        EXPECT_EQ(a->text(Part::Approval, "ZD2"), QString(QString(drug) == "Y1" ? "抗感染" : ""));
        EXPECT_EQ(a->text(Part::Approval, "ZD3"), QString("西药"));
        EXPECT_EQ(a->text(Part::Approval, "YJ3"), QString("经审核符合规定，可以列为合格经营品种"));
        a->setValue(Part::Approval, "ZD2", "抗菌");
        a->setValue(Part::Subject, "GG", "0.3g");
        ASSERT_TRUE(a->save(Mode::Plain));
        EXPECT_EQ(db().scalar("select YT from YP_FB where YPBM=?", {drug}).toString(), QString("抗菌"));
        EXPECT_EQ(db().scalar("select GG from BM_YP where BM=?", {drug}).toString(), QString("0.3g"));
        // The opinion was never edited: the proposed text is stored as it stands.
        EXPECT_EQ(db().scalar("select YJ1 from GSP_FirstMedicine where YPBM=?", {drug}).toString(),
                  QString("经审核符合规定，可以列为合格经营品种"));
    }
}

// As with the partners, each case varies one column of a passing record, here on the drug's side.
// 待定 counts as a filled-in value, and the label 规格 keeps its padding spaces in the message.
TEST_P(DrugApprovalTest, TheCheckNamesTheDrugsFieldsAndTheApprovalDocumentsExpiry)
{
    const struct {
        const char *column, *value, *message;
    } cases[] = {
        {"GG", "", "请先填写[规格    ]！"},
        {"PWXQ", "长期", ""},
        {"PWXQ", "2024-03-04", "[批文效期]已过期！"},
        {"JYFL", "待定", ""},
        {"CCTJ", "", "请先填写[储存条件]！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.value);
        auto a = approval(Gsp::DrugApproval());
        ASSERT_TRUE(a->load("Y1", false));
        completeDrug(*a);
        a->setValue(Part::Subject, c.column, QString(c.value));
        prompter().clear();
        EXPECT_EQ(a->check(), *c.message == 0);
        EXPECT_EQ(prompter().last(), QString(c.message));
    }
    auto a = approval(Gsp::DrugApproval());
    ASSERT_TRUE(a->load("Y1", false));
    prompter().clear();
    // completeDrug() is left out here: signing level 1 runs into the completeness check, which
    // stops at the GMP certificate number.
    EXPECT_FALSE(a->sign(1));
    EXPECT_EQ(prompter().last(), QString("请先填写[GMP证书号]！"));
}

TEST_P(DrugApprovalTest, TheDrugGateFollowsTheApprovalAndDeletingKeepsTheDrug)
{
    env->dm().GlobalSettings.GspCheck = true;
    // The second argument follows the seeded SY_FLAG. With no approval row at all, Y1 passed with
    // true is reported as missing, while Y2 passed with false goes through.
    EXPECT_TRUE(DMForm::DrugFirstApprovalMissing("Y1", true));
    EXPECT_FALSE(DMForm::DrugFirstApprovalMissing("Y2", false));

    auto a = approval(Gsp::DrugApproval());
    ASSERT_TRUE(a->load("Y2", false));
    ASSERT_TRUE(a->save(Mode::Plain));
    prompter().clear();
    EXPECT_TRUE(DMForm::DrugFirstApprovalMissing("Y2", false)); // a stored row not yet audited
    EXPECT_EQ(prompter().last(), QString("该药品在首营品种审批表中还没有审核通过！"));

    completeDrug(*a);
    signAll(*a);
    ASSERT_TRUE(a->save(Mode::Audit));
    EXPECT_FALSE(DMForm::DrugFirstApprovalMissing("Y2", false));
    // The audit is taken back before the deletion, and the gate has already been seen open for the
    // audited row.
    ASSERT_TRUE(a->save(Mode::UnAudit));
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(a->remove());
    EXPECT_EQ(db().scalar("select count(*) from GSP_FirstMedicine").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from BM_YP where BM='Y2'").toInt(), 1);
}

} // namespace

VM_INSTANTIATE_DB_TEST(QualificationApprovalTest);
// The derived fixture is a test suite of its own: it neither inherits the tests above nor their
// instantiation, so it needs this line for its tests to run.
VM_INSTANTIATE_DB_TEST(DrugApprovalTest);

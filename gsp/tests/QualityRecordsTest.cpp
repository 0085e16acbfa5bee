// The quality records of storage and staff on the engine: the health file reads one person's
// checks across departments, the loss approval's signature and its lock, the drug columns each
// drug record copies, and the checks of a save in their order.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

class QualityRecordsTest : public GspTest {
protected:
    void SetUp() override
    {
        GspTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,BZGG,PZWH,SCCJ,CDMC,GHSMC,JP,JLDW,LB,QY_FLAG) values"
                  "('Y001','6901234567892','阿莫西林胶囊','阿莫西林','0.25g','0.25g*24粒','国药准字H001','华北制药',"
                  "'石家庄','恒通医药','AMXLJN','盒','01','T')");
    }
    QStringList column(GspList &list, const char *name)
    {
        QStringList values;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            values << list.rows().value(r, name).toString();
        return values;
    }
};

TEST_P(QualityRecordsTest, TheHealthFileListsOnePersonsChecksOfThePeriodInEveryDepartmentByDate)
{
    insert("GSP_YGJKJCJL", "BMBM,XM,JCRQ,JCXM", {"01", "张三", "2024-02-01 00:00:00", "胸透"});
    insert("GSP_YGJKJCJL", "BMBM,XM,JCRQ,JCXM", {"02", "张三", "2024-01-10 00:00:00", "血常规"});
    insert("GSP_YGJKJCJL", "BMBM,XM,JCRQ,JCXM", {"01", "张三丰", "2024-01-12 00:00:00", "肝功能"});
    insert("GSP_YGJKJCJL", "BMBM,XM,JCRQ,JCXM", {"01", "张三", "2023-12-30 00:00:00", "去年"});

    GspList file(Gsp::StaffHealthFile(), db());
    file.setFilterValue("Edit1", "张三");
    file.summary(QDate(2024, 1, 1), QDate(2024, 3, 5), "01"); // the department is no condition here
    EXPECT_EQ(column(file, "JCXM"), QStringList({"血常规", "胸透"}));

    // The summary of the health checks keeps to the department chosen.
    GspList checks(Gsp::StaffHealthChecks(), db());
    checks.summary(QDate(2024, 1, 1), QDate(2024, 3, 5), "02");
    EXPECT_EQ(column(checks, "JCXM"), QStringList({"血常规"}));

    // A check added through the health file's dialog is a row of the checks; the next-check time
    // is any text.
    GspEditor editor(Gsp::StaffHealthFile(), db());
    editor.load(0);
    EXPECT_EQ(editor.text("XB"), "男");
    EXPECT_EQ(editor.text("BMBM"), "01");
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "请先填写[姓名]！");
    editor.setValue("XM", "张三");
    editor.setValue("JCRQ", QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    editor.setValue("JCXM", "心电图");
    editor.setValue("XCTJSJ", "明年春节后");
    ASSERT_TRUE(editor.save());
    file.summary(QDate(2024, 1, 1), QDate(2024, 3, 5), "%");
    EXPECT_EQ(column(file, "JCXM"), QStringList({"血常规", "胸透", "心电图"}));
    EXPECT_EQ(db().first("select XCTJSJ from GSP_YGJKJCJL where JCXM='心电图'").text("XCTJSJ"), "明年春节后");
}

TEST_P(QualityRecordsTest, ALossApprovalIsSignedByTheDepartmentsHeadAndThenLockedForOthers)
{
    env->dm().SessionOperator.Name = "管理员";
    QStringList asked;
    QString signer = "李主任";
    GspEditor::SignOff signOff = [&](const QString &department, const QString &post, QString &name) {
        asked << department + "/" + post;
        name = signer;
        return !signer.isEmpty();
    };
    GspEditor approval(Gsp::UnqualifiedLossApproval(), db(), {}, signOff);
    approval.load(0);
    approval.setValue("BGRQ", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

    // Without a department nobody is asked to sign.
    approval.setValue("BMBM", "");
    EXPECT_FALSE(approval.sign("FZR"));
    EXPECT_EQ(prompter().last(), "请先选择[部门]！");
    EXPECT_TRUE(asked.isEmpty());

    const struct {
        const char *column;
        QVariant value;
        const char *message;
    } steps[] = {
        {"BSZE", 120, "[报损总数]不能为零！"},
        {"BSZS", 3, "请先选择[部门]！"},
        {"BMBM", "01", ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.message);
        approval.setValue(s.column, s.value);
        prompter().clear();
        EXPECT_EQ(approval.save(), QString::fromUtf8(s.message).isEmpty());
        EXPECT_EQ(prompter().last(), *s.message ? QString::fromUtf8(s.message) : QString("保存成功！"));
    }

    // Cancelling the sign-off changes nothing; signing takes the signer's name, and the row just
    // signed stays open to save.
    signer.clear();
    EXPECT_FALSE(approval.sign("FZR"));
    EXPECT_TRUE(approval.text("FZR").isEmpty());
    signer = "李主任";
    ASSERT_TRUE(approval.sign("FZR"));
    EXPECT_EQ(asked.last(), "01/负责人");
    EXPECT_EQ(approval.text("FZR"), "李主任");
    EXPECT_FALSE(approval.isSignedByOther());
    ASSERT_TRUE(approval.save(false));
    const QVariant id = db().scalar("select ID from GSP_BHGYPBSSPB");
    insert("GSP_BHGYPBSSPB", "BMBM,BSZS,BSZE,BGRQ", {"01", 1, 5, "2024-03-05 00:00:00"});
    const QVariant unsigned_ = db().scalar("select max(ID) from GSP_BHGYPBSSPB");

    // Loaded again, a row signed by another is locked; the signer's own and an unsigned row are not.
    const struct {
        const char *operatorName;
        QVariant key;
        bool locked;
    } loads[] = {{"管理员", id, true}, {"李主任", id, false}, {"管理员", unsigned_, false}};
    for (const auto &l : loads) {
        SCOPED_TRACE(l.operatorName);
        env->dm().SessionOperator.Name = QString::fromUtf8(l.operatorName);
        GspEditor again(Gsp::UnqualifiedLossApproval(), db());
        ASSERT_EQ(again.load(l.key), GspEditor::Loaded::Existing);
        EXPECT_EQ(again.isSignedByOther(), l.locked);
    }

    // The list's 负责人 box finds what the signature contains; an empty box does not filter.
    GspList list(Gsp::UnqualifiedLossApproval(), db());
    const struct {
        const char *text;
        int rows;
    } filters[] = {{"主任", 1}, {"王", 0}, {"", 2}};
    for (const auto &f : filters) {
        SCOPED_TRACE(f.text);
        list.setFilterValue("Edit1", QString::fromUtf8(f.text));
        list.summary(QDate(2024, 3, 1), QDate(2024, 3, 5), "%");
        EXPECT_EQ(list.rows().rowCount(), f.rows);
    }
}

TEST_P(QualityRecordsTest, EachDrugRecordCopiesItsOwnDrugColumnsAndOnlyThoseWithAQuantitySetIt)
{
    const struct {
        Gsp::Record record;
        std::vector<std::pair<const char *, const char *>> copied; // column, value
        bool quantity;
    } cases[] = {
        {Gsp::ScrapDestruction(), {{"YPMC", "阿莫西林胶囊"}, {"TYMC", "阿莫西林"}, {"YPGG", "0.25g"}, {"JLDW", "盒"}}, true},
        {Gsp::UnqualifiedHandling(),
         {{"CPBZ", "0.25g*24粒"}, {"CDMC", "石家庄"}, {"PZWH", "国药准字H001"}, {"GHDW", "恒通医药"}, {"SCCJ", "华北制药"}},
         true},
        {Gsp::ForeignMatterChecks(), {{"YPMC", "阿莫西林胶囊"}, {"YPGG", "0.25g"}, {"SCCJ", "华北制药"}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record.member.toStdString());
        GspEditor editor(c.record, db());
        editor.load(0);
        ASSERT_TRUE(editor.enterDrug("AMXLJN", false));
        for (const auto &[name, value] : c.copied)
            EXPECT_EQ(editor.text(name), QString::fromUtf8(value)) << name;
        EXPECT_EQ(editor.value("SL").isNull(), !c.quantity);
        // The quantity must not be zero where there is one; a foreign-matter check needs none.
        if (c.quantity) {
            editor.setValue("SL", 0);
            prompter().clear();
            EXPECT_FALSE(editor.save());
            EXPECT_EQ(prompter().last(), "[数量]不能为零！");
            editor.setValue("SL", 2);
        }
        EXPECT_TRUE(editor.save(false));
        EXPECT_EQ(db().scalar("select count(*) from " + c.record.table).toInt(), 1);
    }
    // The drug is required before anything else but the department.
    GspEditor scrap(Gsp::ScrapDestruction(), db());
    scrap.load(0);
    EXPECT_FALSE(scrap.save());
    EXPECT_EQ(prompter().last(), "请先填写[药品编码]！");
}

VM_INSTANTIATE_DB_TEST(QualityRecordsTest);

} // namespace

// The remote review manager (its query, the buttons of each state and mode, the guarded submit
// and receive, the review refusals, deletion and the reminder), the header edit, the
// registration of prescriptions against sales and the settings with their code lists.
#include "SalesTestBase.h"

#include "DateTexts.h"
#include "IniFile.h"
#include "PrescriptionManager.h"

#include <QColor>

// Each test runs against a real database to which prepare() adds three employees and five
// prescriptions, one in each state from 1 to 5. A test builds its own manager on db(), queries
// with day() and moves to a row with locate(), because buttons, reviews and deletion all act on
// the current row. Results are read back through the row model, the last prompt and plain SQL. The
// session operator and DefaultIni are shared with the code under test, so login, name, rights and
// mode are set there before the step that depends on them.
class PrescriptionManagerTest : public SalesTestBase {
protected:
    void prepare() override
    {
        SalesTestBase::prepare();
        // A reference, so the assignments change the session operator that the managers read, not
        // a copy.
        auto &op = env->dm().SessionOperator;
        op.Code = "Y01";
        op.Name = "王药师";
        op.LoginName = "wys";
        op.QX_BM = "'01'";
        // One employee per post. Y01 alone holds 处方审核岗 and Y03 alone 处方调配岗, which is what lets the
        // header edit fill in both names by itself. The title 执业药师 of Y01 is what bars herbal
        // prescriptions in the review test.
        db().exec("insert into BM_YG(BM,MC,BMBM,QY_FLAG,GW,ZC,GJBM) values"
                  "('Y01','王药师','01','T','处方审核岗','执业药师','GJ01'),"
                  "('Y02','李医生','01','T','处方开据岗','',''),('Y03','赵调配','01','T','处方调配岗','','')");
        // Base time for the minute offsets in the table: CF05 with 40 minutes is created at 09:40,
        // the latest time the list can report.
        const QDateTime day(QDate(2024, 6, 3), QTime(9, 0));
        const struct {
            const char *id, *state, *name, *phone, *type, *maker;
            int minutes;
        } rows[] = {
            {"CF01", "1", "张明", "13800000001", "西药处方", "王药师", 0},
            {"CF02", "2", "李四", "13800000002", "中药处方", "别人", 10},
            {"CF03", "3", "张三丰", "13900000003", "中药处方", "王药师", 20},
            {"CF04", "4", "王五", "13900000004", "西药处方", "王药师", 30},
            {"CF05", "5", "赵六", "13800000005", "西药处方", "别人", 40},
        };
        for (const auto &r : rows)
            db().exec("insert into CFD_ZB(ID,RQ,SFZT,XM,DH,CFLX,ZDR,BMBM,SH) values(?,?,?,?,?,?,?,'01','F')",
                      {QString(r.id), day.addSecs(60 * r.minutes), QString(r.state), QString::fromUtf8(r.name),
                       QString(r.phone), QString::fromUtf8(r.type), QString::fromUtf8(r.maker)});
        // Only CF01 and CF05 get a line. Deleting CF01 must therefore leave exactly one row in
        // CFD_MX.
        db().exec("insert into CFD_MX(ID,NB,YPBM) values('CF01',1,'Y001'),('CF05',1,'Y001')");
    }

    // Both ends are the same date, and the rows from 09:00 to 09:40 are still found, so the end
    // date counts as a whole day. Fields not set here keep their defaults, which list every state.
    PrescriptionManager::Query day() const
    {
        PrescriptionManager::Query q;
        q.from = q.to = QDate(2024, 6, 3);
        q.department = "%";
        return q;
    }

    // Keeps the row order, so a comparison with the result checks the sorting as well as the
    // selection.
    QStringList ids(RowSetModel &rows)
    {
        QStringList list;
        for (int r = 0; r < rows.rowCount(); ++r)
            list << rows.value(r, "ID").toString();
        return list;
    }

    // 0 selects the remote way, where a new prescription is submitted and received before its
    // review; 1 selects the on-site way, where it is reviewed directly.
    void setMode(int review) { env->dm().DefaultIni->WriteInteger("CFD", "SFLX", review); }
};

TEST_P(PrescriptionManagerTest, QueriesByStateNumberAndTypedTextsAndKeepsTheLatestTime)
{
    PrescriptionManager m(db());
    // State 0 means no restriction by state. The phone text 139 finds CF03 and CF04, whose numbers
    // begin with it. The lone quote must find nothing rather than break the statement.
    const struct {
        int state;
        const char *id, *name, *phone;
        QStringList expected;
    } cases[] = {
        {0, "", "", "", {"CF01", "CF02", "CF03", "CF04", "CF05"}},
        {2, "", "", "", {"CF02"}},
        {0, "CF04", "", "", {"CF04"}},
        {0, "", "张", "", {"CF01", "CF03"}},
        {0, "", "", "139", {"CF03", "CF04"}},
        {0, "", "%", "", {}}, // a typed wildcard is matched literally
        {0, "", "'", "", {}},
    };
    for (const auto &c : cases) {
        // Starts from a fresh query each time, so a text from one case cannot narrow the next. The
        // manager itself is reused, so each query also has to replace the rows of the one before.
        auto q = day();
        q.state = c.state;
        q.id = c.id;
        q.name = QString::fromUtf8(c.name);
        q.phone = c.phone;
        m.query(q);
        EXPECT_EQ(ids(m.rows()), c.expected) << c.state << c.id << c.name << c.phone;
    }
    m.query(day());
    // A query leaves the cursor on the last row, here the newest prescription.
    EXPECT_EQ(m.currentId(), "CF05");
    EXPECT_EQ(m.latestCreation(), QDateTime(QDate(2024, 6, 3), QTime(9, 40)));
    // Row 1 is CF02, and its state 2 is shown as text through SFZTMC.
    EXPECT_EQ(m.rows().value(1, "SFZTMC").toString(), "处方提交");
    EXPECT_EQ(m.rows().data(m.rows().index(4, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)); // returned
    // An invalid variant makes a Qt view fall back to its normal text colour.
    EXPECT_FALSE(m.rows().data(m.rows().index(0, 0), Qt::ForegroundRole).isValid());
    // The filter narrows the rows already loaded; no new query is made for it.
    m.setFilter("赵");
    EXPECT_EQ(ids(m.rows()), QStringList{"CF05"});
}

TEST_P(PrescriptionManagerTest, ButtonsFollowTheStateAndTheReviewMode)
{
    // CF01 shows the effect of the mode: with 0 it can be submitted, with 1 it can be reviewed at
    // once. CF05 was returned and can be submitted again. CF02 appears under two logins because
    // only the right to delete differs: admin may remove it in state 2, the ordinary login may
    // not.
    const struct {
        int mode;
        const char *id, *login;
        bool submit, receive, review, remove;
        const char *edit;
    } cases[] = {
        {0, "CF01", "wys", true, false, false, true, "编辑[&M]"},
        {1, "CF01", "wys", false, false, true, true, "编辑[&M]"},
        {0, "CF05", "wys", true, false, false, true, "编辑[&M]"},
        {0, "CF02", "wys", false, true, false, false, "调阅[&L]"},
        {0, "CF02", "admin", false, true, false, true, "调阅[&L]"},
        {1, "CF03", "wys", false, false, true, false, "调阅[&L]"},
        {0, "CF03", "wys", false, false, true, false, "调阅[&L]"},
        {0, "CF04", "admin", false, false, false, true, "调阅[&L]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " mode " + std::to_string(c.mode) + " " + c.login);
        setMode(c.mode);
        env->dm().SessionOperator.LoginName = c.login;
        // Built after mode and login are set, so the case holds whether the manager reads them on
        // construction or later.
        PrescriptionManager m(db());
        m.query(day());
        // buttons() describes the current row, so a failed locate would make the checks below
        // speak of another prescription.
        ASSERT_TRUE(m.locate(c.id));
        const auto b = m.buttons();
        EXPECT_EQ(b.submit, c.submit);
        EXPECT_EQ(b.receive, c.receive);
        EXPECT_EQ(b.review, c.review);
        EXPECT_EQ(b.remove, c.remove);
        // The edit button is enabled in each of these cases; its caption alone tells whether the
        // prescription opens for editing or for viewing.
        EXPECT_TRUE(b.edit);
        EXPECT_EQ(b.editCaption, QString::fromUtf8(c.edit));
    }
}

TEST_P(PrescriptionManagerTest, SubmitAndReceiveChangeOnlyTheStateThatWasShown)
{
    setMode(0);
    // Two managers stand for two workstations. Both query before either acts, so the second goes
    // on showing CF02 in state 2 after the first has moved it to 3.
    PrescriptionManager first(db()), second(db());
    first.query(day());
    second.query(day());
    ASSERT_TRUE(first.locate("CF01"));
    EXPECT_TRUE(first.submit());
    EXPECT_EQ(prompter().last(), "【提交处方】成功！");
    const Db::Row r = db().first("select SFZT, SH from CFD_ZB where ID='CF01'");
    EXPECT_EQ(r.text("SFZT"), "2");
    EXPECT_EQ(r.text("SH"), "F"); // submitted is not reviewed

    // Two pharmacists receive the same prescription: the second is refused.
    ASSERT_TRUE(first.locate("CF02"));
    ASSERT_TRUE(second.locate("CF02"));
    EXPECT_TRUE(first.receive());
    // The name changes between the two attempts so that SFYS can tell whose write was stored. With
    // one name for both, an overwrite by the second would not show there.
    env->dm().SessionOperator.Name = "钱药师";
    // The stored state is 3 by now while this list still shows 2, so the change is refused instead
    // of being applied to a prescription someone else has taken.
    EXPECT_FALSE(second.receive());
    EXPECT_EQ(prompter().last(), "【接收处方】失败，原因：审方状态已改变！");
    const Db::Row received = db().first("select SFZT, SFYS from CFD_ZB where ID='CF02'");
    EXPECT_EQ(received.text("SFZT"), "3");
    EXPECT_EQ(received.text("SFYS"), "王药师");
}

TEST_P(PrescriptionManagerTest, RemoteReviewNeedsThePostAndNoHerbalPrescriptionForALicensedPharmacist)
{
    setMode(0);
    {
        PrescriptionManager m(db());
        m.query(day());
        ASSERT_TRUE(m.locate("CF03")); // 中药处方
        // reviewWay() does more than answer: when it refuses, it has already shown the reason.
        EXPECT_EQ(m.reviewWay(), PrescriptionManager::ReviewWay::None);
        EXPECT_EQ(prompter().last(), "您在[基础资料->员工资料]中的[职称]是[执业药师]，不能审核中药处方！");
    }
    // Nothing but the type changes, which proves that the herbal type caused the refusal above and
    // not the state or the post.
    db().exec("update CFD_ZB set CFLX='西药处方' where ID='CF03'");
    {
        PrescriptionManager m(db());
        m.query(day());
        ASSERT_TRUE(m.locate("CF03"));
        EXPECT_EQ(m.reviewWay(), PrescriptionManager::ReviewWay::RemoteForm);
    }
    // CF03 is a western prescription now, so the post is the only obstacle left. A new manager is
    // built after each database change, so that no earlier list is involved.
    db().exec("update BM_YG set GW='收银岗' where BM='Y01'");
    PrescriptionManager m(db());
    m.query(day());
    ASSERT_TRUE(m.locate("CF03"));
    EXPECT_EQ(m.reviewWay(), PrescriptionManager::ReviewWay::None);
    EXPECT_EQ(prompter().last(), "您在[基础资料->员工资料]中的[岗位]不是[处方审核岗]，不能审方！");
}

TEST_P(PrescriptionManagerTest, OnSiteReviewWritesTheResult)
{
    setMode(1);
    PrescriptionManager m(db());
    m.query(day());
    ASSERT_TRUE(m.locate("CF01"));
    ASSERT_EQ(m.reviewWay(), PrescriptionManager::ReviewWay::OnSiteDialog);
    // Choosing the way and writing the result are separate calls, so the test can stand in for the
    // dialog. The first, second and fourth values must arrive in SFZT, PZ and GJBM.
    m.writeOnSiteReview({"4", "合格", "王药师", "GJ01"});
    const Db::Row r = db().first("select SFZT, PZ, SFYS, GJBM, SH, SFRQ from CFD_ZB where ID='CF01'");
    EXPECT_EQ(r.text("SFZT"), "4");
    EXPECT_EQ(r.text("PZ"), "合格");
    EXPECT_EQ(r.text("GJBM"), "GJ01");
    // Passing sets SH as well as the state, unlike submitting, which leaves SH at F. Follow-up
    // visits look at SH when they search for an earlier prescription.
    EXPECT_EQ(r.text("SH"), "T");
    EXPECT_FALSE(r.isNull("SFRQ"));
}

TEST_P(PrescriptionManagerTest, DeletesOwnPrescriptionsWithLinesAfterTheQuestion)
{
    env->dm().SessionOperator.LoginName = "admin"; // the Delete right
    env->dm().SessionOperator.Name = "王药师";
    PrescriptionManager m(db());
    m.query(day());
    ASSERT_TRUE(m.locate("CF01"));
    // The answer is queued before the call that asks for it.
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(m.removeCurrent());
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID='CF01'").toInt(), 1);
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(m.removeCurrent());
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID='CF01'").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX where ID='CF01'").toInt(), 0);
    // The remaining line belongs to CF05, so the deletion was limited to one prescription.
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX").toInt(), 1);
    // The row must leave the list too, without a new query.
    EXPECT_FALSE(m.locate("CF01"));
}

// The trigger blocks only the delete on CFD_ZB. If the lines go first, only a rollback can bring
// them back, so the surviving CFD_MX row shows that both deletes share one transaction.
TEST_P(PrescriptionManagerTest, AFailedDeletionKeepsThePrescriptionWhole)
{
    env->dm().SessionOperator.LoginName = "admin";
    PrescriptionManager m(db());
    m.query(day());
    ASSERT_TRUE(m.locate("CF01"));
    // The header cannot go (a stand-in for any database error): the lines stay with it.
    if (env->kind() == Db::Kind::SQLite)
        db().exec("create trigger keep_cfd before delete on CFD_ZB begin select raise(abort, 'locked'); end");
    else
        db().exec("create function keep_cfd() returns trigger language plpgsql as $$ begin raise exception 'locked'; end $$;"
                  "create trigger keep_cfd before delete on CFD_ZB for each row execute function keep_cfd()");
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(m.removeCurrent());
    // Only the beginning is compared, which leaves the reason that follows open.
    EXPECT_TRUE(prompter().last().startsWith("删除失败！"));
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX where ID='CF01'").toInt(), 1);
    EXPECT_TRUE(m.locate("CF01"));
}

TEST_P(PrescriptionManagerTest, ADeletionOfAnotherMakersPrescriptionIsRefused)
{
    // CFD3 grants the right to delete, so the call gets past that check and reaches the one on the
    // maker. The login is not admin, for whom other rules apply. No answer is queued, as the
    // refusal comes before the question.
    env->dm().SessionOperator.QX_DJ = "'CFD3'";
    PrescriptionManager m(db());
    m.query(day());
    ASSERT_TRUE(m.locate("CF05"));
    EXPECT_FALSE(m.removeCurrent());
    EXPECT_EQ(prompter().last(), "该处方非您本人录入，不能删除！");
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID='CF05'").toInt(), 1);
}

TEST_P(PrescriptionManagerTest, TheReminderAsksForSubmissionsNewerThanTheListAndItsSettings)
{
    // Written before the manager is built, because construction already loads the settings: 30
    // seconds become 30000 milliseconds.
    env->dm().DefaultIni->WriteString("CFD", "JGSJ", "30");
    PrescriptionManager m(db());
    EXPECT_EQ(m.reminderInterval(), 30000);
    EXPECT_EQ(m.soundFile(), env->dm().programPath("Sound/你有新的处方了1.wav"));
    m.query(day());
    EXPECT_FALSE(m.hasNewSubmissions()); // CF02 is listed
    // CF06 has state 2 and the time 11:00, later than the 09:40 of the newest listed row; both are
    // needed for the reminder.
    db().exec("insert into CFD_ZB(ID,RQ,SFZT,BMBM) values('CF06',?,'2','01')",
              {QDateTime(QDate(2024, 6, 3), QTime(11, 0))});
    EXPECT_TRUE(m.hasNewSubmissions());
    EXPECT_TRUE(m.hasNewSubmissions()); // until the list is queried again
    m.query(day());
    EXPECT_FALSE(m.hasNewSubmissions());

    // Zero, text that is no number and negative values all give 0, so no negative interval can
    // reach a timer.
    const struct {
        const char *interval;
        int ms;
    } intervals[] = {{"0", 0}, {"abc", 0}, {"-5", 0}, {"5", 5000}};
    for (const auto &c : intervals) {
        env->dm().DefaultIni->WriteString("CFD", "JGSJ", c.interval);
        // The manager keeps the values it has loaded, so a change in the ini file takes effect
        // only after this call.
        m.loadSettings();
        EXPECT_EQ(m.reminderInterval(), c.ms) << c.interval;
    }
    env->dm().DefaultIni->WriteString("CFD", "Sound", "D:\\声音\\提醒.wav");
    m.loadSettings();
    // A configured path is used as it stands, apart from forward slashes; it is not placed below
    // the program folder like the default sound.
    EXPECT_EQ(m.soundFile(), "D:/声音/提醒.wav");
}

TEST_P(PrescriptionManagerTest, TheHeaderEditRequiresItsFieldsInOrderAndSavesInAnyState)
{
    PrescriptionHeaderEdit edit(db(), "CF04"); // passed already
    EXPECT_EQ(edit.pharmacists(), QStringList{"王药师"});
    EXPECT_EQ(edit.header().text("SFYS"), "王药师"); // the only one is put in
    EXPECT_EQ(edit.header().text("TPRY"), "赵调配");
    QString focus;
    edit.setValue("XB", "");
    // save() stops at the first missing field, names it in the prompt and returns its column in
    // focus, so that the form can put the cursor there.
    EXPECT_FALSE(edit.save(&focus));
    EXPECT_EQ(prompter().last(), "请先填写[性别]！");
    EXPECT_EQ(focus, "XB");
    edit.setValue("XB", "女");
    // With XB filled the check moves on to the next empty field, which shows the fixed order.
    EXPECT_FALSE(edit.save(&focus));
    EXPECT_EQ(prompter().last(), "请先填写[处方来源]！");
    edit.setValue("CFLY", "门诊");
    edit.setValue("CFYS", "李医生");
    EXPECT_TRUE(edit.modified());
    EXPECT_TRUE(edit.save(&focus));
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(db().scalar("select XB from CFD_ZB where ID='CF04'").toString(), "女");
    // A successful save clears the changed flag, so closeQuery() below agrees without asking.
    EXPECT_FALSE(edit.modified());
    EXPECT_TRUE(edit.closeQuery());
    edit.setValue("XM", "王五五");
    prompter().answer(PromptButton::No);
    // The new change brings the question back, and No keeps the form open.
    EXPECT_FALSE(edit.closeQuery());
}

TEST_P(PrescriptionManagerTest, RegistrationListsPrescriptionSalesAndAttachesAPrescription)
{
    db().exec("update BM_YP set YPLX='处方药' where BM='Y001'");
    const QDateTime when(QDate(2024, 6, 3), QTime(10, 0));
    // Each sale covers one rule. S1 has an empty ID_CFD, which must count as unregistered just
    // like null. S3 has SH at F, and S4 already carries a prescription.
    db().exec("insert into XSD_ZB(ID,RQ,SH,BMBM,ID_CFD) values('S1',?,'T','01',''),('S2',?,'T','01',null),"
              "('S3',?,'F','01',null),('S4',?,'T','01','CFX')",
              {when, when, when, when});
    // S1 mixes a prescription drug with Y002, while S2 has only Y002. One prescription drug is
    // enough to list a sale, and the text then covers all of its lines.
    db().exec("insert into XSD_MX(ID,XH,YPBM,YPMC,SL,JLDW,SCPH,YXQZ) values"
              "('S1',1,'Y001','阿莫西林胶囊',2,'盒','B1',?),('S1',2,'Y002','棉签',1,'包','B9',?),"
              "('S2',1,'Y002','棉签',1,'包','B9',?),('S3',1,'Y001','阿莫西林胶囊',1,'盒','B1',?),"
              "('S4',1,'Y001','阿莫西林胶囊',1,'盒','B1',?)",
              {QDateTime(QDate(2026, 5, 1), QTime()), QDateTime(QDate(2027, 1, 1), QTime()),
               QDateTime(QDate(2027, 1, 1), QTime()), QDateTime(QDate(2026, 5, 1), QTime()),
               QDateTime(QDate(2026, 5, 1), QTime())});
    env->dm().SessionOperator.LoginName = "admin";
    PrescriptionRegistration reg(db());
    // The last argument restricts the list to sales without a prescription; with false, S4 appears
    // as well.
    reg.query(QDate(2024, 6, 3), QDate(2024, 6, 3), "%", true);
    EXPECT_EQ(ids(reg.bills()), QStringList{"S1"});
    reg.query(QDate(2024, 6, 3), QDate(2024, 6, 3), "%", false);
    EXPECT_EQ(ids(reg.bills()), (QStringList{"S1", "S4"}));
    // The cursor stands on S1, the first sale, unlike the review list, which ends on its last row.
    EXPECT_EQ(reg.buttonCaption(), "登记处方[D]");
    EXPECT_EQ(reg.lines().rowCount(), 2);
    EXPECT_EQ(PrescriptionRegistration::PrescriptionText(reg.lines()),
              "阿莫西林胶囊 2盒 B1 2026-05-01;棉签 1包 B9 2027-01-01");

    EXPECT_TRUE(reg.registerPrescription("CF04"));
    EXPECT_EQ(prompter().last(), "操作成功！");
    // The caption follows ID_CFD of the current sale, so it changes as soon as the registration is
    // stored.
    EXPECT_EQ(reg.buttonCaption(), "重选处方[C]");
    const Db::Row s1 = db().first("select ID_CFD, NR from XSD_ZB where ID='S1'");
    EXPECT_EQ(s1.text("ID_CFD"), "CF04");
    EXPECT_EQ(s1.text("NR"), "阿莫西林胶囊 2盒 B1 2026-05-01;棉签 1包 B9 2027-01-01");
    // Registering marks the prescription as used; the pick list checks YY before it lets a
    // prescription be chosen again.
    EXPECT_EQ(db().scalar("select YY from CFD_ZB where ID='CF04'").toString(), "T");
}

TEST_P(PrescriptionManagerTest, ALongPrescriptionTextIsCutTo250Characters)
{
    db().exec("update BM_YP set YPLX='处方药' where BM='Y001'");
    db().exec("insert into XSD_ZB(ID,RQ,SH,BMBM) values('S1',?,'T','01')", {QDateTime(QDate(2024, 6, 3), QTime(10, 0))});
    // Name, quantity with unit and batch take 22 or 23 characters a line, so twelve lines with
    // eleven separators come to 278 even without an expiry date.
    for (int i = 1; i <= 12; ++i)
        db().exec("insert into XSD_MX(ID,XH,YPBM,YPMC,SL,JLDW,SCPH) values('S1',?,'Y001','阿莫西林胶囊阿莫西林胶囊',1,'盒',?)",
                  {i, QString("BATCH%1").arg(i)});
    env->dm().SessionOperator.LoginName = "admin";
    PrescriptionRegistration reg(db());
    reg.query(QDate(2024, 6, 3), QDate(2024, 6, 3), "%", true);
    // Confirms that the text really is too long, and that PrescriptionText() returns it whole. The
    // cut is made only when it is stored.
    ASSERT_GT(PrescriptionRegistration::PrescriptionText(reg.lines()).size(), 250);
    ASSERT_TRUE(reg.registerPrescription("CF04"));
    EXPECT_EQ(db().scalar("select NR from XSD_ZB where ID='S1'").toString().size(), 250);
}

TEST_P(PrescriptionManagerTest, SettingsAreWrittenBeforeTheListIsChecked)
{
    PrescriptionSettings s(db());
    EXPECT_EQ(s.reviewMode, 1);
    EXPECT_EQ(s.verifyMode, 1);
    EXPECT_TRUE(s.sound.isEmpty());
    s.openKind("YF");
    // Counts relative to what is already there, so the test does not depend on how many entries
    // the kind starts with.
    const int before = s.list().rowCount();
    s.interval = "30";
    s.reviewMode = 0;
    const int row = s.appendRow();
    EXPECT_EQ(s.list().value(row, "XH").toInt(), before + 1);
    // The missing name fails the save, yet the ini values checked below are already written: the
    // settings come first and are not taken back.
    EXPECT_FALSE(s.save());
    EXPECT_EQ(prompter().last(), "当前行[名称]还没有填呢！");
    EXPECT_EQ(env->dm().DefaultIni->ReadString("CFD", "JGSJ"), "30");
    EXPECT_EQ(env->dm().DefaultIni->ReadInteger("CFD", "SFLX", 1), 0);
    s.setName(row, "含服");
    // setName() derives the initials along with the name, 含服 giving HF.
    EXPECT_EQ(s.list().value(row, "JP").toString(), "HF");
    EXPECT_TRUE(s.save());
    EXPECT_EQ(db().scalar("select JP from BM_CF where BM='YF' and MC='含服'").toString(), "HF");
    EXPECT_EQ(db().scalar("select count(*) from BM_CF where BM='YF'").toInt(), before + 1);
    EXPECT_TRUE(s.closeQuery());

    // A name typed into the grid keeps its initials too, and counts as a change.
    const int typed = s.appendRow();
    // Goes through the model's setData(), the way a grid edit does, rather than through setName(),
    // so the initials must also be derived on this path.
    s.list().setData(s.list().index(typed, s.list().indexOfField("MC")), "舌下");
    EXPECT_EQ(s.list().value(typed, "JP").toString(), "SX");
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(s.closeQuery());
    EXPECT_EQ(prompter().last(), "数据没有保存，您确信要退出吗");
}

// Supplies the database parameter; without it the TEST_P cases above have nothing to run with.
VM_INSTANTIATE_DB_TEST(PrescriptionManagerTest);

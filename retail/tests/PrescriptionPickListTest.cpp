// The prescription pick list: the listed period, department and state, the filter, the buttons
// by state, the reuse rule, deleting, and fetching from the online-consultation service through
// a fake peer, on both kinds.
#include "PrescriptionPickList.h"

#include "DataModule.h"
#include "FakeHttpServer.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Drives the pick list against a database whose rows each test inserts through prescription(),
// then compares the listed numbers as one comma-separated text. Choosing, deleting and the button
// states depend on the current row, which a query sets to the last one. For fetching, answer()
// starts a local server and a proxy scope that leads requests to it, while the scripted prompter
// supplies the number typed by the user. Both helpers are members so that they outlive the call
// that made them, and TearDown() releases them before the database environment goes.
class PrescriptionPickListTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The base may leave env empty, and the lines below would then dereference a null pointer.
        if (!env)
            return;
        TFormDM &dm = env->dm();
        dm.SessionOperator.Department = "01";
        // Filled from index 1 to 5. Names under .test never resolve publicly, so a request can be
        // answered only through the proxy to the fake server.
        for (int i = 1; i <= 5; ++i)
            dm.InstallSettings.MakerDomain[i] = QStringLiteral("maker%1.test").arg(i);
        dm.SessionOperator.LineNo = 1;
        dm.GlobalSettings.AppId = "app1";
        db().exec("insert into BM_YP(BM,MC,GG,JXMC,CDMC,SCCJ,JLDW,QY_FLAG) "
                  "values('Y1','阿莫西林','0.25g*24','胶囊','广州','白云山','盒','T')");
    }
    void TearDown() override
    {
        // The proxy scope goes first, so that it never points at a server that has already
        // stopped.
        proxy.reset();
        server.reset();
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Writes a header and one line with fixed personal data. SFZH is built from the number, so U1
    // gets IDU1, which the choosing test expects back.
    void prescription(const QString &id, const QString &rq, const QString &state, const QString &dept = "01",
                      const QString &maker = "管理员", const QString &used = "F", const QString &name = "病人")
    {
        db().exec("insert into CFD_ZB(ID,RQ,SFZT,BMBM,ZDR,YY,XM,DZ,DH,SFZH,BL,CFYS,SFYS) "
                  "values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  {id, QDateTime::fromString(rq, "yyyy-MM-dd HH:mm:ss"), state, dept, maker, used, name, "东街",
                   "135", "ID" + id, 10, "王医生", "赵药师"});
        db().exec("insert into CFD_MX(ID,NB,YPBM,ZL) values(?,1,'Y1',2)", {id});
    }
    // An empty list gives an empty text. The order is part of the result, so sorting is checked
    // too.
    QString listed(PrescriptionPickList &list)
    {
        QStringList ids;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            ids << list.rows().value(r, "ID").toString();
        return ids.join(',');
    }
    void answer(int status, const QByteArray &body)
    {
        // Releases the previous pair in the same order as TearDown(), so a test may call this
        // repeatedly.
        proxy.reset();
        server.reset();
        server = std::make_unique<vmtest::FakeHttpServer>(
            [status, body](const vmtest::HttpRequest &) { return vmtest::HttpAnswer{status, body}; });
        // Needs the port of the running server, so it has to come second.
        proxy = std::make_unique<vmtest::HttpProxyScope>(server->port());
    }
    std::unique_ptr<vmtest::FakeHttpServer> server;
    std::unique_ptr<vmtest::HttpProxyScope> proxy;
    const QDate day{2024, 6, 1};
};

TEST_P(PrescriptionPickListTest, ListsThePeriodDepartmentAndStateNewestLast)
{
    // A and C sit on the first and last second of the day and must both be listed; D and E lie
    // just outside it. They are inserted out of time order, so the expected order can come only
    // from the query.
    prescription("A", "2024-06-01 00:00:00", "1");
    prescription("C", "2024-06-01 23:59:59", "4", "0102");
    prescription("B", "2024-06-01 12:00:00", "5");
    prescription("D", "2024-06-02 00:00:00", "4");
    prescription("E", "2024-05-31 23:59:59", "4");
    prescription("F", "2024-06-01 08:00:00", "4", "02");
    PrescriptionPickList list(db());
    // Department 01 also covers 0102, since a code is matched as a prefix, while % and ALL cover
    // every department. With % and state 0 the times 00:00, 08:00, 12:00 and 23:59 give A,F,B,C.
    struct Case {
        QString department;
        int state;
        QString ids;
    } cases[] = {
        {"01", 0, "A,B,C"}, {"01", 4, "C"}, {"01", 5, "B"}, {"%", 0, "A,F,B,C"}, {"ALL", 4, "F,C"}, {"0102", 0, "C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.department + QString::number(c.state)).toStdString());
        list.query(day, day, c.department, c.state);
        EXPECT_EQ(listed(list), c.ids);
        // The cursor ends on the last row, which is the newest prescription.
        EXPECT_EQ(list.rows().currentRow(), list.rows().rowCount() - 1);
    }
    list.query(day, day, "01", 0);
    EXPECT_EQ(list.rows().value(1, "SFZTMC").toString(), "审方退回");
    // A department code is a literal prefix, never a pattern.
    list.query(day, day, "0_", 0);
    EXPECT_EQ(listed(list), "");
}

TEST_P(PrescriptionPickListTest, TheFilterRestrictsTheListedRows)
{
    prescription("A1", "2024-06-01 09:00:00", "4", "01", "管理员", "F", "张三");
    prescription("B2", "2024-06-01 10:00:00", "4", "01", "管理员", "F", "李四");
    // Set afterwards because prescription() does not fill CFLX.
    db().exec("update CFD_ZB set CFLX='中药处方' where ID='B2'");
    PrescriptionPickList list(db());
    list.query(day, day, "01", 0);
    // The text is looked for in several columns: patient, number without regard to case, type and
    // doctor. An empty text brings all rows back.
    struct Case {
        QString text, ids;
    } cases[] = {{"张", "A1"}, {"b2", "B2"}, {"中药", "B2"}, {"王医", "A1,B2"}, {"无此", ""}, {"", "A1,B2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        list.setFilter(c.text);
        EXPECT_EQ(listed(list), c.ids);
    }
    // A new query drops the filter, so that freshly listed rows are not hidden by an old text.
    list.setFilter("张");
    list.query(day, day, "01", 0);
    EXPECT_EQ(list.filter(), "");
    EXPECT_EQ(listed(list), "A1,B2");
}

TEST_P(PrescriptionPickListTest, ButtonsFollowTheStateAndOnlyReviewedOnesAreChosen)
{
    // State 4 alone may be chosen; 1 and 5 may still be edited and deleted. An empty state turns
    // all three buttons off.
    struct Case {
        QString state;
        bool choose, edit, remove;
        QString caption;
    } cases[] = {
        {"1", false, true, true, "编辑[&M]"}, {"2", false, true, false, "调阅[&L]"},
        {"3", false, true, false, "调阅[&L]"}, {"4", true, true, false, "调阅[&L]"},
        {"5", false, true, true, "编辑[&M]"}, {"", false, false, false, "编辑[&M]"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.toStdString());
        // Leaves one header per case, so the current row is certain to be the one under test. The
        // old lines stay, which does no harm because each case uses a new number.
        db().exec("delete from CFD_ZB");
        prescription("P" + QString::number(++n), "2024-06-01 09:00:00", c.state);
        PrescriptionPickList list(db());
        list.query(day, day, "01", 0);
        const PrescriptionPickList::Buttons b = list.buttons();
        EXPECT_EQ(b.choose, c.choose);
        EXPECT_EQ(b.edit, c.edit);
        EXPECT_EQ(b.remove, c.remove);
        EXPECT_EQ(b.editCaption, c.caption);
        PrescriptionPickResult result;
        // choose() applies the state rule itself instead of relying on the disabled button, and on
        // refusal it leaves the result empty.
        EXPECT_EQ(list.choose(result), c.choose);
        EXPECT_EQ(result.id.isEmpty(), !c.choose);
    }
    PrescriptionPickList empty(db());
    empty.query(QDate(2000, 1, 1), QDate(2000, 1, 1), "01", 0);
    // With no rows there is no current prescription, and both calls must cope with that.
    EXPECT_FALSE(empty.buttons().edit);
    EXPECT_FALSE(empty.removeCurrent());
}

TEST_P(PrescriptionPickListTest, AUsedPrescriptionIsRefusedOrConfirmed)
{
    prescription("U1", "2024-06-01 09:00:00", "4", "01", "管理员", "T");
    PrescriptionPickList list(db());
    list.query(day, day, "01", 0);
    PrescriptionPickResult result;

    // With this setting a used prescription is refused outright; without it the user is asked and
    // may go on.
    env->dm().GlobalSettings.GspCheck = true;
    EXPECT_FALSE(list.choose(result));
    EXPECT_EQ(prompter().last(), "该处方已被引用过，不能重复引用！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");

    env->dm().GlobalSettings.GspCheck = false;
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(list.choose(result));
    EXPECT_EQ(prompter().last(), "该处方已被引用过，您确信要继续引用吗?");
    // After a No the result must stay untouched, because a caller could otherwise take over half a
    // prescription.
    EXPECT_TRUE(result.id.isEmpty());

    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(list.choose(result));
    EXPECT_EQ(result.id, "U1");
    EXPECT_EQ(result.name, "病人");
    EXPECT_EQ(result.address, "东街");
    EXPECT_EQ(result.phone, "135");
    EXPECT_EQ(result.idNumber, "IDU1");
    EXPECT_DOUBLE_EQ(result.ratio, 10);
    EXPECT_EQ(result.doctor, "王医生");
    EXPECT_EQ(result.pharmacist, "赵药师");
    // Choosing writes nothing: the sale marks the prescription used.
    EXPECT_EQ(db().scalar("select YY from CFD_ZB where ID='U1'").toString(), "T");
}

TEST_P(PrescriptionPickListTest, DeletingNeedsTheRightTheMakerAndAYes)
{
    // The maker differs from the operator, so the checks can be seen one after another: first the
    // right, then the maker, then the question.
    prescription("M1", "2024-06-01 09:00:00", "1", "01", "别人");
    TSessionOperator &s = env->dm().SessionOperator;
    PrescriptionPickList list(db());
    list.query(day, day, "01", 0);

    s.LoginName = "zhang";
    s.Name = "张三";
    s.QX_DJ = "'CFD1'";
    EXPECT_FALSE(list.removeCurrent());
    EXPECT_TRUE(prompter().last().startsWith("对不起，您没有该单据的[删除权]"));
    // Adding CFD3 satisfies the right, and the refusal moves on to the maker.
    s.QX_DJ = "'CFD1','CFD3'";
    EXPECT_FALSE(list.removeCurrent());
    EXPECT_EQ(prompter().last(), "该处方非您本人录入，不能删除！");

    s.LoginName = "ADMIN"; // the administrator's login in any case deletes anyone's
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(list.removeCurrent());
    EXPECT_EQ(prompter().last(), "您确信要删除当前行吗?");
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 1);

    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(list.removeCurrent());
    EXPECT_EQ(list.rows().rowCount(), 0);
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from CFD_MX").toInt(), 0);
}

TEST_P(PrescriptionPickListTest, FetchingStoresTheServicesPrescriptionOnce)
{
    // The amount arrives once as a number and once as text, and both must be read. NOPE is a code
    // that BM_YP does not know.
    answer(200, R"({"retcode":1,"retitem":{"custName":"网客","custSex":"女","custAge":30,"custPhone":"137",
        "syptmFlag":"咳嗽","pharName":"网医生","startTime":"2024-06-01 10:20:30",
        "drugList":[{"drugErpNo":"Y1","drugNum":2},{"drugErpNo":"NOPE","drugNum":"1.5"}]}})");
    PrescriptionPickList list(db());
    // The blanks around the number must be removed: the server receives 778, and the stored number
    // is qmv778.
    prompter().answerText(" 778 ");
    ASSERT_TRUE(list.fetch());
    // The first record is the input box; the last is the message about success.
    EXPECT_EQ(prompter().records().front().caption, "提取处方");
    EXPECT_EQ(prompter().last(), "提取成功！");
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].params.value("id"), "778");

    const Db::Row h = db().first("select * from CFD_ZB where ID='qmv778'");
    // Stops here if nothing was stored, as the checks below would only repeat that failure.
    ASSERT_GT(h.count(), 0);
    EXPECT_EQ(h.text("XM"), "网客");
    EXPECT_EQ(h.text("XB"), "女");
    EXPECT_EQ(h.text("NL"), "30");
    EXPECT_EQ(h.text("ZDJG"), "咳嗽");
    EXPECT_EQ(h.text("CFYS"), "网医生");
    EXPECT_EQ(h.dateTime("RQ"), QDateTime(QDate(2024, 6, 1), QTime(10, 20, 30)));
    // A fetched prescription starts in state 1 with SH at F, whatever the service says about its
    // own doctor.
    EXPECT_EQ(h.text("SFZT"), "1");
    EXPECT_EQ(h.text("BMBM"), "01");
    EXPECT_EQ(h.text("SH"), "F");
    EXPECT_EQ(h.text("YJ"), "F");
    const Db::Rows lines = db().select("select * from CFD_MX where ID='qmv778' order by NB");
    // An unknown drug does not stop the import; its line is kept with the code and an empty name.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].integer("NB"), 0);
    EXPECT_EQ(lines[0].integer("XH"), 0);
    // The service sends only a code, so name and manufacturer are looked up in BM_YP.
    EXPECT_EQ(lines[0].text("YPMC"), "阿莫西林");
    EXPECT_EQ(lines[0].text("SCCJ"), "白云山");
    EXPECT_DOUBLE_EQ(lines[0].number("ZL"), 2);
    EXPECT_EQ(lines[1].integer("NB"), 1);
    EXPECT_EQ(lines[1].text("YPBM"), "NOPE");
    EXPECT_TRUE(lines[1].text("YPMC").isEmpty());
    EXPECT_DOUBLE_EQ(lines[1].number("ZL"), 1.5);

    prompter().answerText("778");
    EXPECT_FALSE(list.fetch());
    EXPECT_EQ(prompter().last(), "该处方已存在！");
    // Still one request: the existing number is noticed before the service is asked.
    EXPECT_EQ(server->requests().size(), 1u);
    // A fetched prescription must be reviewed before a sale can choose it.
    list.query(day, day, "01", 0);
    EXPECT_FALSE(list.buttons().choose);
}

TEST_P(PrescriptionPickListTest, AFailedFetchLeavesNothingBehind)
{
    PrescriptionPickList list(db());
    EXPECT_FALSE(list.fetch()); // cancelled
    // A retcode of 0 is a refusal by the service, and its own message is shown as the reason.
    answer(200, R"({"retcode":0,"retmsg":"无此处方"})");
    prompter().answerText("9");
    EXPECT_FALSE(list.fetch());
    EXPECT_EQ(prompter().last(), "操作失败，原因：无此处方");
    // A server error with a body that is not JSON must also end without a stored header.
    answer(500, "down");
    prompter().answerText("9");
    EXPECT_FALSE(list.fetch());
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB").toInt(), 0);

    // A database failure in the lines rolls back the header too.
    QJsonObject item{{"custName", "网客"},
                     {"drugList", QJsonArray{QJsonObject{{"drugErpNo", QString(40, 'X')}, {"drugNum", 1}}}}};
    // The index makes XH unique, and the OTHER line already holds 0. A fetched prescription
    // numbers its lines from 0, so its first line collides and the insert fails.
    db().exec("create unique index CFD_MX_TEST on CFD_MX(XH)");
    db().exec("insert into CFD_ZB(ID) values('OTHER')");
    db().exec("insert into CFD_MX(ID,NB,XH) values('OTHER',9,0)");
    // Called directly with a prepared item, so the database failure is tested without any request.
    EXPECT_FALSE(list.StoreFetchedPrescription("qmv9", item));
    EXPECT_TRUE(prompter().last().startsWith("保存处方失败！原因："));
    EXPECT_EQ(db().scalar("select count(*) from CFD_ZB where ID='qmv9'").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(PrescriptionPickListTest);

} // namespace

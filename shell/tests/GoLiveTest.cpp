// Going live and back: the rights, the question, the stored state and the process-wide values.
#include "GoLive.h"

#include "TestEnv.h"

using vmtest::DbTest;

namespace {

// Lets a test compare the row in GG_XTBL with the values in GlobalSettings, two copies of the same
// state that a switch has to change together.
class GoLiveTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    TGlobalSettings &settings() { return env->dm().GlobalSettings; }
    // Condenses the row to one string in the order QYBJ, QYND, QYYF, DQYF, for example "T 2024 7
    // 7". A null number appears as "-", which keeps it apart from a stored 0.
    QString stored()
    {
        const Db::Row r = db().first("select QYBJ,QYND,QYYF,DQYF from GG_XTBL");
        auto n = [&r](const char *c) { return r.isNull(c) ? QString("-") : QString::number(r.integer(c)); };
        return r.text("QYBJ") + " " + n("QYND") + " " + n("QYYF") + " " + n("DQYF");
    }
    // Replaces the session operator by one with just the given quoted rights, so going live and
    // cancelling can be permitted separately.
    void asOperator(const QString &otherRights)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.Code = "0001";
        s.LoginName = "zhang";
        s.QX_QT = otherRights;
    }
};

} // namespace

TEST_P(GoLiveTest, GoingLiveStoresTheYearMonthAndCurrentMonth)
{
    GoLive g(env->dm());
    EXPECT_FALSE(g.live());
    EXPECT_EQ(g.pageCaption(), "账套启用");
    EXPECT_EQ(g.stateText(), "账套未启用");
    EXPECT_EQ(g.buttonCaption(), "账套启用");
    // The tag is the state the button leads to, not the present one: 1 while the set is not live,
    // 0 once it is.
    EXPECT_EQ(g.buttonTag(), 1);
    EXPECT_TRUE(g.yearAndMonthEditable());

    g.setYear("2024");
    g.setMonth("7");
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(g.switchState());
    const PromptRecord &question = prompter().records().at(0);
    EXPECT_EQ(question.text, "您确信要[账套启用]吗?");
    EXPECT_EQ(question.caption, "提示：");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_EQ(prompter().last(), "账套启用成功！");
    // Going live in month 7 also makes 7 the current month, hence the repeated last number.
    EXPECT_EQ(stored(), "T 2024 7 7");
    // The process values must follow at once, since other code in the running program reads them
    // without loading the row again.
    EXPECT_TRUE(settings().QYBJ);
    EXPECT_EQ(settings().QYND, 2024);
    EXPECT_EQ(settings().QYYF, 7);
    EXPECT_EQ(settings().DQYF, 7);

    EXPECT_TRUE(g.live());
    EXPECT_EQ(g.stateText(), "账套已启用");
    EXPECT_EQ(g.buttonCaption(), "账套取消启用");
    EXPECT_EQ(g.buttonTag(), 0);
    EXPECT_EQ(g.currentMonth().toInt(), 7);
    // While live, year and month stay as they are.
    EXPECT_FALSE(g.yearAndMonthEditable());
    // The setter itself ignores the value while live, so the protection does not depend on the
    // input box being disabled.
    g.setYear("2030");
    EXPECT_EQ(g.year().toInt(), 2024);
}

// A new account set has no go-live year or month: the dialog proposes the working date's, and
// they are what going live stores.
TEST_P(GoLiveTest, ANewAccountSetProposesTheWorkingDatesYearAndMonth)
{
    // Null, not zero, is what makes the dialog fall back on the working date.
    db().exec("update GG_XTBL set QYBJ='F', QYND=null, QYYF=null, DQYF=null");
    env->dm().WorkDate = QDate(2026, 12, 27);
    GoLive g(env->dm());
    EXPECT_EQ(g.year().toInt(), 2026);
    EXPECT_EQ(g.month().toInt(), 12);
    prompter().answer(PromptButton::Yes);
    // No year or month is typed, so this shows that the proposed values count as filled in and
    // pass the checks.
    ASSERT_TRUE(g.switchState()) << prompter().last().toStdString();
    EXPECT_EQ(stored(), "T 2026 12 12");
}

TEST_P(GoLiveTest, AnEmptyOrImpossibleYearOrMonthIsRefused)
{
    // Covers empty, non-numeric and two-digit years, and the months 0 and 13 just outside 1 to 12.
    // In each case the other field is valid, so the message must name the right one.
    const struct {
        const char *year, *month, *message;
    } cases[] = {
        {"", "7", "请先填写正确的[启用年度]！"},      {"abc", "7", "请先填写正确的[启用年度]！"},
        {"24", "7", "请先填写正确的[启用年度]！"},    {"2024", "", "请先填写正确的[启用月份]！"},
        {"2024", "0", "请先填写正确的[启用月份]！"},  {"2024", "13", "请先填写正确的[启用月份]！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month);
        GoLive g(env->dm());
        g.setYear(c.year);
        g.setMonth(c.month);
        prompter().clear();
        // A Yes is waiting, so a missing check would let the switch go through and be noticed.
        prompter().answer(PromptButton::Yes);
        EXPECT_FALSE(g.switchState());
        EXPECT_EQ(prompter().texts(), QStringList{c.message}) << "no question asked";
        EXPECT_FALSE(g.live());
        EXPECT_EQ(stored().left(1), "F");
    }
}

TEST_P(GoLiveTest, CancellingSetsTheCurrentMonthBackToTheGoLiveMonth)
{
    // The current month has moved on to 11 while the go-live month is 3, so the test can tell a
    // reset from a value left alone.
    db().exec("update GG_XTBL set QYBJ='T',QYND=2023,QYYF=3,DQYF=11");
    GoLive g(env->dm());
    ASSERT_TRUE(g.live());
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(g.switchState());
    EXPECT_EQ(prompter().records().at(0).text, "您确信要[账套取消启用]吗?");
    EXPECT_EQ(prompter().last(), "账套取消启用成功！");
    // The year and month of going live are kept; the flag changes and the current month returns
    // from 11 to 3.
    EXPECT_EQ(stored(), "F 2023 3 3");
    EXPECT_FALSE(settings().QYBJ);
    EXPECT_EQ(settings().DQYF, 3);
    EXPECT_FALSE(g.live());
}

TEST_P(GoLiveTest, NoAnswerOrNoRightChangesNothing)
{
    const QString before = stored();
    {
        GoLive g(env->dm());
        g.setYear("2024");
        g.setMonth("5");
        EXPECT_FALSE(g.switchState()); // the question's default is No
        EXPECT_EQ(stored(), before);
        EXPECT_FALSE(settings().QYBJ);
    }
    // Typed values that no switch used are dropped with the dialog: the next one proposes the
    // working date's year again.
    env->dm().WorkDate = QDate(2026, 12, 27);
    // A second dialog is built while the first one's 2024 was never stored, so it must show 2026
    // from the working date.
    EXPECT_EQ(GoLive(env->dm()).year().toInt(), 2026);

    // Holding the right to cancel does not permit going live; the message names the missing right.
    asOperator("'ZTQXQY'");
    prompter().clear();
    GoLive g(env->dm());
    EXPECT_FALSE(g.switchState());
    EXPECT_EQ(prompter().last(), "对不起，您没有[帐套启用权]！\r\r请在[系统维护->权限设置->其它]中设置！");
    EXPECT_EQ(prompter().records().size(), 1u); // no question
    EXPECT_EQ(stored(), before);

    // Going live needs ZTQY, cancelling ZTQXQY.
    asOperator("'ZTQY'");
    // The same dialog object now succeeds, so the right is checked at the time of the switch.
    prompter().answer(PromptButton::Yes);
    g.setYear("2024");
    g.setMonth("1");
    ASSERT_TRUE(g.switchState());
    prompter().clear();
    // The set is live now, so this call means cancelling, for which the operator lacks the right.
    // The one prompt is the refusal, and the set stays live.
    EXPECT_FALSE(g.switchState());
    EXPECT_EQ(prompter().records().size(), 1u);
    EXPECT_TRUE(g.live());
}

TEST_P(GoLiveTest, AFailedWriteLeavesTheStoredAndTheProcessState)
{
    GoLive g(env->dm());
    g.setYear("2024");
    g.setMonth("1");
    // The row goes after the dialog has been set up. An update that matches no row is not an SQL
    // error in itself, yet the switch must end as a failure.
    db().exec("delete from GG_XTBL");
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(g.switchState());
    EXPECT_TRUE(prompter().last().startsWith("账套启用失败！原因：")) << prompter().last().toStdString();
    // The process values may change just after a successful write; otherwise the program would
    // behave as live while the database holds nothing of it.
    EXPECT_FALSE(settings().QYBJ);
    EXPECT_FALSE(g.live());
}

VM_INSTANTIATE_DB_TEST(GoLiveTest);

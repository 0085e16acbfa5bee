// The dialogs that change the running session: account-set switch, user switch, password change
// and lock screen.
#include "SessionFixture.h"

#include "BillNumbers.h"

#include "AccountSetSwitch.h"
#include "PasswordChange.h"
#include "ScreenLock.h"
#include "UserSwitch.h"

using vmtest::SessionTest;

namespace {

// Each test starts from a session already logged in, so that it can tell what a dialog changes
// from what it leaves alone.
class SessionDialogsTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base class only leaves the base class's SetUp; without this check the
        // lines below would go on with a session that may not be there.
        if (IsSkipped())
            return;
        // Logged in as 张三 with the password "123".
        session().Code = "0001";
        session().Id = "A01";
        session().Name = "张三";
        session().LoginName = "zhang";
        session().Department = "01";
        session().QX_QT = "'SEE_CB'";
        // The password is kept as typed, not as a digest: the lock screen and the account-set
        // switch are tested against this text.
        session().LoginPassword = "123";
    }
    QStringList logRows()
    {
        QStringList out;
        // ID settles the order of entries with the same SJ, so leaving and entering, written close
        // together, stay in sequence.
        for (const Db::Row &r : db().select("select BM,CONTENT from GG_LOG order by SJ,ID"))
            out << r.text("BM") + ":" + r.text("CONTENT");
        return out;
    }
};

} // namespace

TEST_P(SessionDialogsTest, UserSwitchToAdminLogsTheOldAndTheNewOperator)
{
    UserSwitch sw(env->dm());
    // Empties the log so that the two entries of the switch are the only ones compared.
    db().exec("delete from GG_LOG");
    // The name is accepted in capitals, but the session gets it as "admin".
    EXPECT_EQ(sw.confirm("ADMIN", "581"), UserSwitch::Outcome::Accepted);
    EXPECT_EQ(logRows(), (QStringList{"0001:退出[后台]", "0000:进入[后台]"}));
    EXPECT_EQ(session().Code, "0000");
    EXPECT_EQ(session().Name, "管理员");
    EXPECT_EQ(session().LoginName, "admin");
    // The administrator has no Id and no department, so the former operator's values must be
    // cleared and not carried over.
    EXPECT_TRUE(session().Id.isEmpty());
    EXPECT_TRUE(session().Department.isEmpty());
    EXPECT_EQ(session().QX_QT, "'SEE_CB'"); // left as it was
    EXPECT_EQ(session().LoginPassword, "581");
    EXPECT_FALSE(env->dm().GlobalSettings.AllMembersHidden);
}

TEST_P(SessionDialogsTest, UserSwitchToAnOperatorTakesItsRights)
{
    addOperator("0003", "B02", "王五", "wang", OperatorLogin::PasswordDigest("w"), true);
    // The rights text contains quotes itself, so it is bound as a value. It has SEE_ALL_HY and
    // lacks SEE_CB, which the operator before had.
    db().exec("update BM_YG set QX_QT=? where BM='0003'", {QStringLiteral("'SEE_ALL_HY'")});
    UserSwitch sw(env->dm());
    EXPECT_EQ(sw.confirm("wang", "w"), UserSwitch::Outcome::Accepted);
    EXPECT_EQ(session().Code, "0003");
    EXPECT_EQ(session().Id, "B02");
    EXPECT_EQ(session().QX_QT, "'SEE_ALL_HY'");
    // Costs are hidden because the new rights lack SEE_CB: the former operator's rights are
    // replaced, not added to. Members are visible through SEE_ALL_HY.
    EXPECT_TRUE(env->dm().GlobalSettings.CostsHidden);
    EXPECT_FALSE(env->dm().GlobalSettings.AllMembersHidden);
}

TEST_P(SessionDialogsTest, UserSwitchRefusals)
{
    // One object serves all attempts, because the wrong passwords are counted across calls. The
    // empty name, the unknown name and the stopped operator do not count: after them two wrong
    // passwords still give Stay.
    UserSwitch sw(env->dm());
    EXPECT_EQ(sw.confirm("", ""), UserSwitch::Outcome::FocusLoginName);
    EXPECT_EQ(sw.confirm("nobody", ""), UserSwitch::Outcome::Stay);
    EXPECT_EQ(sw.confirm("li", "456"), UserSwitch::Outcome::Stay);
    EXPECT_EQ(prompter().texts(),
              (QStringList{"请先填写[登录名称]！", "[登录名称]不存在,请重新填写!", "员工[李四]已停止使用!"}));
    prompter().clear();
    EXPECT_EQ(sw.confirm("admin", "1"), UserSwitch::Outcome::Stay);
    EXPECT_EQ(sw.confirm("admin", "2"), UserSwitch::Outcome::Stay);
    // The third wrong password closes the dialog without a message, so only two texts are found
    // below.
    EXPECT_EQ(sw.confirm("admin", "3"), UserSwitch::Outcome::Cancelled);
    EXPECT_EQ(prompter().texts(), (QStringList{"[登录密码]不正确,请重新填写!", "[登录密码]不正确,请重新填写!"}));
    // None of the refusals may touch the running session.
    EXPECT_EQ(session().Code, "0001");
    EXPECT_EQ(session().LoginPassword, "123");
}

TEST_P(SessionDialogsTest, PasswordChange)
{
    // The order matters: the fourth case stores "9", which the fifth needs as its old password.
    // The first three are refused for a wrong old password, an empty new one and a verification
    // that differs.
    const struct {
        const char *oldPassword, *newPassword, *verification;
        bool stored;
        const char *message;
    } cases[] = {
        {"12", "9", "9", false, "[原密码]错，请重新填写！"},
        {"123", "", "", false, "[新密码]还没有填写呢！"},
        {"123", "9", "8", false, "[新密码]与[验证密码]不一致！，请重新填写！"},
        {"123", "9", "9", true, "密码更改成功！"},
        {"9", "abc", "abc", true, "密码更改成功！"},
    };
    PasswordChange change(env->dm());
    EXPECT_EQ(change.caption(), "登录密码修改 - 张三");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.oldPassword) + ">" + c.newPassword);
        // Read anew for each case, so that a refused change can be shown to leave the stored
        // digest as it was.
        const QString before = db().scalar("select MM from BM_YG where BM='0001'").toString();
        prompter().clear();
        EXPECT_EQ(change.confirm(c.oldPassword, c.newPassword, c.verification), c.stored);
        EXPECT_EQ(prompter().texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(db().scalar("select MM from BM_YG where BM='0001'").toString(),
                  c.stored ? OperatorLogin::PasswordDigest(c.newPassword) : before);
    }
    // The lock screen still opens with the password of the last login.
    EXPECT_EQ(session().LoginPassword, "123");
    ScreenLock lock(env->dm());
    EXPECT_FALSE(lock.unlock("abc"));
    EXPECT_TRUE(lock.unlock("123"));
}

TEST_P(SessionDialogsTest, AdministratorsPasswordChangeStartsFromTheDefault)
{
    // With this code the change goes to AdminPassword in GG_XTBL and not to an operator's row in
    // BM_YG.
    session().Code = "0000";
    session().LoginName = "admin";
    session().Name = "管理员";
    // An empty stored password means that the default applies. It does not mean that an empty old
    // password is accepted, as the first call shows.
    db().exec("update GG_XTBL set AdminPassword=''");
    PasswordChange change(env->dm());
    EXPECT_FALSE(change.confirm("", "n", "n"));
    EXPECT_TRUE(change.confirm("581", "n", "n"));
    EXPECT_EQ(db().scalar("select AdminPassword from GG_XTBL").toString(), OperatorLogin::PasswordDigest("n"));
}

TEST_P(SessionDialogsTest, LockScreenWantsTheLoginPassword)
{
    ScreenLock lock(env->dm());
    // The lock screen sets no limit: five wrong attempts give five messages, and the right
    // password still opens it afterwards.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(lock.unlock("x"));
    EXPECT_EQ(prompter().records().size(), 5u);
    EXPECT_EQ(prompter().last(), "密码错,请重新填写！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_TRUE(lock.unlock("123"));
}

TEST_P(SessionDialogsTest, AccountSetSwitchResultValues)
{
    {
        // Each dialog gets its own block, so one object is gone before the next is made. Opening
        // the dialog alone changes nothing: the result is Untouched and the account set stays
        // connected.
        AccountSetSwitch sw(env->dm());
        ASSERT_TRUE(sw.create());
        EXPECT_EQ(sw.accountSets().preselected, 2);
        EXPECT_EQ(sw.initialLoginName(), "zhang");
        EXPECT_EQ(sw.initialPassword(), "123");
        EXPECT_EQ(sw.result(), AccountSetSwitch::Untouched);
        EXPECT_TRUE(db().isOpen());
    }
    {
        AccountSetSwitch sw(env->dm());
        ASSERT_TRUE(sw.create());
        // The set at index 0 cannot be entered. By then the old connection has been given up, so
        // the result is Failed and not Untouched: the program has no account set to go on with.
        EXPECT_EQ(sw.login(0, "zhang", "123"), AccountSetSwitch::Outcome::Stay);
        EXPECT_EQ(sw.result(), AccountSetSwitch::Failed);
        EXPECT_FALSE(db().isOpen());
    }
    AccountSetSwitch sw(env->dm());
    ASSERT_TRUE(sw.create());
    // Works although the block before left the account set closed; the log-in opens the chosen set
    // itself.
    EXPECT_EQ(sw.login(testSetIndex(), "admin", "581"), AccountSetSwitch::Outcome::Accepted);
    EXPECT_EQ(sw.result(), AccountSetSwitch::Switched);
    EXPECT_EQ(session().Code, "0000");
    EXPECT_EQ(session().LoginName, "admin");
    EXPECT_TRUE(session().Id.isEmpty());
    EXPECT_TRUE(session().Department.isEmpty());
    EXPECT_EQ(session().LoginPassword, "581");
    // Counted from 1, then the kind digit: the reverse of the login's infix.
    EXPECT_EQ(session().BillNumberInfix, "3" + kindDigit());
    // Index 0 counts as 1, followed by kind 0, gives "10". In the same way the "3" above stands
    // for index 2.
    EXPECT_EQ(DMForm::SwitchBillNumberInfix(0, 0), "10");
    // Closing the dialog also closes the catalogue's connection, which it needed for the list.
    sw.close();
    EXPECT_FALSE(env->dm().ZTConnection.isOpen());
}

TEST_P(SessionDialogsTest, AccountSetSwitchEndsTheProgramAtTheFourthWrongPassword)
{
    AccountSetSwitch sw(env->dm());
    ASSERT_TRUE(sw.create());
    // These three refusals use up no attempt; the count begins with the wrong passwords below.
    // "wang" is unknown here because only the test that needs this operator adds it.
    EXPECT_EQ(sw.login(testSetIndex(), "", ""), AccountSetSwitch::Outcome::FocusLoginName);
    EXPECT_EQ(sw.login(testSetIndex(), "wang", ""), AccountSetSwitch::Outcome::Stay);
    EXPECT_EQ(sw.login(testSetIndex(), "li", "456"), AccountSetSwitch::Outcome::Stay);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sw.login(testSetIndex(), "zhang", "x"), AccountSetSwitch::Outcome::Stay);
    EXPECT_EQ(prompter().texts(), (QStringList{"请先填写[登录名称]！", "[登录名称]不存在,请重新填写!",
                                               "员工[李四]已停止使用!", "[登录密码]不正确,请重新填写!",
                                               "[登录密码]不正确,请重新填写!", "[登录密码]不正确,请重新填写!"}));
    // The fourth wrong password ends the program, where the user switch gives up at the third. It
    // shows no message, so the count of records stays at six.
    EXPECT_EQ(sw.login(testSetIndex(), "zhang", "x"), AccountSetSwitch::Outcome::EndProgram);
    EXPECT_EQ(prompter().records().size(), 6u);
    EXPECT_EQ(sw.result(), AccountSetSwitch::Failed);
}

TEST_P(SessionDialogsTest, AccountSetSwitchLoadsTheListWithoutRepairs)
{
    // Closed first so that the catalogue is opened afresh for the change, and closed again
    // afterwards so that create() has to open and read it itself.
    zt().close();
    AccountSetCatalogue::open(env->dm());
    // Without a condition this gives all the sets a date before 2011, the kind of value that
    // loading the list must leave alone.
    zt().exec("update GG_ZT set RQ='2005-01-01 00:00:00'");
    zt().close();
    AccountSetSwitch sw(env->dm());
    ASSERT_TRUE(sw.create());
    EXPECT_EQ(sw.accountSets().names.size(), 3);
    // All three sets still have the early date, so create() has read the list without writing to
    // it.
    EXPECT_EQ(zt().scalar("select count(*) from GG_ZT where RQ<'2011-01-01'").toInt(), 3);
}

VM_INSTANTIATE_DB_TEST(SessionDialogsTest);

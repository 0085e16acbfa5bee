// The login: account-set list, operator and password checks on both kinds, remembered logins,
// the session values and the bill-number infix.
#include "SessionFixture.h"

#include "BillNumbers.h"

#include "Login.h"
#include "RememberedLogins.h"

using vmtest::SessionTest;

namespace {

// Creates the login dialog's logic on the environment of SessionTest. Prompts from creation are
// cleared, so that a test that counts records sees just its own.
class LoginTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base class only returns from the base's SetUp, so it has to be asked for
        // here before the environment is used.
        if (IsSkipped())
            return;
        login = std::make_unique<Login>(env->dm());
        ASSERT_TRUE(login->create()) << prompter().last().toStdString();
        prompter().clear();
    }
    void TearDown() override
    {
        login.reset(); // it holds the data module, which goes with the environment
        SessionTest::TearDown();
    }
    // Logs in to the usable test set; tests of the other sets call login->login with their own
    // index.
    Login::Outcome logIn(const QString &name, const QString &password)
    {
        return login->login(testSetIndex(), name, password);
    }
    std::unique_ptr<Login> login;
};

} // namespace

TEST_P(LoginTest, ListsTheCatalogueAndPreselectsTheDefaultSet)
{
    EXPECT_TRUE(login->listLoaded());
    // The list keeps sets whose databases are missing. The test set is third and preselected
    // counts from 0, hence 2.
    EXPECT_EQ(login->accountSets().names, (QStringList{"丢失一", "丢失二", kTestSet}));
    EXPECT_EQ(login->accountSets().preselected, 2);
    EXPECT_FALSE(login->connected());
}

TEST_P(LoginTest, AnUnreadableListSkipsTheRestOfTheSetUp)
{
    // The old login is released first. Dropping RQ makes reading the list fail, and emptying GG_DL
    // makes visible whether the later set-up steps still ran. The catalogue is closed again so
    // that create() starts from a closed connection.
    login.reset();
    AccountSetCatalogue::open(env->dm());
    zt().exec("alter table GG_ZT drop column RQ");
    zt().exec("delete from GG_DL");
    zt().close();
    login = std::make_unique<Login>(env->dm());
    // A list that cannot be read does not make create() fail: it returns true, and the trouble
    // shows in listLoaded() and in the one prompt.
    ASSERT_TRUE(login->create());
    EXPECT_FALSE(login->listLoaded());
    EXPECT_TRUE(login->accountSets().names.isEmpty());
    ASSERT_EQ(prompter().records().size(), 1u);
    EXPECT_TRUE(prompter().last().startsWith("读取账套配置信息失败！原因：")) << prompter().last().toStdString();
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_TRUE(login->rememberedLogins().empty());
    EXPECT_TRUE(login->initialLoginName().isEmpty());
    // An empty GG_DL would normally be given the administrator's entry. The count of 0 shows that
    // this step was skipped.
    EXPECT_EQ(env->dm().ZTConnection.scalar("select count(*) from GG_DL").toInt(), 0);
    // Clearing gives false without asking, so the number of prompts stays at 1.
    EXPECT_FALSE(login->clearRememberedLogins());
    EXPECT_EQ(prompter().records().size(), 1u);
}

TEST_P(LoginTest, RefusalsLeaveTheDialogOpen)
{
    // An empty name sends the focus to the name field, while the other refusals just keep the
    // dialog open. The last two rows reach the same stopped operator, once by login name and once
    // by code.
    const struct {
        const char *name;
        const char *password;
        Login::Outcome outcome;
        const char *message;
        const char *caption;
    } cases[] = {
        {"", "", Login::Outcome::FocusLoginName, "请先填写[登录名称]！", "提示："},
        {"wang", "1", Login::Outcome::Stay, "[登录名称]不存在,请重新填写!", "提示："},
        {"li", "456", Login::Outcome::Stay, "员工[李四]已停止使用!", "提示："},
        {"0002", "456", Login::Outcome::Stay, "员工[李四]已停止使用!", "提示："},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter().clear();
        EXPECT_EQ(logIn(c.name, c.password), c.outcome);
        ASSERT_EQ(prompter().records().size(), 1u);
        EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(prompter().lastRecord()->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);
    }
    // None of these refusals is a wrong password, so the count that ends the dialog stays at 0,
    // and no password reaches the session.
    EXPECT_EQ(login->failures(), 0);
    EXPECT_TRUE(session().LoginPassword.isEmpty());
}

TEST_P(LoginTest, ThirdWrongPasswordEndsTheDialogWithoutAMessage)
{
    EXPECT_EQ(logIn("zhang", "x"), Login::Outcome::Stay);
    EXPECT_EQ(logIn("zhang", "y"), Login::Outcome::Stay);
    EXPECT_EQ(prompter().texts(), (QStringList{"[登录密码]不正确,请重新填写!", "[登录密码]不正确,请重新填写!"}));
    EXPECT_EQ(prompter().lastRecord()->caption, "提示");
    // The third failure returns Refused instead of Stay and adds no prompt, so there are still two
    // records. The session must not hold the operator's code either.
    EXPECT_EQ(logIn("zhang", "z"), Login::Outcome::Refused);
    EXPECT_EQ(prompter().records().size(), 2u);
    EXPECT_NE(session().Code, "0001");
}

TEST_P(LoginTest, TwoWrongPasswordsThenTheRightOneLogsIn)
{
    EXPECT_EQ(logIn("zhang", "x"), Login::Outcome::Stay);
    EXPECT_EQ(logIn("zhang", "y"), Login::Outcome::Stay);
    // Two failures do not use up the attempts; the right password is still accepted on the third
    // try.
    EXPECT_EQ(logIn("zhang", "123"), Login::Outcome::Accepted);
}

TEST_P(LoginTest, OperatorLogsInByLoginNameOrCode)
{
    for (const QString name : {"zhang", "0001"}) {
        SCOPED_TRACE(name.toStdString());
        // Each name gets a new Login, so that no state of the previous round plays a part.
        login = std::make_unique<Login>(env->dm());
        ASSERT_TRUE(login->create());
        ASSERT_EQ(logIn(name, "123"), Login::Outcome::Accepted) << prompter().last().toStdString();
        EXPECT_EQ(session().Code, "0001");
        EXPECT_EQ(session().Id, "A01");
        EXPECT_EQ(session().Name, "张三");
        // The session keeps the name as it was typed, so logging in by code leaves "0001" here and
        // not "zhang".
        EXPECT_EQ(session().LoginName, name);
        EXPECT_EQ(session().Department, "01");
        EXPECT_EQ(session().QX_CD, "'N_YP'");
        EXPECT_EQ(session().QX_DJ, "'XSD1'");
        EXPECT_EQ(session().QX_BM, "'01'");
        EXPECT_EQ(session().QX_QT, "'SEE_CB'");
        EXPECT_EQ(session().LoginPassword, "123");
        EXPECT_EQ(session().AccountSetName, kTestSet);
        EXPECT_TRUE(db().isOpen());
        EXPECT_TRUE(env->dm().WorkDate.isValid());
        // The settings were loaded for this operator.
        EXPECT_TRUE(env->dm().AuditSuccessPrompt);
        EXPECT_FALSE(env->dm().GlobalSettings.CostsHidden);
        EXPECT_TRUE(env->dm().GlobalSettings.AllMembersHidden);
    }
}

TEST_P(LoginTest, AdministratorInAnyCaseWithTheDefaultOrStoredPassword)
{
    // With no stored password the default one is accepted, but an empty entry is not, although the
    // stored value is empty too. Once a password is stored, the default one stops working.
    const struct {
        const char *name;
        const char *stored; // AdminPassword of GG_XTBL
        const char *password;
        Login::Outcome outcome;
    } cases[] = {
        {"admin", "", "581", Login::Outcome::Accepted},
        {"ADMIN", "", "581", Login::Outcome::Accepted},
        {"Admin", "", "", Login::Outcome::Stay},
        {"admin", "secret", "secret", Login::Outcome::Accepted},
        {"admin", "secret", "581", Login::Outcome::Stay},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.stored + "/" + c.password);
        // An empty value is written as it is and not as the digest of an empty text, since it
        // stands for "no password set" and brings in the default.
        db().exec("update GG_XTBL set AdminPassword=?",
                  {*c.stored ? OperatorLogin::PasswordDigest(c.stored) : QString("")});
        // Values left by an accepted case would let the session checks of the next one pass, so
        // the session starts empty each time.
        session() = TSessionOperator{};
        login = std::make_unique<Login>(env->dm());
        ASSERT_TRUE(login->create());
        EXPECT_EQ(logIn(c.name, c.password), c.outcome);
        if (c.outcome != Login::Outcome::Accepted)
            continue;
        EXPECT_EQ(session().Code, "0000");
        EXPECT_EQ(session().Name, "管理员");
        // However the name was typed, the session holds "admin" in lower case, unlike an
        // operator's name, which is kept as entered.
        EXPECT_EQ(session().LoginName, "admin");
        EXPECT_TRUE(session().Id.isEmpty());
        EXPECT_EQ(session().LoginPassword, c.password);
    }
}

TEST_P(LoginTest, APlainPasswordOfAnOlderDatabaseIsReplacedByItsDigest)
{
    addOperator("0003", {}, "王五", "wang", "abc", true);
    // A failed attempt must leave the plain text in MM untouched; just the successful login below
    // replaces it with the digest.
    EXPECT_EQ(logIn("wang", "abd"), Login::Outcome::Stay);
    EXPECT_EQ(db().scalar("select MM from BM_YG where BM='0003'").toString(), "abc");
    EXPECT_EQ(logIn("wang", "abc"), Login::Outcome::Accepted);
    EXPECT_EQ(db().scalar("select MM from BM_YG where BM='0003'").toString(), OperatorLogin::PasswordDigest("abc"));
}

TEST_P(LoginTest, BillNumberInfixIsTheKindDigitAndTheListPosition)
{
    ASSERT_EQ(logIn("admin", "581"), Login::Outcome::Accepted);
    // The test set has position 2 in the list, counted from 0, and follows the digit of the
    // database kind.
    EXPECT_EQ(session().BillNumberInfix, kindDigit() + "2");
    EXPECT_EQ(DMForm::LoginBillNumberInfix(1, 2), "12");
    EXPECT_EQ(DMForm::LoginBillNumberInfix(0, 0), "00");
    // The position is not padded: kind 1 and position 11 give "111", so the infix grows to three
    // characters from position 10 on.
    EXPECT_EQ(DMForm::LoginBillNumberInfix(1, 11), "111");
}

TEST_P(LoginTest, ChoosingAnotherSetAfterAFailedConnectionOpensIt)
{
    // Set 0 is one of the two listed sets whose database is missing, so the login stays open
    // without a connection.
    EXPECT_EQ(login->login(0, "admin", "581"), Login::Outcome::Stay);
    EXPECT_TRUE(prompter().last().startsWith("当前所选账套配置的数据库文件["));
    EXPECT_FALSE(login->connected());
    // The login has to be told of the new choice before the next attempt, as the dialog does when
    // another set is picked.
    login->accountSetChanged();
    EXPECT_EQ(login->login(2, "admin", "581"), Login::Outcome::Accepted);
    EXPECT_EQ(session().AccountSetName, kTestSet);
}

TEST_P(LoginTest, ADatabaseNewerThanTheProgramRefusesTheLogin)
{
    db().exec("update GG_XTBL set SoftVersion='Ver21.0702'");
    // This refusal is final: Refused and not Stay, with no further attempts. The mark is set and
    // the data module closed.
    EXPECT_EQ(logIn("admin", "581"), Login::Outcome::Refused);
    EXPECT_EQ(prompter().texts().first(), "当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。");
    EXPECT_EQ(env->dm().RefusedMark, 1);
    // The data module was closed.
    EXPECT_FALSE(db().isOpen());
    // After closing, DefaultIni is null, so nothing may read settings through it any more.
    EXPECT_EQ(env->dm().DefaultIni, nullptr);
}

TEST_P(LoginTest, LoginNameAndRememberChoiceGoToDefaultIni)
{
    login->setRememberUser(false);
    ASSERT_EQ(logIn("zhang", "123"), Login::Outcome::Accepted);
    // A separate IniFile reads the values back from the file itself. The default true passed below
    // makes sure that a false can come just from the stored entry.
    IniFile ini(env->dm().programPath("Default.ini"));
    EXPECT_FALSE(ini.ReadBool("Public", "RememberUser", true));
    // The name is written even with remembering switched off. What the switch stops is the
    // preselection, as the new Login below shows with its empty initial name.
    EXPECT_EQ(ini.ReadString("Public", "LoginName"), "zhang");

    login = std::make_unique<Login>(env->dm());
    ASSERT_TRUE(login->create());
    EXPECT_FALSE(login->rememberUser());
    EXPECT_TRUE(login->initialLoginName().isEmpty());
}

TEST_P(LoginTest, AnEmptyRememberedListGetsTheAdministrator)
{
    // Creating the login on an empty list adds the administrator's entry with the default
    // password.
    ASSERT_EQ(login->rememberedLogins().size(), 1u);
    const RememberedLogin &admin = login->rememberedLogins().front();
    EXPECT_EQ(admin.BM, "0000");
    EXPECT_EQ(admin.MC, "管理员");
    EXPECT_EQ(admin.DLMC, "admin");
    EXPECT_TRUE(admin.JZMM);
    EXPECT_EQ(admin.Password, "581");
    EXPECT_EQ(login->initialLoginName(), "admin");
    // In memory the password is readable, but the MM column must hold it in protected form.
    EXPECT_TRUE(DataProtection::isProtected(env->dm().ZTConnection.scalar("select MM from GG_DL").toString()));
}

TEST_P(LoginTest, RememberedLoginsAreStoredAndRead)
{
    // The choice has to be made before logging in, because the entry is written during the login.
    login->setRememberPassword(true);
    ASSERT_EQ(logIn("zhang", "123"), Login::Outcome::Accepted);
    {
        const auto r = RememberedLogins::find(env->dm().ZTConnection, "0001");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->MC, "张三");
        EXPECT_EQ(r->DLMC, "zhang");
        EXPECT_TRUE(r->JZMM);
        EXPECT_EQ(r->Password, "123");
    }
    // A new Login reads the list from the catalogue, which now holds the administrator and the
    // operator.
    login = std::make_unique<Login>(env->dm());
    ASSERT_TRUE(login->create());
    EXPECT_EQ(login->initialLoginName(), "zhang");
    EXPECT_EQ(login->rememberedLogins().size(), 2u);
    // Choosing an entry returns its password and also sets the check box to the choice kept with
    // it: true here, false after the second login below.
    EXPECT_EQ(login->rememberedLoginChosen("0001"), "123");
    EXPECT_TRUE(login->rememberPassword());

    // Without "记住密码" the password is forgotten.
    login->setRememberPassword(false);
    ASSERT_EQ(logIn("zhang", "123"), Login::Outcome::Accepted);
    const auto r = RememberedLogins::find(env->dm().ZTConnection, "0001");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->JZMM);
    EXPECT_TRUE(r->Password.isEmpty());
    // The column itself is empty, not a protected form of an empty text; the entry with the
    // operator's name stays.
    EXPECT_EQ(env->dm().ZTConnection.scalar("select MM from GG_DL where BM='0001'").toString(), "");
    login = std::make_unique<Login>(env->dm());
    ASSERT_TRUE(login->create());
    EXPECT_EQ(login->rememberedLoginChosen("0001"), "");
    EXPECT_FALSE(login->rememberPassword());
}

TEST_P(LoginTest, ClearingTheRememberedListAsksFirst)
{
    // No Yes was prepared for the question, so the list must stay as it is. No is the default
    // button, which keeps a hasty Enter from clearing it.
    EXPECT_FALSE(login->clearRememberedLogins());
    EXPECT_EQ(prompter().last(), "您确信要清空[登录名称]列表吗?");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(prompter().lastRecord()->defaultButton, PromptButton::No);
    EXPECT_EQ(login->rememberedLogins().size(), 1u);
    // The answer is set before the call, because the question is asked inside it. Afterwards both
    // the list in memory and the table are empty.
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(login->clearRememberedLogins());
    EXPECT_TRUE(login->rememberedLogins().empty());
    EXPECT_EQ(env->dm().ZTConnection.scalar("select count(*) from GG_DL").toInt(), 0);
}

TEST_P(LoginTest, RememberCheckBoxesFollowEachOther)
{
    // A password cannot be remembered without its user: switching the user off takes the password
    // with it, and switching the password on brings the user back.
    login->setRememberPassword(true);
    login->setRememberUser(false);
    EXPECT_FALSE(login->rememberPassword());
    login->setRememberPassword(true);
    EXPECT_TRUE(login->rememberUser());
}

TEST_P(LoginTest, ExitClosesTheDataModule)
{
    // Leaving closes the database and the settings but keeps the catalogue open; close() is the
    // separate step that ends that connection.
    login->exit();
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(env->dm().DefaultIni, nullptr);
    EXPECT_TRUE(env->dm().ZTConnection.isOpen());
    login->close();
    EXPECT_FALSE(env->dm().ZTConnection.isOpen());
}

TEST_P(LoginTest, HelpNamesTheInstallationsDefaultPassword)
{
    // The setting is changed after the login was created, so the help text has to read it when
    // asked and not keep an earlier copy.
    env->dm().InstallSettings.AdminDefaultPassword = "7788";
    EXPECT_EQ(login->helpLines().first(), "初次使用：[登录名称]用[admin]，[登录密码]是[7788]。");
}

VM_INSTANTIATE_DB_TEST(LoginTest);

TEST(ConnectProgressTest, CountsSecondsAgainstTheTimeout)
{
    ConnectProgress p;
    // Elapsed seconds are shown as a share of the timeout with the fraction cut off: 1 of 15 is
    // 6.67, shown as 6%.
    p.start(15);
    EXPECT_EQ(p.text(), "0%");
    p.tick();
    EXPECT_EQ(p.text(), "6%");
    // With 21 seconds counted against 15 the text is held at 100% and does not run past it.
    for (int i = 0; i < 20; ++i)
        p.tick();
    EXPECT_EQ(p.text(), "100%");
    // Starting again sets the count back. A timeout of 0 must not be divided by; one tick gives
    // 6%, as it does with 15 seconds.
    p.start(0);
    p.tick();
    EXPECT_EQ(p.text(), "6%");
    // Finishing stops the count and shows 100% at once, although just one second was counted.
    p.finish();
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.text(), "100%");
}

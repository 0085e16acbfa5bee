// The options dialog's rules: what it shows, checks and writes, and that a saved option is in
// force at once and after a restart.
#include "AccountSetOptions.h"

#include "DataProtection.h"
#include "TestEnv.h"

#include <QFile>

using vmtest::DbTest;

namespace {

// The accessors return references to the environment's live objects, so after a save a test reads
// the very settings, ini and prompter the dialog worked on, not a copy. Tests that need the
// start-up state of those settings call DMForm::LoadGlobalSettings themselves.
class AccountSetOptionsTest : public DbTest {
protected:
    void TearDown() override
    {
        // The services are static and outlive a test. Some tests install hooks that capture their
        // own local variables by reference, so a hook left in place would point at dead locals in
        // the next test, and tests expecting no pick-list would find one.
        AccountSetOptions::services() = {};
        DbTest::TearDown();
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    TGlobalSettings &settings() { return env->dm().GlobalSettings; }
    IniFile &ini() { return *env->dm().DefaultIni; }
    // Reads the file from disk instead of asking the IniFile object, so a comparison shows what
    // was really written. A file that cannot be opened gives an empty array, the same as an empty
    // file.
    QByteArray iniBytes()
    {
        QFile f(ini().fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A column name cannot be bound as a parameter, so it is put into the statement text; pass
    // only literals. There is no where clause because GG_XTBL is read as a table of one row. Flags
    // come back as "T" or "F".
    QString xtbl(const char *column) { return db().scalar(QStringLiteral("select %1 from GG_XTBL").arg(column)).toString(); }
    // XH counts from 1 while the rows of the decimals model count from 0, so an edit of model row
    // 0 is checked with decimalsOf(1).
    QString decimalsOf(int xh) { return db().scalar("select XSW from GG_TB_XS where XH=?", {xh}).toString(); }
    // DWLX decides which lookup finds the partner: in these tests rows with 1 are found as "GHS"
    // and rows with 4 as "KH". JP holds the pinyin initials that can be typed instead of the code.
    void addPartner(const char *bm, const char *mc, const char *jp, int dwlx)
    {
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX) values(?,?,?,?)",
                  {QString::fromUtf8(bm), QString::fromUtf8(mc), QString::fromUtf8(jp), dwlx});
    }

    // A second run of the program on the same folder and account set loads the settings.
    template <typename Check>
    void afterRestart(Check check)
    {
        {
            // LoadGlobalSettings takes no argument and works on the module that the global FormDM
            // designates. The check then reads the settings of this second module, so they can
            // only come from the ini file and the database, not from what the first module holds
            // in memory.
            TFormDM restarted(env->folder(), nullptr);
            restarted.MainConnection.open(env->database().params());
            // No login is played here, so the operator is carried over by hand before the settings
            // are loaded.
            restarted.SessionOperator = env->dm().SessionOperator;
            DMForm::LoadGlobalSettings();
            check(restarted.GlobalSettings);
        }
        // The second module is gone at the end of the inner scope. Without this the rest of the
        // test, which loads settings and opens dialogs through the global, would not be working on
        // the environment's module.
        FormDM = &env->dm();
    }
};

} // namespace

TEST_P(AccountSetOptionsTest, EveryColumnTheDialogWritesIsInTheSchema)
{
    // The names are compared without regard to case because PostgreSQL folds unquoted column names
    // to lower case, while the option list uses mixed case.
    const QStringList columns = db().columns("GG_XTBL");
    for (const TOptionColumn &c : AccountSetOptions::Columns())
        EXPECT_TRUE(columns.contains(c.Name, Qt::CaseInsensitive)) << c.Name.toStdString();
}

TEST_P(AccountSetOptionsTest, ASavedOptionIsInForceAtOnceAndAfterARestart)
{
    DMForm::LoadGlobalSettings();
    // The option must start switched off, otherwise the checks for true after the save would prove
    // nothing.
    ASSERT_FALSE(settings().ALLOW_FKC);
    AccountSetOptions o(env->dm());
    EXPECT_EQ(o.option("ALLOW_FKC"), QVariant(false));
    o.setOption("ALLOW_FKC", true);
    // Number options are given as typed text and converted by the save: "25" for column PageSize2
    // ends up as the integer 25 in PageSize[2].
    o.setOption("PageSize2", "25");
    o.setOption("RT", "13");
    // JD and msgFirst go to the ini file, the options above to GG_XTBL, so one save covers both
    // stores. JD defaults to 2, so a 0 read back cannot be the default.
    o.ini().JD = 0;
    o.ini().msgFirst = "尊敬的会员：";
    ASSERT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Saved);
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");

    EXPECT_TRUE(settings().ALLOW_FKC);
    EXPECT_EQ(settings().PageSize[2], 25);
    EXPECT_DOUBLE_EQ(settings().RT, 13);
    EXPECT_EQ(settings().JD, 0);
    EXPECT_EQ(settings().msgFirst, "尊敬的会员：");
    EXPECT_EQ(xtbl("ALLOW_FKC"), "T");

    afterRestart([](const TGlobalSettings &g) {
        EXPECT_TRUE(g.ALLOW_FKC);
        EXPECT_EQ(g.PageSize[2], 25);
        EXPECT_EQ(g.JD, 0);
        EXPECT_EQ(g.msgFirst, "尊敬的会员：");
    });

    // Switched off again.
    AccountSetOptions again(env->dm());
    // A newly built dialog shows the stored "T" as a bool. Switching off is tried as well because
    // it must write "F" explicitly and not merely leave the column alone.
    EXPECT_EQ(again.option("ALLOW_FKC"), QVariant(true));
    again.setOption("ALLOW_FKC", false);
    ASSERT_EQ(again.save().outcome, AccountSetOptions::SaveResult::Saved);
    EXPECT_FALSE(settings().ALLOW_FKC);
    EXPECT_EQ(xtbl("ALLOW_FKC"), "F");
}

TEST_P(AccountSetOptionsTest, ARefusedValueLeavesDefaultIniAndTheTablesUntouched)
{
    struct Refusal {
        // A pointer to member selects which text of TOptionIniValues receives the bad value. When
        // it is null, column names the GG_XTBL option to fill instead, so exactly one of the two
        // is set in each case.
        QString TOptionIniValues::*day; // or null for a number box
        const char *column;
        const char *text;
        const char *message;
        const char *box;
    };
    // The texts cover different ways of not being a number: letters, an empty box, a fraction
    // where a whole number is needed, and "1x", which must not be read as 1.
    const Refusal cases[] = {
        {&TOptionIniValues::RepairPlan_Alert_Days, nullptr, "abc", "[养护计划制作日期]不是合法的整数！", "RepairPlan_Alert_Days"},
        {&TOptionIniValues::Repair_Alert_Days, nullptr, "", "[养护计划执行日期]不是合法的整数！", "Repair_Alert_Days"},
        {&TOptionIniValues::CheckPlan_Alert_Days, nullptr, "1.5", "[陈列药品检查计划制作日期]不是合法的整数！",
         "CheckPlan_Alert_Days"},
        {&TOptionIniValues::Check_Alert_Days, nullptr, "x", "[陈列药品检查计划执行日期]不是合法的整数！", "Check_Alert_Days"},
        {nullptr, "RT", "abc", "[税率(%)]不是合法的小数！", "RT"},
        {nullptr, "PageSize1", "1x", "[药品资料输入窗口]不是合法的整数！", "PageSize1"},
    };
    // Taken once before the loop, so the comparison also catches a change that builds up over
    // several refused saves.
    const QByteArray iniBefore = iniBytes();
    const QString rowBefore = xtbl("ALLOW_FKC") + xtbl("DWMC") + xtbl("PageSize1");
    for (const Refusal &c : cases) {
        // A new dialog for each case keeps the bad value of the previous one from being refused
        // again and hiding the case under test.
        AccountSetOptions o(env->dm());
        // These edits are valid and touch the options row, the ini file and the decimals table.
        // Each would show up afterwards if the save wrote anything before all boxes had been
        // checked.
        o.setOption("ALLOW_FKC", true);
        o.setOption("DWMC", "新公司");
        o.ini().AppId = "changed";
        o.ini().AppKey = "key";
        o.ini().msgCodeId = "wid";
        o.decimals().setText(0, "XSW", "3");
        if (c.day)
            o.ini().*c.day = QString::fromUtf8(c.text);
        else
            o.setOption(c.column, QString::fromUtf8(c.text));
        prompter().clear();
        const AccountSetOptions::SaveResult r = o.save();
        EXPECT_EQ(r.outcome, AccountSetOptions::SaveResult::Refused) << c.message;
        // The refused box is reported by name along with the message, so the caller can tell which
        // field was at fault.
        EXPECT_EQ(r.refusedBox, c.box);
        // Comparing the whole list shows that the refusal gives one message and that no success
        // message follows it.
        EXPECT_EQ(prompter().texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
        EXPECT_EQ(iniBytes(), iniBefore) << c.message;
        EXPECT_EQ(xtbl("ALLOW_FKC") + xtbl("DWMC") + xtbl("PageSize1"), rowBefore);
        EXPECT_EQ(decimalsOf(1), "2");
        EXPECT_FALSE(settings().ALLOW_FKC);
    }
}

TEST_P(AccountSetOptionsTest, CredentialsAreStoredProtectedAndLoadedPlain)
{
    ini().WriteString("YB", "Secret", "older-plain"); // as older files hold it
    AccountSetOptions o(env->dm());
    // A value stored without protection is still read as it stands, so existing files keep
    // working. It is replaced by a protected one on the next save.
    EXPECT_EQ(o.ini().YBSecret, "older-plain");
    o.ini().AppKey = "app-key-1";
    o.ini().YBPassword = "yb-pass";
    o.ini().YBSecret = "yb-secret";
    o.ini().YBUserId = "H001";
    ASSERT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Saved);

    struct Stored {
        const char *section, *key, *plain;
    };
    for (const Stored &s : {Stored{"Public", "AppKey", "app-key-1"}, Stored{"YB", "Password", "yb-pass"},
                            Stored{"YB", "Secret", "yb-secret"}}) {
        // ReadString returns the stored form, without removing the protection. The plain text is
        // then looked for both in this value and in the bytes of the whole file, so a copy under
        // some other key would be found too.
        const QString raw = ini().ReadString(s.section, s.key);
        EXPECT_TRUE(DataProtection::isProtected(raw)) << s.key;
        EXPECT_FALSE(raw.contains(s.plain)) << s.key;
        EXPECT_FALSE(iniBytes().contains(s.plain)) << s.key;
    }
    // The user id is not treated as a credential and is stored as typed.
    EXPECT_EQ(ini().ReadString("YB", "UserId"), "H001");
    // The settings in force hold the plain text, so code that uses them need not know how the file
    // keeps it.
    EXPECT_EQ(settings().AppKey, "app-key-1");
    EXPECT_EQ(settings().YBPassword, "yb-pass");
    EXPECT_EQ(settings().YBSecret, "yb-secret");

    AccountSetOptions reopened(env->dm());
    EXPECT_EQ(reopened.ini().AppKey, "app-key-1");
    EXPECT_EQ(reopened.ini().YBPassword, "yb-pass");
    EXPECT_EQ(reopened.ini().YBSecret, "yb-secret");
    afterRestart([](const TGlobalSettings &g) {
        EXPECT_EQ(g.AppKey, "app-key-1");
        EXPECT_EQ(g.YBSecret, "yb-secret");
    });
}

TEST_P(AccountSetOptionsTest, TheVendorPlugInsAndTheYinhaiIniAreKeptUnderTheKeysTheModulesRead)
{
    AccountSetOptions o(env->dm());
    o.ini().YBYinhaiLibrary = "plugins/yinhai";
    o.ini().YBYinhaiIni = "/etc/velmora/yhinterface.ini";
    o.ini().YBChinaSoftLibrary = "plugins/zr";
    o.ini().YBInSoftLibrary = "plugins/zd";
    o.ini().YBNeuSoftLibrary = "plugins/si";
    o.ini().YBHgdLibrary = "plugins/jb";
    ASSERT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Saved);
    // The member names carry the section as a prefix that the key lacks: YBYinhaiLibrary is stored
    // in section YB under YinhaiLibrary. The pairs are written out here so that a renamed key
    // fails the test.
    struct Key {
        const char *key, *value;
    } keys[] = {{"YinhaiLibrary", "plugins/yinhai"}, {"YinhaiIni", "/etc/velmora/yhinterface.ini"},
                {"ChinaSoftLibrary", "plugins/zr"},  {"InSoftLibrary", "plugins/zd"},
                {"NeuSoftLibrary", "plugins/si"},    {"HgdLibrary", "plugins/jb"}};
    for (const Key &k : keys)
        EXPECT_EQ(ini().ReadString("YB", k.key), k.value) << k.key;
    AccountSetOptions reopened(env->dm());
    EXPECT_EQ(reopened.ini().YBYinhaiIni, "/etc/velmora/yhinterface.ini");
    EXPECT_EQ(reopened.ini().YBHgdLibrary, "plugins/jb");
}

TEST_P(AccountSetOptionsTest, TheBoxesStartFromTheirSettings)
{
    // Written before the settings are loaded, so that the boxes must pick them up. This text
    // stands for having no display, and the box shows it as empty.
    ini().WriteString("Public", "GXType", "无顾显");
    ini().WriteString("GSP", "Repair_Alert_Days", "20");
    ini().WriteBool("POS", "QX", true);
    DMForm::LoadGlobalSettings();
    AccountSetOptions o(env->dm());
    const TOptionIniValues &v = o.ini();
    EXPECT_TRUE(v.GXType.isEmpty());
    EXPECT_TRUE(v.POS_DH); // default on
    EXPECT_TRUE(v.POS_QX);
    // The day boxes hold text, not numbers, so that whatever is typed can be checked at the save.
    // Only Repair_Alert_Days was written above; its 20 comes from the file and the others are
    // defaults.
    EXPECT_EQ(v.RepairPlan_Alert_Days, "1");
    EXPECT_EQ(v.Repair_Alert_Days, "20");
    EXPECT_EQ(v.CheckPlan_Alert_Days, "1");
    EXPECT_EQ(v.Check_Alert_Days, "15");
    EXPECT_EQ(v.GenerateDHD_Days, "0");
    EXPECT_EQ(v.JD, 2);
    EXPECT_EQ(v.QXBTL, "9600");
    EXPECT_EQ(v.YBInterfaceType, "无");
    EXPECT_EQ(v.msgRemark, "欢迎您的再次光临！");
    EXPECT_EQ(o.option("DWMC"), "示范医药连锁有限公司");
    EXPECT_EQ(o.option("RT"), "17");
    EXPECT_EQ(o.option("PageSize1"), "100");
    EXPECT_EQ(o.option("JJ_GZFS"), "DJ");
    EXPECT_EQ(o.option("GspCheck"), QVariant(false));
    // An unknown column gives an invalid QVariant, which differs from an option that is switched
    // off.
    EXPECT_FALSE(o.option("NO_SUCH").isValid());
    EXPECT_EQ(o.priceTrackingMethods().size(), 4u);
    // Asserted, not just expected, because the next checks read rows of this model.
    ASSERT_EQ(o.decimals().rowCount(), 8);
    EXPECT_EQ(o.decimals().value(0, "XM").toString(), "数量");
    EXPECT_EQ(o.accounts().value(0, "KMMC").toString(), "现金");
}

TEST_P(AccountSetOptionsTest, PagesByLiveStateAndLoginName)
{
    {
        AccountSetOptions o(env->dm());
        EXPECT_FALSE(o.accountsPageShown()); // before go-live
        EXPECT_TRUE(o.gspPageShown());
    }
    // Marks the account set as live directly in the table. The settings are not reloaded, yet a
    // dialog built afterwards already follows the new state.
    db().exec("update GG_XTBL set QYBJ='T'");
    env->dm().SessionOperator.LoginName = "Admin";
    EXPECT_TRUE(AccountSetOptions(env->dm()).accountsPageShown());
    EXPECT_TRUE(AccountSetOptions(env->dm()).gspPageShown());
    // On the same live account set the GSP page is shown to Admin and hidden from this login name.
    env->dm().SessionOperator.LoginName = "zhang";
    EXPECT_FALSE(AccountSetOptions(env->dm()).gspPageShown());

    // The GSP values are written from the boxes as they were loaded.
    ini().WriteString("GSP", "Check_Alert_Days", "9");
    // The login name is still the one without the GSP page, so this save runs while that page is
    // hidden. Its values must be written from what was loaded: 9 stays 9 and is not cleared or set
    // back to its default.
    AccountSetOptions o(env->dm());
    ASSERT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Saved);
    EXPECT_EQ(ini().ReadString("GSP", "Check_Alert_Days"), "9");
    EXPECT_EQ(ini().ReadString("GSP", "RepairPlan_Alert_Days"), "1");
}

TEST_P(AccountSetOptionsTest, DecimalPlacesAndAccountCodes)
{
    AccountSetOptions o(env->dm());
    RowSetModel &d = o.decimals();
    struct Typed {
        const char *text;
        const char *message; // nullptr: accepted
        // The value expected in the cell after the attempt. For a refused text it is the one left
        // by the last accepted text.
        QVariant value;
    };
    // The order matters. "0" is accepted before the three refusals, so they all leave 0, and "3"
    // comes last because the save below writes it. An empty text is accepted and makes the cell
    // null.
    const Typed cases[] = {
        {"-1", nullptr, -1}, // -1 truncates
        {"4", nullptr, 4},
        {"0", nullptr, 0},
        {"5", "[保留小数位位数]的值[5]超出允许范围[0 - 4]！", 0},
        {"-2", "[保留小数位位数]的值[-2]超出允许范围[0 - 4]！", 0},
        {"abc", "[保留小数位位数]的值[abc]不是合法的整数！", 0},
        {"", nullptr, QVariant()},
        {"3", nullptr, 3},
    };
    for (const Typed &t : cases) {
        prompter().clear();
        // setText acts as typing into the grid: the range is checked at once and not only at the
        // save. These messages carry the caption without the colon that the save uses.
        d.setText(0, "XSW", QString::fromUtf8(t.text));
        if (t.message) {
            EXPECT_EQ(prompter().last(), QString::fromUtf8(t.message));
            EXPECT_EQ(prompter().lastRecord()->caption, "提示");
        } else {
            EXPECT_TRUE(prompter().empty()) << t.text;
        }
        // Null is compared first because toInt gives 0 for a null value, which would look like a
        // valid 0.
        EXPECT_EQ(d.value(0, "XSW").isNull(), t.value.isNull()) << t.text;
        if (!t.value.isNull()) {
            EXPECT_EQ(d.value(0, "XSW").toInt(), t.value.toInt()) << t.text;
        }
    }
    EXPECT_EQ(decimalsOf(1), "2"); // nothing written before the save

    // The account pick-list gives the code of the chosen account.
    EXPECT_FALSE(o.chooseAccount(0)); // no pick-list installed
    // The hook returns its choice through the last two reference parameters and reports with true
    // that something was chosen. The dialog then puts the code into the row.
    AccountSetOptions::services().ChooseAccountLeaf = [](const QString &tab, const QString &, QString &leaf, QString &code) {
        EXPECT_EQ(tab, "1");
        leaf = "1001";
        code = "1001";
        return true;
    };
    ASSERT_TRUE(o.chooseAccount(0));
    // The second account is typed directly, so one save covers both ways of setting a code. Rows 0
    // and 1 of the model are the accounts with ID 1 and 2.
    o.accounts().setText(1, "KMBM", "1002");

    ASSERT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Saved);
    EXPECT_EQ(decimalsOf(1), "3");
    // Row 0 of the decimals model is the quantity, so its new value must reach QuantityDecimals
    // without a restart.
    EXPECT_EQ(settings().QuantityDecimals, 3);
    EXPECT_EQ(db().scalar("select KMBM from GG_KM where ID=1").toString(), "1001");
    EXPECT_EQ(db().scalar("select KMBM from GG_KM where ID=2").toString(), "1002");
    // The number of accounts is unchanged: saving updates rows and adds none.
    EXPECT_EQ(db().scalar("select count(*) from GG_KM").toInt(), 32);
}

TEST_P(AccountSetOptionsTest, OnlyWhatTheDialogChangedIsWritten)
{
    // Must be built before the update below, so that it holds the old values. A save that wrote
    // the whole row back would then undo the other computer's change.
    AccountSetOptions o(env->dm());
    // Another computer turns an option on while the dialog is open.
    db().exec("update GG_XTBL set QR_DBD='T',DH='8888'");
    o.setOption("ALLOW_FKC", true);
    ASSERT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Saved);
    EXPECT_EQ(xtbl("QR_DBD"), "T");
    EXPECT_EQ(xtbl("DH"), "8888");
    EXPECT_EQ(xtbl("ALLOW_FKC"), "T");
}

TEST_P(AccountSetOptionsTest, AFailedWriteRollsBackEveryTableAndKeepsDefaultIni)
{
    AccountSetOptions o(env->dm());
    o.decimals().setText(0, "XSW", "3");
    o.setOption("ALLOW_FKC", true);
    o.ini().AppId = "written-first";
    // The accounts are already loaded, so the grid can still be edited, but writing the edit at
    // the save must fail. That gives a database error in a save that also has valid changes for
    // two other tables.
    db().exec("drop table GG_KM");
    o.accounts().setText(0, "KMBM", "1001");
    EXPECT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Failed);
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因：")) << prompter().last().toStdString();
    EXPECT_EQ(decimalsOf(1), "2");
    EXPECT_EQ(xtbl("ALLOW_FKC"), "F");
    // The ini file is written before the tables and is no part of the transaction, so its new
    // value stays when the database rolls back.
    EXPECT_EQ(ini().ReadString("Public", "AppId"), "written-first");
    // A failed save does not put the new options in force either.
    EXPECT_FALSE(settings().ALLOW_FKC);
}

TEST_P(AccountSetOptionsTest, DefaultPartnersByCodeOrPinyin)
{
    // The initials of both suppliers contain GHS after their first letter, so the text "ghs" finds
    // two rows and shows that the match is not tied to the start.
    addPartner("G01", "甲供货商", "JGHS", 1);
    addPartner("G02", "乙供货商", "YGHS", 1);
    addPartner("K01", "客户一", "KHY", 4);
    AccountSetOptions o(env->dm());

    EXPECT_EQ(o.typePartner("GHS", "G01"), "甲供货商");
    EXPECT_EQ(o.option("DEFAULT_GHS"), "G01");
    EXPECT_EQ(o.typePartner("KH", "khy"), "客户一"); // pinyin initials, any case
    EXPECT_EQ(o.option("DEFAULT_KH"), "K01");
    EXPECT_TRUE(prompter().empty());

    // Several matches without the choice keep the code; a code typed whole still wins.
    EXPECT_EQ(o.typePartner("GHS", "ghs"), "甲供货商");
    // Two suppliers match and no choice hook is installed, so the code set earlier remains.
    EXPECT_EQ(o.option("DEFAULT_GHS"), "G01");
    int offered = 0;
    // The hook gets the matching rows and returns the index of the chosen one, counted from 0: 1
    // picks the second row, G02.
    AccountSetOptions::services().ShowPartnerMatches = [&offered](const Db::Rows &rows) {
        offered = int(rows.size());
        return 1;
    };
    EXPECT_EQ(o.typePartner("GHS", "ghs"), "乙供货商");
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(o.option("DEFAULT_GHS"), "G02");

    EXPECT_EQ(o.typePartner("KH", "zz%"), "");
    EXPECT_EQ(prompter().last(), "无符合条件的客户！");
    // A text that finds nothing clears the option, unlike several matches without a choice, which
    // keep it.
    EXPECT_EQ(o.option("DEFAULT_KH"), "");
    EXPECT_EQ(o.typePartner("GHS", "nothing"), "");
    EXPECT_EQ(prompter().last(), "无符合条件的供货商！");
    prompter().clear();
    // Set again first, so that the empty option below is the work of the blank text. Blanks mean
    // no default partner, which is no error and gives no message.
    o.setOption("DEFAULT_GHS", "G01");
    EXPECT_EQ(o.typePartner("GHS", "  "), "");
    EXPECT_EQ(o.option("DEFAULT_GHS"), "");
    EXPECT_TRUE(prompter().empty());

    EXPECT_FALSE(o.choosePartner("KH")); // no pick-list installed
    AccountSetOptions::services().ChoosePartner = [](const QString &kind, QString &code, QString &name) {
        EXPECT_EQ(kind, "KH");
        code = "K01";
        name = "客户一";
        return true;
    };
    ASSERT_TRUE(o.choosePartner("KH"));
    EXPECT_EQ(o.option("DEFAULT_KH"), "K01");
    EXPECT_EQ(o.partnerName("K01"), "客户一");
    // The name lookup needs the complete code; a beginning such as "K0" finds nothing.
    EXPECT_EQ(o.partnerName("K0"), "");
    ASSERT_EQ(o.save().outcome, AccountSetOptions::SaveResult::Saved);
    EXPECT_EQ(xtbl("DEFAULT_KH"), "K01");
    EXPECT_EQ(settings().DEFAULT_KH, "K01");
}

TEST_P(AccountSetOptionsTest, TheDrawerTestUsesTheBoxesUntilTheNextLoad)
{
    DMForm::LoadGlobalSettings();
    int pulses = 0;
    QString portAtPulse;
    AccountSetOptions::services().OpenCashDrawer = [&] {
        ++pulses;
        // Read through the global at the moment of the pulse, which shows that the typed port is
        // in the settings before the drawer is opened and not only afterwards.
        portAtPulse = FormDM->GlobalSettings.QXFS;
    };
    {
        // The inner scope ends the dialog without a save, so the checks below show what remains
        // after it is closed.
        AccountSetOptions o(env->dm());
        o.testCashDrawer("COM2", "19200", "03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)");
    } // left without saving
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(portAtPulse, "COM2");
    EXPECT_EQ(settings().QXFS, "COM2");
    EXPECT_EQ(settings().QXBTL, "19200");
    EXPECT_EQ(settings().QXSTR, "03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)");
    // The test changes only the settings in memory. Nothing was written to the file, so the next
    // load brings back an empty port and the default speed.
    EXPECT_FALSE(ini().ValueExists("Public", "QXFS"));
    DMForm::LoadGlobalSettings();
    EXPECT_EQ(settings().QXFS, "");
    EXPECT_EQ(settings().QXBTL, "9600");
}

// The TEST_P bodies above are only patterns; they run once this line supplies the database kinds.
VM_INSTANTIATE_DB_TEST(AccountSetOptionsTest);

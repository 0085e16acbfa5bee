/*
 * Runs PosParameters against a test database and the Default.ini of the test folder. One test
 * seeds keys and settlement rows and reads them back through values(), one edits the values,
 * saves, closes and checks both the file and GlobalSettings, and one pulses a drawer and closes
 * without saving. In each of them DMForm::LoadGlobalSettings comes before the PosParameters object
 * is built. The suite is repeated for each database kind that vmtest::kinds() yields.
 */
#include "DataModule.h"
#include "PosParameters.h"

#include "TestEnv.h"

#include <QFile>

namespace {

using vmtest::DbTest;

class PosParametersTest : public DbTest {
protected:
    IniFile &ini() { return *env->dm().DefaultIni; }
};

TEST_P(PosParametersTest, OpensWithTheCurrentSettings)
{
    ini().WriteString("Public", "GXType", "无顾显");
    ini().WriteString("Public", "QXFS", "COM2");
    ini().WriteString("Public", "SRF", "fcitx5");
    ini().WriteBool("POS", "LJ", true);
    env->db().exec("delete from BM_JSFS");
    // 02 goes in before 01, and 09 is disabled, so the checks below can tell code order from
    // insertion order and notice a method that should have been left out.
    env->db().exec("insert into BM_JSFS(BM,MC,LX,QY_FLAG) values('02','银行卡',1,'T'),('01','现金',0,'T'),('09','停用',0,'F')");
    DMForm::LoadGlobalSettings();
    PosParameters p(env->dm());
    // Another program's "无顾显" shows as no type; an absent interface as "无".
    EXPECT_EQ(p.values().GXType, "");
    EXPECT_EQ(p.values().QXFS, "COM2");
    // This test writes no QXBTL, DH or BX; 9600, on and off are what it expects without having set
    // them.
    EXPECT_EQ(p.values().QXBTL, "9600");
    EXPECT_EQ(p.values().SRF, "fcitx5");
    EXPECT_TRUE(p.values().POS_DH);
    EXPECT_TRUE(p.values().POS_LJ);
    EXPECT_FALSE(p.values().POS_BX);
    EXPECT_EQ(p.interfaceType(), "无");
    // The enabled methods in code order, each with its name.
    ASSERT_EQ(p.settlementMethods().size(), 2u);
    EXPECT_EQ(p.settlementMethods().front().text("BM"), "01");
    EXPECT_EQ(p.settlementName("02"), "银行卡");
    // A disabled method has no name here: the result is empty, not the stored "停用".
    EXPECT_EQ(p.settlementName("09"), "");
}

// Saved and closed, the settings are in force at once: the launcher then creates the insurance
// module of the saved interface.
TEST_P(PosParametersTest, SaveWritesEveryKeyAndTheCloseLoadsThem)
{
    DMForm::LoadGlobalSettings();
    PosParameters p(env->dm());
    // A reference into the object, so the assignments below are what save() writes; nothing is
    // passed to it.
    TCounterIniValues &v = p.values();
    v.SRF = "ibus";
    v.JSFS = "2";
    v.QXFS = "LPT1";
    v.QXBTL = "19200";
    v.QXSTR = "05:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)";
    v.GXType = "VT-LED8CV";
    v.GXPort = "COM3";
    v.CardType = "YLE4442";
    v.CardPort = "USB";
    v.POS_DH = false;
    v.POS_QX = v.POS_DY = v.POS_LJ = v.POS_BX = true;
    p.interfaceType() = "银海";
    p.save();
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    EXPECT_EQ(env->prompter().lastRecord()->caption, "提示：");
    p.close();

    // Read through a new IniFile on the path, so the values must have reached the disk and not
    // just the data module's own object.
    const IniFile file(env->folder() + "/Default.ini");
    const std::pair<const char *, const char *> texts[] = {
        {"SRF", "ibus"},          {"JSFS", "2"},        {"QXFS", "LPT1"},
        {"QXBTL", "19200"},       {"GXType", "VT-LED8CV"}, {"GXPort", "COM3"},
        {"CardType", "YLE4442"},  {"CardPort", "USB"},
    };
    for (const auto &[key, value] : texts)
        EXPECT_EQ(file.ReadString("Public", key), QString::fromUtf8(value)) << key;
    EXPECT_EQ(file.ReadString("Public", "QXSTR"), v.QXSTR);
    // The default given is the opposite of the expected value, here and in the loop below, so a
    // key that was never written fails the check.
    EXPECT_FALSE(file.ReadBool("POS", "DH", true));
    for (const char *key : {"QX", "DY", "LJ", "BX"})
        EXPECT_TRUE(file.ReadBool("POS", key, false)) << key;
    EXPECT_EQ(file.ReadString("YB", "InterfaceType"), "银海");
    const TGlobalSettings &g = env->dm().GlobalSettings;
    EXPECT_EQ(g.YBInterfaceType, "银海");
    EXPECT_EQ(g.QXFS, "LPT1");
    EXPECT_EQ(g.CardType, "YLE4442");
}

// The test pulses the drawer on the chosen port at once; closing without saving leaves the saved
// port in force.
TEST_P(PosParametersTest, DrawerTestUsesTheChosenPortUntilTheClose)
{
    const QString drawer = env->folder() + "/drawer.bin";
    // Maps the port name LPT2 to a plain file, so the bytes sent to the drawer can be read back.
    ini().WriteString("Ports", "LPT2", drawer);
    ini().WriteString("Public", "QXFS", "COM1");
    DMForm::LoadGlobalSettings();
    PosParameters p(env->dm());
    p.testDrawer("LPT2", "9600", "01:chr(27)+'p'+chr(7)");
    QFile pulse(drawer);
    ASSERT_TRUE(pulse.open(QIODevice::ReadOnly));
    // chr(27)+'p' becomes the two bytes 1B 70; what follows them is not compared.
    EXPECT_TRUE(pulse.readAll().startsWith(QByteArray("\x1bp", 2)));
    EXPECT_EQ(env->dm().GlobalSettings.QXFS, "LPT2");
    p.close();
    EXPECT_EQ(env->dm().GlobalSettings.QXFS, "COM1");
    EXPECT_EQ(IniFile(env->folder() + "/Default.ini").ReadString("Public", "QXFS"), "COM1");
}

INSTANTIATE_TEST_SUITE_P(Kinds, PosParametersTest, testing::ValuesIn(vmtest::kinds()), vmtest::kindName);

} // namespace

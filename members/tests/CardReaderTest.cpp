/*
 * Runs CardHelper against simulator libraries in place of the real card readers. The fixture
 * points CardHelper at the simulators' folder and sets the model and port in the global settings;
 * a Simulator then opens the same library, so the call log, the forced failures and the card it
 * controls are the ones CardHelper meets. Create the Simulator before the calls under test,
 * because its constructor resets that shared state. Results are checked in three places: the
 * returned number, the last message of the scripted prompter and the log of library calls.
 */
#include "CardReader.h"

#include "RowSet.h"
#include "TestEnv.h"

#include <QDir>
#include <QLibrary>

namespace {

// The simulator of a model, reached through its test calls.
class Simulator {
public:
    // LibraryFile gives a name such as MWIC_32.dll. The four characters of the ending are cut off
    // so that QLibrary can add the one of the platform.
    explicit Simulator(const QString &model)
        : m_library(QDir(VM_CARD_SIMULATORS).filePath(QString(CardHelper::LibraryFile(model)).chopped(4)))
    {
        EXPECT_TRUE(m_library.load()) << m_library.errorString().toStdString();
        // Needed for each new object: QLibrary's destructor does not unload the library, so the
        // log, failures and card of an earlier case would otherwise still be there.
        call<void (*)()>("vmsim_reset")();
    }
    // One line per library call with its arguments, in the order of the calls and each ended by a
    // line break.
    QString log() { return QString::fromUtf8(call<const char *(*)()>("vmsim_log")()); }
    void clearLog() { call<void (*)()>("vmsim_clear_log")(); }
    // Takes the name of a library function, such as "chk_4442", and makes that call report
    // failure.
    void fail(const char *name) { call<void (*)(const char *)>("vmsim_fail")(name); }
    void present(bool on) { call<void (*)(int)>("vmsim_present")(on ? 1 : 0); }
    unsigned char *card() { return call<unsigned char *(*)()>("vmsim_card")(); }

private:
    // Fn must be the exact type of the exported function, since the cast is not checked by the
    // compiler or at run time.
    template <typename Fn>
    Fn call(const char *name)
    {
        return reinterpret_cast<Fn>(m_library.resolve(name));
    }
    QLibrary m_library;
};

class CardReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        env = std::make_unique<vmtest::TestEnv>(Db::Kind::SQLite);
        // The folder belongs to CardHelper and not to env, so it outlives a test. TearDown has to
        // set it back, also for the test that points it at a folder that does not exist.
        CardHelper::SetLibraryFolder(VM_CARD_SIMULATORS);
    }
    void TearDown() override
    {
        CardHelper::SetLibraryFolder(QString());
        env.reset();
    }
    // Takes effect with the next CardHelper call, which lets one test go through several models.
    void use(const QString &model, const QString &port)
    {
        env->dm().GlobalSettings.CardType = model;
        env->dm().GlobalSettings.CardPort = port;
    }
    ScriptedPrompter &prompter() { return env->prompter(); }
    std::unique_ptr<vmtest::TestEnv> env;
};

// Every writable model writes a number and reads it back through the calls of its library.
TEST_F(CardReaderTest, WrittenNumbersReadBack)
{
    // Two models do not return what was written: YLE4442 reads 15 characters, so the sixteenth is
    // lost, and JBC2900 returns the second argument of the write, 901001, instead of the number.
    const struct {
        const char *model, *port, *number, *read;
    } cases[] = {
        {"HCE300", "COM3", "66047789", "66047789"},
        {"YLE300", "COM1", "66047789", "66047789"},
        {"YLE4442", "COM3", "1234567890ABCDEF", "1234567890ABCDE"},
        {"URF-R330", "COM2", "8807", "8807"},
        {"SURE_7AS", "COM2", "66047789", "66047789"},
        {"JBC2900", "COM3", "66047789", "901001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        Simulator sim(c.model);
        use(c.model, c.port);
        prompter().clear();
        CardHelper::WriteMemberCardNo(c.number, "901001");
        EXPECT_EQ(prompter().last(), "写卡成功！");
        EXPECT_EQ(CardHelper::ReadMemberCardNo(), c.read);
    }
}

TEST_F(CardReaderTest, CallOrderAndArguments)
{
    {
        Simulator sim("YLE4442");
        use("YLE4442", "COM3");
        CardHelper::WriteMemberCardNo("8807", "");
        // Drops the calls of the write, so the text below is the read alone.
        sim.clearLog();
        EXPECT_EQ(CardHelper::ReadMemberCardNo(), "8807");
        // The key check csc_4442 has to come before the data is read, and ic_exit ends the
        // sequence. The port is counted from 0 here: COM3 is passed as 2, while HCE300_Open gets 3
        // and Open_ComX the text "COM3".
        EXPECT_EQ(sim.log(), "auto_init(2,9600)\nget_status(102)\nchk_4442(102)\nasc_hex(\"FFFFFF\",3)\n"
                             "csc_4442(102,3,FFFFFF)\nsrd_4442(102,32,15)\ndv_beep(102,20)\nic_exit(102)\n");
    }
    {
        Simulator sim("HCE300");
        use("HCE300", "COM3");
        CardHelper::WriteMemberCardNo("123", "");
        EXPECT_EQ(sim.log(), "HCE300_Open(3)\nHCE300_SetTrack2Density(0)\nHCE300_SetRecordFormat(0)\nHCE300_SetShowDialog(1)\n"
                             "HCE300_Write(2,\"123\")\nHCE300_Close()\n");
    }
    {
        Simulator sim("URF-R330");
        use("URF-R330", "COM5");
        CardHelper::WriteMemberCardNo("8807", "");
        EXPECT_TRUE(sim.log().startsWith("rf_init(0,9600)\n"));
        // A short number is filled up with f to the full length of the block.
        EXPECT_TRUE(sim.log().contains("rf_write_hex(200,4,\"8807ffffffffffffffffffffffffffff\")"));
    }
    {
        Simulator sim("JBC2900");
        use("JBC2900", "COM3");
        CardHelper::WriteMemberCardNo("66047789", "901001");
        // SearchAR counts up from 0, and the last number tried, 3, is the one that SetMode and
        // WriteCardIDRegister then carry.
        EXPECT_EQ(sim.log(), "Open_ComX(\"COM3\",9600)\nSearchAR(0)\nSearchAR(1)\nSearchAR(2)\nSearchAR(3)\nSetMode(3,1)\n"
                             "WriteCardIDRegister(3,\"66047789\",\"901001\",\"000000\",\"D\",1)\nClose_ComX()\n");
    }
}

// Whatever step fails, the read returns an empty number and shows the message of that step.
TEST_F(CardReaderTest, FailuresShowTheirMessages)
{
    // Either a library call is made to fail or the card is taken away; an empty name in failing
    // means that no call is.
    const struct {
        const char *model, *port, *failing;
        bool absent;
        const char *message;
    } cases[] = {
        {"YLE4442", "COM1", "", true, "读卡器无卡！"},
        {"YLE4442", "COM1", "chk_4442", false, "IC卡类型不正确!"},
        {"URF-R330", "COM1", "rf_card", false, "获取IC卡系列号失败！"},
        {"SURE_7AS", "COM1", "", true, "读写器中无卡！"},
        {"HCE300", "COM1", "HCE300_Open", false, "打开读卡器失败,请检查设备！"},
        {"DKQ-A16D", "COM1", "Syn_FindReader", false, "没有找到读卡器,请检查设备！"},
        {"DKQ-116D", "COM1", "Syn_ReadMsg", false, "读取会员身份证失败！"},
        {"JBC2900", "COM1", "ClearRam", false, "清除卡钟数据失败,请检查设备！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + c.failing);
        Simulator sim(c.model);
        use(c.model, c.port);
        // Puts a number on the device first, so that the empty result is due to ClearRam. The
        // write must precede fail(), and its success message is cleared before the read.
        if (QString(c.model) == "JBC2900")
            CardHelper::WriteMemberCardNo("66047789", "901001");
        if (*c.failing)
            sim.fail(c.failing);
        if (c.absent)
            sim.present(false);
        prompter().clear();
        EXPECT_EQ(CardHelper::ReadMemberCardNo(), "");
        EXPECT_EQ(prompter().last(), c.message);
    }
}

TEST_F(CardReaderTest, SilentAndMissingDevices)
{
    // Neither value holds a port number. Opening then counts as successful and shows nothing, as
    // it does for an unknown model.
    for (const char *port : {"", "COMX"}) {
        use("HCE300", port);
        EXPECT_TRUE(CardHelper::OpenCardReader());
    }
    use("OTHER", "COM1");
    EXPECT_TRUE(CardHelper::OpenCardReader());
    EXPECT_TRUE(prompter().empty());
    CardHelper::SetLibraryFolder("/nonexistent");
    use("YLE4442", "COM1");
    EXPECT_EQ(CardHelper::ReadMemberCardNo(), "");
    EXPECT_EQ(prompter().last(), "打开读卡器接口(MWIC_32.dll)失败！");
}

// The ID-card readers fill the fields of the mode; writing with them fails after opening.
TEST_F(CardReaderTest, IdCardReadsIntoTheMember)
{
    {
        Simulator sim("DKQ-116D");
        use("DKQ-116D", "COM2");
        // The reader functions fill a row that already exists, so each set gets one and makes it
        // current first.
        MapRowSet member, card;
        member.setCurrentRow(member.appendRow());
        card.setCurrentRow(card.appendRow());
        // Mode 0 puts the ID number into CARD of the card set and leaves the member's SFZ unset.
        // Mode 2 below does the reverse: it fills SFZ, needs no card set and leaves XB alone.
        CardHelper::ReadIdCardInfo116D(member, &card, 0);
        EXPECT_EQ(member.value(0, "MC").toString(), "王小明");
        EXPECT_EQ(member.value(0, "XB").toString(), "男");
        EXPECT_EQ(member.value(0, "SR").toString(), "19800923");
        EXPECT_EQ(member.value(0, "DZ").toString(), "北京市东城区和平里1号");
        EXPECT_FALSE(member.value(0, "SFZ").isValid());
        EXPECT_EQ(card.value(0, "CARD").toString(), "110101198009230011");
        EXPECT_TRUE(sim.log().endsWith("Syn_SendSound(0)\nSyn_ClosePort(2)\n"));
        EXPECT_EQ(CardHelper::ReadMemberCardNo(), "110101198009230011");
        prompter().clear();
        CardHelper::WriteMemberCardNo("1", "");
        EXPECT_EQ(prompter().last(), "写卡失败！");
    }
    {
        Simulator sim("DKQ-A16D");
        use("DKQ-A16D", "");
        use("DKQ-A16D", "USB");
        MapRowSet member;
        member.setCurrentRow(member.appendRow());
        CardHelper::ReadIdCardInfoA16D(member, nullptr, 2);
        EXPECT_EQ(member.value(0, "SFZ").toString(), "110101198009230011");
        EXPECT_FALSE(member.value(0, "XB").isValid());
        // The USB port is looked up with Syn_FindReader before it is opened, and appears as 1001
        // in the calls that follow.
        EXPECT_TRUE(sim.log().startsWith("Syn_FindReader()\nSyn_OpenPort(1001)\nSyn_SetSexType(1)\n"));
        EXPECT_TRUE(sim.log().contains("Syn_SetMaxRFByte(1001,80,0)\nSyn_StartFindIDCard(1001,0)\n"));
    }
}

} // namespace

// The fingerprint reader through the outside program and through the installed device.
#include "Fingerprint.h"

#include "DataModule.h"
#include "FingerprintDevice.h"
#include "RecordingRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kMissing = QStringLiteral("[Fingerprint.exe]文件不存在！");
const QString kNotRegistered = QStringLiteral("请先在[基础资料-员工资料]中注册指纹信息！");
const QString kTemplate = QStringLiteral("TPL-0123456789ABCDEF");

class FingerprintTest : public testing::Test {
protected:
    void SetUp() override { setDevice("设备(2)"); }
    void TearDown() override { FingerprintDevice::install(nullptr); }

    void setDevice(const QString &device) { dm->DefaultIni->WriteString("Public", "Fingerprint", device); }
    QString folder() const { return dir.filePath("Fingerprint"); }
    QString dat() const { return folder() + "/Fingerprint.dat"; }
    QString installProgram(const char *name = "Fingerprint")
    {
        QDir().mkpath(folder());
        QFile f(folder() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The outside program answers by writing the exchange file.
    void answerWith(const QByteArray &line)
    {
        runner->onRun = [this, line](const QString &, const QStringList &) {
            seenBeforeRun = QFile::exists(dat()) ? read(dat()) : QByteArray("<none>");
            QFile f(dat());
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(line);
            return 0;
        };
    }

    QTemporaryDir dir;
    std::shared_ptr<ScriptedPrompter> prompter = std::make_shared<ScriptedPrompter>();
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::unique_ptr<TFormDM> dm = std::make_unique<TFormDM>(dir.path(), prompter, runner);
    QByteArray seenBeforeRun;
};

class FakeDevice : public FingerprintDevice {
public:
    QString capture() override { return QStringLiteral("DEVICE-TEMPLATE-1"); }
    bool verify(const QString &tpl) override { return tpl == QStringLiteral("DEVICE-TEMPLATE-1"); }
};

} // namespace

TEST_F(FingerprintTest, MissingProgramIsReported)
{
    EXPECT_EQ(BLL_2::RegisterFingerprint(), "");
    ASSERT_NE(prompter->lastRecord(), nullptr);
    EXPECT_EQ(prompter->lastRecord()->kind, PromptKind::Warn);
    EXPECT_EQ(prompter->last(), kMissing);
    EXPECT_EQ(prompter->lastRecord()->caption, "提示：");
    prompter->clear();
    EXPECT_FALSE(BLL_2::VerifyFingerprint(kTemplate));
    EXPECT_EQ(prompter->last(), kMissing);
    EXPECT_FALSE(BLL_2::RunFingerprintTool("a.jpg", "b.jpg"));
    EXPECT_TRUE(runner->calls.empty());
}

TEST_F(FingerprintTest, RegisterRunsTheProgramWithMode1AndReadsTheNewTemplate)
{
    const QString program = installProgram();
    QFile stale(dat());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("STALE-TEMPLATE-FROM-BEFORE\r\n");
    stale.close();
    answerWith(kTemplate.toLatin1() + "\r\nsecond line\r\n");
    EXPECT_EQ(BLL_2::RegisterFingerprint(), kTemplate);
    EXPECT_EQ(seenBeforeRun, "<none>");
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].program, program);
    EXPECT_EQ(runner->calls[0].arguments, QStringList{"1"});
    EXPECT_TRUE(prompter->empty());
}

TEST_F(FingerprintTest, RegisterKeepsOnlyTemplatesOfMoreThanTenCharacters)
{
    installProgram();
    answerWith("0123456789");
    EXPECT_EQ(BLL_2::RegisterFingerprint(), "");
    answerWith("0123456789A");
    EXPECT_EQ(BLL_2::RegisterFingerprint(), "0123456789A");
    runner->onRun = nullptr; // the program wrote nothing
    EXPECT_EQ(BLL_2::RegisterFingerprint(), "");
}

TEST_F(FingerprintTest, TheWindowsProgramNameComesFirst)
{
    installProgram();
    const QString exe = installProgram("Fingerprint.exe");
    answerWith(kTemplate.toLatin1());
    BLL_2::RegisterFingerprint();
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].program, exe);
}

TEST_F(FingerprintTest, VerifyAnswersByTheFourthCharacterOfTheResult)
{
    installProgram();
    const std::pair<const char *, bool> cases[] = {{"0001", true}, {"0000", false}, {"0001\r\n", true}, {"000", false}};
    for (const auto &[line, match] : cases) {
        answerWith(line);
        EXPECT_EQ(BLL_2::VerifyFingerprint(kTemplate), match) << line;
        EXPECT_EQ(seenBeforeRun, kTemplate.toLatin1() + "\r\n");
        EXPECT_EQ(runner->calls.back().arguments, QStringList{"2"});
    }
    EXPECT_TRUE(prompter->empty());
}

TEST_F(FingerprintTest, NoAnswerFromTheProgramIsNoMatch)
{
    // The exchange file still holds the template, whose fourth character happens to be "1".
    installProgram();
    runner->onRun = nullptr;
    EXPECT_FALSE(BLL_2::VerifyFingerprint("AB01-ANY-TEMPLATE"));
}

TEST_F(FingerprintTest, ShortTemplateIsRefusedWithAMessage)
{
    installProgram();
    EXPECT_FALSE(BLL_2::VerifyFingerprint("123456789"));
    EXPECT_EQ(prompter->last(), kNotRegistered);
    EXPECT_EQ(prompter->lastRecord()->caption, "提示：");
    EXPECT_TRUE(runner->calls.empty());
}

TEST_F(FingerprintTest, DialogDeviceAndUnknownSettings)
{
    setDevice("设备(1)");
    EXPECT_EQ(BLL_2::RegisterFingerprint(), "");
    EXPECT_FALSE(BLL_2::VerifyFingerprint("DEVICE-TEMPLATE-1"));
    FingerprintDevice::install(std::make_shared<FakeDevice>());
    EXPECT_EQ(BLL_2::RegisterFingerprint(), "DEVICE-TEMPLATE-1");
    EXPECT_TRUE(BLL_2::VerifyFingerprint("DEVICE-TEMPLATE-1"));
    EXPECT_FALSE(BLL_2::VerifyFingerprint("OTHER-TEMPLATE-2"));

    for (const char *setting : {"", "设备(3)"}) {
        setDevice(setting);
        EXPECT_EQ(BLL_2::RegisterFingerprint(), "");
        EXPECT_FALSE(BLL_2::VerifyFingerprint(kTemplate));
    }
    EXPECT_TRUE(prompter->empty());
    EXPECT_TRUE(runner->calls.empty());
}

TEST_F(FingerprintTest, ToolGetsTheTwoFileNamesAsTwoArguments)
{
    const QString program = installProgram();
    EXPECT_TRUE(BLL_2::RunFingerprintTool("/data/my photo.jpg", "/data/stamp \"x\".png"));
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].program, program);
    EXPECT_EQ(runner->calls[0].arguments, (QStringList{"/data/my photo.jpg", "/data/stamp \"x\".png"}));
}

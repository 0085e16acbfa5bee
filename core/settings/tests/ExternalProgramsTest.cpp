// Outside programs run to their end, and windows of other programs.
#include "ProgramFiles.h"

#include "DataModule.h"
#include "RecordingRunner.h"
#include "WindowFinder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class ExternalProgramsTest : public testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::unique_ptr<TFormDM> dm = std::make_unique<TFormDM>(dir.path(), std::make_shared<ScriptedPrompter>(), runner);
};

class FixedWindows : public WindowFinder {
public:
    explicit FixedWindows(QStringList captions) : m_captions(std::move(captions)) {}
    QStringList topLevelCaptions() override { return m_captions; }

private:
    QStringList m_captions;
};

} // namespace

TEST_F(ExternalProgramsTest, CommandLineIsSplitIntoProgramAndArgumentsWithoutAShell)
{
    runner->onRun = [](const QString &, const QStringList &) { return 7; };
    EXPECT_EQ(BLL_2::RunAndWait("\"/opt/my tools/prog\" -a \"b c\" && rm x", 1), 7);
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].program, "/opt/my tools/prog");
    EXPECT_EQ(runner->calls[0].arguments, (QStringList{"-a", "b c", "&&", "rm", "x"}));

    EXPECT_EQ(BLL_2::RunAndWait("   ", 1), 0);
    EXPECT_EQ(runner->calls.size(), 1u);
}

TEST_F(ExternalProgramsTest, ExitCodeOfARealProgramAndZeroWhenItCannotStart)
{
    dm->setRunner(std::make_shared<ProcessRunner>());
    EXPECT_EQ(BLL_2::RunAndWait("sh -c \"exit 3\"", 1), 3);
    EXPECT_EQ(BLL_2::RunAndWait(dir.filePath("no-such-program") + " 1", 1), 0);
}

TEST(WindowExistsTest, ExactCaptionOfATopLevelWindow)
{
    WindowFinder::setCurrent(std::make_shared<FixedWindows>(QStringList{"医保客户端 V2.0", "Terminal"}));
    EXPECT_TRUE(BLL_2::WindowExists("医保客户端 V2.0"));
    EXPECT_FALSE(BLL_2::WindowExists("医保客户端"));
    EXPECT_FALSE(BLL_2::WindowExists("terminal"));
    WindowFinder::setCurrent(nullptr);
}

TEST(WindowExistsTest, WindowManagerListingGivesWholeCaptions)
{
    const QByteArray listing = QStringLiteral("0x01e00003  0 pos-host   医保客户端 V2.0\n"
                                              "0x02200007 -1 pos-host   Desktop\n"
                                              "0x03400001  1 N/A        two  blanks\n"
                                              "0x03400009  1 pos-host\n")
                                   .toLocal8Bit();
    EXPECT_EQ(WmctrlWindowFinder::parseListing(listing),
              (QStringList{"医保客户端 V2.0", "Desktop", "two  blanks", ""}));
}

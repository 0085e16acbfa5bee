// Every window of the counter's launcher, opened by its buttons and its list menu as the program
// registers them, on the clerk's screen (1400 x 950 under ctest): each one lies inside the screen
// with every caption whole, its grids show their texts whole, and no window gives one Alt letter
// to two controls.
#include "CorvettaWindows.h"

#include "WindowChecks.h"
#include "forms/PosMainForm.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

namespace {
void registerWindows()
{
    CorvettaWindows::RegisterVendors();
    CorvettaWindows::Register();
}
} // namespace

using LauncherWindowsTest = vmtest::WindowWalkTest<registerWindows>;

TEST_P(LauncherWindowsTest, EveryWindowLiesInsideTheScreenWithItsCaptionsAndLetters)
{
    TFormPosMain launcher(env->dm());
    launcher.show();
    QCoreApplication::processEvents();
    vmtest::WindowFindings f;
    vmtest::ModalWatcher watcher(f, launcher.screen()->availableGeometry(),
                                 [this] { env->prompter().answer(PromptButton::Yes); });
    watcher.where = QStringLiteral("launcher");
    vmtest::LookAtWindow(&launcher, launcher.frameGeometry(), launcher.screen()->availableGeometry(), watcher.where, f);
    // Every button that opens a window: 0 ends the program and 4 drops its list menu, whose two
    // items follow.
    for (int digit = 1; digit <= 9; ++digit) {
        QPushButton *b = launcher.button(digit);
        if (digit == 4 || !b->isEnabled())
            continue;
        watcher.where = b->text();
        b->click();
        QCoreApplication::processEvents();
    }
    watcher.where = QStringLiteral("单据明细表");
    launcher.MXB_DJClick();
    watcher.where = QStringLiteral("药品明细表");
    launcher.MXB_SPClick();
    QCoreApplication::processEvents();

    EXPECT_GE(f.opened.size(), 8) << f.opened.join('\n').toStdString();
    EXPECT_TRUE(f.outside.isEmpty()) << f.outside.join('\n').toStdString();
    EXPECT_TRUE(f.cutCaptions.isEmpty()) << f.cutCaptions.join('\n').toStdString();
    EXPECT_TRUE(f.cutColumns.isEmpty()) << f.cutColumns.join('\n').toStdString();
    EXPECT_TRUE(f.letters.isEmpty()) << f.letters.join('\n').toStdString();
}

VM_INSTANTIATE_DB_TEST(LauncherWindowsTest);

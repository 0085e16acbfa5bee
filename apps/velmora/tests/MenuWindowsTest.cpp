// Every window of the back office's menu, opened through the main window's handler as the program
// registers them, on the clerk's screen (1400 x 950 under ctest): each one lies inside the screen
// or the frame with every caption whole, its grids show their texts whole, and no window gives
// one Alt letter to two controls.
#include "VelmoraWindows.h"

#include "MainMenuTable.h"
#include "MainWindowHooks.h"
#include "WindowChecks.h"
#include "WindowRegistry.h"
#include "forms/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void registerWindows()
{
    VelmoraWindows::RegisterVendors();
    VelmoraWindows::Register();
}

} // namespace

class MenuWindowsTest : public vmtest::WindowWalkTest<registerWindows> {
protected:
    void TearDown() override
    {
        main.reset();
        settle();
        MainWindowHooks::instance().clearStartupHooks();
        WindowWalkTest::TearDown();
    }

    /// Opens every window of the menu: the MDI children through their items (a report also
    /// after its run), the dialogs run by theirs looked at while they run and then closed, with
    /// whatever they open in turn.
    vmtest::WindowFindings walk()
    {
        vmtest::WindowFindings f;
        // 调入收货 and 调入验收 act only with the transfer receipt on; the options are read
        // again after 账套选项 has run.
        env->db().exec("update GG_XTBL set QR_DBD='T'");
        env->dm().GlobalSettings.QR_DBD = true;
        main = std::make_unique<TFormMain>();
        main->showMaximized();
        settle();
        const QRect screen = main->screen()->availableGeometry();
        QMdiArea *area = main->mdiArea();
        vmtest::ModalWatcher watcher(f, screen, [this] { env->prompter().answer(PromptButton::Yes); });
        for (const TMenuRow &row : MainMenuTable::Rows()) {
            if (row.Shape != TMenuShape::Single && row.Shape != TMenuShape::Modal)
                continue;
            const TWindowEntry *entry = WindowRegistry::instance().find(row.Name);
            if (!entry)
                continue;
            if (!main->itemActs(row.Name)) {
                f.unopened << row.Name;
                continue;
            }
            watcher.where = row.Name;
            main->MenuItemClick(row.Name);
            settle();
            if (row.Shape != TMenuShape::Single)
                continue;
            QWidget *child = main->instance(row.Name);
            QMdiSubWindow *sub = child ? qobject_cast<QMdiSubWindow *>(child->parentWidget()) : nullptr;
            if (!sub)
                continue;
            vmtest::LookAtWindow(child, sub->geometry(), area->viewport()->rect(), row.Name, f);
            // Its own letters are its own: the menus never see them (a key override it takes).
            for (const auto &[letter, control] : vmtest::WindowLetters(child)) {
                QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
                QKeyEvent override(QEvent::ShortcutOverride, letter.unicode(), Qt::AltModifier);
                override.ignore();
                QApplication::sendEvent(focused, &override);
                if (!override.isAccepted())
                    f.menuTaken << QStringLiteral("%1: Alt+%2 (%3)").arg(row.Name, QString(letter), control.caption);
            }
            // A report is looked at again with the rows of its run (汇总).
            if (auto *run = child->findChild<QAction *>(QStringLiteral("tbHZ")); run && run->isEnabled() && run->isVisible()) {
                watcher.where = row.Name + QStringLiteral(" 汇总");
                run->trigger();
                settle();
                vmtest::LookAtWindow(child, sub->geometry(), area->viewport()->rect(), watcher.where, f);
            }
            // The window's own dialog for a new row (a record list's 新增) is looked at too.
            watcher.where = row.Name + QStringLiteral(" 新增");
            for (QAction *a : child->findChildren<QAction *>())
                if (a->text().startsWith(QStringLiteral("新增")) && a->isEnabled() && a->isVisible()) {
                    a->trigger();
                    settle();
                    break;
                }
            sub->close();
            settle();
            if (main->instance(row.Name)) { // a close question the script answered No
                delete sub;
                settle();
            }
        }
        return f;
    }

    std::unique_ptr<TFormMain> main;
};

TEST_P(MenuWindowsTest, EveryWindowLiesInsideTheScreenWithItsButtons)
{
    const vmtest::WindowFindings f = walk();
    EXPECT_GT(f.opened.size(), 200) << f.opened.join('\n').toStdString();
    EXPECT_TRUE(f.unopened.isEmpty()) << f.unopened.join('\n').toStdString();
    EXPECT_TRUE(f.outside.isEmpty()) << f.outside.join('\n').toStdString();
    EXPECT_TRUE(f.cutCaptions.isEmpty()) << f.cutCaptions.join('\n').toStdString();
    EXPECT_TRUE(f.cutColumns.isEmpty()) << f.cutColumns.join('\n').toStdString();
}

TEST_P(MenuWindowsTest, NoWindowGivesOneLetterToTwoControlsAndItsLettersAreItsOwn)
{
    const vmtest::WindowFindings f = walk();
    EXPECT_TRUE(f.letters.isEmpty()) << f.letters.join('\n').toStdString();
    EXPECT_TRUE(f.menuTaken.isEmpty()) << f.menuTaken.join('\n').toStdString();
}

VM_INSTANTIATE_DB_TEST(MenuWindowsTest);

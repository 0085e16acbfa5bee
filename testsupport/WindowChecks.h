#pragma once
// The checks of the tests that walk a program's windows on the clerk's screen: each window lies
// inside its room and needs no more than it, its buttons and labels and its grids' columns show
// their texts whole, and it gives no Alt letter to two controls the windows' definitions do not
// give it together. A watcher looks at every modal window while it runs and closes it.

#include "TestEnv.h"

#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <set>

class QWidget;

namespace vmtest {

/// What the walk found, one text a fault.
struct WindowFindings {
    QStringList outside;    ///< windows larger than their room or lying out of it
    QStringList cutCaptions; ///< buttons and labels outside their window or narrower than their text
    QStringList cutColumns; ///< grid columns narrower than a text they show
    QStringList letters;    ///< one letter on two controls of a window, or on a button that hides it
    QStringList menuTaken;  ///< a child's own letter that would reach the main window's menus
    QStringList opened;     ///< every window looked at
    QStringList unopened;   ///< registered windows the walk could not reach
};

/// A control of a window that answers Alt+letter.
struct WindowControl {
    QString name, caption;
};

/// The controls of `window` that answer Alt+letter, by letter.
std::multimap<QChar, WindowControl> WindowLetters(QWidget *window);

/// Looks at `window`, whose frame `frame` has the room `room`, and adds what is wrong to `f`;
/// `where` names the way it was opened.
void LookAtWindow(QWidget *window, const QRect &frame, const QRect &room, const QString &where, WindowFindings &f);

/// While it lives, looks at each modal window that runs (on the screen `screen`) and closes it;
/// one that stays after its close question gets `answerYes` called and is closed again.
class ModalWatcher {
public:
    ModalWatcher(WindowFindings &findings, const QRect &screen, std::function<void()> answerYes);
    /// How the windows looked at next were opened.
    QString where;

private:
    void look();

    WindowFindings &m_findings;
    QRect m_screen;
    std::function<void()> m_answerYes;
    QTimer m_timer;
    std::set<QWidget *> m_settling, m_seen;
    std::map<QWidget *, int> m_tries;
};

/// The fixture of a walk: the demo account set of the parameter's kind, its operator's session,
/// and the program's windows registered once by `Register`, as the program's main() does.
template <void (*Register)()> class WindowWalkTest : public DbTest {
protected:
    void SetUp() override
    {
        if (GetParam() == Db::Kind::PostgreSQL && !haveServer())
            GTEST_SKIP() << "VELMORA_TEST_PG names no server";
        env = std::make_unique<TestEnv>(GetParam(), true);
        static bool registered = false;
        if (!registered) {
            Register();
            registered = true;
        }
        env->dm().SessionOperator.AccountSetName = QStringLiteral("演示账套");
        env->dm().WorkDate = QDate::currentDate();
    }
};

} // namespace vmtest

// Every window of the back office's menu, opened through the main window's handler as the program
// registers them, on the clerk's screen (1400 x 950 under ctest): each one lies inside the screen
// or the frame with every caption whole, its grids show their texts whole, and no window gives
// one Alt letter to two controls.
#include "VelmoraWindows.h"

#include "MainMenuTable.h"
#include "MainWindowHooks.h"
#include "TestEnv.h"
#include "WindowRegistry.h"
#include "forms/DataGrid.h"
#include "forms/MainForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString nameOf(const QWidget *w)
{
    return w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle() + QLatin1Char('/') + w->objectName();
}

// Inside a scrolled area a control may lie out of view: the area scrolls to it.
bool scrolled(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p->parentWidget()) && !qobject_cast<const QMdiArea *>(p->parentWidget()))
            return true;
    return false;
}

/// What the walk found, one text a fault.
struct Findings {
    QStringList outside;    ///< windows larger than their room or lying out of it
    QStringList cutButtons; ///< buttons that lie outside their window
    QStringList cutColumns; ///< grid columns narrower than a text they show
    QStringList letters;    ///< one letter on two controls of a window
    QStringList menuTaken;  ///< a child's own letter that would reach the main window's menus
    QStringList opened;     ///< every window looked at
};

// The controls of a window that answer Alt+letter, each with its letter.
struct Control {
    QString name, caption;
};

std::multimap<QChar, Control> mnemonics(QWidget *window)
{
    std::multimap<QChar, Control> found;
    const auto add = [&](const QString &text, const QString &what) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            return;
        const int k = key[0].key();
        if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
            found.emplace(QChar(k), Control{what, text});
    };
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window) && b->window() == window->window() && !qobject_cast<QMenu *>(b->parentWidget()))
            add(b->text(), b->objectName());
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy() && l->isVisibleTo(window) && l->window() == window->window())
            add(l->text(), l->objectName());
    for (QGroupBox *g : window->findChildren<QGroupBox *>())
        if (g->isVisibleTo(window) && g->window() == window->window())
            add(g->title(), g->objectName());
    for (QTabBar *t : window->findChildren<QTabBar *>())
        if (t->isVisibleTo(window) && t->window() == window->window())
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i), t->objectName());
    return found;
}

// Captions that the windows' own definitions give one letter together (a bill's 结算历程(&H) and
// 热键[&H]): Alt+letter then moves between them. Every other letter is one control's.
const std::vector<QStringList> kGivenTogether = {
    {"结算历程(&H)", "热键[&H]", "补货[&H]"},
    {"表栏[&B]", "登记<<药品拒收报告单>>(&B)"},
    {"表栏[&B]", "补货[&B]"},
    {"处方[&I]", "导入[&I]"},
    {"调阅凭证(&L)", "漏盘药品[&L]"},
    {"审核通过(&T)", "提取[&T]"},
    {"编辑[&E]", "退出[&E]"},
    {"编辑赠品促销方案[&B]", "编辑全场打折方案[&B]"},
    {"记账凭证[&S]", "删除[&S]", "保存[&S]"},
    {"单据明细表(&D)", "删除挂单(&D)"},
    {"格式[&G]", "生成[&G]"},
    {"帐户设置[&S]", "发送短信[&S]"},
};

bool givenTogether(const QStringList &captions)
{
    for (const QStringList &together : kGivenTogether)
        if (std::all_of(captions.begin(), captions.end(), [&](const QString &c) { return together.contains(c); }))
            return true;
    return false;
}

void lookAt(QWidget *window, const QRect &frame, const QRect &room, const QString &where, Findings &f)
{
    const QString name = where + QLatin1Char(' ') + nameOf(window);
    f.opened << name;
    // A window squeezed into the room by its frame still needs what its layout asks for.
    const QSize needs = window->minimumSizeHint() + (frame.size() - window->size());
    if (!room.contains(frame) || needs.width() > room.width() || needs.height() > room.height())
        f.outside << QStringLiteral("%1: %2x%3 (needs %8x%9) at %4,%5 in %6x%7")
                         .arg(name)
                         .arg(frame.width())
                         .arg(frame.height())
                         .arg(frame.x())
                         .arg(frame.y())
                         .arg(room.width())
                         .arg(room.height())
                         .arg(needs.width())
                         .arg(needs.height());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        auto *l = qobject_cast<QLabel *>(w);
        QString caption = b ? b->text() : l && !l->wordWrap() ? l->text() : QString();
        if (l && Qt::mightBeRichText(caption))
            caption = QTextDocumentFragment::fromHtml(caption).toPlainText();
        if (caption.isEmpty() || !w->isVisibleTo(window) || w->window() != window->window() || scrolled(w, window))
            continue;
        // Outside its window, or squeezed narrower than its caption by a row too long for it.
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (!window->rect().contains(at) || w->width() < w->fontMetrics().horizontalAdvance(caption))
            f.cutButtons << QStringLiteral("%1: %2 (%3 wide)").arg(name, caption).arg(w->width());
    }
    // The grids show their codes, dates and names whole, up to the widest a column grows.
    for (DataGrid *grid : window->findChildren<DataGrid *>()) {
        if (!grid->isVisibleTo(window) || grid->window() != window->window())
            continue;
        const GridLayout &layout = grid->gridLayout();
        const QAbstractItemModel *model = layout.tableModel();
        const QFontMetrics cells(grid->view()->font());
        for (int c = 0; c < layout.columnCount(); ++c) {
            const GridColumn &column = layout.column(c);
            if (!column.visible || column.keepWidth || column.checkBox)
                continue;
            for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
                const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
                if (grid->view()->columnWidth(c) < std::min(cells.horizontalAdvance(text), 230)) {
                    f.cutColumns << QStringLiteral("%1: %2 「%3」").arg(name, column.title, text);
                    break;
                }
            }
        }
    }
    const std::multimap<QChar, Control> letters = mnemonics(window);
    for (auto it = letters.begin(); it != letters.end();) {
        const auto range = letters.equal_range(it->first);
        QStringList captions;
        for (auto c = range.first; c != range.second; ++c)
            captions << c->second.caption;
        if (captions.size() > 1 && !givenTogether(captions)) {
            QStringList controls;
            for (auto c = range.first; c != range.second; ++c)
                controls << c->second.name + QStringLiteral("「") + c->second.caption + QStringLiteral("」");
            f.letters << QStringLiteral("%1: Alt+%2 on %3").arg(name, QString(it->first), controls.join(QStringLiteral(", ")));
        }
        it = range.second;
    }
}

} // namespace

class MenuWindowsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        if (GetParam() == Db::Kind::PostgreSQL && !vmtest::haveServer())
            GTEST_SKIP() << "VELMORA_TEST_PG names no server";
        env = std::make_unique<vmtest::TestEnv>(GetParam(), true);
        static bool registered = false;
        if (!registered) {
            VelmoraWindows::RegisterVendors();
            VelmoraWindows::Register();
            registered = true;
        }
        env->dm().SessionOperator.AccountSetName = QStringLiteral("演示账套");
    }
    void TearDown() override
    {
        main.reset();
        settle();
        MainWindowHooks::instance().clearStartupHooks();
        DbTest::TearDown();
    }

    /// Opens every window of the menu: the MDI children through their items, the dialogs run
    /// by theirs looked at while they run and then closed, with whatever they open in turn.
    Findings walk()
    {
        Findings f;
        main = std::make_unique<TFormMain>();
        main->showMaximized();
        settle();
        const QRect screen = main->screen()->availableGeometry();
        QMdiArea *area = main->mdiArea();
        std::set<QWidget *> seen;
        std::map<QWidget *, int> tries;
        QString current;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (seen.insert(modal).second) {
                // Dialogs on the stack come and go at one address.
                QObject::connect(modal, &QObject::destroyed, &watcher, [&seen, &tries, modal] {
                    seen.erase(modal);
                    tries.erase(modal);
                });
                lookAt(modal, modal->frameGeometry(), screen, current, f);
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            } else if (++tries[modal] < 5) {
                // A close question said no: this time the answer is yes.
                env->prompter().answer(PromptButton::Yes);
                modal->close();
            } else {
                modal->hide(); // one that will not close (the lock screen) ends its run so
            }
        });
        watcher.start();
        for (const TMenuRow &row : MainMenuTable::Rows()) {
            if (row.Shape != TMenuShape::Single && row.Shape != TMenuShape::Modal)
                continue;
            const TWindowEntry *entry = WindowRegistry::instance().find(row.Name);
            if (!entry || !main->itemActs(row.Name))
                continue;
            current = row.Name;
            main->MenuItemClick(row.Name);
            settle();
            if (row.Shape != TMenuShape::Single)
                continue;
            QWidget *child = main->instance(row.Name);
            QMdiSubWindow *sub = child ? qobject_cast<QMdiSubWindow *>(child->parentWidget()) : nullptr;
            if (!sub)
                continue;
            lookAt(child, sub->geometry(), area->viewport()->rect(), current, f);
            // Its own letters are its own: the menus never see them (a key override it takes).
            for (const auto &[letter, control] : mnemonics(child)) {
                QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
                QKeyEvent override(QEvent::ShortcutOverride, letter.unicode(), Qt::AltModifier);
                override.ignore();
                QApplication::sendEvent(focused, &override);
                if (!override.isAccepted())
                    f.menuTaken << QStringLiteral("%1: Alt+%2 (%3)").arg(row.Name, QString(letter), control.caption);
            }
            // The window's own dialog for a new row (a record list's 新增) is looked at too.
            current = row.Name + QStringLiteral(" 新增");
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
    const Findings f = walk();
    EXPECT_GT(f.opened.size(), 200) << f.opened.join('\n').toStdString();
    EXPECT_TRUE(f.outside.isEmpty()) << f.outside.join('\n').toStdString();
    EXPECT_TRUE(f.cutButtons.isEmpty()) << f.cutButtons.join('\n').toStdString();
    EXPECT_TRUE(f.cutColumns.isEmpty()) << f.cutColumns.join('\n').toStdString();
}

TEST_P(MenuWindowsTest, NoWindowGivesOneLetterToTwoControlsAndItsLettersAreItsOwn)
{
    const Findings f = walk();
    EXPECT_TRUE(f.letters.isEmpty()) << f.letters.join('\n').toStdString();
    EXPECT_TRUE(f.menuTaken.isEmpty()) << f.menuTaken.join('\n').toStdString();
}

VM_INSTANTIATE_DB_TEST(MenuWindowsTest);

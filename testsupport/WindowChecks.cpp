/*
 * Measures windows as they are laid out on screen and records each shortcoming as a line of text
 * in a WindowFindings, without asserting anything itself. LookAtWindow does the measuring: the
 * frame against its room, captions and grid cells against their widths, then the Alt letters that
 * WindowLetters gathers, where givenTogether lets the listed sharings pass. ModalWatcher calls
 * LookAtWindow from a timer, because a modal dialog blocks the code that opened it, and then
 * closes the dialog so that code can go on. Its sets of widget pointers carry each dialog's
 * progress from one tick to the next.
 */
#include "WindowChecks.h"

#include "forms/DataGrid.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <algorithm>

namespace vmtest {

namespace {

QString nameOf(const QWidget *w)
{
    return w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle() + QLatin1Char('/') + w->objectName();
}

// Inside a scrolled area a control may lie out of view: the area scrolls to it.
bool scrolled(const QWidget *w, const QWidget *window)
{
    // The content of a scroll area sits in its viewport, so the test is whether an ancestor's
    // parent is a scroll area. QMdiArea is one too by inheritance, but a caption cut off in its
    // child windows still counts.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p->parentWidget()) && !qobject_cast<const QMdiArea *>(p->parentWidget()))
            return true;
    return false;
}

} // namespace

// Keyed by upper-case letter or digit, with one entry for each control, so a letter with several
// entries is shared. Tab pages out of view do not count, as their controls are not visible to the
// window, and neither do dialogs it owns: findChildren returns their controls too, but their
// window() differs.
std::multimap<QChar, WindowControl> WindowLetters(QWidget *window)
{
    std::multimap<QChar, WindowControl> found;
    const auto add = [&](const QString &text, const QString &what) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty())
            return;
        // Qt's key codes for letters and digits equal the character codes, so "保存[&S]" gives
        // Key_S, 0x53, and is filed under 'S'.
        const int k = key[0].key();
        if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
            found.emplace(QChar(k), WindowControl{what, text});
    };
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window) && b->window() == window->window() && !qobject_cast<QMenu *>(b->parentWidget()))
            add(b->text(), b->objectName());
    // A label's mnemonic moves the focus to its buddy, so a label without one answers no letter.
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

namespace {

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

// All the captions must stand in one and the same list. "表栏[&B]" with "补货[&B]" passes, but those
// two with "登记<<药品拒收报告单>>(&B)" do not, since no single list holds all three. Captions are compared
// whole, so a changed caption must be changed in the table as well.
bool givenTogether(const QStringList &captions)
{
    for (const QStringList &together : kGivenTogether)
        if (std::all_of(captions.begin(), captions.end(), [&](const QString &c) { return together.contains(c); }))
            return true;
    return false;
}

} // namespace

void LookAtWindow(QWidget *window, const QRect &frame, const QRect &room, const QString &where, WindowFindings &f)
{
    const QString name = where + QLatin1Char(' ') + nameOf(window);
    // The frame's margins are added to the layout's minimum: an 800x600 window in an 816x639 frame
    // needs 16x39 more than its minimumSizeHint.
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
        // Widgets that are neither buttons nor labels get an empty caption and drop out below. So
        // do word-wrapped labels, whose text may rightly be wider than they are.
        QString caption = b ? b->text() : l && !l->wordWrap() ? l->text() : QString();
        if (l && Qt::mightBeRichText(caption))
            caption = QTextDocumentFragment::fromHtml(caption).toPlainText();
        if (caption.isEmpty() || !w->isVisibleTo(window) || w->window() != window->window() || scrolled(w, window))
            continue;
        // Outside its window, or squeezed narrower than its caption by a row too long for it.
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        // Drops the mnemonic mark, which takes no width, but keeps one ampersand of an escaped
        // pair: "&Save" is measured as "Save" and "A&&B" as "A&B".
        caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (!window->rect().contains(at) || w->width() < w->fontMetrics().horizontalAdvance(caption))
            f.cutCaptions << QStringLiteral("%1: %2 (%3 wide)").arg(name, caption).arg(w->width());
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
            // The first 50 rows stand for the column, which keeps the walk quick on long tables.
            for (int r = 0; r < std::min(model->rowCount(), 50); ++r) {
                const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
                // A text 300 pixels wide asks for only 230, so a column already at that width
                // passes.
                const int needed = std::min(cells.horizontalAdvance(text), 230);
                if (grid->view()->columnWidth(c) < needed) {
                    f.cutColumns << QStringLiteral("%1: %2 「%3」 %4 wide, %5 needed")
                                        .arg(name, column.title, text)
                                        .arg(grid->view()->columnWidth(c))
                                        .arg(needed);
                    // One short text is enough to report the column, so it gives one finding at
                    // most.
                    break;
                }
            }
        }
    }
    // A tool bar's button shows its action's letter, or Alt+letter reaches nothing.
    for (QToolButton *t : window->findChildren<QToolButton *>())
        if (t->defaultAction() && t->window() == window->window()
            && !QKeySequence::mnemonic(t->defaultAction()->text()).isEmpty() && QKeySequence::mnemonic(t->text()).isEmpty())
            f.letters << QStringLiteral("%1: %2 shows no letter").arg(name, t->defaultAction()->text());
    const std::multimap<QChar, WindowControl> letters = WindowLetters(window);
    // Each pass handles one letter's whole range and then jumps to its end, so a shared letter is
    // reported once with all its controls.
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


// Keeps a reference to `findings`, which must outlive the watcher. The timer also fires in the
// nested event loop of a running dialog, which is what lets look() reach it.
ModalWatcher::ModalWatcher(WindowFindings &findings, const QRect &screen, std::function<void()> answerYes)
    : m_findings(findings), m_screen(screen), m_answerYes(std::move(answerYes))
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
    m_timer.start();
}

void ModalWatcher::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // The first tick only notes the dialog, the second looks at it and rejects it. If it stays,
    // the next four ticks answer yes and close it, and the one after hides it.
    if (m_settling.insert(modal).second) {
        // Dialogs on the stack come and go at one address.
        QObject::connect(modal, &QObject::destroyed, &m_timer, [this, modal] {
            // Without this a new dialog at a reused address would pass for one already looked at.
            // The pointer serves only as a key here, as the widget is already being destroyed.
            m_settling.erase(modal);
            m_seen.erase(modal);
            m_tries.erase(modal);
        });
        return; // looked at at the next tick, once the events of its showing have run
    }
    if (m_seen.insert(modal).second) {
        // `where` is read at this moment, so it must be set before the dialog is opened.
        LookAtWindow(modal, modal->frameGeometry(), m_screen, where, m_findings);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    } else if (++m_tries[modal] < 5) {
        // A close question said no: this time the answer is yes.
        m_answerYes();
        modal->close();
    } else {
        modal->hide(); // one that will not close (the lock screen) ends its run so
    }
}

} // namespace vmtest

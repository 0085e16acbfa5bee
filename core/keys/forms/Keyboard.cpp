#include "forms/Keyboard.h"

#include "HotKeys.h"
#include "forms/HotKeyDefForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QTabBar>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>

namespace DMForm {

int TagOf(const QWidget *control) { return control ? control->property("Tag").toInt() : 0; }

void PressKeys(int key1, int key2, int key3, int key4)
{
    const int keys[] = {key1, key2, key3, key4};
    Qt::KeyboardModifiers modifiers;
    auto modifierOf = [](int qtKey) -> Qt::KeyboardModifier {
        switch (qtKey) {
        case Qt::Key_Shift: return Qt::ShiftModifier;
        case Qt::Key_Control: return Qt::ControlModifier;
        case Qt::Key_Alt: return Qt::AltModifier;
        default: return Qt::NoModifier;
        }
    };
    auto send = [](QEvent::Type type, int qtKey, Qt::KeyboardModifiers m) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            return;
        QKeyEvent e(type, qtKey, m);
        QCoreApplication::sendEvent(target, &e);
    };
    for (int vk : keys) {
        const int qtKey = HotKeys::QtKey(vk);
        if (vk == 0 || qtKey == 0)
            continue;
        modifiers |= modifierOf(qtKey);
        send(QEvent::KeyPress, qtKey, modifiers);
    }
    for (int vk : keys) {
        const int qtKey = HotKeys::QtKey(vk);
        if (vk == 0 || qtKey == 0)
            continue;
        modifiers &= ~Qt::KeyboardModifiers(modifierOf(qtKey));
        send(QEvent::KeyRelease, qtKey, modifiers);
    }
}

namespace {

// The next control of the form that takes the focus by Tab.
QWidget *nextInTabOrder(QWidget *form, QWidget *from)
{
    QWidget *w = from;
    for (int guard = 0; guard < 10000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == from)
            return nullptr;
        // A control that hands its focus to another (the edit inside an editable combo box)
        // is not a stop of its own.
        if (w->focusProxy())
            continue;
        // Of a group of radio buttons only the checked one is a stop: Enter leaves the group
        // (the arrows choose within it).
        if (const auto *radio = qobject_cast<QRadioButton *>(w); radio && radio->autoExclusive() && !radio->isChecked())
            continue;
        if (w->window() == form->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisibleTo(form->window()))
            return w;
    }
    return nullptr;
}

} // namespace

void EnterAsTab(QWidget *form, QWidget *activeControl, QChar &key, int mode)
{
    if (mode > 0) {
        key = QChar();
        return;
    }
    if (key != QLatin1Char('\r') || !activeControl || !form)
        return;
    if (qobject_cast<QAbstractItemView *>(activeControl) || TagOf(activeControl) == 8)
        return;
    // A cell's editor belongs to its grid: the grid ends the edit and moves on; leaving for the
    // next box would drop the keyboard out of the grid.
    for (QWidget *p = activeControl->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView *>(p))
            return;
    if (QWidget *next = nextInTabOrder(form, activeControl))
        next->setFocus(Qt::TabFocusReason);
    key = QChar();
}

bool DialogKeyTaken(QWidget *dialog, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        dialog->close();
        return true;
    }
    return EnterMovesOn(dialog, event);
}

bool EnterMovesOn(QWidget *form, QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    QChar key(QLatin1Char('\r'));
    EnterAsTab(form, form->focusWidget(), key, 0);
    return key.isNull();
}

void EnableEditors(QWidget *form, bool enabled, int lowestTag)
{
    if (!form)
        return;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const bool editor = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                            || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
                            || qobject_cast<QPushButton *>(w) || qobject_cast<QRadioButton *>(w)
                            || qobject_cast<QDateTimeEdit *>(w);
        if (!editor)
            continue;
        // The line edit inside a combo box or a date edit follows its owner.
        if (qobject_cast<QLineEdit *>(w)
            && (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
            continue;
        if (TagOf(w) >= lowestTag)
            w->setEnabled(enabled);
    }
}

void EditHotKeys(const QString &formKey, THotKeyTable *table)
{
    {
        TFormHotKeyDef dialog(formKey, QApplication::activeWindow());
        dialog.exec();
    }
    if (table)
        OpenHotKeys(formKey, *table);
}

QAction *AddToolBarAction(QToolBar *bar, const QIcon &icon, const QString &caption)
{
    QAction *a = bar->addAction(icon, caption);
    a->setIconText(caption);
    return a;
}

QAbstractButton *MnemonicButton(QWidget *form, int key)
{
    if (!form)
        return nullptr;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    QAbstractButton *disabled = nullptr;
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || QKeySequence::mnemonic(b->text()) != wanted)
            continue;
        if (b->isEnabled())
            return b;
        if (!disabled)
            disabled = b;
    }
    return disabled;
}

namespace {

// A letter of the child's that is no button's: a tab of its tab bars (the page is chosen) or
// the label of a box (the box takes the focus). Null when none.
std::function<void()> OtherMnemonic(QWidget *form, int key)
{
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, Qt::Key(key)));
    for (QTabBar *tabs : form->findChildren<QTabBar *>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i) && QKeySequence::mnemonic(tabs->tabText(i)) == wanted)
                return [tabs = QPointer<QTabBar>(tabs), i] {
                    if (tabs)
                        tabs->setCurrentIndex(i);
                };
    }
    for (QLabel *label : form->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (buddy && label->isVisible() && buddy->isEnabled() && QKeySequence::mnemonic(label->text()) == wanted)
            return [buddy = QPointer<QWidget>(buddy)] {
                if (buddy)
                    buddy->setFocus(Qt::ShortcutFocusReason);
            };
    }
    return {};
}

class ChildMnemonics : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || !watched->isWidgetType())
            return false;
        auto *target = static_cast<QWidget *>(watched);
        // Without a focused control (a report window just opened) the key goes to the main
        // window itself; its active child still owns the letter.
        const bool unfocused = !QApplication::focusWidget() && target->isWindow();
        if (watched != QApplication::focusWidget() && !unfocused)
            return false;
        const int k = key->key();
        if (!((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)))
            return false;
        // Only within the window that has the focus: a dialog a child opened (the print dialog
        // over a bill's preview) keeps its own letters.
        QMdiSubWindow *sub = nullptr;
        for (QWidget *w = target; w && !sub && !w->isWindow(); w = w->parentWidget())
            sub = qobject_cast<QMdiSubWindow *>(w);
        // With the focus in the frame around the children (the MDI area after a click on its
        // background, the tab bar) the letter is still the active child's, the window in view.
        if (!sub)
            if (auto *area = target->window()->findChild<QMdiArea *>())
                sub = area->activeSubWindow();
        QAbstractButton *button = sub ? MnemonicButton(sub->widget(), k) : nullptr;
        if (!button) {
            const std::function<void()> other = sub ? OtherMnemonic(sub->widget(), k) : nullptr;
            if (!other)
                return false;
            event->accept();
            if (event->type() == QEvent::KeyPress)
                other();
            return true;
        }
        // Taking the override keeps the key from the shortcut map (the menus); the key press
        // that follows presses the button.
        event->accept();
        if (event->type() == QEvent::KeyPress && button->isEnabled()) {
            // As a button's own mnemonic does: the focus leaves an open cell editor first.
            if (button->focusPolicy() != Qt::NoFocus)
                button->setFocus(Qt::ShortcutFocusReason);
            // A toolbar button takes no focus: a box that reads its text when left (a day being
            // typed) reads it now, so that the button acts on what was typed.
            else if (auto *box = qobject_cast<QAbstractSpinBox *>(QApplication::focusWidget()))
                box->interpretText();
            button->click();
        }
        return true;
    }
};

} // namespace

void InstallChildMnemonics()
{
    static QPointer<ChildMnemonics> installed;
    if (installed || !qApp)
        return;
    installed = new ChildMnemonics(qApp);
    qApp->installEventFilter(installed);
}

} // namespace DMForm

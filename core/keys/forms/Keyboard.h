#pragma once
// The keyboard behaviour every form shares: Enter moves to the next field, a key combination can
// be sent to the focused control, editors are locked by their tag in one call, and the hot keys
// of a form are redefined in their dialog.
//
// A control's tag is its dynamic property "Tag" (an integer, 0 when unset).

#include <QChar>
#include <QString>

class QAbstractButton;
class QAction;
class QIcon;
class QToolBar;
class QKeyEvent;
class QWidget;
class THotKeyTable;

namespace DMForm {

/// The tag of a control.
int TagOf(const QWidget *control);

/// Sends the keys (virtual-key codes, 0 for none) to the focused control: every key down in
/// order, then every key up in the same order. Forms send Shift and Tab to move back to the field
/// the operator has to correct.
void PressKeys(int key1, int key2 = 0, int key3 = 0, int key4 = 0);

/// The key-press rule of forms. Mode 0 or less: Enter in a control that is neither a grid nor
/// tagged 8 moves the focus to the next control in tab order and is swallowed (`key` becomes
/// null); any other key is left as it is. Mode above 0: every key is swallowed.
void EnterAsTab(QWidget *form, QWidget *activeControl, QChar &key, int mode);

/// EnterAsTab (mode 0) for a window's key-press handler: true when `event` was an unmodified
/// Enter that moved the focus on (and is consumed), false for the handler to pass it on.
bool EnterMovesOn(QWidget *form, QKeyEvent *event);
/// The one-row dialogs' keys: Esc closes the window (through its close question), Enter moves
/// on as EnterMovesOn; true when the key was taken.
bool DialogKeyTaken(QWidget *dialog, QKeyEvent *event);

/// Enables or disables the form's edits, combo boxes, memos, buttons, radio buttons and date
/// edits whose tag is at least `lowestTag`.
void EnableEditors(QWidget *form, bool enabled, int lowestTag);

/// Runs the hot-key dialog for `formKey`, then reopens `table` (when given) so that new keys
/// take effect at once. Throws Db::Error when the hot-key tables cannot be read.
void EditHotKeys(const QString &formKey, THotKeyTable *table);

/// Adds a tool-bar action whose button shows and answers the letter of its caption ("保存[&S]"):
/// a tool button takes its text from the action's icon text, which drops the "&" unless set.
QAction *AddToolBarAction(QToolBar *bar, const QIcon &icon, const QString &caption);

/// Makes Alt+letter in an MDI child press the child's own button with that letter before the
/// main window's menus and the other children see it (a bill's "新增[&A]" before the menu
/// "固定资产(&A)"); a letter no button has chooses the child's tab page or goes to the box
/// after its label. Installed once for the application; a disabled button still keeps its
/// letter, so a locked bill does not open a menu instead.
void InstallChildMnemonics();

/// The visible button of `form` whose caption has the mnemonic of `key` (a Qt key with Alt);
/// null when none.
QAbstractButton *MnemonicButton(QWidget *form, int key);

} // namespace DMForm

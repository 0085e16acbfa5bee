/*
 * Declares a dialog whose widgets only collect input and show state, while the Login member makes
 * the decisions. A caller constructs it, runs exec() and reads the result; the slots connect the
 * widgets to the rules, and done() is the common end.
 */
#pragma once
// The login dialog shown before anything else: account set, login name and password.

#include "Login.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(TFormDM &dm, QWidget *parent = nullptr);
    /// The counter program's login: `captionSuffix` ("-前台销售") follows the caption.
    TFormLogin(TFormDM &dm, const QString &captionSuffix, QWidget *parent = nullptr);
    ~TFormLogin() override;

    /// Rejected at once when the catalogue could not be opened.
    int exec() override;
    void done(int result) override;

    Login &rules() { return m_rules; }

public slots:
    void btLoginClick();
    void btExitClick();
    void btAccountClick();
    void btHelpClick();
    void spClearListClick();
    void CheckBox_UserClick();
    void CheckBox_PasswordClick();
    void ComboBox_ZTChange();
    // `row` is the index in the drop-down list, not a key; the slot fetches the key from the row's
    // item data.
    void DBLookupComboboxEh_LoginNameKeyValueChanged(int row);
    void Timer1Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void fillAccountSets();
    void fillRememberedLogins();
    void syncCheckBoxes();
    void setHelpShown(bool shown);
    void restoreCursor();

    TFormDM &m_dm;
    Login m_rules;
    // The result of Login::create(), kept from the constructor until exec() reads it.
    bool m_created = false;
    // True while this dialog has an override cursor set, so that it is taken off just once.
    bool m_waitCursor = false;

    QLabel *Image1 = nullptr;
    QComboBox *ComboBox_ZT = nullptr;
    QComboBox *DBLookupComboboxEh_LoginName = nullptr;
    QLineEdit *Edit_Password = nullptr;
    QCheckBox *CheckBox_User = nullptr;
    QCheckBox *CheckBox_Password = nullptr;
    QToolButton *spClearList = nullptr;
    QPushButton *btLogin = nullptr;
    QPushButton *btExit = nullptr;
    QPushButton *btAccount = nullptr;
    QPushButton *btHelp = nullptr;
    QFrame *Panel_Bottom = nullptr;
    QLabel *lbMsg = nullptr;
    // Runs only between the start and end signals of the rules' progress, and each timeout passes
    // one tick on to them.
    QTimer Timer1;
};

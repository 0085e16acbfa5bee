/*
 * Shows the login fields and hands the user's actions to the Login object m_rules, which decides;
 * the dialog then shows the result. The constructor builds the widgets, connects the progress
 * signals and only then lets the rules load their lists. btLoginClick() turns the outcome of a
 * login into staying, moving the focus, accepting or rejecting. Accepting and rejecting both end
 * in done(), which stops the timer and closes the rules. The remember boxes are read back from the
 * rules after each change, so the rules hold the state and the boxes only show it.
 */
#include "forms/LoginForm.h"

#include "Startup.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"
#include "forms/SessionWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TFormLogin::TFormLogin(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_rules(dm)
{
    setObjectName(QStringLiteral("FormLogin"));
    setFont(DMForm::FormFont());
    build();
    // Connected after build(), which makes lbMsg, and before create(), so that progress reported
    // during create() already reaches the label, the timer and the cursor.
    connect(&m_rules, &Login::progressChanged, lbMsg, &QLabel::setText);
    // The hourglass shows only while the account set is being reached; the messages that follow
    // a failure are read with the normal cursor.
    connect(&m_rules, &Login::progressRunning, this, [this](bool running) {
        if (running) {
            Timer1.start();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_waitCursor = true;
        } else {
            Timer1.stop();
            restoreCursor();
        }
    });

    // FormCreate
    setWindowTitle(DMForm::ProductTitle() + QLatin1Char(' ') + kSoftVersion);
    const QPixmap logo(QStringLiteral(":/shell/logo_login_%1.png").arg(DMForm::SoftType()));
    if (logo.isNull())
        Image1->setText(QStringLiteral("徽标文件不存在！"));
    else
        Image1->setPixmap(logo);
    // A constructor cannot turn the caller away, so the result is kept for exec(). The steps below
    // run whether or not create() succeeded.
    m_created = m_rules.create();
    CheckBox_User->setChecked(m_rules.rememberUser());
    fillAccountSets();
    // Without a list the rest of the set-up is skipped: no remembered logins, the help stays open.
    btHelp->setText(QStringLiteral("帮助 <<"));
    if (m_rules.listLoaded()) {
        fillRememberedLogins();
        // Comes after fillRememberedLogins(), which puts back the text that was in the box before
        // and would overwrite a name set earlier.
        DBLookupComboboxEh_LoginName->setEditText(m_rules.initialLoginName());
        // Not shown yet: the panel goes without moving the dialog, so it still opens centred.
        setHelpShown(false);
    }
    new DialogKeys(this, btExit);
    // A returning clerk has the account set and the name filled in and types the password.
    if (ComboBox_ZT->currentIndex() >= 0 && !DBLookupComboboxEh_LoginName->currentText().isEmpty())
        Edit_Password->setFocus();
}

TFormLogin::TFormLogin(TFormDM &dm, const QString &captionSuffix, QWidget *parent) : TFormLogin(dm, parent)
{
    setWindowTitle(windowTitle() + captionSuffix);
}

// The override cursor belongs to the whole application, so one left behind would outlive the
// dialog.
TFormLogin::~TFormLogin() { restoreCursor(); }

void TFormLogin::build()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(400, 90);
    Image1->setFrameShape(QFrame::StyledPanel);

    ComboBox_ZT = new QComboBox(this);
    ComboBox_ZT->setObjectName(QStringLiteral("ComboBox_ZT"));
    connect(ComboBox_ZT, &QComboBox::currentIndexChanged, this, &TFormLogin::ComboBox_ZTChange);

    DBLookupComboboxEh_LoginName = new QComboBox(this);
    DBLookupComboboxEh_LoginName->setObjectName(QStringLiteral("DBLookupComboboxEh_LoginName"));
    DBLookupComboboxEh_LoginName->setEditable(true);
    // Without this, Enter in the editable box would add the typed name to the list as a new row.
    DBLookupComboboxEh_LoginName->setInsertPolicy(QComboBox::NoInsert);
    DBLookupComboboxEh_LoginName->setMaxVisibleItems(12);
    // A tree view stands in for the usual list because it can show two columns; without header,
    // branches and expanding it reads as a flat table. The box takes its text from column 0, and
    // column 1 is seen only in the open list.
    auto *loginView = new QTreeView(DBLookupComboboxEh_LoginName);
    loginView->setHeaderHidden(true);
    loginView->setRootIsDecorated(false);
    loginView->setItemsExpandable(false);
    DBLookupComboboxEh_LoginName->setModel(new QStandardItemModel(0, 2, DBLookupComboboxEh_LoginName));
    DBLookupComboboxEh_LoginName->setView(loginView);
    // activated comes only from a choice by the user, so the setCurrentIndex(-1) in
    // fillRememberedLogins() does not touch the password.
    connect(DBLookupComboboxEh_LoginName, &QComboBox::activated, this,
            &TFormLogin::DBLookupComboboxEh_LoginNameKeyValueChanged);

    Edit_Password = new QLineEdit(this);
    Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
    // The limit holds for setText() as well as for typing, so a remembered password filled in by
    // the program is also held to 12 characters.
    Edit_Password->setMaxLength(12);
    Edit_Password->setEchoMode(QLineEdit::Password);

    CheckBox_User = new QCheckBox(QStringLiteral("记住用户"), this);
    CheckBox_User->setObjectName(QStringLiteral("CheckBox_User"));
    // clicked is not emitted by setChecked(), so syncCheckBoxes() can set both boxes without
    // calling these slots again.
    connect(CheckBox_User, &QCheckBox::clicked, this, &TFormLogin::CheckBox_UserClick);
    CheckBox_Password = new QCheckBox(QStringLiteral("记住密码"), this);
    CheckBox_Password->setObjectName(QStringLiteral("CheckBox_Password"));
    connect(CheckBox_Password, &QCheckBox::clicked, this, &TFormLogin::CheckBox_PasswordClick);
    spClearList = new QToolButton(this);
    spClearList->setObjectName(QStringLiteral("spClearList"));
    spClearList->setText(QStringLiteral("<= 清空列表"));
    spClearList->setAutoRaise(true);
    spClearList->setFocusPolicy(Qt::NoFocus);
    connect(spClearList, &QToolButton::clicked, this, &TFormLogin::spClearListClick);

    lbMsg = new QLabel(this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setMinimumWidth(50);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps QDialog from picking one of these buttons to press when Enter is typed in a field.
        b->setAutoDefault(false);
        return b;
    };
    btLogin = button("btLogin", QStringLiteral("登录[&L]"));
    btExit = button("btExit", QStringLiteral("退出[&E]"));
    btAccount = button("btAccount", QStringLiteral("账套[&A]"));
    btAccount->setEnabled(SessionWindows::AccountSetupAvailable());
    btHelp = button("btHelp", QStringLiteral("帮助 >>"));
    connect(btLogin, &QPushButton::clicked, this, &TFormLogin::btLoginClick);
    connect(btExit, &QPushButton::clicked, this, &TFormLogin::btExitClick);
    connect(btAccount, &QPushButton::clicked, this, &TFormLogin::btAccountClick);
    connect(btHelp, &QPushButton::clicked, this, &TFormLogin::btHelpClick);

    Panel_Bottom = new QFrame(this);
    Panel_Bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    Panel_Bottom->setFrameShape(QFrame::StyledPanel);
    auto *help = new QVBoxLayout(Panel_Bottom);
    // build() runs before m_rules.create(), so the help lines must be available without anything
    // that create() loads.
    for (const QString &line : m_rules.helpLines()) {
        auto *l = new QLabel(line, Panel_Bottom);
        l->setWordWrap(true);
        help->addWidget(l);
    }

    auto *fields = new QGridLayout;
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addWidget(label(QStringLiteral("账套名称(F1)："), ComboBox_ZT), 0, 0);
    fields->addWidget(ComboBox_ZT, 0, 1, 1, 2);
    fields->addWidget(label(QStringLiteral("登录名称(F2)："), DBLookupComboboxEh_LoginName), 1, 0);
    fields->addWidget(DBLookupComboboxEh_LoginName, 1, 1, 1, 2);
    fields->addWidget(label(QStringLiteral("登录密码(F3)："), Edit_Password), 2, 0);
    fields->addWidget(Edit_Password, 2, 1, 1, 2);
    auto *checks = new QHBoxLayout;
    checks->addWidget(CheckBox_User);
    checks->addWidget(CheckBox_Password);
    checks->addWidget(spClearList);
    checks->addStretch();
    checks->addWidget(lbMsg);
    fields->addLayout(checks, 3, 1, 1, 2);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btLogin);
    buttons->addWidget(btExit);
    buttons->addWidget(btAccount);
    buttons->addStretch();
    buttons->addWidget(btHelp);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Image1);
    main->addLayout(fields);
    main->addLayout(buttons);
    main->addWidget(Panel_Bottom);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Enter moves on as Tab does: from the password it reaches 登录, where it logs in; the
    // remember boxes come after.
    setTabOrder(ComboBox_ZT, DBLookupComboboxEh_LoginName);
    setTabOrder(DBLookupComboboxEh_LoginName, Edit_Password);
    setTabOrder(Edit_Password, btLogin);
    setTabOrder(btLogin, CheckBox_User);
    setTabOrder(CheckBox_User, CheckBox_Password);
    setTabOrder(CheckBox_Password, btExit);
    setTabOrder(btExit, btAccount);
    setTabOrder(btAccount, btHelp);

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TFormLogin::Timer1Timer);
}

// When create() failed, the dialog is never shown and done() is not reached on this path.
int TFormLogin::exec()
{
    if (!m_created)
        return QDialog::Rejected;
    return QDialog::exec();
}

// accept(), reject() and the title bar's close button all come through here. The timer stops
// first, so that no tick reaches the rules after they are closed.
void TFormLogin::done(int result)
{
    Timer1.stop();
    m_rules.close();
    QDialog::done(result);
}

void TFormLogin::fillAccountSets()
{
    // Clearing and filling move the current index, which would otherwise report account set
    // changes that the user did not make.
    const QSignalBlocker block(ComboBox_ZT);
    ComboBox_ZT->clear();
    ComboBox_ZT->addItems(m_rules.accountSets().names);
    // An index of -1 leaves the box without a selection, and the constructor then does not move
    // the focus to the password.
    ComboBox_ZT->setCurrentIndex(m_rules.accountSets().preselected);
}

void TFormLogin::fillRememberedLogins()
{
    // Emptying the model and resetting the index change the edit text, so what was typed is saved
    // here and put back at the end.
    const QString typed = DBLookupComboboxEh_LoginName->currentText();
    auto *model = static_cast<QStandardItemModel *>(DBLookupComboboxEh_LoginName->model());
    model->removeRows(0, model->rowCount());
    for (const RememberedLogin &r : m_rules.rememberedLogins()) {
        auto *name = new QStandardItem(r.DLMC);
        // The BM travels unseen with the row, and DBLookupComboboxEh_LoginNameKeyValueChanged()
        // reads it back from the same role.
        name->setData(r.BM, Qt::UserRole);
        model->appendRow({name, new QStandardItem(r.MC)});
    }
    DBLookupComboboxEh_LoginName->setCurrentIndex(-1);
    DBLookupComboboxEh_LoginName->setEditText(typed);
}

// Both boxes are set after a click on either one, because the rules may keep a value other than
// the one clicked or change the second along with the first.
void TFormLogin::syncCheckBoxes()
{
    CheckBox_User->setChecked(m_rules.rememberUser());
    CheckBox_Password->setChecked(m_rules.rememberPassword());
}

// Qt keeps override cursors on a stack. The flag lets the progress signal, btLoginClick() and the
// destructor all call this without taking off a cursor that another part has set.
void TFormLogin::restoreCursor()
{
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

void TFormLogin::btLoginClick()
{
    // The index goes over as it is, -1 when no account set is chosen, and judging it is left to
    // the rules.
    const Login::Outcome outcome = m_rules.login(ComboBox_ZT->currentIndex(),
                                                 DBLookupComboboxEh_LoginName->currentText(), Edit_Password->text());
    restoreCursor();
    switch (outcome) {
    case Login::Outcome::Stay:
        break;
    case Login::Outcome::FocusLoginName:
        DBLookupComboboxEh_LoginName->setFocus();
        break;
    case Login::Outcome::Accepted:
        accept();
        break;
    case Login::Outcome::Refused:
        reject();
        break;
    }
}

void TFormLogin::btExitClick()
{
    m_rules.exit();
    reject();
}

void TFormLogin::btAccountClick()
{
    // The order matters: the set-up window opens only while the remembered list is open, and the
    // list is reloaded only if that window returns true.
    if (!m_rules.rememberedListOpen() || !SessionWindows::RunAccountSetup(this))
        return;
    m_rules.reloadList();
    fillAccountSets();
}

void TFormLogin::setHelpShown(bool shown)
{
    Panel_Bottom->setVisible(shown);
    btHelp->setText(shown ? QStringLiteral("帮助 <<") : QStringLiteral("帮助 >>"));
}

// With a panel hint of 120 and a spacing of 6, h is 126. A frame at top 300 with height 400 opens
// to height 526 at top 237, so it grows evenly up and down, and closing brings back 300 and 400.
// Only the position is applied here; the size follows from the layout's fixed-size constraint.
void TFormLogin::btHelpClick()
{
    // The dialog keeps its size fixed to its contents: the panel's height is what it grows by.
    const int h = Panel_Bottom->sizeHint().height() + layout()->spacing();
    // isHidden() tells the panel's own state, whereas isVisible() is also false for as long as the
    // dialog itself is not shown.
    const bool show = Panel_Bottom->isHidden();
    setHelpShown(show);
    if (!isVisible())
        return;
    QRect frame = frameGeometry();
    frame.setHeight(frame.height() + (show ? h : -h));
    frame.moveTop(frame.top() + (show ? -h / 2 : h / 2));
    // Grown near an edge of the screen, the dialog is kept inside it.
    if (const QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        // The bottom is corrected before the top, so a dialog taller than the screen ends up with
        // its title bar in view.
        if (frame.bottom() > avail.bottom())
            frame.moveBottom(avail.bottom());
        if (frame.top() < avail.top())
            frame.moveTop(avail.top());
    }
    move(frame.topLeft());
}

void TFormLogin::spClearListClick()
{
    if (m_rules.clearRememberedLogins())
        fillRememberedLogins();
}

void TFormLogin::CheckBox_UserClick()
{
    m_rules.setRememberUser(CheckBox_User->isChecked());
    syncCheckBoxes();
}

void TFormLogin::CheckBox_PasswordClick()
{
    m_rules.setRememberPassword(CheckBox_Password->isChecked());
    syncCheckBoxes();
}

void TFormLogin::ComboBox_ZTChange() { m_rules.accountSetChanged(); }

// The login is looked up by its BM and not by the name shown, so two rows with the same name stay
// apart. The old password is cleared before the rules are asked, and an empty answer leaves the
// field blank.
void TFormLogin::DBLookupComboboxEh_LoginNameKeyValueChanged(int row)
{
    const QString bm = DBLookupComboboxEh_LoginName->itemData(row, Qt::UserRole).toString();
    Edit_Password->clear();
    Edit_Password->setText(m_rules.rememberedLoginChosen(bm));
    syncCheckBoxes();
}

void TFormLogin::Timer1Timer() { m_rules.progressTick(); }

// FormKeyDown: F1, F2 and F3 go to the three fields.
void TFormLogin::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F1: ComboBox_ZT->setFocus(); return;
    case Qt::Key_F2: DBLookupComboboxEh_LoginName->setFocus(); return;
    case Qt::Key_F3: Edit_Password->setFocus(); return;
    default: QDialog::keyPressEvent(event);
    }
}

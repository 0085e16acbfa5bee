/*
 * Lets the operator pick an account set and log in to it, with the work itself done by
 * AccountSetSwitch. The constructor connects that object's progress signals to a label and a
 * one-second timer, then prefills the login and the list. A login outcome is translated into
 * accept, reject or staying open, and both accept and reject run through done(), which stops the
 * timer and closes the rules object.
 */
#include "forms/ChangeZTForm.h"

#include "forms/DialogKeys.h"
#include "forms/FormFont.h"
#include "forms/SessionWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormChangeZT::TFormChangeZT(TFormDM &dm, QWidget *parent) : QDialog(parent), m_rules(dm)
{
    setObjectName(QStringLiteral("FormChangeZT"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("账套切换(断网重连)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ComboBox_ZT = new QComboBox(this);
    ComboBox_ZT->setObjectName(QStringLiteral("ComboBox_ZT"));
    Edit_LoginName = new QLineEdit(this);
    Edit_LoginName->setObjectName(QStringLiteral("Edit_LoginName"));
    Edit_Password = new QLineEdit(this);
    Edit_Password->setObjectName(QStringLiteral("Edit_Password"));
    Edit_Password->setEchoMode(QLineEdit::Password);
    lbMsg = new QLabel(this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btLogin = button("btLogin", QStringLiteral("登录[&L]"));
    btExit = button("btExit", QStringLiteral("退出[&E]"));
    btAccount = button("btAccount", QStringLiteral("账套[&A]"));
    btAccount->setEnabled(SessionWindows::AccountSetupAvailable());

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("账套名称："), this), 0, 0);
    fields->addWidget(ComboBox_ZT, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("登录名称："), this), 1, 0);
    fields->addWidget(Edit_LoginName, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("登录密码："), this), 2, 0);
    fields->addWidget(Edit_Password, 2, 1);
    fields->addWidget(lbMsg, 3, 1, Qt::AlignRight);
    fields->setColumnMinimumWidth(1, 240);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btLogin);
    buttons->addWidget(btExit);
    buttons->addWidget(btAccount);
    auto *main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TFormChangeZT::Timer1Timer);
    connect(&m_rules, &AccountSetSwitch::progressChanged, lbMsg, &QLabel::setText);
    // The timer runs only between a true and a false from this signal; each tick goes back to the
    // rules object through Timer1Timer().
    connect(&m_rules, &AccountSetSwitch::progressRunning, this, [this](bool running) {
        if (running)
            Timer1.start();
        else
            Timer1.stop();
    });
    connect(btLogin, &QPushButton::clicked, this, &TFormChangeZT::btLoginClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btAccount, &QPushButton::clicked, this, &TFormChangeZT::btAccountClick);

    // FormCreate
    Edit_LoginName->setText(m_rules.initialLoginName());
    Edit_Password->setText(m_rules.initialPassword());
    // Called once the progress signals are connected, so that anything emitted in it reaches the
    // label and the timer, and before the box is filled from accountSets().
    m_rules.create();
    fillAccountSets();
    // Connected after the first fill, and later fills block the signal, so accountSetChanged() is
    // not called for a mere refill of the box.
    connect(ComboBox_ZT, &QComboBox::currentIndexChanged, this, &TFormChangeZT::ComboBox_ZTChange);
    // Created last, because DialogKeys collects the child controls in its constructor. The dialog
    // is its parent and deletes it.
    new DialogKeys(this, btExit);
}

TFormChangeZT::~TFormChangeZT() = default;

void TFormChangeZT::done(int result)
{
    // Stopped before close(), so no further tick can reach the rules object once it is closed.
    Timer1.stop();
    m_rules.close();
    QDialog::done(result);
}

void TFormChangeZT::fillAccountSets()
{
    // Without the blocker, clear() would move the index to -1 and addItems() to 0, and each move
    // would be reported as a change of account set.
    const QSignalBlocker block(ComboBox_ZT);
    ComboBox_ZT->clear();
    ComboBox_ZT->addItems(m_rules.accountSets().names);
    ComboBox_ZT->setCurrentIndex(m_rules.accountSets().preselected);
}

void TFormChangeZT::btLoginClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AccountSetSwitch::Outcome outcome =
        m_rules.login(ComboBox_ZT->currentIndex(), Edit_LoginName->text(), Edit_Password->text());
    QApplication::restoreOverrideCursor();
    switch (outcome) {
    case AccountSetSwitch::Outcome::Stay:
        break;
    case AccountSetSwitch::Outcome::FocusLoginName:
        Edit_LoginName->setFocus();
        break;
    case AccountSetSwitch::Outcome::Accepted:
        accept();
        break;
    case AccountSetSwitch::Outcome::EndProgram:
        // The result value 1 makes the main window close itself without a question.
        reject();
        break;
    }
}

void TFormChangeZT::btAccountClick()
{
    if (!SessionWindows::RunAccountSetup(this))
        return;
    // The reload has to come first, since fillAccountSets() only copies the list the rules object
    // holds. When the setup returns false, list and selection stay as they are.
    m_rules.reloadList();
    fillAccountSets();
}

void TFormChangeZT::ComboBox_ZTChange() { m_rules.accountSetChanged(); }

void TFormChangeZT::Timer1Timer() { m_rules.progressTick(); }

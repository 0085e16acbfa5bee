#include "forms/UserManagerForm.h"

#include "DataModule.h"
#include "ServerLogins.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormUserManager::TFormUserManager(TFormDM &dm, Db::Connection &connection, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_db(connection)
{
    setObjectName(QStringLiteral("FormUserManager"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("SQLServer数据库登录用户维护"));

    auto *note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("Memo1"));
    note->setReadOnly(true);
    note->setFocusPolicy(Qt::NoFocus);
    note->setFixedHeight(80);
    note->setPlainText(QStringLiteral("建议在这里为账套数据库新建专用的登录用户，客户端用它连接，而不要直接使用[SA]登录用户。\n"
                                      "用户名中含有md5的登录用户，其密码经MD5加密后才交给数据库服务器。"));

    auto edit = [](QWidget *page, const char *name, bool password) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(ServerLogins::kMaxLength);
        if (password)
            e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(180);
        return e;
    };
    auto button = [](QWidget *page, const char *name, const QString &text) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    auto layOut = [](QWidget *page, QFormLayout *fields, QPushButton *ok, QPushButton *cancel) {
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto *v = new QVBoxLayout(page);
        v->addLayout(fields);
        v->addStretch(1);
        v->addLayout(buttons);
    };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *create = new QWidget(PageControl1);
    Edit11 = edit(create, "Edit11", false);
    Edit12 = edit(create, "Edit12", true);
    Edit13 = edit(create, "Edit13", true);
    BitBtn11 = button(create, "BitBtn11", QStringLiteral("新建[&N]"));
    BitBtn12 = button(create, "BitBtn12", QStringLiteral("退出[&E]"));
    auto *createFields = new QFormLayout;
    createFields->addRow(QStringLiteral("用户名："), Edit11);
    createFields->addRow(QStringLiteral("密  码："), Edit12);
    createFields->addRow(QStringLiteral("验证密码："), Edit13);
    layOut(create, createFields, BitBtn11, BitBtn12);
    PageControl1->addTab(create, QStringLiteral("新建用户"));

    auto *change = new QWidget(PageControl1);
    Edit21 = edit(change, "Edit21", false);
    Edit22 = edit(change, "Edit22", true);
    Edit23 = edit(change, "Edit23", true);
    Edit24 = edit(change, "Edit24", true);
    BitBtn21 = button(change, "BitBtn21", QStringLiteral("修改[&M]"));
    BitBtn22 = button(change, "BitBtn22", QStringLiteral("退出[&E]"));
    auto *changeFields = new QFormLayout;
    changeFields->addRow(QStringLiteral("用户名："), Edit21);
    changeFields->addRow(QStringLiteral("原密码："), Edit22);
    changeFields->addRow(QStringLiteral("新密码："), Edit23);
    changeFields->addRow(QStringLiteral("验证密码："), Edit24);
    layOut(change, changeFields, BitBtn21, BitBtn22);
    PageControl1->addTab(change, QStringLiteral("修改密码"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(PageControl1, 1);
    resize(420, 320);

    connect(BitBtn11, &QPushButton::clicked, this, &TFormUserManager::BitBtn11Click);
    connect(BitBtn21, &QPushButton::clicked, this, &TFormUserManager::BitBtn21Click);
    connect(BitBtn12, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn22, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this, BitBtn12);
    Edit11->setFocus();
}

void TFormUserManager::BitBtn11Click()
{
    ServerLogins::CreateLogin(m_db, m_dm.prompter(), Edit11->text(), Edit12->text(), Edit13->text());
}

void TFormUserManager::BitBtn21Click()
{
    ServerLogins::ChangePassword(m_db, m_dm.prompter(), Edit21->text(), Edit22->text(), Edit23->text(), Edit24->text());
}

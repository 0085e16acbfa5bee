/*
 * Edits the four values with which the exchange reaches the head office's database. The
 * constructor fills the boxes from StoreExchange::ReadSettings, and btSaveClick hands them to
 * WriteServerSettings with the default ini file. Nothing is written before the save button is
 * pressed, and saving leaves the dialog open.
 */
#include "forms/ZT_JK_DatabaseForm.h"

#include "BusinessHelpers.h"
#include "DataModule.h"
#include "IniFile.h"
#include "StoreExchange.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormZT_JK_Database::TFormZT_JK_Database(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_JK_Database"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("总店数据库服务器(SQLServer)配置"));

    // Creates a box owned by the dialog; the grid below places it.
    const auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(220);
        return e;
    };
    Edit_server = edit("Edit_server");
    Edit_user = edit("Edit_user");
    Edit_password = edit("Edit_password");
    // Hides the characters on screen; text() still returns the password as typed.
    Edit_password->setEchoMode(QLineEdit::Password);
    Edit_dbname = edit("Edit_dbname");
    btSave = new QPushButton(QStringLiteral("保存[&S]"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
    btExit->setObjectName(QStringLiteral("btExit"));

    auto *grid = new QGridLayout;
    const std::pair<const char *, QLineEdit *> rows[] = {
        {"服务器：", Edit_server}, {"用户名：", Edit_user}, {"密  码：", Edit_password}, {"数据库：", Edit_dbname}};
    // Counts the grid rows along with the loop, so caption and box of a pair share one row. The
    // hint added after the loop sits in row 0, beside the server box.
    int r = 0;
    for (const auto &[caption, box] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(box);
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
        ++r;
    }
    grid->addWidget(new QLabel(QStringLiteral("-> 请填服务器名称、IP或IP伺服器帐号"), this), 0, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btSave);
    buttons->addWidget(btExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // FormCreate
    const StoreExchange::Settings s = StoreExchange::ReadSettings(dm);
    Edit_server->setText(s.Server);
    Edit_user->setText(s.User);
    Edit_password->setText(s.Password);
    Edit_dbname->setText(s.Dbname);

    connect(btSave, &QPushButton::clicked, this, &TFormZT_JK_Database::btSaveClick);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
    // Made last because it takes the exit button.
    new DialogKeys(this, btExit);
}

void TFormZT_JK_Database::btSaveClick()
{
    // Server, user and database lose blanks at both ends. The password is passed on untouched,
    // since a blank may be part of it.
    StoreExchange::WriteServerSettings(*m_dm.DefaultIni, Edit_server->text().trimmed(), Edit_user->text().trimmed(),
                                       Edit_password->text(), Edit_dbname->text().trimmed());
    BLL_2::MessageBoxOnHandle(QStringLiteral("保存成功！"), StoreExchange::kCaption, BLL_2::MB_OK);
}

/*
 * Gathers the choices for a backup and hands them to AccountSetBackup::Run. The constructor fills
 * the widgets from Default.ini, and from then on the widgets are the only place where the choices
 * live. options() reads them back both for a run and for done(), which stores them when the dialog
 * closes. RB1Click keeps the fields of the unselected backup kind disabled.
 */
#include "forms/ZT_BackupForm.h"

#include "DateTexts.h"
#include "IniFile.h"
#include "ReportErrors.h"
#include "forms/DialogKeys.h"
#include "forms/FormFont.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormZT_Backup::TFormZT_Backup(TFormDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_Backup"));
    setFont(DMForm::FormFont());
    setWindowTitle(QStringLiteral("数据备份"));
    const QString defaultFolder = QDir::toNativeSeparators(AccountSetBackup::DefaultFolder(dm));

    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    edFileName->setMaxLength(255);
    auto *group = new QGroupBox(QStringLiteral("备份方式"), this);
    RB1 = new QRadioButton(QStringLiteral("本地备份。当数据库在本地时使用，适用于SQLServer、Access数据库。"), group);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB2 = new QRadioButton(QStringLiteral("异地备份。当数据库不在本地时使用，仅适用于SQLServer数据库。"), group);
    RB2->setObjectName(QStringLiteral("RB2"));
    edServerName = new QLineEdit(group);
    edServerName->setObjectName(QStringLiteral("edServerName"));
    edBackupName = new QLineEdit(group);
    edBackupName->setObjectName(QStringLiteral("edBackupName"));
    edBackupPath = new QLineEdit(group);
    edBackupPath->setObjectName(QStringLiteral("edBackupPath"));
    Image1 = new QPushButton(QStringLiteral("..."), group);
    Image1->setObjectName(QStringLiteral("Image1"));
    CheckBox1 = new QCheckBox(QStringLiteral("同时将备份文件复制到本机 ") + defaultFolder, group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *note = new QLabel(QStringLiteral("    系统默认的备份文件存放位置是 ") + defaultFolder, this);
    BitBtn1 = new QPushButton(QStringLiteral("备份[&B]"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出[&E]"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *remote = new QFormLayout;
    remote->addRow(QStringLiteral("SQLServer服务器名称："), edServerName);
    remote->addRow(QStringLiteral("Backup 目录共享名称："), edBackupName);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(edBackupPath, 1);
    folderRow->addWidget(Image1);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(RB1);
    auto *localForm = new QFormLayout;
    localForm->addRow(QStringLiteral("备份文件存放位置："), folderRow);
    groupLayout->addLayout(localForm);
    groupLayout->addWidget(RB2);
    groupLayout->addLayout(remote);
    groupLayout->addWidget(CheckBox1);
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("备件文件名称："), edFileName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // FormCreate
    const AccountSetBackup::Options o = AccountSetBackup::ReadOptions(*dm.DefaultIni);
    // An SQLite account set allows only the local kind, whatever Default.ini says. With Local =
    // false and CopyToThisComputer = true stored, RB1 is still checked, CheckBox1 is clear, and
    // RB2 and CheckBox1 are disabled.
    const bool fileKind = dm.MainConnection.kind() == Db::Kind::SQLite;
    RB1->setChecked(fileKind || o.Local);
    RB2->setChecked(!fileKind && !o.Local);
    CheckBox1->setChecked(!fileKind && o.CopyToThisComputer);
    RB2->setEnabled(!fileKind);
    CheckBox1->setEnabled(!fileKind);
    edServerName->setText(o.ServerName);
    edBackupName->setText(o.ShareName);
    edBackupPath->setText(o.Folder);
    // The proposed file name carries the server's time. This computer's clock is used only when
    // that time is not valid.
    QDateTime now = DMForm::ServerNow();
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    edFileName->setText(AccountSetBackup::FileName(dm.SessionOperator.AccountSetName, now));
    // The signals are not connected yet, so the setChecked calls above did not reach this slot.
    // The direct call sets the first enabled state of the fields.
    RB1Click();

    // RB1 and RB2 have the same parent and so exclude each other. Any switch between them toggles
    // RB1, and one connection is enough.
    connect(RB1, &QRadioButton::toggled, this, &TFormZT_Backup::RB1Click);
    connect(Image1, &QPushButton::clicked, this, &TFormZT_Backup::Image1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormZT_Backup::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new DialogKeys(this, BitBtn2);
}

// Texts are taken as typed, without trimming. Disabled fields are read too, so the server and
// share names are kept while the local kind is chosen.
AccountSetBackup::Options TFormZT_Backup::options() const
{
    AccountSetBackup::Options o;
    o.Local = RB1->isChecked();
    o.CopyToThisComputer = CheckBox1->isChecked();
    o.ServerName = edServerName->text();
    o.ShareName = edBackupName->text();
    o.Folder = edBackupPath->text();
    return o;
}

// Only enables and disables; the texts stay, and switching back brings the earlier entries into
// use again.
void TFormZT_Backup::RB1Click()
{
    const bool local = RB1->isChecked();
    edServerName->setEnabled(!local);
    edBackupName->setEnabled(!local);
    edBackupPath->setEnabled(local);
    Image1->setEnabled(local);
}

void TFormZT_Backup::Image1Click()
{
    // The button is disabled for the remote kind, but the slot is public and can also be called
    // directly.
    if (!RB1->isChecked())
        return;
    QString start = edBackupPath->text().trimmed();
    // An empty or no longer existing folder would be a poor starting point for the chooser, so the
    // default folder replaces it.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = AccountSetBackup::DefaultFolder(m_dm);
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份文件存放位置"), start);
    // A cancelled chooser returns an empty string, which leaves the field as it was.
    if (!chosen.isEmpty())
        edBackupPath->setText(chosen);
}

void TFormZT_Backup::BitBtn1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor off on every way out of the method, an exception
    // included. Qt stacks override cursors, so each one set needs exactly one restore.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The options are read at the click, so a run uses what the fields show now, not what
    // Default.ini holds.
    DMForm::ReportErrors([&] { AccountSetBackup::Run(m_dm, edFileName->text(), options()); });
}

// Accepting and rejecting both end here, so the choices are stored however the dialog is left and
// whether or not a backup ran. A failure to write them does not keep the dialog open.
void TFormZT_Backup::done(int result)
{
    try {
        AccountSetBackup::WriteOptions(*m_dm.DefaultIni, options());
    } catch (const std::exception &) {
        // a read-only Default.ini keeps the previous choices
    }
    QDialog::done(result);
}

/*
 * Shows the reminder settings as tick boxes and day boxes and saves them to the ini file that
 * FormDM holds. The constructor builds the boxes and then fills them from a GspReminderSettings;
 * btSureClick() gathers them into a new one, checks the days, writes it and closes. The object
 * names matter beyond styling, because the check reports a bad day by the name of its box. Each
 * setting is copied once in each direction, so a new one needs a line in both places.
 */
#include "forms/GSP_ConifgForm.h"

#include "DataModule.h"
#include "GspReminderSettings.h"
#include "IniFile.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// For ASCII names only; the Chinese captions need QStringLiteral, as fromLatin1 would garble them.
QString S(const char *latin) { return QString::fromLatin1(latin); }
}

TFormGSP_Conifg::TFormGSP_Conifg(QWidget *owner) : QDialog(owner)
{
    setObjectName(S("FormGSP_Conifg"));
    setWindowTitle(QStringLiteral("GSP提醒设置"));
    setFont(DMForm::FormFont());
    auto *top = new QVBoxLayout(this);

    // Takes the member pointer by reference, so one call both sets the member and returns the box
    // for the layout.
    const auto check = [this](QCheckBox *&box, const char *name, const QString &caption) {
        box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    // The name given here is what btSureClick() looks up to put the focus on a wrong entry.
    const auto day = [this](QLineEdit *&edit, const char *name) {
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumWidth(50);
        return edit;
    };
    // Builds one sentence across three columns: tick box, day, rest of the text. The label needs
    // no parent, since the group box that owns the grid adopts it.
    const auto monthly = [](QGridLayout *grid, int row, QCheckBox *box, QLineEdit *edit, const QString &text) {
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(text), row, 2);
    };

    auto *repair = new QGroupBox(QStringLiteral("养护提醒"), this);
    auto *r = new QGridLayout(repair);
    monthly(r, 0, check(CheckBox_RepairPlan, "CheckBox_RepairPlan", QStringLiteral("每月")),
            day(Edit_RepairPlan_Day, "Edit_RepairPlan_Day"), QStringLiteral("号提醒制作养护计划"));
    monthly(r, 1, check(CheckBox_Repair, "CheckBox_Repair", QStringLiteral("每月")), day(Edit_Repair_Day, "Edit_Repair_Day"),
            QStringLiteral("号提醒进行药品养护(执行养护计划)"));
    // Spans all three columns, because a daily reminder has no day box.
    r->addWidget(check(CheckBox_RepairCommon, "CheckBox_RepairCommon", QStringLiteral("每天提醒距上次养护日期>=30天的常规药品")),
                 2, 0, 1, 3);
    r->addWidget(check(CheckBox_RepairImportant, "CheckBox_RepairImportant",
                       QStringLiteral("每天提醒距上次养护日期>=15天的重点养护药品")),
                 3, 0, 1, 3);
    top->addWidget(repair);

    auto *display = new QGroupBox(QStringLiteral("陈列药品检查提醒"), this);
    auto *d = new QGridLayout(display);
    monthly(d, 0, check(CheckBox_CheckPlan, "CheckBox_CheckPlan", QStringLiteral("每月")),
            day(Edit_CheckPlan_Day, "Edit_CheckPlan_Day"), QStringLiteral("号提醒制作陈列药品检查计划"));
    monthly(d, 1, check(CheckBox_Check, "CheckBox_Check", QStringLiteral("每月")), day(Edit_Check_Day, "Edit_Check_Day"),
            QStringLiteral("号提醒进行陈列药品检查(执行陈列药品检查计划)"));
    top->addWidget(display);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *sure = new QPushButton(QStringLiteral("确定(&O)"), this);
    sure->setObjectName(S("btSure"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(S("btCancel"));
    for (QPushButton *b : {sure, cancel}) {
        // With no default button, Enter does not confirm the dialog but is left to
        // keyPressEvent().
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(sure, &QPushButton::clicked, this, &TFormGSP_Conifg::btSureClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Read only after all boxes exist. Without an ini file the boxes show the values of a
    // default-made GspReminderSettings.
    const GspReminderSettings s = FormDM->DefaultIni ? GspReminderSettings::read(*FormDM->DefaultIni) : GspReminderSettings{};
    CheckBox_RepairPlan->setChecked(s.executeRepairPlan);
    Edit_RepairPlan_Day->setText(s.repairPlanDay);
    CheckBox_Repair->setChecked(s.executeRepair);
    Edit_Repair_Day->setText(s.repairDay);
    CheckBox_RepairCommon->setChecked(s.repairCommon);
    CheckBox_RepairImportant->setChecked(s.repairImportant);
    CheckBox_CheckPlan->setChecked(s.executeCheckPlan);
    Edit_CheckPlan_Day->setText(s.checkPlanDay);
    CheckBox_Check->setChecked(s.executeCheck);
    Edit_Check_Day->setText(s.checkDay);
}

void TFormGSP_Conifg::btSureClick()
{
    // All ten fields are overwritten below, so none of the struct's defaults reaches the ini file.
    GspReminderSettings s;
    s.executeRepairPlan = CheckBox_RepairPlan->isChecked();
    s.repairPlanDay = Edit_RepairPlan_Day->text();
    s.executeRepair = CheckBox_Repair->isChecked();
    s.repairDay = Edit_Repair_Day->text();
    s.repairCommon = CheckBox_RepairCommon->isChecked();
    s.repairImportant = CheckBox_RepairImportant->isChecked();
    s.executeCheckPlan = CheckBox_CheckPlan->isChecked();
    s.checkPlanDay = Edit_CheckPlan_Day->text();
    s.executeCheck = CheckBox_Check->isChecked();
    s.checkDay = Edit_Check_Day->text();
    // Checked before anything is written: a wrong day leaves the ini file unchanged and the dialog
    // open. The days stay text from box to file, so nothing is converted here.
    const QString invalid = s.invalidDay();
    if (!invalid.isEmpty()) {
        // The layouts moved the day boxes into the group boxes, but findChild() searches all
        // levels and still finds them from the dialog. A name that matches no box only skips the
        // focus.
        if (QWidget *box = findChild<QWidget *>(invalid))
            box->setFocus();
        return;
    }
    // Without an ini file nothing is stored, yet the dialog still closes as accepted.
    if (FormDM->DefaultIni)
        s.write(*FormDM->DefaultIni);
    accept();
}

void TFormGSP_Conifg::keyPressEvent(QKeyEvent *event)
{
    // A true result means the key has been used up, so QDialog must not see it as well.
    if (DMForm::EnterMovesOn(this, event))
        return;
    QDialog::keyPressEvent(event); // Esc cancels
}

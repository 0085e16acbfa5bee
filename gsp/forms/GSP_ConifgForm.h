#pragma once
// "GSP提醒设置": when this computer reminds its user after login to draw up and carry out the
// maintenance and display-check plans and to maintain drugs due for it (GspReminderSettings).
// Opened from the plan and record dialogs' "提醒设置(&R)".

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TFormGSP_Conifg : public QDialog {
    Q_OBJECT
public:
    explicit TFormGSP_Conifg(QWidget *owner = nullptr);

    QCheckBox *CheckBox_RepairPlan = nullptr, *CheckBox_Repair = nullptr, *CheckBox_RepairCommon = nullptr,
              *CheckBox_RepairImportant = nullptr, *CheckBox_CheckPlan = nullptr, *CheckBox_Check = nullptr;
    QLineEdit *Edit_RepairPlan_Day = nullptr, *Edit_Repair_Day = nullptr, *Edit_CheckPlan_Day = nullptr,
              *Edit_Check_Day = nullptr;

public slots:
    /// 确定: every day box a whole number, then all ten keys written and the dialog accepted.
    void btSureClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

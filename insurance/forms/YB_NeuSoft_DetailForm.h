#pragma once
// "医保本地结算明细表" of the 东软(重庆) interface: the sales settled with the insurer in a period,
// by card and insurance type, and the cancellation of one of them ("取消交易[&C]").

#include "forms/ReportWindow.h"

class QComboBox;
class QLineEdit;

class TFormYB_NeuSoft_Detail : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormYB_NeuSoft_Detail(QWidget *parent = nullptr);

    QLineEdit *Edit_YBKH = nullptr;
    QComboBox *ComboBox_CBLB = nullptr;
    QAction *tbCancel = nullptr;

    void tbCancelClick();

protected:
    void run() override;
    QString pageHeader() const override;
};

#pragma once
// "医保对账明细下载" of the 东软(重庆) interface: the insurer's reconciliation of a day, downloaded
// in parts ("继续查询[&H]" while more follow), each row completed from our settled sale, and the
// cancellation of one of them ("取消交易[&C]").

#include "forms/ReportWindow.h"

class QComboBox;
class QLineEdit;

class TFormYB_NeuSoft_Check : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormYB_NeuSoft_Check(QWidget *parent = nullptr);

    QComboBox *ComboBox_DZLX = nullptr, *ComboBox_XZLX = nullptr;
    QLineEdit *Edit_MBLSH = nullptr;
    QAction *tbCancel = nullptr;

    void tbCancelClick();

protected:
    void run() override;
    QString pageHeader() const override { return QStringLiteral("日期范围:") + QStringLiteral("至"); }
};

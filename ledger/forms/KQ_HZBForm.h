#pragma once
// 考勤汇总表: the signings of a date range counted per employee and status.

#include "forms/ReportWindow.h"

class TFormKQ_HZB : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormKQ_HZB(QWidget *parent = nullptr);

protected:
    void run() override;
    QString pageHeader() const override;
};

#pragma once
// 考勤记录 and the modal showing of the attendance reports.

#include "forms/ReportWindow.h"

class QComboBox;

class TFormKQ_MXB : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormKQ_MXB(QWidget *parent = nullptr);

    QComboBox *cbEmployee = nullptr, *cbStatus = nullptr;

    /// Shows a report window over `owner` as a modal window and returns when it is closed.
    static void ShowModal(ReportWindow *window, QWidget *owner);

protected:
    void run() override;
    QString pageHeader() const override;
    bool printsLandscape() const override { return true; }

private:
    void fillEmployees();
};

#pragma once
// 考勤管理: the clock-in window. The server's clock is read every second; signing in or out
// goes against the nearest shift, with the employee's fingerprint unless absence or leave is
// recorded.

#include "Attendance.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

class TFormKQ_Main : public QDialog {
    Q_OBJECT
public:
    explicit TFormKQ_Main(QWidget *parent = nullptr);

    QLineEdit *edTime = nullptr, *edCode = nullptr, *edName = nullptr, *edRemark = nullptr;
    QComboBox *cbShift = nullptr, *cbReason = nullptr;
    QRadioButton *rbIn = nullptr, *rbOut = nullptr;
    QCheckBox *cbAbsent = nullptr, *cbLeave = nullptr;
    QPushButton *btSign = nullptr, *btRecords = nullptr, *btSummary = nullptr, *btShifts = nullptr, *btExit = nullptr;
    QTimer *clock = nullptr;

    /// The fingerprint check; BLL_2::VerifyFingerprint unless a test replaces it.
    std::function<bool(const QString &)> verifyFinger;
    /// The signing day, fixed when the kind was chosen.
    const QString &signingDay() const { return m_day; }

public slots:
    /// One tick of the clock; skipped while the previous one runs.
    void tick();
    /// The kind was chosen: the signing day and the nearest shift.
    void kindChosen();
    void edCodeExit();
    void btSignClick();
    void loadShifts();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDateTime m_now;
    QString m_day;
    std::vector<Attendance::Shift> m_shifts;
    std::optional<Attendance::Employee> m_employee;
    QString m_lookedUp;
    bool m_ticking = false;
};

#pragma once
// 固定资产变动情况: the additions and retirements of a date range, optionally those without a
// voucher only.

#include "forms/ReportWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TFormFA_Changes : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormFA_Changes(QWidget *parent = nullptr);

    QComboBox *cbType = nullptr;
    QCheckBox *cbUnbooked = nullptr;
    QLineEdit *edFilter = nullptr;
    QAction *tbAdd = nullptr, *tbCut = nullptr, *tbEdit = nullptr;

public slots:
    void openCard(const QString &mode);

protected:
    void run() override;
    QString pageHeader() const override { return {}; }
    bool printsLandscape() const override { return true; }

private:
    void applyFilter();
};

#pragma once
// 固定资产清单: the assets by category, use state, department and register state, with the card
// opened from the list.

#include "forms/ReportWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TFormFA_List : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormFA_List(QWidget *parent = nullptr);

    QComboBox *cbType = nullptr, *cbUseState = nullptr, *cbUseDept = nullptr;
    QCheckBox *cbInRegister = nullptr, *cbRetired = nullptr;
    QLineEdit *edFilter = nullptr;
    QAction *tbAdd = nullptr, *tbCut = nullptr, *tbEdit = nullptr;

public slots:
    /// Opens the card in `mode`, on the current row's asset for "修改".
    void openCard(const QString &mode);

protected:
    void run() override;
    QString pageHeader() const override { return {}; }
    bool printsLandscape() const override { return true; }

private:
    void applyFilter();
};

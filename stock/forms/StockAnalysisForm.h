#pragma once
// 药品库存分析表 (TFormKc005) and 药品增减变动情况表 (TFormKc007) on the report window frame.

#include "StockAnalysis.h"
#include "StockMovement.h"
#include "forms/ReportWindow.h"

class QButtonGroup;
class QProgressBar;

/// Per drug opening, in, out and closing stock of a period, compared with the stock rows when the
/// period ends on the working date; 台帐 opens the ledger of the row's drug.
class TFormKc005 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormKc005(QWidget *parent = nullptr);

    QAction *tbTZ = nullptr;
    QButtonGroup *RadioGroup1Buttons = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    const StockAnalysis::Texts &texts() const { return m_texts; }

public slots:
    /// 显示类型: the rows shown.
    void RadioGroup1Click();
    void tbTZClick();

protected:
    void run() override;
    bool printsLandscape() const override { return true; }
    std::optional<QVariant> reportVariable(const QString &name) const override;

private:
    StockAnalysis::Texts m_texts;
};

/// Per drug opening balance, the period's movements by kind and the closing balance, in
/// quantities or (with the right to see costs) in cost amounts.
class TFormKc007 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormKc007(QWidget *parent = nullptr);

    QButtonGroup *RadioGroup1Buttons = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    StockMovement::Mode mode() const;
    const StockMovement::Texts &texts() const { return m_texts; }

protected:
    void run() override;
    QString outputTitle() const override;
    QString exportTitle() const override { return windowTitle(); }
    bool printsLandscape() const override { return true; }
    std::optional<QVariant> reportVariable(const QString &name) const override;

private:
    StockMovement::Texts m_texts;
    StockMovement::Mode m_shown = StockMovement::Mode::Quantity;
};

namespace StockAnalysisWindows {
/// Registers both windows for their menu items and their starter templates.
void Register();
} // namespace StockAnalysisWindows

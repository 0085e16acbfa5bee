#pragma once
// The stock report windows on the report window frame: 药品近效期报警表 (TFormKc002).

#include "StockReports.h"
#include "forms/ReportWindow.h"

class QLineEdit;
class QRadioButton;

/// Near-expiry or expired batches with stock, coloured by the days left while near-expiry is
/// shown.
class TFormKc002 : public ReportWindow {
    Q_OBJECT
public:
    explicit TFormKc002(QWidget *parent = nullptr);

    QRadioButton *rb1 = nullptr, *rb2 = nullptr;
    QLineEdit *Edit_Day = nullptr;
    /// The legend colour of a result row; none outside near-expiry or without a shelf life.
    StockReports::ExpiryColour rowColour(int row) const;

protected:
    void run() override;
    QString outputTitle() const override { return m_title.isEmpty() ? windowTitle() : m_title; }
    QString pageHeader() const override { return {}; }
    QString pageFooter() const override;
    int paperSize() const override { return 8; }
    bool printsLandscape() const override { return true; }
    std::optional<QVariant> reportVariable(const QString &name) const override;

private:
    QString m_title;
    bool m_shownNear = true;
};

namespace StockReportWindows {
/// Registers the stock report windows for their menu items and their report templates.
void Register();
} // namespace StockReportWindows

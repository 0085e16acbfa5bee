#pragma once
// The borrowing and lending report windows on the report window frame: 借入药品明细表 (TFormKc101)
// and 借出药品明细表 (TFormKc102). They print as the quick table only.

#include "StockLending.h"
#include "forms/ReportWindow.h"

class StockLendingWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit StockLendingWindow(StockLending::Kind report, QWidget *parent = nullptr);
    StockLending::Kind report() const { return m_report; }

protected:
    void run() override;

private:
    StockLending::Kind m_report;
};

class TFormKc101 : public StockLendingWindow {
    Q_OBJECT
public:
    explicit TFormKc101(QWidget *parent = nullptr) : StockLendingWindow(StockLending::Kind::Borrowed, parent) {}
};

class TFormKc102 : public StockLendingWindow {
    Q_OBJECT
public:
    explicit TFormKc102(QWidget *parent = nullptr) : StockLendingWindow(StockLending::Kind::Lent, parent) {}
};

namespace StockLendingWindows {
/// Registers the two report windows for their menu items.
void Register();
} // namespace StockLendingWindows

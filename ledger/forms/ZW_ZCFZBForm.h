#pragma once
// "资产负债表": as of a date, the line pairs of GG_ZCFZB with their year-start balances and
// balances, assets on the left, liabilities and owners' equity on the right; 定义 edits the lines.

#include "Statements.h"
#include "forms/BookWindow.h"

class TFormZW_ZCFZB : public BookWindow {
    Q_OBJECT
public:
    explicit TFormZW_ZCFZB(QWidget *parent = nullptr);

protected:
    void run() override;
    QString pageHeader() const override;
    QString pageFooter() const override { return {}; }
    bool printsLandscape() const override { return true; }

private:
    void show(const std::vector<Statements::SheetRow> &rows);
};

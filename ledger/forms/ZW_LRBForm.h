#pragma once
// "利润表": the lines of GG_LRB with their amounts of a date range (本期数) and of the year up to
// its end (本年累计数), closing vouchers left out; 定义 edits the lines.

#include "Statements.h"
#include "forms/BookWindow.h"

class TFormZW_LRB : public BookWindow {
    Q_OBJECT
public:
    explicit TFormZW_LRB(QWidget *parent = nullptr);

protected:
    void run() override;
    QString pageHeader() const override;

private:
    void show(const std::vector<Statements::ProfitLine> &lines);
};

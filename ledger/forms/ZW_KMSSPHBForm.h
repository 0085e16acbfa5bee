#pragma once
// "科目试算平衡表": the top-level accounts with opening balance, movements and closing balance
// of a date range and the total row, whose debit and credit sides are equal when the books
// balance.

#include "forms/BookWindow.h"

class TFormZW_KMSSPHB : public BookWindow {
    Q_OBJECT
public:
    explicit TFormZW_KMSSPHB(QWidget *parent = nullptr);

protected:
    void run() override;
    QString pageHeader() const override;
    QString pageFooter() const override { return {}; }
    bool printsLandscape() const override { return true; }
};

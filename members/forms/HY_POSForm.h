#pragma once
// "VIP会员管理" of the counter program: the member manager as a top-level window shown maximised
// and modally (the counter has no main window), with its own page-size section "FormHY_POS".

#include "forms/HYForm.h"

class QEventLoop;

class TFormHY_POS : public TFormHY {
    Q_OBJECT
public:
    explicit TFormHY_POS(QWidget *owner = nullptr);

    /// Shows the window maximised and waits until it is closed.
    void exec();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QEventLoop *m_loop = nullptr;
};

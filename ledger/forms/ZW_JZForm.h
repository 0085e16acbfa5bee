#pragma once
// "月末结转损益": the modal dialog that closes the current accounting month (the closing vouchers
// of profit and loss into "本年利润") and undoes the closing of the previous month.

#include "PeriodClosing.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormZW_JZ : public QDialog {
    Q_OBJECT
public:
    explicit TFormZW_JZ(QWidget *owner = nullptr);

    QComboBox *ComboBox1 = nullptr;     ///< 凭证字
    QLineEdit *Edit_ZY = nullptr;       ///< 摘要
    QDateEdit *DateTimePicker1 = nullptr;
    QLineEdit *Edit_ND = nullptr, *Edit_YF = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QLabel *lbNotLive = nullptr; ///< why both buttons are disabled

public slots:
    /// 开始结转本期损益.
    void BitBtn1Click();
    /// 取消上期损益结转.
    void BitBtn2Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    /// The summary, year and month of a live account set.
    void ShowMsg();
    /// The current period's first and last day; with `picker` the last day into the picker.
    void GetRQ(bool picker);
    /// The process-wide year and month read back from the period row.
    void reloadPeriod();
    PeriodClosing::Month current() const;

    QString m_profitAccount;
    QDate m_first, m_last;
};

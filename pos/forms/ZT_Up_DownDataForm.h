#pragma once
// "门店上传.下载数据": the counter's own link to the head office. The upload applies the store's
// audited bills of a date range at the head office, each once, with new partners and cards; the
// download replaces the store's master tables with the head office's and adds recent promotions.
// Both run through the store exchange (shell/StoreExchange) on a head-office connection of the
// window's own, opened for each run.

#include "StoreExchange.h"

#include <QDialog>

class ExchangeTableList;
class QCheckBox;
class QDateEdit;
class QPlainTextEdit;
class QTabWidget;

class TFormZT_Up_DownData : public QDialog {
    Q_OBJECT
public:
    explicit TFormZT_Up_DownData(TFormDM &dm, QWidget *parent = nullptr);

    ExchangeTableList *tableList() const { return m_list; }
    QTabWidget *pages() const { return PageControl1; }

public slots:
    void PageControl1Change();
    /// "开始上传[&A]".
    void BitBtn11Click();
    /// "开始下载[&A]".
    void BitBtn21Click();
    void btSetupClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:

    TFormDM &m_dm;
    ExchangeTableList *m_list = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QCheckBox *CheckBox_wldw = nullptr;
    QCheckBox *CheckBox_cxd = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
};

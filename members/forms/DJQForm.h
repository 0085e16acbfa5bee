#pragma once
// The cash-voucher windows: the list "代金券管理" (TFormDJQ_Main) with the batches of a period and
// the vouchers of the current one, the batch dialog "代金券信息" (TFormDJQ_Add) and the options
// "代金券选项" (TFormDJQ_Option). The rules are CashVouchers'.

#include "CashVouchers.h"
#include "RowSetModel.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

class TFormDJQ_Add : public QDialog {
    Q_OBJECT
public:
    /// A new batch without `list`; else the batch of the list's current row, stepping with it.
    explicit TFormDJQ_Add(QWidget *owner, RowSetModel *list = nullptr);

    QLineEdit *Edit_PH = nullptr, *Edit_MC = nullptr, *Edit_MZ = nullptr, *Edit_SL = nullptr, *Edit_QH = nullptr, *Edit_ZH = nullptr;
    QDateEdit *Picker_RQ = nullptr, *Picker_QQ = nullptr, *Picker_ZQ = nullptr;
    QPlainTextEdit *Memo_BZ = nullptr;
    QLabel *stAdvice = nullptr;
    QPushButton *btPrior = nullptr, *btNext = nullptr;

    /// "保存(&S)": true when saved (the dialog then closes).
    bool save();
    /// The typed batch number, count and first number, by their rules.
    bool takeBatchNumber(const QString &text);
    void takeCount(const QString &text);
    bool takeFirstNumber(const QString &text);

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load(const QString &batch);
    void step(const QString &direction);
    void markChanged() { m_changed = true; }

    RowSetModel *m_list = nullptr;
    bool m_new = true, m_changed = false, m_loading = false;
    int m_count = 0;
    QString m_first;
};

class TFormDJQ_Option : public QDialog {
    Q_OBJECT
public:
    explicit TFormDJQ_Option(QWidget *owner = nullptr);
    QCheckBox *CheckBox[5] = {};
    QLineEdit *Edit_MZJE[5] = {}, *Edit_DKJE[5] = {};
    bool save();
};

class TFormDJQ_Main : public QWidget {
    Q_OBJECT
public:
    explicit TFormDJQ_Main(QWidget *parent = nullptr);

    QComboBox *ComboBox_Period = nullptr;
    QDateTimeEdit *Picker_From = nullptr, *Picker_To = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QTableWidget *DBGridEh2 = nullptr;
    QRadioButton *rbAll = nullptr, *rbUnused = nullptr, *rbUsed = nullptr;
    QLabel *stSum = nullptr;
    RowSetModel &batches() { return m_batches; }

    void summarise();
    void addBatch();
    void editBatch();
    void deleteBatch();
    void showVouchers();

private:
    RowSetModel m_batches;
    bool m_summarised = false;
};

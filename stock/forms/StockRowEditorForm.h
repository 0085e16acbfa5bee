#pragma once
// 库存调整 (TFormKC_KCTZ): the stock rows of one department, warehouse, drug and batch in edit
// boxes, with a navigator whose "-" removes a surplus row, 保存 and 退出. Shown modally.

#include "DrugDrillDowns.h"
#include "StockRowEditor.h"

#include <QDialog>
#include <QHash>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormKC_KCTZ : public QDialog {
    Q_OBJECT
public:
    /// The rows of the key; `batch` empty for every batch of the drug there. Throws Db::Error.
    TFormKC_KCTZ(QWidget *owner, const QString &department, const QString &departmentName, const QString &warehouse,
                 const QString &warehouseName, const QString &drug, const QString &drugName, const QString &batch);

    /// The editor for a report's row: nothing for an operator without SEE_CB, the rights message
    /// without KCTZ; otherwise shown modally.
    static void OpenForRow(QWidget *owner, const DrugDrillDowns::DrugScope &row);

    StockRowEditor &editor() { return m_editor; }
    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }

    QLabel *lbMessage = nullptr, *lbExpiry = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QPushButton *btFirst = nullptr, *btPrior = nullptr, *btNext = nullptr, *btLast = nullptr, *btDelete = nullptr;

public slots:
    /// 保存(&S).
    void BitBtn1Click();
    /// 退出(&E).
    void BitBtn2Click();
    /// After the rows are read and after every removal: the message and the expiry picker.
    void SQL_ZBAfterDelete();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void typed(const QString &field);
    void showRow();
    StockRowEditor m_editor;
    QHash<QString, QLineEdit *> m_edits;
};

/*
 * Declares a dialog that owns a MemberConditions by value and keeps one SqlCondition as its
 * outcome, which the caller reads through condition().
 */
#pragma once
// "设置查询.检索.汇总条件" of the member manager: an item, its value, and the kept conditions.

#include "MemberConditions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormMemberConditions : public QDialog {
    Q_OBJECT
public:
    explicit TFormMemberConditions(QWidget *parent = nullptr);
    // Hands out the dialog's own object by non-const reference, so the caller's changes land in
    // this dialog. The reference, like the one from condition(), ends with the dialog and must be
    // copied to outlive it.
    MemberConditions &conditions() { return m_conditions; }
    /// The condition after "确定(&O)".
    const SqlCondition &condition() const { return m_result; }

    QComboBox *cbItem = nullptr, *cbChoice = nullptr, *cbOp = nullptr;
    QLineEdit *edValue = nullptr;
    QDateEdit *dtFrom = nullptr, *dtTo = nullptr;
    QLabel *lbValue = nullptr;
    QListWidget *lvKept = nullptr;
    QCheckBox *chkAutoSave = nullptr;
    QPushButton *btAdd = nullptr, *btDelete = nullptr, *btClear = nullptr, *btCancel = nullptr, *btOK = nullptr;

public slots:
    void btAddClick();
    void btOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showItem();
    void showKept();
    MemberConditions m_conditions;
    SqlCondition m_result;
};

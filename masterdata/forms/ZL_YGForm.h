#pragma once
// The employee editor: the employees of the departments in the operator's scope, their posts,
// login names, passwords (kept as digests), print-format choices and fingerprints.

#include "forms/CodeTableWindow.h"

class EmployeeEditor;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormZL_YG : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormZL_YG(QWidget *parent = nullptr);
    EmployeeEditor &employees();

    QLabel *Label_GW = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QToolButton *tbQX = nullptr;
    QToolButton *tbFingerprint = nullptr;
    QPushButton *btYBBA = nullptr;

public slots:
    /// The rights editor of the main window (its menu item "XT_QX", with that item's right).
    void tbQXClick();
    void tbFingerprintClick();
    void btYBBAClick();
    void SQL_ZBAfterScroll();
    void CheckListBox1ClickCheck();
    void Edit_FilterContentChange();

    void columnsChanged() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_showingPosts = false;
};

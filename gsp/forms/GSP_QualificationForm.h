#pragma once
// What the three first-business approval dialogs share (TFormGSP_FirstEnterPrise,
// TFormGSP_Customer, TFormGSP_FirstMedicine): the code box and its look-up, the editors bound
// to the subject and approval rows, the state display, the three signatures, the save modes,
// audit, un-audit, deletion, the prints and the unsaved-data question. A kind builds its own
// layout with the binding helpers; its texts come from its ApprovalKind.

#include "QualificationApproval.h"

#include <QDialog>
#include <QHash>

#include <array>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormGSP_Qualification : public QDialog {
    Q_OBJECT
public:
    using Part = Gsp::QualificationApproval::Part;

    Gsp::QualificationApproval &approval() { return m_approval; }
    const Gsp::QualificationApproval &approval() const { return m_approval; }
    /// The editor bound to a column of a row; null when none.
    QWidget *editor(Part part, const QString &column) const;

    QLineEdit *Edit_BM = nullptr;
    QPushButton *btTS = nullptr, *btSave = nullptr, *btOK = nullptr, *btNotOK = nullptr, *btDelete = nullptr,
                *btExit = nullptr;
    std::array<QPushButton *, 3> btQZ = {};
    QLabel *stMessage = nullptr;
    QComboBox *ComboBox_QYLX = nullptr;

public slots:
    void Edit_BMChange(const QString &text);
    void Edit_BMExit();
    virtual void btTSClick() = 0;
    void btQZ1Click(int level);
    void btSaveClick();
    void btOKClick();
    void btNotOKClick();
    void btDeleteClick();
    void btExitClick();
    /// Prints the record with the operator's template of the key (after the silent save).
    void printClick(const QString &reportKey);
    /// The template editor of the key.
    void designClick(const QString &reportKey);

protected:
    TFormGSP_Qualification(const Gsp::ApprovalKind &kind, QWidget *owner);
    /// After the subclass built its layout: loads the code silently.
    void start(const QString &code);
    /// Loads silently (a code picked from a list).
    void loadPicked(const QString &code);

    /// A line edit of a column; `lockable`: disabled while audited (tag 9).
    QLineEdit *edit(Part part, const QString &column, bool lockable = true, bool readOnly = false);
    QPlainTextEdit *memo(Part part, const QString &column, bool lockable = true);
    /// A drop-down of fixed items (or typed text) bound to a column.
    QComboBox *choice(Part part, const QString &column, const QStringList &items, bool editable, bool lockable = true);
    /// label + widget into the grid at (row, pair column).
    void place(QGridLayout *grid, int row, int pair, const QString &label, QWidget *widget, int span = 1);
    /// The top row: code box, pick button and status label.
    QWidget *codeRow(const QString &codeLabel);
    /// The three opinions with their sign buttons, signatures and dates, and the auditor.
    QWidget *signatures();
    /// The buttons 保存, 审核通过, 取消审核, 删除, then `extra`, then 退出.
    QWidget *buttons(const QList<QPushButton *> &extra);
    QPushButton *button(const char *name, const QString &caption);

    /// Fills the editors from the rows and refreshes the state display.
    void showRecord();
    /// Editors' texts into the rows (what the operator typed).
    void takeTyped();
    /// The kind's own parts of the state display.
    virtual void refreshState(bool audited);
    /// A report variable of the prints; null when it is not one.
    virtual QVariant reportValue(const QString &name) const;

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void focusColumn(const QString &column);
    struct Binding {
        Part part;
        QString column;
        QWidget *widget;
    };
    Gsp::QualificationApproval m_approval;
    std::vector<Binding> m_bindings;
    bool m_filling = false;
    bool m_codeChanged = false;
    bool m_closing = false;
};

#pragma once
// "VIP会员管理": the members of one category, page by page, with the department, text and
// birthday filters; from here cards are issued and listed, and top-ups and points redemption
// start for the current member.

#include "forms/CodeTableWindow.h"

class MemberEditor;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class RowSetModel;

class TFormHY : public CodeTableWindow {
    Q_OBJECT
public:
    explicit TFormHY(QWidget *parent = nullptr);
    MemberEditor &members();
    /// The counter program's window (TFormHY_POS): no main window to reach from the tree.
    bool counterMode() const { return m_counter; }

    QComboBox *DBLookupComboboxEh_BM = nullptr, *ComboBox_Filter = nullptr;
    QLineEdit *Edit_FilterContent = nullptr, *Edit_PageSize = nullptr, *Edit_Days = nullptr;
    QToolButton *spFirst = nullptr, *spPrior = nullptr, *spNext = nullptr, *spLast = nullptr;
    QLabel *LabelPage = nullptr;
    QCheckBox *CheckBox_SR = nullptr, *CheckBox1 = nullptr;
    QToolButton *tbImport = nullptr, *tbHZ = nullptr, *tbCard_Sale = nullptr, *tbCZ = nullptr, *tbDF = nullptr,
                *tbCard_List = nullptr, *tbTJ = nullptr;

public slots:
    void tbHZClick();
    void tbTJClick();
    void tbImportClick();
    void tbExcelClick();
    void tbPrintClick();
    void tbCard_SaleClick();
    void tbCZClick();
    void tbDFClick();
    void tbCard_ListClick();
    void DBGridEh1DblClick();
    void Edit_FilterContentChange();
    void Edit_FilterContentReturn();
    void Edit_PageSizeExit();

protected:
    /// `formName` names the window, its stored layouts and its page-size section; in counter
    /// mode the tree's "新增类别" and "刷新列表" are categories like any other (with no members).
    TFormHY(const QString &formName, bool counterMode, QWidget *parent);
    void closeEvent(QCloseEvent *event) override;
    void columnsChanged() override;

private:
    void loadTree();
    void loadList(int page);
    QString currentCode() const;
    RowSetModel *m_departments = nullptr;
    bool m_counter = false;
};

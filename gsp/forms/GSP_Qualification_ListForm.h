#pragma once
// The list windows of the approval records (an MDI child with one instance): the category tree
// on the left (partner categories of one kind, or the drug categories), the filter box, the
// status radios 全部 / 已审核 / 待审核, for suppliers the department box, and the grid; 新增 and
// 编辑 open the kind's approval dialog. The rows come from the list engine (GspList).

#include "GspList.h"

#include <QWidget>

#include <functional>

class DataGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QTreeWidget;

class TFormGSP_Qualification_List : public QWidget {
    Q_OBJECT
public:
    /// What a kind's list is made of.
    struct Setup {
        Gsp::Record record;          ///< statement, grid, filters (Category, Status), rights
        int partnerKind = 0;         ///< the partner categories' kind (1 suppliers, 2 buyers); 0: drug categories
        QString treeRoot;            ///< the root's caption
        QString key;                 ///< the column that names the record (DWBM, YPBM)
        /// Runs the approval dialog modally on the code (empty: a new record).
        std::function<void(QWidget *owner, const QString &code)> dialog;
    };

    TFormGSP_Qualification_List(Setup setup, QWidget *parent = nullptr);
    ~TFormGSP_Qualification_List() override;

    GspList &list() { return m_list; }
    DataGrid *grid() const { return DBGridEh1; }

    QToolBar *ToolBar1 = nullptr;
    QAction *tbHZ = nullptr, *tbAdd = nullptr, *tbEdit = nullptr, *tbDC = nullptr, *tbPrint = nullptr, *tbSZBL = nullptr,
            *tbExit = nullptr;
    QTreeWidget *tv_lb = nullptr;
    QLineEdit *Edit_FilterContent = nullptr;
    QRadioButton *rb0 = nullptr, *rb1 = nullptr, *rb2 = nullptr;
    QComboBox *DBLookupComboboxEh_BM = nullptr;

public slots:
    void tbHZClick();
    void tbAddClick();
    void tbEditClick();
    void tbDCClick();
    void tbPrintClick();
    void tbSZBLClick();
    void tbExitClick();
    void tv_lbChange();
    void Edit_FilterContentChange(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *addAction(const char *name, const QString &caption, void (TFormGSP_Qualification_List::*slot)());
    void loadTree();
    QString departmentCode() const;
    /// Makes the row of the code current (the first row when it is gone).
    void locate(const QString &code);

    Setup m_setup;
    GspList m_list;
    QString m_category;
    bool m_gridMade = false;
    class RowSetModel *m_departments = nullptr;
    DataGrid *DBGridEh1 = nullptr;
};

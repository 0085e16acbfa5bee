#pragma once
// "操作权限设置": the rights of an operator or a right group, edited on four pages (menu items,
// bill rights, departments, other rights) and written into the subject's row by Save. An MDI
// child with one instance; closing it puts the logged-in operator's rights in force again.

#include "RightsEditor.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class TFormDM;
class TMyTreeView;

class TFormSetupQX : public QWidget {
    Q_OBJECT
public:
    explicit TFormSetupQX(TFormDM &dm, QWidget *parent = nullptr);
    ~TFormSetupQX() override;

    QAction *button(const QString &name) const;
    bool groupsMode() const;
    /// The operator or group code loaded; empty until a subject node is chosen.
    QString subject() const { return m_subject; }
    QTreeWidget *subjects() const { return tv; }
    TMyTreeView *menuTree() const { return MyTreeView1; }
    TMyTreeView *departmentTree() const { return MyTreeView2; }
    QTableWidget *billGrid() const { return gridDJ; }
    QTableWidget *otherGrid() const { return gridQT; }
    QComboBox *groupLookup() const { return DBLookupComboboxEh_QXZ; }
    QTabWidget *pages() const { return PageControl1; }

public slots:
    void tbSaveClick();
    void tbQXZClick();
    void tbExitClick();
    void RadioGroup1Click();
    void tvChange(QTreeWidgetItem *node);
    void btUpdateClick();
    void btSelectALLClick();
    void btUnSelectClick();
    void groupLookupChange();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void LoadSubjects();
    void LoadRights();
    void fillGroupLookup();
    void selectAll(bool checked);
    void billCellChanged(int row, int column);
    TFormDM &m_dm;
    QString m_subject;
    RightsEditor::TRightsLists m_lists;
    QString m_group;
    bool m_loaded = false;
    int m_filling = 0;
    bool m_departmentPageShown = false;
    RightsEditor::TBillRightsTable m_bills;
    std::vector<RightsEditor::TOtherRight> m_others;

    QToolBar *ToolBar1 = nullptr;
    QRadioButton *rbOperators = nullptr;
    QRadioButton *rbGroups = nullptr;
    QTreeWidget *tv = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TMyTreeView *MyTreeView1 = nullptr;
    TMyTreeView *MyTreeView2 = nullptr;
    QTableWidget *gridDJ = nullptr;
    QTableWidget *gridQT = nullptr;
    QLabel *lbQXZ = nullptr;
    QComboBox *DBLookupComboboxEh_QXZ = nullptr;
    QPushButton *btUpdate = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *btSelectALL = nullptr;
    QPushButton *btUnSelect = nullptr;
};

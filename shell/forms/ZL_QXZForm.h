#pragma once
// "权限组定义": the right groups (code, name, enabled), edited in a batch that Save writes in
// one transaction. A modal dialog of the rights editor.

#include "RightsEditor.h"

#include <QDialog>

class QAction;
class QTableWidget;
class QToolBar;
class TFormDM;

class TFormZL_QXZ : public QDialog {
    Q_OBJECT
public:
    explicit TFormZL_QXZ(TFormDM &dm, QWidget *parent = nullptr);

    RightsEditor::TRightGroupList &groups() { return m_groups; }
    QTableWidget *grid() const { return DBGridEh1; }
    QAction *button(const QString &name) const;

public slots:
    void tbSaveClick();
    void tbDCClick();
    void tbPrintClick();
    void tbExitClick();
    void insertClick();
    void deleteClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void fillGrid();
    void cellChanged(int row, int column);

    TFormDM &m_dm;
    RightsEditor::TRightGroupList m_groups;
    int m_filling = 0;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *DBNavigator1 = nullptr;
    QTableWidget *DBGridEh1 = nullptr;
};

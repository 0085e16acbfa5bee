#pragma once
// The accounts window TFormZL_KM (MDI child) and the account pick-list TFormChoiceKM (modal) over
// one panel: the five class tabs, the account tree of the current class, the grid of the selected
// node's accounts and the tool bar. The rules are AccountChart's.

#include "AccountChart.h"

#include <QDialog>
#include <QWidget>

class DataGrid;
class QMenu;
class QTabBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class AccountChartPanel : public QWidget {
    Q_OBJECT
public:
    AccountChartPanel(AccountChart::Window window, QWidget *parent);
    AccountChart &chart() { return m_chart; }

    QTabBar *TabControl1 = nullptr;
    QTreeWidget *tv_km = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QToolButton *tbSave = nullptr;
    QToolButton *tbDC = nullptr;
    QToolButton *tbPrint = nullptr;
    QToolButton *tbChoice = nullptr; ///< pick-list only
    QToolButton *tbExit = nullptr;

    /// Selects a tab (1 to 5) and, when given, the first-level account of that name.
    void openClass(int classNo, const QString &accountName = {});
    void postEdit();

public slots:
    void TabControl1Change(int index);
    void tv_kmChange(QTreeWidgetItem *node);
    void tv_kmClick(QTreeWidgetItem *node);
    void RefreshClick();
    void tbSaveClick();
    void tbDCClick();
    void tbPrintClick();
    void nvInsertClick();
    void nvDeleteClick();
    void generate(AccountChart::Source source);
    void TQ_QKClick();

signals:
    void chosen(const AccountChoice &choice);
    void exitRequested();

private:
    void buildTree();
    void addChildren(QTreeWidgetItem *node);
    void showColumns();
    void choose(bool fromTree);

    AccountChart m_chart;
    bool m_building = false;
};

class TFormZL_KM : public QWidget {
    Q_OBJECT
public:
    explicit TFormZL_KM(QWidget *parent = nullptr);
    AccountChartPanel *panel() const { return m_panel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AccountChartPanel *m_panel;
};

class TFormChoiceKM : public QDialog {
    Q_OBJECT
public:
    /// `name` a first-level account to preselect (or empty), `tabNo` "1" to "5".
    TFormChoiceKM(QWidget *parent, const QString &name, const QString &tabNo);
    AccountChartPanel *panel() const { return m_panel; }
    const AccountChoice &choice() const { return m_choice; }

protected:
    void done(int result) override;

private:
    AccountChartPanel *m_panel;
    AccountChoice m_choice;
};

namespace DMForm {
/// The account pick-list on tab `tabNo` ("1" to "5"). On OK: the path's codes, the full name and
/// the auxiliary kind ("DW", "BM", "YG" or empty).
bool ChooseAccount(const QString &tabNo, QStringList &path, QString &fullName, QString &auxiliary);
/// The same with a first-level account to preselect; gives the last code of the path.
bool ChooseAccountLeaf(const QString &tabNo, const QString &name, QString &leafCode, QString &fullName);
} // namespace DMForm

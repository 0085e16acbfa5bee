#pragma once
// "药品资料": the drug editor window over DrugMaster (category tree, filter line, paged grid,
// property pages and the doors to the side tables).

#include "DrugMaster.h"

#include <QWidget>

#include <map>

class DataGrid;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class TFormZL_YP : public QWidget {
    Q_OBJECT
public:
    explicit TFormZL_YP(QWidget *parent = nullptr);
    ~TFormZL_YP() override;

    DrugMaster &master() { return *m_master; }
    DataGrid *grid() const { return DBGridEh1; }
    QTreeWidget *tree() const { return TreeView1; }

public slots:
    void tbSaveClick();
    void tbImportClick();
    void tbExportClick();
    void tbPrintClick();
    void tbJPClick();
    void tbSplitClick();
    void tbAssembleClick();
    void rbJCClick();
    void tbSyncClick();
    void tbBLClick();
    void tbExitClick();
    void sbCopyClick();
    void sbPasteClick();
    void spGHSClick();
    void btnYPSJClick();
    void btnHWBHClick();
    void btnKCYJClick();
    void btnKBXSClick();
    void btnYPTPClick();
    void btnYPDMClick();
    void btYBBAClick();
    void DBGridEh1DblClick();
    void insertClick();
    void deleteClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildPages();
    void reload(int page = 1);
    void treeClick(QTreeWidgetItem *node);
    void rowChanged();
    void refreshControls();
    void postExtra();
    void openSideTable(const QString &item);
    void copyCell();
    void pasteCell();

    DrugMaster *m_master = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QComboBox *cbField = nullptr;
    QLineEdit *edFilter = nullptr;
    QComboBox *cbYXFL = nullptr;
    QCheckBox *cbMore = nullptr;
    QCheckBox *cbStop = nullptr;
    DataGrid *DBGridEh1 = nullptr;
    QLineEdit *edPageSize = nullptr;
    QLabel *lbPage = nullptr;
    QPushButton *btFirst = nullptr, *btPrior = nullptr, *btNext = nullptr, *btLast = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QLineEdit *edPrefix[3] = {};
    QButtonGroup *rgCB = nullptr;
    QPushButton *sbPaste = nullptr;
    QAction *tbSync = nullptr;
    QPushButton *btYBBA = nullptr;
    std::map<QString, QWidget *> m_sideButtons; ///< by the menu item that grants them
    std::map<QString, QWidget *> m_bound;       ///< edits and combos bound to a drug field
    std::map<QString, QWidget *> m_extra;       ///< the YP_FB edits
    QString m_extraCode;                        ///< the drug whose extra texts are shown
    DrugMaster::Extra m_extraShown;
    bool m_loading = false;
};

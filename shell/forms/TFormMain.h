#pragma once
// The frame window of the back office: an MDI parent with the main menu, the tool bar, the tab
// bar of the open children and the status bar. Every menu item, tool button and hot key calls
// one handler here; the handler of an item is the slot named after it with "Click" appended, or
// else the standard opening of the window registered for the item (WindowRegistry).

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QTabBar;
class QToolBar;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    /// Needs the data module with a logged-in session. Publishes the frame for the MDI children,
    /// sets caption and status bar and enables the menus by the operator's rights.
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    /// Caption, status panels, go-live caption, insurance items; logs "进入[后台]".
    void UpdateCaptionAndStatus();
    /// Shows or hides the insurance items of the WB menu for a vendor text, or "all".
    void ShowInsuranceMenus(const QString &vendor, bool visible);
    /// Enables the menu items by the operator's menu rights and the transfer option.
    void RefreshMenuRights();
    /// Enables the descendants of `item` by the rights list.
    void ApplyMenuRights(const QString &item, const QString &rights);
    /// (Re)creates the navigator window registered as "Navigator" on the first tab, after
    /// hiding every other child.
    void ShowNavigator();
    /// Calls the handler of an item as its menu item does: its "Click" slot, else the standard
    /// opening, which does nothing while the item is disabled. The tool bar, the hot keys and
    /// the navigator's links come here.
    void runItemHandler(const QString &item);

    /// The action of a menu item, sub-menu or top menu; null when the menu has none.
    QAction *menuItem(const QString &name) const;
    /// The open window of a single-window item; null when none is open.
    QWidget *instance(const QString &item) const;
    /// Open MDI children (the navigator counts as one).
    int mdiChildCount() const;
    /// The text of status panel 1 to 4.
    QString statusText(int panel) const;
    /// 88 once an upgrade was requested, else 0.
    int upgradeTag() const { return m_upgradeTag; }

    QMdiArea *mdiArea() const { return m_area; }
    QTabBar *tabBar() const { return Pc; }

public slots:
    /// The one-shot start-up work: operation guide, registered start-up hooks, GSP prompts.
    void StartupTimerTick();
    void PcChange(int index);

    void XT_ChangeZTClick();
    void XT_BackupClick();
    void XT_ChangePassClick();
    void XT_ReLoginClick();
    void XT_PrinterSetupClick();
    void XT_UpdateSoftClick();
    void XT_LockScreenClick();
    void FZ_JSQClick();
    void Help_OperationGuideClick();
    void Help_RjylClick();
    void Help_AboutClick();
    void TB_ExitClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void PcMouseUp();

    void buildWindow();
    void buildMenus();
    void buildToolBar();
    void buildHotKeys();
    void publishFrame();

    /// The single or modal opening of the item's registered window. A handler that tests its
    /// item does nothing while the item is disabled. Returns the modal's result, -1 when no
    /// dialog ran.
    int openItem(const QString &item, bool testRight);
    bool itemEnabled(const QString &item) const;

    QWidget *PanelTop = nullptr;
    QMenuBar *MainMenu = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QTabBar *Pc = nullptr;
    QMdiArea *m_area = nullptr;
    QLabel *m_panels[4] = {};
    QHash<QString, QAction *> m_items;
    QHash<QString, QPointer<QWidget>> m_instances;
    /// Whether the rights allow the backup item; the failed account-set switch takes it away, so
    /// that the program then ends without the exit question.
    bool m_backupAllowed = false;
    int m_upgradeTag = 0;
};

#pragma once
// The frame window of the back office: an MDI parent with the main menu, the tool bar, the tab
// bar of the open children and the status bar. Every menu item, tool button, hot key and
// navigator link calls one handler path here (`MenuItemClick`), which tests the item's right and
// then opens the item the way the menu table says: the window registered for it (WindowRegistry)
// as a single MDI child or a modal dialog with its follow-up, or a special action of its own.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

struct TMenuRow;
struct TWindowEntry;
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
    /// Enables the menu items by the operator's menu rights and the transfer option, and the
    /// tool buttons and the navigator's links by what their handlers would do.
    void RefreshMenuRights();
    /// Enables the descendants of `item` by the rights list.
    void ApplyMenuRights(const QString &item, const QString &rights);
    /// (Re)creates the navigator window registered as "Navigator" on the first tab, after
    /// hiding every other child.
    void ShowNavigator();
    /// The handler of the menu item `item` (its "<item>Click"). Does nothing for a name without
    /// a handler, for an item whose right the operator lacks (unless its handler is open to all),
    /// and for an item whose window no module registered.
    void MenuItemClick(const QString &item);
    /// Whether `MenuItemClick(item)` would act for this operator: the item has a handler, the
    /// operator holds its right (or its handler is open to all) and its window is built.
    bool itemActs(const QString &item) const;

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

signals:
    /// The rights or settings behind `itemActs` may have changed (the navigator redraws its links).
    void itemsRefreshed();

public slots:
    /// The one-shot start-up work: operation guide, registered start-up hooks, GSP prompts.
    void StartupTimerTick();
    void PcChange(int index);

    // Handlers that other windows and the close sequence call; each is MenuItemClick of its item.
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
    /// Asks every open MDI child by closing it; false when one refuses.
    bool ChildrenCloseQuery();
    bool FormCloseQuery();
    void FormClose();
    void PcMouseUp();

    void buildWindow();
    void buildMenus();
    void buildToolBar();
    void buildHotKeys();
    /// Tool buttons whose handler would do nothing are disabled, so none looks live in vain.
    void refreshToolButtons();
    void publishFrame();

    void clickItem(const TMenuRow &row);
    /// A single item's window: brought forward when open, else created into its reference.
    void openSingle(const QString &item, const TWindowEntry &entry);
    void runModal(const TMenuRow &row, const TWindowEntry &entry);
    void followUp(const TMenuRow &row, int result);
    /// The item's window is registered, or the item needs none.
    bool available(const TMenuRow &row) const;
    /// The special items' actions of the window's own, by item name.
    static const QHash<QString, void (TFormMain::*)()> &specialActions();

    // Follow-ups and special actions of the menu table.
    void optionsRefresh();
    void accountSetSwitched(int result);
    void restoreRefresh();
    void carryForwardRefresh();
    void printerSetup();
    void upgradeRequest();
    void screenSaver();
    void onlineStoreOrders();
    void calculator();
    void regulatorTool();
    void manual();
    /// Ends the program at once, without the close sequence (a refused settings load).
    void endAtOnce();

    QWidget *PanelTop = nullptr;
    QMenuBar *MainMenu = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QTabBar *Pc = nullptr;
    QMdiArea *m_area = nullptr;
    QLabel *m_panels[4] = {};
    QHash<QString, QAction *> m_items;
    QHash<QString, QPointer<QWidget>> m_instances;
    /// Whether the backup item is enabled; the failed account-set switch takes it away, so that
    /// the program then ends without the exit question.
    bool m_backupAllowed = false;
    int m_upgradeTag = 0;
    bool m_endingAtOnce = false;
};

/*
 * Runs the main window: it builds menus, tool bar and hot keys from the rows of MainMenuTable and
 * sends their clicks through MenuItemClick(). That tests the right and then opens a child window,
 * runs a modal window or calls one of the window's own actions. Modal windows may be followed by a
 * refresh of settings, caption and rights. m_items maps row names to actions, and m_instances
 * remembers the open child windows. Closing asks the children first, then the user, and then
 * writes the log and closes the data module; endAtOnce() goes round the questions.
 */
#include "forms/MainForm.h"

#include "ReportErrors.h"

#include "DataModule.h"
#include "GspStartupPrompts.h"
#include "InsuranceSwitchboard.h"
#include "MainMenuTable.h"
#include "MainWindowHooks.h"
#include "OperationLog.h"
#include "MainWindowState.h"
#include "OperationGuide.h"
#include "OutsidePrograms.h"
#include "ProductTitle.h"
#include "ShutdownSequence.h"
#include "WindowRegistry.h"
#include "forms/CodeLookupWidgets.h"
#include "forms/CurrentPrinter.h"
#include "forms/FormFont.h"
#include "forms/Keyboard.h"
#include "forms/MdiTabs.h"
#include "forms/ScreenFit.h"
#include "forms/ShellWindows.h"
#include "UrlOpener.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used both as the key into the WindowRegistry and as the key into m_instances.
const QString kNavigator = QStringLiteral("Navigator");

// The tool bar's pictures, by the image numbers of the button table.
QIcon toolIcon(const QStyle *style, int image)
{
    // A number without a case of its own, such as 7 or 9, gets the plain file picture, so a new
    // table row still shows a button.
    switch (image) {
    case 0: return style->standardIcon(QStyle::SP_ArrowDown);
    case 1: return style->standardIcon(QStyle::SP_ArrowUp);
    case 2: return style->standardIcon(QStyle::SP_BrowserReload);
    case 3: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case 4: return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case 5: return style->standardIcon(QStyle::SP_FileIcon);
    case 6: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 8: return style->standardIcon(QStyle::SP_DirHomeIcon);
    case 10: return style->standardIcon(QStyle::SP_DriveNetIcon);
    case 11: return style->standardIcon(QStyle::SP_ComputerIcon);
    case 12: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case 13: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 14: return style->standardIcon(QStyle::SP_DialogHelpButton);
    case 15: return style->standardIcon(QStyle::SP_DialogCloseButton);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    // Goes ahead of FormCreate(), because RefreshMenuRights() there looks up items in the
    // WindowRegistry and disables those it does not find.
    ShellWindows::Register();
    buildWindow();
    FormCreate();
}

TFormMain::~TFormMain()
{
    // The children go with the window; their tabs must not be looked for any more.
    DMForm::PublishMainFrame({});
}

void TFormMain::buildWindow()
{
    setFont(DMForm::FormFont());
    // Without a window manager to maximise it, the window still fills the screen.
    if (const QScreen *s = screen())
        resize(s->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);

    PanelTop = new QWidget(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFixedHeight(50);
    auto *top = new QVBoxLayout(PanelTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    auto *ToolBar1 = new QWidget(PanelTop);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setProperty("Tag", 99);
    auto *row1 = new QHBoxLayout(ToolBar1);
    row1->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(ToolBar1);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // The bar is part of PanelTop, and a platform with a global menu bar would otherwise take it
    // out of there.
    MainMenu->setNativeMenuBar(false);
    row1->addWidget(MainMenu);
    top->addWidget(ToolBar1, 1);

    auto *Bevel1 = new QFrame(PanelTop);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setFixedHeight(2);
    top->addWidget(Bevel1);

    auto *row2 = new QHBoxLayout;
    row2->setContentsMargins(0, 0, 0, 0);
    row2->setSpacing(0);
    auto *Panel1 = new QWidget(PanelTop);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(345);
    auto *p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    ToolBar2 = new QToolBar(Panel1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setProperty("Tag", 99);
    ToolBar2->setIconSize(QSize(16, 16));
    // Fourteen flat buttons fit the 345 pixels of the panel only without the style's padding.
    ToolBar2->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolButton { padding: 1px; }"));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    p1->addWidget(ToolBar2);
    row2->addWidget(Panel1);

    auto *Panel2 = new QWidget(PanelTop);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    Pc = new QTabBar(Panel2);
    Pc->setObjectName(QStringLiteral("Pc"));
    Pc->setFixedHeight(23);
    Pc->setExpanding(false);
    Pc->setDrawBase(false);
    Pc->setDocumentMode(true);
    Pc->setUsesScrollButtons(true);
    // This tab has to stay the first one: ShowNavigator() selects it as index 0, and PcMouseUp()
    // recognises it by that index.
    const int first = Pc->addTab(QStringLiteral("导航窗口"));
    Pc->setTabData(first, QVariantMap{{QStringLiteral("name"), QStringLiteral("TabSheet1")},
                                      {QStringLiteral("tag"), QVariant::fromValue(quintptr(0))}});
    // currentChanged is silent when the tab clicked is already the current one, so the mouse
    // release is watched as well. That is how a click on the first tab can bring back a closed
    // navigator.
    Pc->installEventFilter(this);
    p2->addWidget(Pc);
    p2->addStretch();
    row2->addWidget(Panel2, 1);
    top->addLayout(row2, 1);
    setMenuWidget(PanelTop);

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MdiArea"));
    m_area->setBackground(QColor(0, 128, 128));
    setCentralWidget(m_area);
    DMForm::InstallChildMnemonics();
    DMForm::InstallScreenFit();
    DMForm::InstallLookupBoxKeys();

    auto *StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(26);
    StatusBar1->setSizeGripEnabled(false);
    // The array counts from 0, while the object names and statusText() count from 1: m_panels[0]
    // is StatusPanel1.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        m_panels[i]->setFixedWidth(150);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(m_panels[i]);
    }
    setStatusBar(StatusBar1);

    buildMenus();
    buildToolBar();
    buildHotKeys();
    // Connected last, because adding the first tab already emits currentChanged, and PcChange()
    // should not run while the window is half built.
    connect(Pc, &QTabBar::currentChanged, this, &TFormMain::PcChange);
}

void TFormMain::buildMenus()
{
    // Held in a std::function because it calls itself for submenus, which a lambda stored in an
    // auto variable cannot do by name. The recursion ends at a submenu without submenus among its
    // rows.
    std::function<void(QMenu *, const QString &)> fill = [&](QMenu *menu, const QString &parent) {
        for (const TMenuRow *r : MainMenuTable::Children(parent)) {
            QAction *a = nullptr;
            if (r->Shape == TMenuShape::Separator) {
                a = menu->addSeparator();
            } else if (r->Shape == TMenuShape::SubMenu) {
                QMenu *sub = menu->addMenu(r->Caption);
                sub->setObjectName(r->Name);
                a = sub->menuAction();
                fill(sub, r->Name);
            } else {
                a = menu->addAction(r->Caption);
                if (!r->ShortCut.isEmpty()) {
                    // The hot-key actions of the window carry the live key; the item only shows it.
                    a->setShortcut(QKeySequence(r->ShortCut));
                    // If the same key were live in the window on both actions, Qt would treat it
                    // as ambiguous and trigger neither.
                    a->setShortcutContext(Qt::WidgetShortcut);
                }
                if (r->hasHandler()) {
                    const QString name = r->Name;
                    connect(a, &QAction::triggered, this, [this, name] { MenuItemClick(name); });
                }
            }
            a->setObjectName(r->Name);
            // Separators and submenus are entered too, so menuItem() can also find those by name,
            // for instance to hide them.
            m_items.insert(r->Name, a);
        }
    };
    // The table is flat, so only the top menus are picked here; the rows below them are reached
    // through fill().
    for (const TMenuRow &r : MainMenuTable::Rows()) {
        if (r.Shape != TMenuShape::TopMenu)
            continue;
        QMenu *menu = MainMenu->addMenu(r.Caption);
        menu->setObjectName(r.Name);
        menu->menuAction()->setObjectName(r.Name);
        m_items.insert(r.Name, menu->menuAction());
        fill(menu, r.Name);
    }
}

void TFormMain::buildToolBar()
{
    for (const TToolButtonRow &b : MainMenuTable::ToolButtons()) {
        QAction *a = ToolBar2->addAction(toolIcon(style(), b.Image), b.Hint);
        a->setObjectName(b.Name);
        a->setToolTip(b.Hint);
        const QString handler = b.HandlerItem;
        // Exit closes the window directly, without the row lookup and the rights test of
        // MenuItemClick().
        if (handler == QLatin1String("TB_Exit"))
            connect(a, &QAction::triggered, this, &TFormMain::TB_ExitClick);
        else
            connect(a, &QAction::triggered, this, [this, handler] { MenuItemClick(handler); });
    }
    ToolBar2->addSeparator();
    // The panel is 345 pixels where fourteen flat buttons fit; where this style draws them wider
    // it grows with them, so the last button never falls into the overflow menu.
    if (QWidget *panel = ToolBar2->parentWidget())
        panel->setFixedWidth(std::max(345, ToolBar2->sizeHint().width()));
}

void TFormMain::buildHotKeys()
{
    for (const THotKeyActionRow &h : MainMenuTable::HotKeyActions()) {
        auto *a = new QAction(h.Caption, this);
        a->setObjectName(h.Name);
        a->setShortcut(QKeySequence(h.ShortCut));
        a->setShortcutContext(Qt::WindowShortcut);
        const QString handler = h.HandlerItem;
        connect(a, &QAction::triggered, this, [this, handler] { MenuItemClick(handler); });
        // A shortcut works only when its action has been added to a widget; being a child object
        // of the window is not enough.
        addAction(a);
    }
}

// Tells the window helpers how much room there is. With a window of 1920 by 1040, the top panel of
// 50 and the status bar of 26, FullHeight is 1040 - 50 - 26 - 4 = 960, while AreaHeight stays
// 1040. It reads PanelTop, so it must not run before buildWindow() has made it. Resizing and
// showing publish the numbers again.
void TFormMain::publishFrame()
{
    TPlacementArea p;
    p.FullWidth = width();
    p.FullHeight = height() - PanelTop->height() - statusBar()->height() - 4;
    p.AreaWidth = width();
    p.AreaHeight = height();
    p.TopOffset = PanelTop->height();
    DMForm::PublishMainFrame({this, m_area, Pc, p});
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    publishFrame();
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    publishFrame();
}

void TFormMain::FormCreate()
{
    publishFrame();
    UpdateCaptionAndStatus();
    RefreshMenuRights();
}

QAction *TFormMain::menuItem(const QString &name) const { return m_items.value(name, nullptr); }

// The stored pointers clear themselves when a window is destroyed, so a closed and deleted window
// gives null here, as does an item that was never opened.
QWidget *TFormMain::instance(const QString &item) const { return m_instances.value(item); }

// Hidden windows and the navigator are counted too.
int TFormMain::mdiChildCount() const { return int(m_area->subWindowList().size()); }

QString TFormMain::statusText(int panel) const
{
    return panel >= 1 && panel <= 4 ? m_panels[panel - 1]->text() : QString();
}

void TFormMain::UpdateCaptionAndStatus()
{
    TFormDM &dm = *FormDM;
    const TSessionOperator &s = dm.SessionOperator;
    const TGlobalSettings &g = dm.GlobalSettings;
    const QString title = ProductTitle::Text(*dm.DefaultIni);
    setWindowTitle(MainWindowState::Caption(title, g.DWMC));
    m_panels[0]->setText(MainWindowState::AccountSetPanel(s.AccountSetName));
    m_panels[1]->setText(MainWindowState::OperatorPanel(s.Name));
    m_panels[2]->setText(MainWindowState::MachinePanel(s.MachineName));
    m_panels[3]->setText(MainWindowState::PeriodPanel(g.QYBJ, g.QYND, g.DQYF));
    if (QAction *goLive = menuItem(QStringLiteral("XT_ZTQY")))
        goLive->setText(MainWindowState::GoLiveCaption(g.QYBJ));
    // All vendors' items are hidden before those of one are shown, so items of a vendor set
    // earlier do not linger. With \"无\" they all stay hidden.
    ShowInsuranceMenus(QStringLiteral("all"), false);
    if (g.YBInterfaceType != QStringLiteral("无"))
        ShowInsuranceMenus(g.YBInterfaceType, true);
    if (MainWindowState::HidesOtherVendorTable(title))
        if (QAction *other = menuItem(QStringLiteral("SK_YPXX")))
            other->setVisible(false);
    // Written at each call, so a line also appears after an account set switch, a restore or a
    // carry-forward, not only at start-up.
    DMForm::WriteOperationLog(QStringLiteral("进入[后台]"));
}

void TFormMain::ShowInsuranceMenus(const QString &vendor, bool visible)
{
    for (const QString &name : MainWindowState::InsuranceItems(vendor))
        if (QAction *a = menuItem(name))
            a->setVisible(visible);
}

void TFormMain::RefreshMenuRights()
{
    const QString rights = FormDM->SessionOperator.QX_CD;
    for (const TMenuRow &r : MainMenuTable::Rows())
        if (r.Shape == TMenuShape::TopMenu)
            ApplyMenuRights(r.Name, rights);
    // The setting can only take these two away: an item that the rights have already disabled is
    // left alone, and an enabled one then follows QR_DBD.
    for (const QString &name : {QStringLiteral("KC_DRSH"), QStringLiteral("KC_DRYS")})
        if (QAction *a = menuItem(name); a && a->isEnabled())
            a->setEnabled(FormDM->GlobalSettings.QR_DBD);
    refreshToolButtons();
    emit itemsRefreshed();
}

// Walks the rows below `item` and enables each one only if the right allows it and there is
// something to open. It goes down into a submenu even when the submenu itself is refused, so the
// actions inside also get their state.
void TFormMain::ApplyMenuRights(const QString &item, const QString &rights)
{
    const QString login = FormDM->SessionOperator.LoginName;
    for (const TMenuRow *r : MainMenuTable::Children(item)) {
        if (r->Shape == TMenuShape::Separator)
            continue;
        const bool allowed = MainWindowState::RightsAllow(login, rights, r->Name);
        if (QAction *a = menuItem(r->Name))
            a->setEnabled(allowed && available(*r));
        // The exit question follows the right alone, whether or not a backup window is built.
        if (r->Name == QLatin1String("XT_Backup"))
            m_backupAllowed = allowed;
        if (r->Shape == TMenuShape::SubMenu)
            ApplyMenuRights(r->Name, rights);
    }
}

// The one list of actions that need no registered window. available() and clickItem() both read
// it, so a Special row without an entry here is disabled in the menu and does nothing when
// clicked.
const QHash<QString, void (TFormMain::*)()> &TFormMain::specialActions()
{
    static const QHash<QString, void (TFormMain::*)()> actions = {
        {QStringLiteral("XT_PrinterSetup"), &TFormMain::printerSetup},
        {QStringLiteral("XT_UpdateSoft"), &TFormMain::upgradeRequest},
        {QStringLiteral("XT_Protect"), &TFormMain::screenSaver},
        {QStringLiteral("FZ_DD"), &TFormMain::onlineStoreOrders},
        {QStringLiteral("FZ_JSQ"), &TFormMain::calculator},
        {QStringLiteral("GSP_YJJK"), &TFormMain::regulatorTool},
        {QStringLiteral("Help_Help"), &TFormMain::manual},
    };
    return actions;
}

bool TFormMain::available(const TMenuRow &row) const
{
    // An item whose window no module registered has nothing to open.
    if (row.Shape == TMenuShape::Single || row.Shape == TMenuShape::Modal)
        return WindowRegistry::instance().contains(row.Name);
    if (row.Shape == TMenuShape::Special)
        return specialActions().contains(row.Name);
    return true;
}

// Tells whether a click would have any effect: the tests of MenuItemClick() plus available(). A
// row whose handler does not test the right counts as acting even when the menu item is disabled
// for lack of that right.
bool TFormMain::itemActs(const QString &item) const
{
    const TMenuRow *row = MainMenuTable::Find(item);
    if (!row || !row->hasHandler() || !available(*row))
        return false;
    return !row->HandlerTestsRight
           || MainWindowState::HandlerAllowed(FormDM->SessionOperator, FormDM->GlobalSettings, item);
}

void TFormMain::refreshToolButtons()
{
    // The button actions were created by ToolBar2 and are its direct children, so they are found
    // by object name there and not in m_items.
    for (const TToolButtonRow &b : MainMenuTable::ToolButtons())
        if (QAction *a = ToolBar2->findChild<QAction *>(b.Name, Qt::FindDirectChildrenOnly))
            a->setEnabled(b.HandlerItem == QLatin1String("TB_Exit") || itemActs(b.HandlerItem));
}

void TFormMain::MenuItemClick(const QString &item)
{
    const TMenuRow *row = MainMenuTable::Find(item);
    if (!row || !row->hasHandler())
        return;
    // The rights test is made here, on the item itself, so the tool bar, the hot keys and the
    // navigator's links are refused exactly as the disabled menu item is.
    if (row->HandlerTestsRight
        && !MainWindowState::HandlerAllowed(FormDM->SessionOperator, FormDM->GlobalSettings, item))
        return;
    DMForm::ReportErrors([&] { clickItem(*row); });
}

// Special rows are settled first, since they have no window to look up. Of the registered windows,
// the Single kind is kept open as a child and the others are run to their end.
void TFormMain::clickItem(const TMenuRow &row)
{
    if (row.Shape == TMenuShape::Special) {
        if (const auto action = specialActions().value(row.Name, nullptr))
            (this->*action)();
        return;
    }
    const TWindowEntry *entry = WindowRegistry::instance().find(row.Name);
    if (!entry)
        return;
    if (entry->Kind == TWindowKind::Single)
        openSingle(row.Name, *entry);
    else
        runModal(row, *entry);
}

void TFormMain::openSingle(const QString &item, const TWindowEntry &entry)
{
    // A reference to the slot in m_instances, so the assignment below is what the next click
    // finds. While the window lives, that click brings it forward; once it is destroyed the slot
    // reads null and a new one is created.
    QPointer<QWidget> &ref = m_instances[item];
    if (ref) {
        DMForm::BringMdiChildForward(ref);
        return;
    }
    if (!entry.Create)
        return;
    ref = entry.Create();
    DMForm::ShowMdiChild(ref);
}

void TFormMain::runModal(const TMenuRow &row, const TWindowEntry &entry)
{
    // The navigator counts as a window: with it alone open the count is 1 and the switch goes
    // ahead, while one more makes 2 and brings the warning.
    if (row.FollowUp == TMenuFollowUp::AccountSetSwitch && mdiChildCount() >= 2) {
        FormDM->prompter().warn(QStringLiteral("[切换账套]前，请先关闭所有已打开的窗口!"));
        return;
    }
    if (!entry.Run)
        return;
    followUp(row, entry.Run(this));
}

// Only the account set switch and the operator refresh look at the result. The other refreshes run
// however the window was left, even if it was cancelled.
void TFormMain::followUp(const TMenuRow &row, int result)
{
    switch (row.FollowUp) {
    case TMenuFollowUp::None: break;
    case TMenuFollowUp::OptionsRefresh: optionsRefresh(); break;
    case TMenuFollowUp::AccountSetSwitch: accountSetSwitched(result); break;
    case TMenuFollowUp::RestoreRefresh: restoreRefresh(); break;
    case TMenuFollowUp::CarryForwardRefresh: carryForwardRefresh(); break;
    case TMenuFollowUp::OperatorRefresh:
        if (result == QDialog::Accepted) {
            RefreshMenuRights();
            m_panels[1]->setText(MainWindowState::OperatorPanelAfterChange(FormDM->SessionOperator.Name));
        }
        break;
    case TMenuFollowUp::CaptionAndStatus: UpdateCaptionAndStatus(); break;
    case TMenuFollowUp::SettingsReload: DMForm::LoadGlobalSettings(); break;
    }
}

void TFormMain::optionsRefresh()
{
    TFormDM &dm = *FormDM;
    // The settings come first, because the item states, the caption and the insurance items below
    // are all worked out from them.
    DMForm::LoadGlobalSettings();
    // Worked out afresh from rights and settings, so these two can be enabled here as well as
    // disabled, unlike in RefreshMenuRights().
    for (const QString &name : {QStringLiteral("KC_DRSH"), QStringLiteral("KC_DRYS")})
        if (QAction *a = menuItem(name))
            a->setEnabled(MainWindowState::HandlerAllowed(dm.SessionOperator, dm.GlobalSettings, name)
                          && available(*MainMenuTable::Find(name)));
    setWindowTitle(MainWindowState::Caption(ProductTitle::Text(*dm.DefaultIni), dm.GlobalSettings.DWMC));
    DMForm::CreateInsuranceModule();
    ShowInsuranceMenus(QStringLiteral("all"), false);
    if (dm.GlobalSettings.YBInterfaceType != QStringLiteral("无"))
        ShowInsuranceMenus(dm.GlobalSettings.YBInterfaceType, true);
    refreshToolButtons();
    emit itemsRefreshed();
}

// A result of 2 loads the settings of the account set and redraws everything that depends on them;
// 1 ends the program; any other value changes nothing.
void TFormMain::accountSetSwitched(int result)
{
    if (result == 2) {
        DMForm::LoadGlobalSettings();
        UpdateCaptionAndStatus();
        RefreshMenuRights();
    } else if (result == 1) {
        // The previous account set may be closed: end without the exit question.
        m_backupAllowed = false;
        if (QAction *backup = menuItem(QStringLiteral("XT_Backup")))
            backup->setEnabled(false);
        // With m_backupAllowed false, FormCloseQuery() agrees without asking. The open child
        // windows still get their own close question and can keep the program running.
        close();
    }
}

void TFormMain::restoreRefresh()
{
    DMForm::LoadGlobalSettings();
    // Looked at only after the settings are loaded again. With the mark set, nothing is refreshed
    // and the program ends.
    if (FormDM->RefusedMark == 1) {
        endAtOnce();
        return;
    }
    UpdateCaptionAndStatus();
    RefreshMenuRights();
}

void TFormMain::carryForwardRefresh()
{
    TFormDM &dm = *FormDM;
    const Db::Row row = dm.MainConnection.first(QStringLiteral("select QYBJ from GG_XTBL"));
    // If the query gives no row, the old QYBJ stays in place. The other settings are not read
    // again here.
    if (row.count() > 0)
        dm.GlobalSettings.QYBJ = row.flag(QStringLiteral("QYBJ"));
    UpdateCaptionAndStatus();
}

// Ends the program without questions. m_endingAtOnce has to be set before close(), since
// closeEvent() reads it and then accepts at once. That path skips FormClose(), which is why the
// data module is closed here.
void TFormMain::endAtOnce()
{
    QCoreApplication::processEvents();
    MainWindowHooks::instance().closeDataModule();
    m_endingAtOnce = true;
    close();
    QCoreApplication::exit(0);
}

// Builds a fresh navigator each time: one that is still open is closed first, and its slot is
// cleared so that it does not go on pointing at a window that is being closed. Without a usable
// registry entry nothing is touched.
void TFormMain::ShowNavigator()
{
    const TWindowEntry *entry = WindowRegistry::instance().find(kNavigator);
    if (!entry || entry->Kind != TWindowKind::Single || !entry->Create)
        return;
    QPointer<QWidget> &ref = m_instances[kNavigator];
    if (ref) {
        DMForm::CloseForm(ref);
        ref.clear();
    }
    // The other windows are hidden, not closed, so they remain in the area with their contents.
    for (QMdiSubWindow *w : m_area->subWindowList())
        w->hide();
    Pc->setCurrentIndex(0);
    ref = entry->Create();
    DMForm::ShowMdiChild(ref, true);
}

void TFormMain::StartupTimerTick()
{
    // Stopped first, because the dialogs opened below run their own event loop, in which a
    // repeating timer would fire again. When called directly there is no sender, and the cast
    // gives null.
    if (auto *timer = qobject_cast<QTimer *>(sender()))
        timer->stop();
    TFormDM &dm = *FormDM;
    if (!OperationGuide::SkipAtStartup(*dm.DefaultIni))
        MenuItemClick(QStringLiteral("Help_OperationGuide"));
    for (const auto &hook : MainWindowHooks::instance().startupHooks())
        DMForm::ReportErrors(hook);
    const TGspReminderSettings settings = TGspReminderSettings::read(*dm.DefaultIni);
    // The day of the month comes from the work date, and from the computer's clock only when no
    // valid work date is set.
    const int day = dm.WorkDate.isValid() ? dm.WorkDate.day() : QDate::currentDate().day();
    try {
        // Offer() gets two callbacks, one that counts what is due and one that asks. A Yes goes
        // through MenuItemClick(), so the usual rights test still applies. A database error ends
        // the remaining prompts and is shown, but does not stop the start-up.
        GspStartupPrompts::Offer(
            settings, day,
            [&dm](bool keyDrugs) {
                return GspStartupPrompts::MaintenanceDueCount(dm.MainConnection, dm.SessionOperator.Department, keyDrugs);
            },
            [this, &dm](const TGspPrompt &p) {
                if (dm.prompter().ask(p.Text, QStringLiteral("提示："), PromptButton::Yes | PromptButton::No,
                                      PromptButton::No)
                    == PromptButton::Yes)
                    MenuItemClick(p.Item);
            });
    } catch (const Db::Error &e) {
        dm.prompter().error(e.message());
    }
}

// Also runs when the program itself changes the tab. A tab without a child window leaves the area
// as it is.
void TFormMain::PcChange(int index)
{
    if (QWidget *child = DMForm::MdiChildOfTab(index))
        DMForm::BringMdiChildForward(child);
}

// An index of -1, with no tab current, is treated like the first tab. A navigator that is already
// open is not built again.
void TFormMain::PcMouseUp()
{
    if (Pc->currentIndex() <= 0 && !m_instances.value(kNavigator))
        ShowNavigator();
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Pc && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        PcMouseUp();
    return QMainWindow::eventFilter(watched, event);
}

// This slot and the named ones after it, down to Help_AboutClick(), only pass on their item name,
// so a call from code meets the same rights test as a click in the menu.
void TFormMain::XT_ChangeZTClick() { MenuItemClick(QStringLiteral("XT_ChangeZT")); }

void TFormMain::XT_BackupClick() { MenuItemClick(QStringLiteral("XT_Backup")); }

void TFormMain::XT_ChangePassClick() { MenuItemClick(QStringLiteral("XT_ChangePass")); }

void TFormMain::XT_ReLoginClick() { MenuItemClick(QStringLiteral("XT_ReLogin")); }

void TFormMain::XT_PrinterSetupClick() { MenuItemClick(QStringLiteral("XT_PrinterSetup")); }

void TFormMain::XT_UpdateSoftClick() { MenuItemClick(QStringLiteral("XT_UpdateSoft")); }

void TFormMain::XT_LockScreenClick() { MenuItemClick(QStringLiteral("XT_LockScreen")); }

void TFormMain::FZ_JSQClick() { MenuItemClick(QStringLiteral("FZ_JSQ")); }

void TFormMain::Help_OperationGuideClick() { MenuItemClick(QStringLiteral("Help_OperationGuide")); }

void TFormMain::Help_RjylClick() { MenuItemClick(QStringLiteral("Help_Rjyl")); }

void TFormMain::Help_AboutClick() { MenuItemClick(QStringLiteral("Help_About")); }

void TFormMain::TB_ExitClick() { close(); }

void TFormMain::printerSetup()
{
    // The dialog works directly on the shared printer object, so an accepted choice stays for
    // later printing and the result of exec() need not be read. The empty options take away extras
    // such as the page range.
    QPrintDialog dialog(&DMForm::CurrentPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dialog.exec();
}

void TFormMain::upgradeRequest()
{
    if (FormDM->prompter().ask(QStringLiteral("升级前必须先关闭软件。\r\r您确信要升级吗？"), QStringLiteral("提示"),
                               PromptButton::Yes | PromptButton::No, PromptButton::No)
        == PromptButton::No)
        return;
    // Only a mark: the updater is started by FormClose(), after the data module has been closed,
    // and not while the program is still at work.
    m_upgradeTag = ShutdownSequence::kUpgradeRequested;
    close();
}

void TFormMain::screenSaver()
{
    TFormDM &dm = *FormDM;
    OutsidePrograms::Start(dm, OutsidePrograms::Resolve(dm, dm.InstallSettings.ScreenSaverProgram),
                           QStringLiteral("屏幕保护程序"), {QStringLiteral("activate")});
}

void TFormMain::onlineStoreOrders()
{
    const QString address = FormDM->InstallSettings.OnlineStoreAddress;
    if (!address.isEmpty())
        UrlOpener::current().openUrl(QUrl(address + QStringLiteral("/#/SalesOrderDownload")));
}

void TFormMain::calculator()
{
    TFormDM &dm = *FormDM;
    OutsidePrograms::Start(dm, OutsidePrograms::Resolve(dm, dm.InstallSettings.CalculatorProgram),
                           QStringLiteral("计算器程序"));
}

void TFormMain::regulatorTool()
{
    TFormDM &dm = *FormDM;
    OutsidePrograms::Start(dm, OutsidePrograms::Resolve(dm, dm.InstallSettings.RegulatorUploadProgram),
                           QStringLiteral("药监局数据上报程序"));
}

void TFormMain::manual()
{
    TFormDM &dm = *FormDM;
    // With a title of \"A\" and a suffix of \"B\" the name is \"A操作手册-B.doc\", looked for through
    // programPath(). If it is missing, the warning shows the whole name that was tried.
    const QString file = dm.programPath(ProductTitle::Text(*dm.DefaultIni) + QStringLiteral("操作手册-")
                                        + dm.InstallSettings.ManualSuffix + QStringLiteral(".doc"));
    if (!QFileInfo(file).isFile()) {
        dm.prompter().warn(QStringLiteral("操作手册[") + file + QStringLiteral("]不存在！"));
        return;
    }
    UrlOpener::current().openUrl(QUrl::fromLocalFile(file));
}

bool TFormMain::ChildrenCloseQuery()
{
    // As an MDI frame asks its children before itself: each open window closes through its own
    // close question, so unsaved work is never dropped without one; a No keeps the program
    // running with that window as it was. The navigator has nothing to ask.
    const QWidget *navigator = m_instances.value(kNavigator);
    QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    std::reverse(windows.begin(), windows.end()); // the active window first
    for (QMdiSubWindow *w : windows) {
        // The first test matters when no navigator is open: a subwindow without a widget would
        // otherwise equal the null pointer and be skipped.
        if (w->widget() && w->widget() == navigator)
            continue;
        // Windows that were closed before the refusal stay closed; only the refusing one and those
        // after it remain.
        if (!w->close()) {
            if (w->widget())
                DMForm::BringMdiChildForward(w->widget());
            return false;
        }
    }
    return true;
}

// Returns true when the window may close. Without the backup right nothing is asked, not even the
// plain exit question. When a backup is offered, Yes runs it and then closes, No closes without
// it, and Cancel keeps the window open. Otherwise a simple Yes or No decides, with Yes as the
// default.
bool TFormMain::FormCloseQuery()
{
    if (!m_backupAllowed)
        return true;
    TFormDM &dm = *FormDM;
    if (ShutdownSequence::BackupOffered(dm)) {
        const PromptButton answer = dm.prompter().ask(
            ShutdownSequence::kBackupQuestion, kDefaultCaption,
            PromptButtons(PromptButton::Yes | PromptButton::No) | int(PromptButton::Cancel), PromptButton::No);
        if (answer == PromptButton::Yes)
            XT_BackupClick();
        return answer != PromptButton::Cancel;
    }
    return dm.prompter().ask(ShutdownSequence::kExitQuestion, kDefaultCaption, PromptButton::Yes | PromptButton::No,
                             PromptButton::Yes)
           == PromptButton::Yes;
}

// The order counts: the log line is written before the data module is closed, and the updater
// starts last, when its settings have been written and the data module is closed.
void TFormMain::FormClose()
{
    TFormDM &dm = *FormDM;
    DMForm::WriteOperationLog(QStringLiteral("退出[后台]"));
    try {
        ShutdownSequence::WriteUpdaterSettings(dm);
    } catch (const std::exception &) {
        // a read-only program folder: the updater keeps its previous settings
    }
    MainWindowHooks::instance().closeDataModule();
    if (m_upgradeTag == ShutdownSequence::kUpgradeRequested)
        ShutdownSequence::StartUpdater(dm);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (m_endingAtOnce) {
        event->accept();
        return;
    }
    // The children come before the exit question, so the user is not asked about leaving while a
    // window with open work can still refuse.
    if (!ChildrenCloseQuery()) {
        event->ignore();
        return;
    }
    // Starts as true: if FormCloseQuery() ends in an exception that ReportErrors() takes in, no
    // answer is stored and the window still closes.
    bool mayClose = true;
    DMForm::ReportErrors([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    DMForm::ReportErrors([&] { FormClose(); });
    event->accept();
}

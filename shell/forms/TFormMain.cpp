#include "forms/TFormMain.h"

#include "DataModule.h"
#include "GspStartupPrompts.h"
#include "MainMenuTable.h"
#include "MainWindowHooks.h"
#include "OperationLog.h"
#include "MainWindowState.h"
#include "OperationGuide.h"
#include "OutsidePrograms.h"
#include "ProductTitle.h"
#include "ShutdownSequence.h"
#include "WindowRegistry.h"
#include "forms/CurrentPrinter.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/ShellWindows.h"

#include <QAction>
#include <QCloseEvent>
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

namespace {

const QString kNavigator = QStringLiteral("Navigator");

// The tool bar's pictures, by the image numbers of the button table.
QIcon toolIcon(const QStyle *style, int image)
{
    switch (image) {
    case 11: return style->standardIcon(QStyle::SP_ComputerIcon);
    case 12: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case 13: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 15: return style->standardIcon(QStyle::SP_DialogCloseButton);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

// Qt lets no exception pass through an event handler: a failure of what a handler opened is
// shown here, as the application's error report would show it.
template <typename F>
void reported(F &&f)
{
    try {
        f();
    } catch (const Db::Error &e) {
        FormDM->prompter().error(e.message());
    } catch (const std::exception &e) {
        FormDM->prompter().error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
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
    const int first = Pc->addTab(QStringLiteral("导航窗口"));
    Pc->setTabData(first, QVariantMap{{QStringLiteral("name"), QStringLiteral("TabSheet1")},
                                      {QStringLiteral("tag"), QVariant::fromValue(quintptr(0))}});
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

    auto *StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(26);
    StatusBar1->setSizeGripEnabled(false);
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
    connect(Pc, &QTabBar::currentChanged, this, &TFormMain::PcChange);
}

void TFormMain::buildMenus()
{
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
                    a->setShortcutContext(Qt::WidgetShortcut);
                }
                const QString name = r->Name;
                connect(a, &QAction::triggered, this, [this, name] { runItemHandler(name); });
            }
            a->setObjectName(r->Name);
            m_items.insert(r->Name, a);
        }
    };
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
        connect(a, &QAction::triggered, this, [this, handler] { runItemHandler(handler); });
    }
    ToolBar2->addSeparator();
}

void TFormMain::buildHotKeys()
{
    for (const THotKeyActionRow &h : MainMenuTable::HotKeyActions()) {
        auto *a = new QAction(h.Caption, this);
        a->setObjectName(h.Name);
        a->setShortcut(QKeySequence(h.ShortCut));
        a->setShortcutContext(Qt::WindowShortcut);
        const QString handler = h.HandlerItem;
        connect(a, &QAction::triggered, this, [this, handler] { runItemHandler(handler); });
        addAction(a);
    }
}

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

QWidget *TFormMain::instance(const QString &item) const { return m_instances.value(item); }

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
    ShowInsuranceMenus(QStringLiteral("all"), false);
    if (g.YBInterfaceType != QStringLiteral("无"))
        ShowInsuranceMenus(g.YBInterfaceType, true);
    if (MainWindowState::HidesOtherVendorTable(title))
        if (QAction *other = menuItem(QStringLiteral("SK_YPXX")))
            other->setVisible(false);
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
    for (const QString &name : {QStringLiteral("KC_DRSH"), QStringLiteral("KC_DRYS")})
        if (QAction *a = menuItem(name); a && a->isEnabled())
            a->setEnabled(FormDM->GlobalSettings.QR_DBD);
}

void TFormMain::ApplyMenuRights(const QString &item, const QString &rights)
{
    const QString login = FormDM->SessionOperator.LoginName;
    for (const TMenuRow *r : MainMenuTable::Children(item)) {
        if (r->Shape == TMenuShape::Separator)
            continue;
        const bool allowed = MainWindowState::RightsAllow(login, rights, r->Name);
        // An item whose window no module registered has nothing to open.
        const bool opensWindow = r->Shape == TMenuShape::Single || r->Shape == TMenuShape::Modal;
        const bool available = !opensWindow || WindowRegistry::instance().contains(r->Name);
        if (QAction *a = menuItem(r->Name))
            a->setEnabled(allowed && available);
        if (r->Name == QLatin1String("XT_Backup"))
            m_backupAllowed = allowed;
        if (r->Shape == TMenuShape::SubMenu)
            ApplyMenuRights(r->Name, rights);
    }
}

bool TFormMain::itemEnabled(const QString &item) const
{
    const QAction *a = menuItem(item);
    return a && a->isEnabled();
}

void TFormMain::runItemHandler(const QString &item)
{
    reported([&] {
        const QByteArray slot = (item + QStringLiteral("Click")).toLatin1();
        if (metaObject()->indexOfSlot(QByteArray(slot + "()").constData()) >= 0) {
            QMetaObject::invokeMethod(this, slot.constData(), Qt::DirectConnection);
            return;
        }
        const TMenuRow *row = MainMenuTable::Find(item);
        openItem(item, !row || row->HandlerTestsRight);
    });
}

int TFormMain::openItem(const QString &item, bool testRight)
{
    if (testRight && !itemEnabled(item))
        return -1;
    const TWindowEntry *entry = WindowRegistry::instance().find(item);
    if (!entry)
        return -1;
    if (entry->Kind == TWindowKind::Modal)
        return entry->Run ? entry->Run(this) : -1;
    QPointer<QWidget> &ref = m_instances[item];
    if (ref) {
        DMForm::BringMdiChildForward(ref);
        return -1;
    }
    if (!entry->Create)
        return -1;
    ref = entry->Create();
    DMForm::ShowMdiChild(ref);
    return -1;
}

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
    for (QMdiSubWindow *w : m_area->subWindowList())
        w->hide();
    Pc->setCurrentIndex(0);
    ref = entry->Create();
    DMForm::ShowMdiChild(ref, true);
}

void TFormMain::StartupTimerTick()
{
    if (auto *timer = qobject_cast<QTimer *>(sender()))
        timer->stop();
    TFormDM &dm = *FormDM;
    if (!OperationGuide::SkipAtStartup(*dm.DefaultIni))
        reported([&] { openItem(QStringLiteral("Help_OperationGuide"), false); });
    for (const auto &hook : MainWindowHooks::instance().startupHooks())
        reported(hook);
    const TGspReminderSettings settings = TGspReminderSettings::read(*dm.DefaultIni);
    const int day = dm.WorkDate.isValid() ? dm.WorkDate.day() : QDate::currentDate().day();
    try {
        GspStartupPrompts::Offer(
            settings, day,
            [&dm](bool keyDrugs) {
                return GspStartupPrompts::MaintenanceDueCount(dm.MainConnection, dm.SessionOperator.Department, keyDrugs);
            },
            [this, &dm](const TGspPrompt &p) {
                if (dm.prompter().ask(p.Text, QStringLiteral("提示："), PromptButton::Yes | PromptButton::No,
                                      PromptButton::No)
                    == PromptButton::Yes)
                    runItemHandler(p.Item);
            });
    } catch (const Db::Error &e) {
        dm.prompter().error(e.message());
    }
}

void TFormMain::PcChange(int index)
{
    if (QWidget *child = DMForm::MdiChildOfTab(index))
        DMForm::BringMdiChildForward(child);
}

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

void TFormMain::XT_ChangeZTClick()
{
    if (!itemEnabled(QStringLiteral("XT_ChangeZT")))
        return;
    if (mdiChildCount() >= 2) {
        FormDM->prompter().warn(QStringLiteral("[切换账套]前，请先关闭所有已打开的窗口!"));
        return;
    }
    const int result = openItem(QStringLiteral("XT_ChangeZT"), true);
    if (result == 2) {
        DMForm::LoadGlobalSettings();
        UpdateCaptionAndStatus();
        RefreshMenuRights();
    } else if (result == 1) {
        // The previous account set may be closed: end without the exit question.
        m_backupAllowed = false;
        if (QAction *backup = menuItem(QStringLiteral("XT_Backup")))
            backup->setEnabled(false);
        close();
    }
}

void TFormMain::XT_BackupClick() { openItem(QStringLiteral("XT_Backup"), true); }

void TFormMain::XT_ChangePassClick() { openItem(QStringLiteral("XT_ChangePass"), true); }

void TFormMain::XT_ReLoginClick()
{
    if (openItem(QStringLiteral("XT_ReLogin"), true) != QDialog::Accepted)
        return;
    RefreshMenuRights();
    m_panels[1]->setText(MainWindowState::OperatorPanelAfterChange(FormDM->SessionOperator.Name));
}

void TFormMain::XT_PrinterSetupClick()
{
    QPrintDialog dialog(&DMForm::CurrentPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dialog.exec();
}

void TFormMain::XT_UpdateSoftClick()
{
    if (!itemEnabled(QStringLiteral("XT_UpdateSoft")))
        return;
    if (FormDM->prompter().ask(QStringLiteral("升级前必须先关闭软件。\r\r您确信要升级吗？"), QStringLiteral("提示"),
                               PromptButton::Yes | PromptButton::No, PromptButton::No)
        == PromptButton::No)
        return;
    m_upgradeTag = ShutdownSequence::kUpgradeRequested;
    close();
}

void TFormMain::XT_LockScreenClick() { openItem(QStringLiteral("XT_LockScreen"), true); }

void TFormMain::FZ_JSQClick()
{
    TFormDM &dm = *FormDM;
    OutsidePrograms::Start(dm, OutsidePrograms::Resolve(dm, dm.InstallSettings.CalculatorProgram),
                           QStringLiteral("计算器程序"));
}

void TFormMain::Help_OperationGuideClick() { openItem(QStringLiteral("Help_OperationGuide"), false); }

void TFormMain::Help_RjylClick() { openItem(QStringLiteral("Help_Rjyl"), false); }

void TFormMain::Help_AboutClick() { openItem(QStringLiteral("Help_About"), false); }

void TFormMain::TB_ExitClick() { close(); }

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
    bool mayClose = true;
    reported([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    reported([&] { FormClose(); });
    event->accept();
}

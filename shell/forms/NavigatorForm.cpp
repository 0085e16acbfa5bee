/*
 * Shows local HTML pages in two frames side by side and turns each clicked link into a menu
 * command, a page change or an outside address. Both frames send their clicks to one handler, and
 * page changes run through `navigate`, which reads files from the pages folder only. The HTML is
 * kept as it was read and its command links are adapted to the operator's rights at each drawing,
 * so a change of rights needs a redraw but no new read. The folder must be set before the first
 * page is opened.
 */
#include "forms/NavigatorForm.h"

#include "DataModule.h"
#include "Gbk.h"
#include "NavigatorArchive.h"
#include "NavigatorLinks.h"
#include "NavigatorPages.h"
#include "UrlOpener.h"
#include "forms/FormFont.h"
#include "forms/MdiTabs.h"
#include "forms/AboutForm.h"
#include "forms/MainForm.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QTextBrowser>
#include <QUrl>

namespace {

// One frame of the pages: its pictures and style sheets come from the pages folder only.
class TNavigatorFrame : public QTextBrowser {
public:
    TNavigatorFrame(const QString &name, QWidget *parent) : QTextBrowser(parent)
    {
        setObjectName(name);
        // The browser must not follow links itself: a click then only emits anchorClicked, and the
        // navigator decides what happens.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        setContextMenuPolicy(Qt::NoContextMenu);
        document()->setDocumentMargin(0);
    }
    void setFolder(const QString &folder) { m_folder = QDir::cleanPath(folder); }

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return QTextBrowser::loadResource(type, name);
        // Accepts file URLs and names without a scheme. An address with another scheme, such as
        // http, leaves the path empty and loads nothing.
        QString path = name.isLocalFile() ? name.toLocalFile() : name.scheme().isEmpty() ? name.path() : QString();
        if (path.isEmpty())
            return {};
        if (QDir::isRelativePath(path))
            path = QDir(m_folder).filePath(path);
        // Cleaning resolves ".." before the prefix test. With the folder /app/pages,
        // "img/../../x.png" becomes /app/x.png and is refused. The added slash also keeps out a
        // sibling such as /app/pages2.
        path = QDir::cleanPath(path);
        if (!path.startsWith(m_folder + QLatin1Char('/')))
            return {};
        if (type == QTextDocument::ImageResource && name.query() == NavigatorLinks::DeadPictureQuery()) {
            // The picture of a link that would do nothing, drawn as a disabled button's icon is.
            const QPixmap picture(path);
            if (picture.isNull())
                return {};
            QStyleOption option;
            option.initFrom(this);
            return style()->generatedIconPixmap(QIcon::Disabled, picture, &option).toImage();
        }
        // The URL is rebuilt from the checked path, so a query on the name does not reach the file
        // lookup.
        return QTextBrowser::loadResource(type, QUrl::fromLocalFile(path));
    }

private:
    QString m_folder;
};

// Reports failure through `ok`, because an empty string is also the valid content of an empty
// file.
QString readPage(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? Gbk::decodeUtf8OrGbk(f.readAll()) : QString();
}

} // namespace

TFormNavigator::TFormNavigator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormNavigator"));
    setWindowTitle(QStringLiteral("导航窗口"));
    setProperty("Hint", QStringLiteral("导航窗"));
    setFont(DMForm::FormFont());
    setWindowIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));

    WebBrowser1 = new QWidget(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto *frames = new QHBoxLayout(WebBrowser1);
    frames->setContentsMargins(0, 0, 0, 0);
    frames->setSpacing(0);
    auto *left = new TNavigatorFrame(QStringLiteral("leftFrame"), WebBrowser1);
    auto *main = new TNavigatorFrame(QStringLiteral("mainFrame"), WebBrowser1);
    m_left = left;
    m_main = main;
    frames->addWidget(m_left);
    frames->addWidget(m_main, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);

    // Both frames and `pagePath` resolve relative names against this folder, so it is set before
    // `FormCreate` opens the start page.
    m_folder = NavigatorArchive::PagesFolder(FormDM->programFolder());
    left->setFolder(m_folder);
    main->setFolder(m_folder);
    for (QTextBrowser *frame : {m_left, m_main})
        connect(frame, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { WebBrowser1BeforeNavigate2(url); });
    // Redraws the links when rights or settings change. Under another kind of main window the
    // connection is left out.
    if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
        connect(main, &TFormMain::itemsRefreshed, this, &TFormNavigator::showLinks);
    FormCreate();
}

void TFormNavigator::FormCreate()
{
    // Until the schema upgrade writes the pages, the navigator brings its own.
    NavigatorArchive::EnsureUnpacked(FormDM->programFolder());
    navigate(NavigatorPages::StartPage());
}

// Returns true when a page or an outside address was opened, and false for commands and unknown
// links, which leave the current page in place.
bool TFormNavigator::WebBrowser1BeforeNavigate2(const QUrl &url)
{
    const TLinkAction action = NavigatorLinks::Classify(url.toString());
    switch (action.Kind) {
    case TLinkKind::Command: {
        if (action.Item.isEmpty())
            return false;
        if (auto *main = qobject_cast<TFormMain *>(DMForm::MainFrame().Window.data()))
            main->MenuItemClick(action.Item);
        return false;
    }
    case TLinkKind::Page:
        navigate(action.Page);
        return true;
    case TLinkKind::Outside:
        UrlOpener::current().openUrl(action.Url);
        return true;
    case TLinkKind::None:
        break;
    }
    return false;
}

// Opens a page by its address. An address outside the pages folder is ignored, and an unreadable
// file gives the missing-page message. A plain page replaces only the right frame, while a frame
// set reloads both.
void TFormNavigator::navigate(const QString &address)
{
    const QString path = pagePath(address);
    if (path.isEmpty())
        return;
    bool ok = false;
    const QString html = readPage(path, &ok);
    if (!ok) {
        showMissing(path);
        return;
    }
    const std::optional<TFrameSet> frameSet = NavigatorPages::ParseFrameSet(html);
    if (!frameSet) {
        showPage(path, html);
        return;
    }
    // A frame set: the section list on the left, its first page on the right, then the help block.
    const QString leftPath = pagePath(frameSet->LeftPage);
    bool leftOk = false;
    m_leftHtml = leftPath.isEmpty() ? QString() : readPage(leftPath, &leftOk);
    // An empty `m_leftPage` marks that there is no left page; `renderLeft` and `showMissing` both
    // rely on this.
    m_leftPage = leftOk ? QFileInfo(leftPath).fileName() : QString();
    m_left->setVisible(leftOk);
    if (frameSet->LeftWidth > 0)
        m_left->setFixedWidth(frameSet->LeftWidth);
    const auto policy = [](bool scrolls) { return scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff; };
    m_left->setVerticalScrollBarPolicy(policy(frameSet->LeftScrolls));
    m_left->setHorizontalScrollBarPolicy(policy(frameSet->LeftScrolls));
    m_main->setVerticalScrollBarPolicy(policy(frameSet->MainScrolls));
    m_main->setHorizontalScrollBarPolicy(policy(frameSet->MainScrolls));
    // `showPage` may draw the left frame before the new help block exists, so the old block is
    // dropped first. `WebBrowser1DocumentComplete` then builds the new one and draws the frame
    // again.
    m_helpBlock.clear();
    const QString mainPath = pagePath(frameSet->MainPage);
    bool mainOk = false;
    const QString mainHtml = mainPath.isEmpty() ? QString() : readPage(mainPath, &mainOk);
    if (mainOk)
        showPage(mainPath, mainHtml);
    else
        showMissing(mainPath.isEmpty() ? frameSet->MainPage : mainPath);
    WebBrowser1DocumentComplete();
}

void TFormNavigator::showPage(const QString &path, const QString &html)
{
    m_mainPage = QFileInfo(path).fileName();
    // Keeps the unaltered HTML, since links disabled now may have to work after the next change of
    // rights.
    m_mainHtml = html;
    m_main->setHtml(withLiveLinks(html));
    // The left page is built from the name of the current main page, so it is redrawn when that
    // page belongs to a section.
    if (NavigatorLinks::SectionOfPage(m_mainPage))
        renderLeft();
}

QString TFormNavigator::withLiveLinks(const QString &html) const
{
    const auto *main = qobject_cast<const TFormMain *>(DMForm::MainFrame().Window.data());
    // Without a main window no item can act, so every command link counts as dead.
    return NavigatorLinks::DisableDeadCommands(html, [main](const QString &item) { return main && main->itemActs(item); });
}

void TFormNavigator::showLinks()
{
    if (!m_mainPage.isEmpty()) {
        // setHtml returns the view to the top, so the scroll position is saved and put back.
        const int scrolled = m_main->verticalScrollBar()->value();
        m_main->setHtml(withLiveLinks(m_mainHtml));
        m_main->verticalScrollBar()->setValue(scrolled);
    }
    renderLeft();
}

void TFormNavigator::showMissing(const QString &path)
{
    // With no current page name, `showLinks` leaves the message standing instead of drawing the
    // previous page over it.
    m_mainPage.clear();
    m_left->setVisible(!m_leftPage.isEmpty());
    m_main->setHtml(QStringLiteral("<h3>无法显示该网页</h3><p>找不到文件：%1</p>").arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
}

// Builds the help block once for each frame set that is loaded. Later redraws of the left frame
// reuse it, so it does not change while the operator moves between pages.
void TFormNavigator::WebBrowser1DocumentComplete()
{
    const TInstallSettings &install = FormDM->InstallSettings;
    THelpInfo info;
    info.Contacts = NavigatorPages::ParseSupportContacts(install.SupportContacts);
    info.ChatAddress = install.SupportChatAddress;
    info.WebAddress = TFormAbout::WebAddress();
    info.Telephone = TFormAbout::Telephone();
    m_helpBlock = NavigatorPages::HelpBlock(info, NavigatorPages::ComputerIsOnline(), *QRandomGenerator::global());
    renderLeft();
}

void TFormNavigator::renderLeft()
{
    if (m_leftPage.isEmpty())
        return;
    m_left->setHtml(withLiveLinks(NavigatorPages::LeftPage(m_leftHtml, m_mainPage, m_helpBlock)));
}

// Maps an address to a file inside the pages folder, or to an empty string when it leads
// elsewhere. Query and fragment are dropped: "a.htm?x=1#top" gives a.htm in that folder.
QString TFormNavigator::pagePath(const QString &address) const
{
    const QUrl url(address);
    QString path = url.isLocalFile() ? url.toLocalFile() : url.scheme().isEmpty() ? url.path() : QString();
    if (path.isEmpty())
        return {};
    if (QDir::isRelativePath(path))
        path = QDir(m_folder).filePath(path);
    path = QDir::cleanPath(path);
    return path.startsWith(QDir::cleanPath(m_folder) + QLatin1Char('/')) ? path : QString();
}

bool TFormNavigator::event(QEvent *event)
{
    // Being placed in an MDI window changes the parent, which is the moment when the surrounding
    // window can be found and adjusted.
    if (event->type() == QEvent::ParentChange)
        fitIntoFrame();
    return QWidget::event(event);
}

// The window sits fixed in the frame: a caption bar with the close box only, which cannot be
// dragged, and a system menu that only closes.
void TFormNavigator::fitIntoFrame()
{
    QMdiSubWindow *w = DMForm::MdiWindowOf(this);
    // Stops when there is no MDI window yet, or when this one has already been fitted, so the menu
    // and the filter are not installed twice.
    if (!w || w == m_window)
        return;
    m_window = w;
    w->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint);
    auto *menu = new QMenu(w);
    connect(menu->addAction(QStringLiteral("关闭(&C)")), &QAction::triggered, w, &QWidget::close);
    w->setSystemMenu(menu);
    w->installEventFilter(this);
}

bool TFormNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        // Only moves with a button held are swallowed, as these would drag the window; plain
        // hovering passes through. The double-click above is swallowed because it would change the
        // window's state from the caption bar.
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

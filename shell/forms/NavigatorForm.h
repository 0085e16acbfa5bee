#pragma once
// "导航窗口": the home page in the main window's first tab. It shows the pages of the folder
// "Navigator" beside the program (unpacked from the archive the program carries): the start
// page's frame set as two frames side by side, the section list on the left and the section
// page on the right. A "ShowForm" link runs the main window's handler of its item, so it
// behaves exactly like the menu item, rights included.

#include <QPointer>
#include <QString>
#include <QWidget>

class QMdiSubWindow;
class QTextBrowser;
class QUrl;

class TFormNavigator : public QWidget {
    Q_OBJECT
public:
    /// Unpacks the pages when the folder is missing or came from other pages, then loads the
    /// start page.
    explicit TFormNavigator(QWidget *parent = nullptr);

    QTextBrowser *leftFrame() const { return m_left; }
    QTextBrowser *mainFrame() const { return m_main; }
    QString pagesFolder() const { return m_folder; }
    /// The page shown in the right frame (a file name of the folder).
    QString currentPage() const { return m_mainPage; }
    /// The help block of the last start-page load.
    QString helpBlock() const { return m_helpBlock; }

    /// A navigation of either frame: a command runs its item's handler on the main window and
    /// is cancelled, a page of the folder opens in the right frame, a web or chat address goes
    /// to the desktop. False when the navigation was cancelled.
    bool WebBrowser1BeforeNavigate2(const QUrl &url);
    /// After the start page has loaded: the help block into the section list.
    void WebBrowser1DocumentComplete();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void navigate(const QString &address);
    void showPage(const QString &path, const QString &html);
    void showMissing(const QString &path);
    void renderLeft();
    /// The page with its dead command links drawn disabled (see `TFormMain::itemActs`).
    QString withLiveLinks(const QString &html) const;
    /// Draws both frames' links again after the operator's rights or the settings changed.
    void showLinks();
    /// The file of a page address inside the pages folder; empty for an address outside it.
    QString pagePath(const QString &address) const;
    void fitIntoFrame();

    QWidget *WebBrowser1 = nullptr;
    QTextBrowser *m_left = nullptr;
    QTextBrowser *m_main = nullptr;
    QString m_folder;
    QString m_leftHtml;
    QString m_leftPage;
    QString m_mainPage;
    QString m_mainHtml;
    QString m_helpBlock;
    QPointer<QMdiSubWindow> m_window;
};

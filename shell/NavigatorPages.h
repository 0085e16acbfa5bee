#pragma once
// The navigator's pages as the window shows them: the frame set of the start page, the section
// list with its highlighted section and the help block below it. The pages are plain HTML files
// of the folder "Navigator"; the window draws the two frames side by side and does what the
// pages' script did (highlighting the section, filling the help block) here.

#include <QList>
#include <QString>

#include <optional>

class QRandomGenerator;

struct TFrameSet {
    QString LeftName;  ///< "leftFrame"
    QString LeftPage;  ///< the section list
    int LeftWidth = 0; ///< pixels
    bool LeftScrolls = true;
    QString MainName;  ///< "mainFrame"
    QString MainPage;  ///< the section page shown first
    bool MainScrolls = true; ///< false for scrolling="no"
};

struct TSupportContact {
    QString Number; ///< the chat number
    QString Name;   ///< the short name shown in brackets
};

/// What the help block shows besides the SMS link: the About box's web address and telephone
/// text, and the support contacts of the installation.
struct THelpInfo {
    QList<TSupportContact> Contacts;
    QString ChatAddress; ///< the chat link with %1 for the number
    QString WebAddress;
    QString Telephone;
};

namespace NavigatorPages {

/// The start page's file name, "index.htm".
QString StartPage();
/// The id of the element of the section list that receives the help block.
QString HelpElementId();

/// The two-column frame set of a page: its first frame is the left one, its second the right.
/// Empty when the page holds no frame set of two frames with pages.
std::optional<TFrameSet> ParseFrameSet(const QString &html);

/// The section list `leftHtml` with the section of `activePage` styled "menuCaption1_focus" and
/// every other section "menuCaption1", and `helpBlock` as the content of the element
/// "onlineWaitor". A section item is an element with the id "menu<n>" whose link opens its page.
QString LeftPage(const QString &leftHtml, const QString &activePage, const QString &helpBlock);

/// "number,name;number,name": entries without a number or a name are left out.
QList<TSupportContact> ParseSupportContacts(const QString &text);
/// The telephone text up to its first "、"; a text with one number is shown whole.
QString TelephoneShown(const QString &telephone);
/// Up to four contacts in random order: the list is shuffled as a whole, then the first four
/// are taken.
QList<TSupportContact> DrawContacts(QList<TSupportContact> contacts, QRandomGenerator &random);

/// The help block: the SMS link; with `online` the support contacts; the web address (opened in
/// a new browser window) and the telephone. Values are escaped; the block holds no double quote.
QString HelpBlock(const THelpInfo &info, bool online, QRandomGenerator &random);

/// The computer has a network connection: an interface that is up and running, not the loopback
/// one, with an address.
bool ComputerIsOnline();

} // namespace NavigatorPages

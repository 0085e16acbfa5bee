#pragma once
// The links of the navigator pages: which addresses are commands, which menu item a command's
// number calls, and the section list of the left frame. A command link is an address with
// "ShowForm" whose last four characters are the number; it never navigates, it runs the main
// window's handler of the number's item, so a link behaves exactly like the menu item.

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

struct TNavigatorLink {
    int Number = 0;
    QString Item;    ///< the menu item whose handler the link calls
    QString Caption; ///< the item's menu caption, shown on the picture of the link
};

struct TNavigatorSection {
    int Number = 0;  ///< 1 to 9, the first digit of the numbers of its functions
    QString Caption; ///< shown in the section list
    QString Page;    ///< its page in the pages folder
};

enum class TLinkKind {
    Command, ///< "ShowForm" link: cancelled, runs the item of the number (none when unknown)
    Page,    ///< another page of the pages folder, shown in the right frame
    Outside, ///< a web or chat address, handed to the desktop
    None     ///< nothing to do (a script, an anchor of the same page, an empty address)
};

struct TLinkAction {
    TLinkKind Kind = TLinkKind::None;
    int Number = 0; ///< Command: the number read from the address, 0 when unreadable
    QString Item;   ///< Command: the item of the number; empty when the table has none
    QString Page;   ///< Page: the address as written in the page (relative or a local path)
    QUrl Url;       ///< Outside: the address to open
};

namespace NavigatorLinks {

/// Every number the pages use, in the order of the numbers.
const std::vector<TNavigatorLink> &Table();
/// The entry of a number; null when the table has none.
const TNavigatorLink *Find(int number);
/// The item of a number; empty when the table has none.
QString ItemOfNumber(int number);

/// What a navigation to `address` does. The address is taken as the page wrote it or as the
/// browser resolved it; "ShowForm" is matched with its case.
TLinkAction Classify(const QString &address);

/// The query a picture's address gets when it belongs to a dead link; the window draws such a
/// picture greyed, as a disabled button is drawn.
QString DeadPictureQuery();
/// `html` with every command link whose handler would not act (`acts` false for its item, or a
/// number that calls no item) turned into plain content: its text in the style "deadLink" and
/// its pictures addressed with `DeadPictureQuery()`. Nothing is left to click; other links stay.
QString DisableDeadCommands(const QString &html, const std::function<bool(const QString &item)> &acts);

/// The nine sections in the order of the section list.
const std::vector<TNavigatorSection> &Sections();
/// The section opened when the list loads: 2 (销售管理).
int StartSection();
/// The section whose page is `page` (a file name, compared without regard to case); null when
/// the page is no section's.
const TNavigatorSection *SectionOfPage(const QString &page);

} // namespace NavigatorLinks

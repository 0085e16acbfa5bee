/*
 * Turns the addresses found in the navigator pages into actions and takes the links out of command
 * anchors that would do nothing. The number table is built from the menu rows and sorted, and Find
 * searches it by halves. Classify reads an address and asks that table for the item of a command's
 * number. DisableDeadCommands runs Classify on the quoted anchors of a page and lets the caller's
 * `acts` decide which items still work.
 */
#include "NavigatorLinks.h"

#include "MainMenuTable.h"

#include <QRegularExpression>

#include <algorithm>

namespace NavigatorLinks {

namespace {

// The links are the menu table's rows that carry a link number, in number order. The first digit
// of a number is its section (0: master data and the queries every page shows); 999 is the bulk
// SMS link of the help block. tools/navigator-pages reads the same rows to draw the pictures.
const std::vector<TNavigatorLink> &links()
{
    // Built on the first call and kept, so the pointers Find hands out stay valid while the
    // program runs.
    static const std::vector<TNavigatorLink> table = [] {
        std::vector<TNavigatorLink> out;
        for (const TMenuRow &r : MainMenuTable::Rows())
            if (r.Link != 0)
                out.push_back({r.Link, r.Name, r.Caption});
        // Find relies on this order: its binary search would miss entries in an unsorted table.
        std::sort(out.begin(), out.end(), [](const auto &x, const auto &y) { return x.Number < y.Number; });
        return out;
    }();
    return table;
}

const std::vector<TNavigatorSection> kSections = {
    {1, QStringLiteral("采购管理"), QStringLiteral("cggl.htm")},
    {2, QStringLiteral("销售管理"), QStringLiteral("xsgl.htm")},
    {3, QStringLiteral("仓库管理"), QStringLiteral("ckgl.htm")},
    {4, QStringLiteral("收款付款"), QStringLiteral("skfk.htm")},
    {5, QStringLiteral("收入支出"), QStringLiteral("srzc.htm")},
    {6, QStringLiteral("账务管理"), QStringLiteral("zwgl.htm")},
    {7, QStringLiteral("GSP 管理"), QStringLiteral("gsp.htm")},
    {8, QStringLiteral("辅助功能"), QStringLiteral("fzgn.htm")},
    {9, QStringLiteral("系统维护"), QStringLiteral("xtwh.htm")},
};

const QString kCommand = QStringLiteral("ShowForm");

} // namespace

const std::vector<TNavigatorLink> &Table() { return links(); }

const TNavigatorLink *Find(int number)
{
    const std::vector<TNavigatorLink> &t = links();
    const auto it = std::lower_bound(t.begin(), t.end(), number,
                                     [](const TNavigatorLink &l, int n) { return l.Number < n; });
    // lower_bound stops at the first number not below the wanted one, so a gap in the table lands
    // on the next entry and needs the equality test.
    return it != t.end() && it->Number == number ? &*it : nullptr;
}

QString ItemOfNumber(int number)
{
    const TNavigatorLink *l = Find(number);
    return l ? l->Item : QString();
}

TLinkAction Classify(const QString &address)
{
    TLinkAction a;
    // Tested before any URL parsing, so a command is recognised whether it stands alone or behind
    // a resolved path.
    if (address.contains(kCommand)) {
        a.Kind = TLinkKind::Command;
        bool ok = false;
        // "ShowForm0999" gives "0999" and so 999. Unreadable digits give 0, which the table leaves
        // out, so Item stays empty.
        const int n = address.right(4).toInt(&ok);
        a.Number = ok ? n : 0;
        a.Item = ItemOfNumber(a.Number);
        return a;
    }
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return a;
    const QUrl url(trimmed);
    const QString scheme = url.scheme().toLower();
    // A one-letter scheme is a drive ("C:/..."), a local path as the old browser wrote it.
    if (scheme.isEmpty() || scheme == QLatin1String("file") || scheme.size() == 1) {
        a.Kind = TLinkKind::Page;
        a.Page = trimmed;
        return a;
    }
    if (scheme == QLatin1String("javascript") || scheme == QLatin1String("about") || !url.isValid())
        return a;
    a.Kind = TLinkKind::Outside;
    a.Url = url;
    return a;
}

QString DeadPictureQuery() { return QStringLiteral("disabled"); }

QString DisableDeadCommands(const QString &html, const std::function<bool(const QString &item)> &acts)
{
    // Group 1 is the opening quote, group 2 the address, group 3 the content up to the nearest
    // closing tag. An href without quotes does not match and its anchor is left as it is.
    static const QRegularExpression link(
        QStringLiteral(R"(<a\b[^>]*?\bhref\s*=\s*(["'])(.*?)\1[^>]*>(.*?)</a\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression picture(QStringLiteral(R"((<img\b[^>]*?\bsrc\s*=\s*(["']))([^"']*)(\2))"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const TLinkAction a = Classify(m.captured(2));
        // Skipping leaves `from` where it was, so a kept link is copied later together with the
        // text around it.
        if (a.Kind != TLinkKind::Command || (!a.Item.isEmpty() && acts(a.Item)))
            continue;
        QString inner = m.captured(3);
        // src="images/a.gif" becomes src="images/a.gif?disabled"; the closing quote is put back
        // from group 4.
        inner.replace(picture, QStringLiteral("\\1\\3?") + DeadPictureQuery() + QStringLiteral("\\4"));
        out += QStringView(html).mid(from, m.capturedStart() - from);
        out += QStringLiteral("<span class=\"deadLink\">") + inner + QStringLiteral("</span>");
        from = m.capturedEnd();
    }
    out += QStringView(html).mid(from);
    return out;
}

const std::vector<TNavigatorSection> &Sections() { return kSections; }

int StartSection() { return 2; }

const TNavigatorSection *SectionOfPage(const QString &page)
{
    // A linear search is enough for this short list; the pointer refers to kSections itself.
    for (const TNavigatorSection &s : kSections)
        if (s.Page.compare(page, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace NavigatorLinks

/*
 * Builds the HTML and the frame data the navigator window shows, working on page text with regular
 * expressions instead of a full HTML parser. ParseFrameSet reads the start page and yields the two
 * frames. LeftPage then rewrites the section list, marking the active section and inserting the
 * block that HelpBlock made from the contacts, web address and telephone. The random generator
 * comes from the caller, and the functions here keep no state between calls apart from their
 * compiled patterns.
 */
#include "NavigatorPages.h"

#include "NavigatorLinks.h"

#include <QHash>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace NavigatorPages {

namespace {

const QRegularExpression &attributePattern()
{
    // Group 1 is the name; the value is in group 2 (double quotes), 3 (single quotes) or 4 (no
    // quotes). An attribute without "=" is not matched and so counts as absent.
    static const QRegularExpression re(QStringLiteral(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    return re;
}

// The attributes of one tag, names in lower case.
QHash<QString, QString> attributesOf(const QString &tag)
{
    QHash<QString, QString> result;
    auto it = attributePattern().globalMatch(tag);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2);
        // capturedStart is -1 for a group that took no part in the match, which tells an empty
        // quoted value from a form that was not used.
        if (m.capturedStart(3) >= 0)
            value = m.captured(3);
        else if (m.capturedStart(4) >= 0)
            value = m.captured(4);
        // Lower-case names let callers look up "src" for SRC as well. When a tag repeats an
        // attribute, the last value wins.
        result.insert(m.captured(1).toLower(), value);
    }
    return result;
}

// The opening tag with its class attribute set to `cls`.
QString withClass(const QString &tag, const QString &cls)
{
    static const QRegularExpression classAttr(QStringLiteral(R"re(\bclass\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))re"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString attr = QStringLiteral("class=\"%1\"").arg(cls);
    QString result = tag;
    if (classAttr.match(result).hasMatch())
        return result.replace(classAttr, attr);
    // Without a class attribute, one is added just before the end of the tag, ahead of the slash
    // of a self-closing one: <td id="menu2"> becomes <td id="menu2" class="menuCaption1">.
    const qsizetype end = result.endsWith(QLatin1String("/>")) ? result.size() - 2 : result.size() - 1;
    return result.insert(end, QLatin1Char(' ') + attr);
}

// Text and attribute values of the block; its attributes are single-quoted.
QString escaped(const QString &text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }

} // namespace

QString StartPage() { return QStringLiteral("index.htm"); }

QString HelpElementId() { return QStringLiteral("onlineWaitor"); }

std::optional<TFrameSet> ParseFrameSet(const QString &html)
{
    static const QRegularExpression framesetTag(QStringLiteral(R"re(<frameset\b[^>]*>)re"),
                                                QRegularExpression::CaseInsensitiveOption);
    // The word boundary keeps this pattern from matching <frameset>, where an "s" follows
    // directly.
    static const QRegularExpression frameTag(QStringLiteral(R"re(<frame\b[^>]*>)re"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch set = framesetTag.match(html);
    if (!set.hasMatch())
        return std::nullopt;
    const QStringList columns = attributesOf(set.captured(0)).value(QStringLiteral("cols")).split(QLatin1Char(','));
    QList<QHash<QString, QString>> frames;
    // The search starts behind the first frameset tag and stops after two frames; further ones are
    // ignored.
    auto it = frameTag.globalMatch(html, set.capturedEnd(0));
    while (it.hasNext() && frames.size() < 2) {
        const QHash<QString, QString> a = attributesOf(it.next().captured(0));
        // One of the two frames without a page refuses the whole set; it is not skipped in favour
        // of a later frame.
        if (a.value(QStringLiteral("src")).isEmpty())
            return std::nullopt;
        frames << a;
    }
    if (frames.size() < 2)
        return std::nullopt;
    TFrameSet f;
    f.LeftName = frames[0].value(QStringLiteral("name"));
    f.LeftPage = frames[0].value(QStringLiteral("src"));
    // cols="180,*" gives 180. A missing cols attribute gives 0, like "*".
    f.LeftWidth = columns.value(0).trimmed().toInt(); // "*" or a percentage: no fixed width
    // Only an explicit "no" turns scrolling off; a missing attribute or "auto" leaves it on.
    f.LeftScrolls = frames[0].value(QStringLiteral("scrolling")).compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    f.MainName = frames[1].value(QStringLiteral("name"));
    f.MainPage = frames[1].value(QStringLiteral("src"));
    f.MainScrolls = frames[1].value(QStringLiteral("scrolling")).compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    return f;
}

QString LeftPage(const QString &leftHtml, const QString &activePage, const QString &helpBlock)
{
    // The quote before the id is optional. The lookahead demands that the id ends after the
    // digits, so "menu2" matches while "menu2x" and "menu2-a" do not.
    static const QRegularExpression itemTag(
        QStringLiteral(R"re(<[A-Za-z]+\b[^>]*\bid\s*=\s*["']?menu(\d+)(?![\w-])[^>]*>)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression helpTag(
        QStringLiteral(R"re(<([A-Za-z]+)\b[^>]*\bid\s*=\s*["']?onlineWaitor(?![\w-])[^>]*>)re"),
        QRegularExpression::CaseInsensitiveOption);
    const TNavigatorSection *active = NavigatorLinks::SectionOfPage(activePage);
    // Section numbers start at 1, so 0 leaves every section unhighlighted when the page belongs to
    // none.
    const int activeNumber = active ? active->Number : 0;

    QString html;
    html.reserve(leftHtml.size() + helpBlock.size());
    qsizetype done = 0;
    auto it = itemTag.globalMatch(leftHtml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous item and this one unchanged; only the opening tags
        // of the items are rewritten.
        html += QStringView(leftHtml).mid(done, m.capturedStart(0) - done);
        const bool focused = m.captured(1).toInt() == activeNumber;
        html += withClass(m.captured(0), focused ? QStringLiteral("menuCaption1_focus") : QStringLiteral("menuCaption1"));
        done = m.capturedEnd(0);
    }
    html += QStringView(leftHtml).mid(done);

    // Searched in the rewritten text, because the class changes have shifted the positions of
    // `leftHtml`.
    const QRegularExpressionMatch help = helpTag.match(html);
    if (!help.hasMatch() || help.captured(0).endsWith(QLatin1String("/>")))
        return html;
    const QString close = QStringLiteral("</") + help.captured(1);
    // The old content ends at the first closing tag of the same name, so the placeholder must not
    // hold a nested element of its own type. Without a closing tag the list is returned with its
    // highlighting but no help block.
    const qsizetype end = html.indexOf(close, help.capturedEnd(0), Qt::CaseInsensitive);
    if (end < 0)
        return html;
    return html.left(help.capturedEnd(0)) + helpBlock + html.mid(end);
}

QList<TSupportContact> ParseSupportContacts(const QString &text)
{
    QList<TSupportContact> contacts;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first comma separates, so a name may contain more of them. "100,Ann;200;,Bob"
        // yields the single contact 100 with the name Ann.
        const qsizetype comma = entry.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        TSupportContact c{entry.left(comma).trimmed(), entry.mid(comma + 1).trimmed()};
        if (!c.Number.isEmpty() && !c.Name.isEmpty())
            contacts << c;
    }
    return contacts;
}

QString TelephoneShown(const QString &telephone)
{
    const qsizetype sep = telephone.indexOf(QStringLiteral("、"));
    return sep < 0 ? telephone : telephone.left(sep);
}

QList<TSupportContact> DrawContacts(QList<TSupportContact> contacts, QRandomGenerator &random)
{
    // Fisher-Yates shuffle: each position from the last down swaps with one at or before it. The
    // bound is exclusive, hence i + 1, which lets an entry stay in place. The list is a copy, so
    // the caller's order is untouched.
    for (qsizetype i = contacts.size() - 1; i > 0; --i)
        contacts.swapItemsAt(i, qsizetype(random.bounded(quint64(i + 1))));
    if (contacts.size() > 4)
        contacts.resize(4);
    return contacts;
}

QString HelpBlock(const THelpInfo &info, bool online, QRandomGenerator &random)
{
    const auto title = [](const QString &text) {
        return QStringLiteral("<tr><td class='TD_Help_Title'>") + escaped(text) + QStringLiteral("</td></tr>");
    };
    // Takes finished markup and does not escape it, unlike `title`; callers must escape the values
    // they put in.
    const auto list = [](const QString &html) {
        return QStringLiteral("<tr><td class='TD_Help_List'>") + html + QStringLiteral("</td></tr>");
    };
    QString block = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='3'>");
    // NavigatorLinks::Classify reads the last four characters of this address as the number 999.
    block += list(QStringLiteral("<a href='ShowForm0999'>") + escaped(QStringLiteral("<<短信群发>>")) + QStringLiteral("</a>"));
    if (online) {
        block += title(QStringLiteral("<<在线客服>>"));
        QStringList chats;
        // Each call draws anew, so rebuilding the block can show other contacts.
        for (const TSupportContact &c : DrawContacts(info.Contacts, random)) {
            const QString address =
                QString(info.ChatAddress).replace(QStringLiteral("%1"), QString::fromLatin1(QUrl::toPercentEncoding(c.Number)));
            // The two-value form of arg fills both places in one pass, so a "%2" inside the
            // address is not taken for the place of the name.
            chats << QStringLiteral("<a href='%1'><img src='images/kefu.gif' border='0'>[%2]</a>")
                         .arg(escaped(address), escaped(c.Name));
        }
        block += list(chats.join(QStringLiteral("<br>")));
    }
    block += title(QStringLiteral("<<公司网站>>"));
    block += list(QStringLiteral("<a href='%1' target='_blank'>%1</a>").arg(escaped(info.WebAddress)));
    block += title(QStringLiteral("<<联系电话>>"));
    block += list(escaped(TelephoneShown(info.Telephone)));
    block += QStringLiteral("</table>");
    // The block once went into a script as a double-quoted string.
    return block.replace(QLatin1Char('"'), QLatin1Char('\''));
}

// Looks only at the local interfaces and sends nothing, so true does not prove that the internet
// can be reached.
bool ComputerIsOnline()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (!e.ip().isNull() && !e.ip().isLoopback())
                return true;
    }
    return false;
}

} // namespace NavigatorPages

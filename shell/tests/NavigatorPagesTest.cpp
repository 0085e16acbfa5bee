// The navigator's pages as the window shows them: frame set, section list and help block.
#include "NavigatorPages.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

// Passes small hand-written pages through NavigatorPages and compares what comes out.
// ParseFrameSet reads which page goes into which frame, LeftPage marks the active section and puts
// a help text into the section list, and HelpBlock builds such a text from contacts, addresses and
// telephone numbers. Whatever is drawn at random takes its numbers from a generator the caller
// passes in, so the fixed seeds here give the same result on every run.
TEST(NavigatorPages, FrameSet)
{
    // The second frame differs on purpose: upper-case tag, single quotes and name before src must
    // make no difference.
    const auto f = NavigatorPages::ParseFrameSet(
        "<html><frameset cols=\"158,*\" frameborder=\"no\">\n"
        "<frame src=\"left.htm\" name=\"leftFrame\" scrolling=\"no\" noresize>\n"
        "<FRAME name='mainFrame' SRC='xsgl.htm'>\n</frameset></html>");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->LeftName, "leftFrame");
    EXPECT_EQ(f->LeftPage, "left.htm");
    EXPECT_EQ(f->LeftWidth, 158);
    EXPECT_FALSE(f->LeftScrolls);
    EXPECT_EQ(f->MainName, "mainFrame");
    EXPECT_EQ(f->MainPage, "xsgl.htm");
    // A frame without a scrolling attribute may scroll; only the first one has "no".
    EXPECT_TRUE(f->MainScrolls);

    // Refused are a page without a frame set, a set with one frame, and a set whose second frame
    // names no page.
    const char *notFrameSets[] = {
        "<html><body><a href=\"x.htm\">x</a></body></html>",
        "<frameset cols=\"158,*\"><frame src=\"left.htm\"></frameset>",
        "<frameset cols=\"158,*\"><frame src=\"left.htm\"><frame name=\"mainFrame\"></frameset>",
    };
    for (const char *html : notFrameSets)
        EXPECT_FALSE(NavigatorPages::ParseFrameSet(html)) << html;

    // A width in percent has no pixel value and is given as 0, yet the set is accepted. Unquoted
    // attributes, missing names and a missing closing tag do no harm either.
    const auto relative = NavigatorPages::ParseFrameSet("<frameset cols=\"20%,*\"><frame src=a.htm><frame src=b.htm>");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->LeftWidth, 0);
    EXPECT_EQ(relative->MainPage, "b.htm");
}

TEST(NavigatorPages, SectionListHighlightsTheActiveSectionAndHoldsTheHelpBlock)
{
    // The input carries an old highlight on menu2, a menu7 with no class at all and old text in
    // the help element, so each kind of change is needed once.
    const QString left = "<table>"
                         "<tr><td class=\"menuCaption1\" id=\"menu1\"><a href=\"cggl.htm\">采购管理</a></td></tr>"
                         "<tr><td class=\"menuCaption1_focus\" id=\"menu2\"><a href=\"xsgl.htm\">销售管理</a></td></tr>"
                         "<tr><td id='menu7'><a href=\"gsp.htm\">GSP 管理</a></td></tr>"
                         "</table><div id=\"onlineWaitor\">old</div><p>end</p>";
    // Comparing the whole page also proves that nothing else was touched. The old highlight is
    // taken back, menu7 gets a class attribute it did not have, and "old" is replaced, not added
    // to.
    EXPECT_EQ(NavigatorPages::LeftPage(left, "gsp.htm", "<b>help</b>"),
              "<table>"
              "<tr><td class=\"menuCaption1\" id=\"menu1\"><a href=\"cggl.htm\">采购管理</a></td></tr>"
              "<tr><td class=\"menuCaption1\" id=\"menu2\"><a href=\"xsgl.htm\">销售管理</a></td></tr>"
              "<tr><td id='menu7' class=\"menuCaption1_focus\"><a href=\"gsp.htm\">GSP 管理</a></td></tr>"
              "</table><div id=\"onlineWaitor\"><b>help</b></div><p>end</p>");
    // A page that is no section's leaves every section plain; a list without the element keeps
    // its text.
    const QString plain = NavigatorPages::LeftPage(left, "index.htm", "");
    EXPECT_FALSE(plain.contains("menuCaption1_focus"));
    EXPECT_TRUE(plain.contains("<div id=\"onlineWaitor\"></div>"));
    // cggl.htm is section 1, so matching "menu1" as a mere beginning would mark this paragraph.
    // There is no help element either, and the help text is then dropped.
    EXPECT_EQ(NavigatorPages::LeftPage("<p id=\"menu1x\">x</p>", "cggl.htm", "help"), "<p id=\"menu1x\">x</p>");
}

TEST(NavigatorPages, SupportContactsAndTelephone)
{
    // Entries are split at semicolons, then number and name at the comma, with blanks trimmed.
    // Only entries with both parts count: "800003," has no name, ",小张" no number and "800004" no
    // comma, which leaves two.
    const QList<TSupportContact> contacts =
        NavigatorPages::ParseSupportContacts(" 800001 , 小李 ;800002,小王;;800003,;,小张;800004");
    ASSERT_EQ(contacts.size(), 2);
    EXPECT_EQ(contacts[0].Number, "800001");
    EXPECT_EQ(contacts[0].Name, "小李");
    EXPECT_EQ(contacts[1].Name, "小王");
    EXPECT_TRUE(NavigatorPages::ParseSupportContacts("").isEmpty());

    // Several numbers are separated by "、" and the first is shown. A lone separator leaves an
    // empty text.
    EXPECT_EQ(NavigatorPages::TelephoneShown("0571-88886666、0571-88887777"), "0571-88886666");
    EXPECT_EQ(NavigatorPages::TelephoneShown("400-800-1234"), "400-800-1234");
    EXPECT_EQ(NavigatorPages::TelephoneShown("、"), "");
}

TEST(NavigatorPages, AtMostFourContactsInRandomOrder)
{
    QList<TSupportContact> six;
    for (int i = 1; i <= 6; ++i)
        six << TSupportContact{QString::number(i), QStringLiteral("客服%1").arg(i)};
    QSet<QString> firsts;
    // Each seed starts a new generator. The seeds are fixed, so the check after the loop that all
    // six came first at some point cannot fail by chance.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        const QList<TSupportContact> drawn = NavigatorPages::DrawContacts(six, random);
        ASSERT_EQ(drawn.size(), 4);
        QSet<QString> numbers;
        for (const TSupportContact &c : drawn)
            numbers << c.Number;
        EXPECT_EQ(numbers.size(), 4); // no contact twice
        firsts << drawn[0].Number;
    }
    EXPECT_EQ(firsts.size(), 6); // every contact can come first

    QRandomGenerator random(7);
    // With fewer than four contacts all are drawn, and an empty list is allowed.
    EXPECT_EQ(NavigatorPages::DrawContacts(six.mid(0, 2), random).size(), 2);
    EXPECT_TRUE(NavigatorPages::DrawContacts({}, random).isEmpty());
}

TEST(NavigatorPages, HelpBlock)
{
    THelpInfo info;
    // The second name holds an ampersand and an apostrophe, to show that names are escaped before
    // they go into the page.
    info.Contacts = {{"800001", "小李"}, {"800002", "A&B's"}};
    // The contact's number takes the place of %1.
    info.ChatAddress = "tencent://message/?uin=%1&Site=&Menu=yes";
    info.WebAddress = "http://www.velmora-cloud.cn";
    info.Telephone = "0571-88886666、0571-88887777";
    QRandomGenerator random(3);

    // Offline, the contacts are left out with their heading, although the list is filled.
    const QString offline = NavigatorPages::HelpBlock(info, false, random);
    EXPECT_EQ(offline, "<table width='100%' cellspacing='0' cellpadding='3'>"
                       "<tr><td class='TD_Help_List'><a href='ShowForm0999'>&lt;&lt;短信群发&gt;&gt;</a></td></tr>"
                       "<tr><td class='TD_Help_Title'>&lt;&lt;公司网站&gt;&gt;</td></tr>"
                       "<tr><td class='TD_Help_List'><a href='http://www.velmora-cloud.cn' target='_blank'>"
                       "http://www.velmora-cloud.cn</a></td></tr>"
                       "<tr><td class='TD_Help_Title'>&lt;&lt;联系电话&gt;&gt;</td></tr>"
                       "<tr><td class='TD_Help_List'>0571-88886666</td></tr></table>");

    const QString online = NavigatorPages::HelpBlock(info, true, random);
    EXPECT_TRUE(online.contains("<tr><td class='TD_Help_Title'>&lt;&lt;在线客服&gt;&gt;</td></tr>"));
    // The ampersands of the finished address are escaped as well, because it stands inside an
    // attribute.
    EXPECT_TRUE(online.contains("<a href='tencent://message/?uin=800001&amp;Site=&amp;Menu=yes'>"
                                "<img src='images/kefu.gif' border='0'>[小李]</a>"));
    EXPECT_TRUE(online.contains("[A&amp;B&#39;s]"));
    EXPECT_LT(online.indexOf("短信群发"), online.indexOf("在线客服"));
    EXPECT_LT(online.indexOf("在线客服"), online.indexOf("公司网站"));

    // The block writes its own attributes with single quotes, so a double quote anywhere in it
    // could only come from the data unescaped.
    info.WebAddress = "http://x.cn/\"a\"";
    EXPECT_FALSE(NavigatorPages::HelpBlock(info, true, random).contains('"'));
}

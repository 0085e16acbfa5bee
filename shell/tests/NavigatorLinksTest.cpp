// The navigator's links: which addresses are commands and which item a number calls.
#include "NavigatorLinks.h"

#include <gtest/gtest.h>

#include <QSet>

// Follows a clicked address to what it calls. Classify sorts it into a kind and, for a command,
// looks its number up in the table of items; DisableDeadCommands takes the links out of a page
// whose items the caller's function turns down. The last two tests keep the tables behind this in
// order, since the look-ups rely on ascending numbers and on one item for each number.
TEST(NavigatorLinks, Classification)
{
    // The last four characters are read as the number. ShowForm12034 therefore gives 2034, while
    // ShowForm12 ends in "rm12" and gives 0. Such an address is still a command, so it is not
    // followed as a page. A number without an item keeps its value and has an empty item.
    struct Case {
        const char *address;
        TLinkKind kind;
        int number;
        const char *item; ///< Command: the item; Page: the page
    } cases[] = {
        {"ShowForm4805", TLinkKind::Command, 4805, "JS_YSYFKFXB"},
        {"file:///C:/Velmora/Navigator/ShowForm4805", TLinkKind::Command, 4805, "JS_YSYFKFXB"},
        {"http://localhost/ShowForm1203", TLinkKind::Command, 1203, "CG_RKD"},
        {"ShowForm0100", TLinkKind::Command, 100, "ZL_BM"},
        {"ShowForm0999", TLinkKind::Command, 999, "FZ_SendSMS"},
        {"ShowForm6807", TLinkKind::Command, 6807, "ZW_ZCFZBCX"},
        {"ShowForm9303", TLinkKind::Command, 9303, "XT_ReLogin"},
        // Cancelled, opening nothing: no readable number, or a number of no item.
        {"ShowFormX12", TLinkKind::Command, 0, ""},
        {"ShowForm12", TLinkKind::Command, 0, ""},
        {"ShowForm", TLinkKind::Command, 0, ""},
        {"ShowForm9999", TLinkKind::Command, 9999, ""},
        {"ShowForm7103", TLinkKind::Command, 7103, ""},
        {"ShowForm12034", TLinkKind::Command, 2034, ""},
        // The marker is matched with its case.
        {"showform1203", TLinkKind::Page, 0, "showform1203"},
        {"xsgl.htm", TLinkKind::Page, 0, "xsgl.htm"},
        {"images/cg_rkd.png", TLinkKind::Page, 0, "images/cg_rkd.png"},
        {"file:///opt/velmora/Navigator/cggl.htm", TLinkKind::Page, 0, "file:///opt/velmora/Navigator/cggl.htm"},
        {"C:/Velmora/Navigator/cggl.htm", TLinkKind::Page, 0, "C:/Velmora/Navigator/cggl.htm"},
        {"http://www.velmora-cloud.cn", TLinkKind::Outside, 0, ""},
        {"tencent://message/?uin=800001&Site=&Menu=yes", TLinkKind::Outside, 0, ""},
        {"javascript:menuOnClick(2)", TLinkKind::None, 0, ""},
        {"about:blank", TLinkKind::None, 0, ""},
        {"#top", TLinkKind::None, 0, ""},
        {"", TLinkKind::None, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const TLinkAction a = NavigatorLinks::Classify(QString::fromUtf8(c.address));
        EXPECT_EQ(a.Kind, c.kind);
        // Only the fields that belong to the expected kind are compared; for None the kind is all
        // there is to check.
        if (c.kind == TLinkKind::Command) {
            EXPECT_EQ(a.Number, c.number);
            EXPECT_EQ(a.Item, QString::fromUtf8(c.item));
        } else if (c.kind == TLinkKind::Page) {
            // The page is the address as it came in, with any folder or scheme left on.
            EXPECT_EQ(a.Page, QString::fromUtf8(c.item));
        } else if (c.kind == TLinkKind::Outside) {
            EXPECT_EQ(a.Url.toString(), QString::fromUtf8(c.address));
        }
    }
}

TEST(NavigatorLinks, DeadCommandsAreLeftWithNothingToClick)
{
    // Only CG_RKD, number 1203, may be opened here, so every other command in the cases counts as
    // dead.
    const auto acts = [](const QString &item) { return item == QLatin1String("CG_RKD"); };
    // A dead link becomes a span, and the attributes of its anchor go with it, such as class="x".
    // Its content stays character for character, line breaks and entities included, except that a
    // picture's address gets "?disabled". The case with three links in a row shows that each match
    // ends at its own closing tag: a longer match would swallow the live link in the middle.
    struct Case {
        const char *html;
        const char *shown;
    } cases[] = {
        // A live command and other links stay as they are.
        {R"(<a href="ShowForm1203"><img src="images/cg_rkd.png" border="0"></a>)",
         R"(<a href="ShowForm1203"><img src="images/cg_rkd.png" border="0"></a>)"},
        {R"(<a href="xsgl.htm">销售管理</a> <a href='http://www.x.cn' target='_blank'>x</a>)",
         R"(<a href="xsgl.htm">销售管理</a> <a href='http://www.x.cn' target='_blank'>x</a>)"},
        // A picture link the operator cannot open: its picture greyed, no link around it.
        {R"(<td><a href="ShowForm1101"><img src="images/cg_dhd.png" width="150" alt="采购订货单"></a></td>)",
         R"(<td><span class="deadLink"><img src="images/cg_dhd.png?disabled" width="150" alt="采购订货单"></span></td>)"},
        // Text links with either quote, any case, over lines; a number that calls no item.
        {"<A HREF='ShowForm0999'>&lt;&lt;短信群发&gt;&gt;</A>", R"(<span class="deadLink">&lt;&lt;短信群发&gt;&gt;</span>)"},
        {"<a class=\"x\"\nhref=\"ShowForm0100\">部门\n资料</a> | <a href=\"ShowForm9999\">无</a>",
         "<span class=\"deadLink\">部门\n资料</span> | <span class=\"deadLink\">无</span>"},
        {R"(<a href="ShowForm0100">部门资料</a><a href="ShowForm1203">入库</a><a href="ShowForm0101">仓库</a>)",
         R"(<span class="deadLink">部门资料</span><a href="ShowForm1203">入库</a><span class="deadLink">仓库</span>)"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(NavigatorLinks::DisableDeadCommands(QString::fromUtf8(c.html), acts), QString::fromUtf8(c.shown));
    }
}

TEST(NavigatorLinks, EveryNumberHasOneItem)
{
    const auto &table = NavigatorLinks::Table();
    // A new entry in the table means raising this count as well.
    EXPECT_EQ(table.size(), 158u);
    QSet<QString> items;
    // Starts below any number in the table, so the first entry passes the order check.
    int previous = -1;
    for (const TNavigatorLink &l : table) {
        SCOPED_TRACE(l.Number);
        EXPECT_GT(l.Number, previous); // ordered, so the look-up can halve
        previous = l.Number;
        EXPECT_FALSE(l.Item.isEmpty());
        EXPECT_FALSE(l.Caption.isEmpty());
        // A set drops repeats, so the size check after the loop fails if two numbers call the same
        // item.
        items << l.Item;
        EXPECT_EQ(NavigatorLinks::ItemOfNumber(l.Number), l.Item);
    }
    EXPECT_EQ(items.size(), int(table.size()));
    EXPECT_EQ(NavigatorLinks::Find(4805)->Caption, "应收应付账款分析表");
    // 1000 lies inside the table's range, between 999 and 1101, so the search has to end between
    // two entries and give a null pointer. ItemOfNumber turns a number that is not found into an
    // empty string.
    EXPECT_EQ(NavigatorLinks::Find(1000), nullptr);
    EXPECT_EQ(NavigatorLinks::ItemOfNumber(0), "");
}

TEST(NavigatorLinks, Sections)
{
    const auto &sections = NavigatorLinks::Sections();
    // The test stops here on a wrong count, before the entries are indexed.
    ASSERT_EQ(sections.size(), 9u);
    QStringList captions;
    QStringList pages;
    for (size_t i = 0; i < sections.size(); ++i) {
        // Section n stands at index n - 1, without gaps.
        EXPECT_EQ(sections[i].Number, int(i) + 1);
        captions << sections[i].Caption;
        pages << sections[i].Page;
    }
    // Joining the list checks names, order and count in a single comparison.
    EXPECT_EQ(captions.join(','), "采购管理,销售管理,仓库管理,收款付款,收入支出,账务管理,GSP 管理,辅助功能,系统维护");
    EXPECT_EQ(pages.join(','), "cggl.htm,xsgl.htm,ckgl.htm,skfk.htm,srzc.htm,zwgl.htm,gsp.htm,fzgn.htm,xtwh.htm");
    EXPECT_EQ(NavigatorLinks::StartSection(), 2);
    // Page names are matched without regard to case, unlike the ShowForm marker. A page that
    // belongs to no section, such as the list itself, gives a null pointer that callers have to
    // expect.
    EXPECT_EQ(NavigatorLinks::SectionOfPage("GSP.HTM")->Number, 7);
    EXPECT_EQ(NavigatorLinks::SectionOfPage("left.htm"), nullptr);
}

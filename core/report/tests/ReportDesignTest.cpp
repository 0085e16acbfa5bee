// The designer's editing rules, without a screen.
#include "ReportDesign.h"
#include "ReportSamples.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Report;

namespace {

// Header and footer of a group are separate bands with their own types, so the tests count each
// type to see that both halves came and went together.
int count(const Template &t, BandType type)
{
    return int(std::count_if(t.bands.begin(), t.bands.end(), [type](const Band &b) { return b.type == type; }));
}

} // namespace

TEST(ReportDesign, BandsOnceAndGroupsInPairs)
{
    ReportDesign d;
    // This index holds only until the next insertion: the title added below goes to the front and
    // shifts the master band.
    const int master = d.addBand(BandType::MasterData);
    EXPECT_EQ(d.addBand(BandType::MasterData), master); // a master band prints once
    d.addBand(BandType::Title);
    EXPECT_EQ(d.reportTemplate().bands.front().type, BandType::Title);
    d.addBand(BandType::GroupHeader);
    // Bands are added around the ones already there, so the new header is found through the
    // returned index. A second group goes inside the first and gets level 2.
    const int inner = d.addBand(BandType::GroupHeader);
    const Template &t = d.reportTemplate();
    EXPECT_EQ(count(t, BandType::GroupHeader), 2);
    EXPECT_EQ(count(t, BandType::GroupFooter), 2);
    EXPECT_EQ(t.bands[size_t(inner)].level, 2);
    // A newly added band becomes the current one; for a group that is the header, not the footer
    // that came with it.
    EXPECT_EQ(d.currentBand(), inner);
    // Removing the outer group's footer removes the whole group; the inner one moves out.
    d.removeBand(t.bandIndex(BandType::GroupFooter, 1));
    EXPECT_EQ(count(d.reportTemplate(), BandType::GroupHeader), 1);
    EXPECT_EQ(count(d.reportTemplate(), BandType::GroupFooter), 1);
    // The surviving group was level 2 and must be renumbered to 1, since levels count from the
    // outermost group without gaps.
    EXPECT_EQ(d.reportTemplate().band(BandType::GroupHeader)->level, 1);
    EXPECT_TRUE(d.isModified());
}

TEST(ReportDesign, ElementsGetFreeNamesAndStayInTheirBand)
{
    ReportDesign d;
    d.setTemplate(reporttest::salesBill());
    // Setting a template is a starting point, not an edit, so the design counts as unmodified
    // afterwards.
    EXPECT_FALSE(d.isModified());
    const int master = d.reportTemplate().bandIndex(BandType::MasterData);
    const ElementRef a = d.addElement(master, ElementKind::Text, QPointF(10, 1));
    // A new text is 30 by 6 mm. Dropped at (300, 50) it is pushed back to left 225 - 30 = 195 and
    // top 6.5 - 6 = 0.5, so it ends flush with the band's edges.
    const ElementRef b = d.addElement(master, ElementKind::Text, QPointF(300, 50));
    EXPECT_EQ(d.element(a)->name, "text1");
    EXPECT_EQ(d.element(b)->name, "text2");
    // Kept inside the 225 mm by 6.5 mm band.
    EXPECT_EQ(d.element(b)->rect, QRectF(195, 0.5, 30, 6));
    EXPECT_EQ(d.selection(), QList<ElementRef>{b});

    // The left edge would be 10 - 20 = -10 and stops at 0. The top is already at 0.5, the lowest
    // place for a 6 mm element in this band, so the 0.33 has no effect.
    d.moveElements({a}, QPointF(-20, 0.33));
    EXPECT_EQ(d.element(a)->rect.topLeft(), QPointF(0, 0.5)); // a tenth of a millimetre, inside
    // A width of 0.2 is raised to the minimum of 1 mm, and a height of 40 is cut to the band's 6.5
    // mm.
    d.setElementRect(a, QRectF(5, 0, 0.2, 40));
    EXPECT_EQ(d.element(a)->rect, QRectF(5, 0, 1, 6.5));

    // A name already used is replaced; a line may be flat.
    Element copy = *d.element(a);
    copy.name = "fYPMC";
    // The sample bill already uses fYPMC. The replacement is the next free name of the text
    // series, text3, because text1 and text2 were given out above.
    const ElementRef c = d.addElement(master, copy);
    EXPECT_EQ(d.element(c)->name, "text3");
    const ElementRef line = d.addElement(0, ElementKind::Line, QPointF(0, 23));
    EXPECT_DOUBLE_EQ(d.element(line)->rect.height(), 0);
    EXPECT_DOUBLE_EQ(d.element(line)->rect.top(), 23);
}

TEST(ReportDesign, PlacingOnAnotherBandKeepsTheSelectionRight)
{
    ReportDesign d;
    d.setTemplate(reporttest::salesBill());
    const int header = d.reportTemplate().bandIndex(BandType::PageHeader);
    const int footer = d.reportTemplate().bandIndex(BandType::PageFooter);
    // An ElementRef is a band index and a position in that band, not an identity, so taking an
    // element out shifts every later position in its band.
    const ElementRef title{header, 0};
    const ElementRef last{header, int(d.reportTemplate().bands[size_t(header)].elements.size()) - 1};
    const QString lastName = d.element(last)->name;
    d.select({title, last});
    // Taking element 0 out of the header moves the last element down by one place. The selection
    // has to follow, or its second entry would point past the end; the name check below proves
    // that it did.
    const ElementRef moved = d.placeElement(title, footer, QPointF(10, 2));
    EXPECT_EQ(moved.band, footer);
    EXPECT_EQ(d.element(moved)->name, "tTitle");
    EXPECT_EQ(d.element(moved)->rect.topLeft(), QPointF(10, 2));
    ASSERT_EQ(d.selection().size(), 2);
    EXPECT_EQ(d.element(d.selection()[1])->name, lastName);

    d.removeSelection();
    EXPECT_TRUE(d.selection().isEmpty());
    // The header loses two elements in this test: the title that moved to the footer, and the last
    // one deleted with the selection.
    EXPECT_EQ(d.reportTemplate().bands[size_t(header)].elements.size(), 5u);
}

TEST(ReportDesign, NudgeUpdateAndSave)
{
    QTemporaryDir dir;
    ReportDesign d;
    d.setTemplate(reporttest::salesBill());
    const int master = d.reportTemplate().bandIndex(BandType::MasterData);
    const ElementRef je{master, 8};
    // The position 8 is tied to the order of elements in the sample bill; stopping here keeps the
    // checks below from judging another element.
    ASSERT_EQ(d.element(je)->name, "fJE");
    // The spy is attached before the selection is made, so the count of 3 also shows that
    // selecting sends no change: two nudges and one effective update are all it holds.
    QSignalSpy changed(&d, &ReportDesign::changed);
    d.select({je});
    d.nudgeSelection(-0.5, 0, false);
    d.nudgeSelection(-2, 0, true);
    EXPECT_EQ(d.element(je)->rect, QRectF(189.5, 0, 33, 6.5));
    Element e = *d.element(je);
    e.format = "0.00";
    e.font.bold = true;
    d.updateElement(je, e);
    d.updateElement(je, e); // no change, no signal
    EXPECT_EQ(changed.count(), 3);
    d.setBandHeight(master, 8);
    d.saveFile(dir.filePath("bill.xml"));
    EXPECT_FALSE(d.isModified());

    ReportDesign again;
    again.loadFile(dir.filePath("bill.xml"));
    EXPECT_EQ(again.reportTemplate(), d.reportTemplate());
    EXPECT_EQ(again.element(je)->format, "0.00");
    // The design now holds the loaded bill, so a parse that fails halfway would show up as a
    // difference in the comparison below.
    EXPECT_THROW(again.load("<nonsense"), TemplateError);
    EXPECT_EQ(again.reportTemplate(), d.reportTemplate()); // a failed load keeps what was there
}

// Filling templates and cutting them into pages, checked on the laid-out pages.
#include "ReportLayout.h"
#include "ReportFormat.h"
#include "ReportSamples.h"

#include "RowSet.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace Report;
using reporttest::lineAmount;
using reporttest::pageSubtotal;

namespace {

QString money(double v)
{
    return formatFloat("#,##0.00", v);
}

// The items of the master band on a page (fields named fYPMC), blank ones included.
std::vector<const PageItem *> lineItems(const Page &page)
{
    // The pointers reach into page.items, so the page and its document must outlive the result.
    std::vector<const PageItem *> out;
    for (const PageItem &i : page.items)
        if (i.element->name == "fYPMC")
            out.push_back(&i);
    return out;
}

Element textAt(const QString &name, const QString &text, double x, double width = 40)
{
    Element e;
    e.name = name;
    e.text = text;
    e.rect = QRectF(x, 0, width, 5);
    return e;
}

Band band(BandType type, double height, std::vector<Element> elements)
{
    Band b;
    b.type = type;
    b.height = height;
    b.elements = std::move(elements);
    return b;
}

// A stock report grouped by category: lines LB/YPMC/JE.
Template groupedReport(bool newPage)
{
    Template t;
    t.name = "库存汇总";
    Band header = band(BandType::GroupHeader, 6, {textAt("gh", "类别：[MX.LB]（[COUNT()]种）", 0, 80)});
    header.condition = "MX.LB";
    header.newPage = newPage;
    Band master = band(BandType::MasterData, 5, {textAt("no", "[LINE#]", 0, 10), textAt("name", "[MX.YPMC]", 10),
                                                  textAt("je", "[MX.JE]", 50)});
    master.dataset = "MX";
    // SUM(MX.JE) is written alike in three bands and takes its range from the band: the group's
    // rows in the group footer, the whole report in the summary, the page's rows in the page
    // footer. With 'running' the earlier pages are added, so page sums of 30 and 15 come with 30
    // and 45.
    t.bands = {band(BandType::Title, 10, {textAt("title", "[TITLE]", 0, 100)}), header, master,
               band(BandType::GroupFooter, 6, {textAt("gf", "小计：[SUM(MX.JE)]", 0, 80)}),
               band(BandType::Summary, 6, {textAt("sum", "总计：[SUM(MX.JE)] 共[COUNT()]种", 0, 80)}),
               band(BandType::PageFooter, 6, {textAt("pf", "本页[SUM(MX.JE)] 累计[SUM(MX.JE, 'running')] 第[PAGE#]页", 0, 120)})};
    t.sortBands();
    return t;
}

// Rows of one category stand next to each other. The amounts give group sums of 30, 15 and 30 and
// a total of 75, and 7.5 and 2.5 add up exactly in binary, so no rounding tail reaches the printed
// totals.
ReportData groupedData()
{
    auto rows = std::make_shared<TableDataset>(QStringList{"LB", "YPMC", "JE"});
    const struct {
        const char *lb, *name;
        double je;
    } lines[] = {{"中成药", "板蓝根颗粒", 10}, {"中成药", "感冒灵", 20}, {"西药", "阿莫西林", 5},
                 {"西药", "布洛芬", 7.5},     {"西药", "头孢", 2.5},     {"器械", "体温计", 30}};
    for (const auto &l : lines)
        rows->addRow(QVariantList{QString::fromUtf8(l.lb), QString::fromUtf8(l.name), l.je});
    ReportData data;
    data.addDataset("MX", rows);
    data.setVariable("TITLE", "库存汇总表");
    return data;
}

} // namespace

// No options are passed, so the ten lines per page come from the bill itself. The expected values
// are worked out again from the row index with the sample formulas.
TEST(ReportLayout, BillOfTwentyFiveLinesTenPerPage)
{
    const Template bill = reporttest::salesBill();
    const Document doc = layoutReport(bill, reporttest::salesBillData(25));
    EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join("\n").toStdString();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pageSize, QSizeF(241, 140));
    double total = 0;
    for (int p = 0; p < 3; ++p) {
        const Page &page = doc.pages[size_t(p)];
        SCOPED_TRACE(p);
        // Every page has ten lines; the last five of the third are empty.
        const auto lines = lineItems(page);
        ASSERT_EQ(lines.size(), 10u);
        // Both are 0-based row indexes, last included. On the third page they are 20 and min(25,
        // 30) - 1 = 24, so the places i = 5 to 9 lie beyond the data and must be blank.
        const int first = p * 10, last = std::min(25, first + 10) - 1;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(lines[size_t(i)]->blank, first + i > last);
            if (i > 0) {
                EXPECT_DOUBLE_EQ(lines[size_t(i)]->rect.top() - lines[size_t(i - 1)]->rect.top(), 6.5);
            }
        }
        // Without an index, item() gives the first item of that name, so these checks read the top
        // line of the page. On the second page first is 10: number 11, date 2026-05-11, price 1.5
        // + 0.25 * 10 = 4.00.
        EXPECT_EQ(page.item("tXH")->text, QString::number(first + 1));
        EXPECT_EQ(page.item("fYXQZ")->text, QDate(2026, 5, 1).addDays(first).toString("yyyy-MM-dd"));
        EXPECT_EQ(page.item("fDJ")->text, formatFloat("0.00", 1.5 + 0.25 * first));
        EXPECT_EQ(page.item("tPage")->text, QString("第%1页 共3页").arg(p + 1));
        EXPECT_EQ(page.item("tTitle")->text, "康宁大药房销售出库单");
        EXPECT_EQ(page.item("tRQ")->text, "日期：2024年05月20日");
        EXPECT_EQ(page.item("tXJ")->text, money(pageSubtotal(first, last)));
        EXPECT_EQ(page.item("bcBH")->text, "XSD2405200001");
        EXPECT_FALSE(page.item("bcBH")->symbol.isNull());
        total += pageSubtotal(first, last);
        // The summary only on the last page, right below its ten lines.
        EXPECT_EQ(page.item("tHJ") != nullptr, p == 2);
    }
    const Page &last = doc.pages[2];
    EXPECT_EQ(last.item("tHJ")->text, "合计：￥" + money(total));
    EXPECT_EQ(last.item("tSLHJ")->text, "325"); // 1 + 2 + ... + 25
    // The capitals come from the value request in salesBillData, which adds up all the lines
    // itself, while total was gathered here page by page; the two sums must agree.
    EXPECT_EQ(last.item("tDX")->text, "合计金额（大写）：" + DMForm::AmountInChineseCapitals(total));
    EXPECT_DOUBLE_EQ(last.item("tHJ")->rect.top(), lineItems(last).back()->rect.bottom());
    // The page footer stands at the foot of the page.
    EXPECT_DOUBLE_EQ(last.item("tXJ")->rect.top(), 140 - 6 - 14);
    // Index 4 is the fifth line of the page, row 24 counted from 0: 24 % 5 = 4 picks the fifth
    // name and 24 + 1 is its suffix. The blank line after it still has its items, with empty text.
    EXPECT_EQ(last.item("fYPMC", 4)->text, "板蓝根颗粒25");
    EXPECT_EQ(last.item("fYPMC", 5)->text, "");
}

TEST(ReportLayout, LinesPerPageFromTheCaller)
{
    const Template bill = reporttest::salesBill();
    const ReportData data = reporttest::salesBillData(25);
    const struct {
        int rowsPerPage;
        int pages;
        size_t linesOnPage3;
    } cases[] = {
        {7, 4, 7},   // AllRows of the print format
        {25, 4, 12}, // more than fit: pages break by height (12 lines fit), the third is filled up
                     // to the foot and the summary goes to a page of its own
        {0, 3, 1},   // as many as fit
    };
    // With 7, the lines fall 7 + 7 + 7 + 4 and three blanks follow. With 25, the third page holds
    // one real line and eleven blanks. With 0 nothing is padded, so the pages hold 12, 12 and 1,
    // and the summary fits below the single line. Zero is not the same as leaving the option
    // alone, which keeps the bill's own ten.
    for (const auto &c : cases) {
        LayoutOptions options;
        options.rowsPerPage = c.rowsPerPage;
        const Document doc = layoutReport(bill, data, options);
        EXPECT_EQ(doc.pageCount(), c.pages) << c.rowsPerPage;
        EXPECT_EQ(lineItems(doc.pages[2]).size(), c.linesOnPage3) << c.rowsPerPage;
        EXPECT_NE(doc.pages.back().item("tHJ"), nullptr) << c.rowsPerPage;
    }
    LayoutOptions seven;
    seven.rowsPerPage = 7;
    const Document doc = layoutReport(bill, data, seven);
    EXPECT_EQ(lineItems(doc.pages[3]).size(), 7u);
    // Lines 22 to 25, then three empty ones.
    EXPECT_EQ(doc.pages[3].item("tXH", 3)->text, "25");
    EXPECT_EQ(doc.pages[3].item("tXH", 4)->text, "");
    EXPECT_TRUE(doc.pages[3].item("tXH", 4)->blank);
}

TEST(ReportLayout, EmptyBillShowsItsEmptyGrid)
{
    const Document doc = layoutReport(reporttest::salesBill(), reporttest::salesBillData(0));
    ASSERT_EQ(doc.pageCount(), 1);
    const auto lines = lineItems(doc.pages[0]);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_TRUE(lines.front()->blank);
    EXPECT_EQ(doc.pages[0].item("tXJ")->text, "0.00");
    EXPECT_EQ(doc.pages[0].item("tHJ")->text, "合计：￥0.00");
}

// The texts are compared as one list, so the order of the bands is checked with their content.
// LINE# restarts at 1 in each group, and COUNT() in a header gives the full size of the group
// before its first row is printed, so the layout must know the group's end in advance.
TEST(ReportLayout, GroupsWithHeadersFootersAndTotals)
{
    const Document doc = layoutReport(groupedReport(false), groupedData());
    EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join("\n").toStdString();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList expected = {
        "库存汇总表",
        "类别：中成药（2种）", "1", "板蓝根颗粒", "10", "2", "感冒灵", "20", "小计：30",
        "类别：西药（3种）", "1", "阿莫西林", "5", "2", "布洛芬", "7.5", "3", "头孢", "2.5", "小计：15",
        "类别：器械（1种）", "1", "体温计", "30", "小计：30",
        "总计：75 共6种",
        "本页75 累计75 第1页",
    };
    EXPECT_EQ(doc.pages[0].texts(), expected);
}

// The first group stays under the title instead of breaking to a new page, so three groups give
// three pages and not four. The page sums are 30, 15 and 30, the running ones 30, 45 and 75.
TEST(ReportLayout, GroupsOnPagesOfTheirOwn)
{
    const Document doc = layoutReport(groupedReport(true), groupedData());
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pages[0].item("title")->text, "库存汇总表");
    EXPECT_EQ(doc.pages[1].item("title"), nullptr);
    EXPECT_EQ(doc.pages[1].item("gh")->text, "类别：西药（3种）");
    EXPECT_EQ(doc.pages[0].item("pf")->text, "本页30 累计30 第1页");
    EXPECT_EQ(doc.pages[1].item("pf")->text, "本页15 累计45 第2页");
    EXPECT_EQ(doc.pages[2].item("pf")->text, "本页30 累计75 第3页");
    EXPECT_EQ(doc.pages[2].item("sum")->text, "总计：75 共6种");
}

TEST(ReportLayout, GroupFooterRowsSpillOverPages)
{
    // Pages of 3 lines: a group that runs over a page break still totals all its rows.
    Template t = groupedReport(false);
    // Page one takes both rows of the first group and one of the second, 10 + 20 + 5 = 35; page
    // two has 7.5 + 2.5 + 30 = 40. The second group's footer on page two must still read 15, so a
    // page break may reset the page sum but not the group sum.
    t.band(BandType::MasterData)->rowsPerPage = 3;
    const Document doc = layoutReport(t, groupedData());
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pages[0].item("gf", 0)->text, "小计：30");
    EXPECT_EQ(doc.pages[1].item("gf", 0)->text, "小计：15");
    EXPECT_EQ(doc.pages[0].item("pf")->text, "本页35 累计35 第1页");
    EXPECT_EQ(doc.pages[1].item("pf")->text, "本页40 累计75 第2页");
}

TEST(ReportLayout, LabelsSideBySide)
{
    Template t;
    t.page.leftMargin = 10;
    Band master = band(BandType::MasterData, 30, {textAt("name", "[MX.YPMC]", 2)});
    master.dataset = "MX";
    master.columns = 3;
    master.columnGap = 5;
    t.bands = {master};
    ReportData data;
    auto rows = std::make_shared<TableDataset>(QStringList{"YPMC"});
    for (int i = 0; i < 7; ++i)
        rows->addRow(QVariantList{QString("药%1").arg(i + 1)});
    data.addDataset("MX", rows);
    const Document doc = layoutReport(t, data);
    ASSERT_EQ(doc.pageCount(), 1);
    // Two gaps of 5 come off the usable width of 190, which leaves three columns of 60 and a step
    // of 65 from one to the next.
    const double column = (190 - 2 * 5) / 3.0;
    for (int i = 0; i < 7; ++i) {
        const PageItem *item = doc.pages[0].item("name", i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, QString("药%1").arg(i + 1));
        // Labels run across before they run down: i % 3 is the column and the integer division i /
        // 3 the row. The seventh, i = 6, lands at left 12 and top 70.
        EXPECT_NEAR(item->rect.left(), 10 + 2 + (i % 3) * (column + 5), 1e-9);
        EXPECT_DOUBLE_EQ(item->rect.top(), 10 + (i / 3) * 30);
    }
}

TEST(ReportLayout, ValueRequestsSeeTheLineBeingPrinted)
{
    MapRowSet lines;
    for (const char *name : {"甲", "乙", "丙"}) {
        lines.appendRow();
        lines.setValue("YPMC", QString::fromUtf8(name));
        lines.setValue("YPGG", "10片");
    }
    // A row that is neither first nor last, so the check at the end can tell a restored position
    // from one left at either end of the run.
    lines.setCurrentRow(1);
    Template t;
    Band master = band(BandType::MasterData, 5, {textAt("pmgg", "[PMGG]", 0), textAt("ref", "[MX.\"YPMC\"]", 40),
                                                  textAt("plain", "[YPGG]", 80)});
    master.dataset = "MX";
    t.bands = {master};
    ReportData data;
    data.addRowSet("MX", lines);
    QStringList asked;
    // The request is also asked for names the row set can answer; nullopt passes the lookup on,
    // which is how YPGG still prints. It captures lines and asked by reference, so both must live
    // until the layout has run.
    data.setValueRequest([&](const QString &name) -> std::optional<QVariant> {
        asked << name;
        if (name.toUpper() == "PMGG")
            return lines.text("YPMC") + lines.text("YPGG");
        return std::nullopt;
    });
    const Document doc = layoutReport(t, data);
    EXPECT_EQ(doc.pages[0].texts(), (QStringList{"甲10片", "甲", "10片", "乙10片", "乙", "10片", "丙10片", "丙", "10片"}));
    EXPECT_TRUE(asked.contains("MX.\"YPMC\"")); // field references reach the caller in the template's own form
    EXPECT_EQ(lines.currentRow(), 1);          // the caller's row is put back
}

TEST(ReportLayout, FaultsAreReportedAndPrintNothing)
{
    Template t;
    Element picture;
    picture.kind = ElementKind::Picture;
    picture.file = "/no/such/logo.png";
    picture.rect = QRectF(0, 0, 10, 10);
    Element ean;
    ean.kind = ElementKind::Barcode;
    ean.symbology = "EAN13";
    ean.text = "ABC";
    ean.rect = QRectF(0, 0, 40, 10);
    // Each of the five elements brings one fault: an unknown name, an unknown dataset, a broken
    // expression, a missing file, and letters in an EAN-13 code, which holds digits only.
    t.bands = {band(BandType::Title, 10, {textAt("a", "[NOSUCH]", 0), textAt("b", "[ZB.DWMC]", 0),
                                          textAt("c", "[1 +]", 0), picture, ean})};
    const Document doc = layoutReport(t, ReportData());
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].item("a")->text, "");
    // An expression that cannot be parsed keeps its source text, while an unknown name prints as
    // empty.
    EXPECT_EQ(doc.pages[0].item("c")->text, "[1 +]");
    EXPECT_EQ(doc.problems.size(), 5) << doc.problems.join("\n").toStdString();
    EXPECT_TRUE(doc.problems.join("\n").contains("NOSUCH"));
    EXPECT_TRUE(doc.problems.join("\n").contains("ZB"));
    EXPECT_TRUE(doc.problems.join("\n").contains("logo.png"));
    EXPECT_TRUE(doc.problems.join("\n").contains("EAN13"));

    // A master band over a dataset nobody gave prints no rows.
    Band master = band(BandType::MasterData, 5, {});
    master.dataset = "MX";
    t.bands.push_back(master);
    EXPECT_TRUE(layoutReport(t, ReportData()).problems.contains("没有数据集MX"));
}

// A band of 80 cannot fit a page of 50, not even a fresh one. Each row has to be placed there all
// the same, or breaking for more room would never end; three rows thus make three pages.
TEST(ReportLayout, BandTallerThanThePage)
{
    Template t;
    t.page.height = 50;
    Band master = band(BandType::MasterData, 80, {textAt("name", "[MX.YPMC]", 0)});
    master.dataset = "MX";
    t.bands = {master, band(BandType::PageHeader, 5, {})};
    ReportData data;
    auto rows = std::make_shared<TableDataset>(QStringList{"YPMC"});
    for (int i = 0; i < 3; ++i)
        rows->addRow(QVariantList{QString::number(i)});
    data.addDataset("MX", rows);
    EXPECT_EQ(layoutReport(t, data).pageCount(), 3);
}

// Copies do not multiply the pages of the document, which only carries the number along. A count
// of 0 is raised to 1. Setting options.now makes [DATE] and [TIME] predictable.
TEST(ReportLayout, CopiesAndTheClock)
{
    Template t;
    t.bands = {band(BandType::Title, 10, {textAt("d", "[DATE] [TIME]", 0, 60)})};
    LayoutOptions options;
    options.copies = 3;
    options.now = QDateTime(QDate(2024, 5, 20), QTime(14, 5, 9));
    const Document doc = layoutReport(t, ReportData(), options);
    EXPECT_EQ(doc.copies, 3);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pages[0].item("d")->text, "2024-05-20 14:05:09");
    options.copies = 0;
    EXPECT_EQ(layoutReport(t, ReportData(), options).copies, 1);
}

TEST(ReportLayout, PicturesFromTheTemplateAFieldOrAFile)
{
    auto png = [](const QColor &color, int size) { return vmtest::Picture(size, size, color, "PNG"); };
    // The folder is deleted when this object goes out of scope, so it must outlive the layout,
    // which reads logo.png from it.
    QTemporaryDir dir;
    const QString file = dir.filePath("logo.png");
    QImage(7, 7, QImage::Format_RGB32).save(file);

    Element embedded;
    embedded.kind = ElementKind::Picture;
    embedded.name = "embedded";
    embedded.imageData = png(Qt::red, 4);
    // The sizes tell the sources apart: 4 is embedded, 5 comes from the row and 7 from the file.
    // With imageData cleared, the text expression supplies the picture, as PNG bytes from MX.TP or
    // as a file path from MX.WJ.
    Element field = embedded;
    field.name = "field";
    field.imageData.clear();
    field.text = "[MX.TP]";
    Element path = field;
    path.name = "path";
    path.text = "[MX.WJ]";
    Element plain = embedded;
    plain.name = "plain";
    plain.imageData.clear();
    plain.file = file;
    Template t;
    Band master = band(BandType::MasterData, 20, {embedded, field, path, plain});
    master.dataset = "MX";
    t.bands = {master};
    auto rows = std::make_shared<TableDataset>(QStringList{"TP", "WJ"});
    rows->addRow(QVariantList{png(Qt::blue, 5), file});
    // A null value and an empty path both count as no picture and add no problem, unlike a named
    // file that is missing.
    rows->addRow(QVariantList{QVariant(), QString()});
    ReportData data;
    data.addDataset("MX", rows);
    const Document doc = layoutReport(t, data);
    EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join("\n").toStdString();
    const Page &page = doc.pages[0];
    EXPECT_EQ(page.item("embedded")->image.size(), QSize(4, 4));
    EXPECT_EQ(page.item("field")->image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(page.item("path")->image.size(), QSize(7, 7));
    EXPECT_EQ(page.item("plain")->image.size(), QSize(7, 7));
    EXPECT_TRUE(page.item("field", 1)->image.isNull()); // a row without a picture prints none
}

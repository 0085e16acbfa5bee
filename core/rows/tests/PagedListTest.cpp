// Key-seek and offset paging of code lists, and the page bar.
#include "TestEnv.h"

#include "DataModule.h"
#include "ListFilters.h"
#include "PagedList.h"

#include <algorithm>

using namespace BLL_1;
using vmtest::DbTest;

namespace {

// Fills the partner table BM_WLDW and reads it back a page at a time through OpenPagedQuery,
// comparing the joined codes of the pages with the expected key order. The counts come back
// through reference arguments, so the tests preset them to tell a written count from one left
// alone. OpenPagedQueryOffset is held to the same pages and counts. The page size rules and the
// page bar are checked apart from the paging queries.
QStringList codesOf(const Db::Rows &rows)
{
    QStringList out;
    for (const Db::Row &r : rows)
        out << r.text("BM");
    return out;
}

// Expected order by UTF-8 bytes: "%" comes before digits, then capitals, "_", small letters and
// Chinese, so "1%" < "10" < "1_2" < "9" < "A1" < "_x" < "a01" < "中1".
QStringList byteOrdered(QStringList codes)
{
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    return codes;
}

} // namespace

class PagedListTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    void partner(const QString &bm, const QString &jp, int kind = 1)
    {
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX) values(?,?,?,?)", {bm, "单位" + bm, jp, kind});
    }
    void numbered(int count, int kind = 1)
    {
        // Padding to three digits makes text order equal number order: P009 is followed by P010,
        // which unpadded codes would not give.
        for (int i = 1; i <= count; ++i)
            partner(QString("P%1").arg(i, 3, 10, QChar('0')), "X", kind);
    }
};

TEST_P(PagedListTest, FilteredPagesForwardAndBackReturnEachRowOnceInByteOrder)
{
    // Codes whose byte order differs from any dictionary order: case, punctuation, digits, Chinese.
    const QStringList matching = {"a01", "B01", "_x", "Z9", "z1", "中1", "10", "9", "1%", "1_2", "%5", "b2", "A1"};
    for (const QString &c : matching)
        partner(c, "GM" + c);
    // These codes fall between matching ones ("8" between "1_2" and "9", "C1" between "B01" and
    // "Z9"), so a row slipping past the filter would show up inside a page.
    for (const char *c : {"a02", "C1", "_y", "8"})
        partner(c, "ZZ");
    partner("G0", "gm", 2); // another kind

    // The parameters must stand in the order of their "?" marks: the kind first, then those of the
    // filter clause. The brackets keep the kind test applied to the whole clause.
    const SqlCondition where{"DWLX=? and (" + PartnerFilterClause("简拼", "gm", {}, 0).text + ")",
                             Db::Params{1} + PartnerFilterClause("简拼", "gm", {}, 0).params};
    const int n = 4;
    int pageCount = -1, records = -1;
    OpenPagedQuery("BM_WLDW", "BM", "BM,MC", where, n, 1, pageCount, records);
    ASSERT_EQ(records, matching.size());
    ASSERT_EQ(pageCount, 4);

    QStringList forward, back;
    for (int p = 1; p <= pageCount; ++p) {
        const Db::Rows rows = OpenPagedQuery("BM_WLDW", "BM", "BM,MC", where, n, p, pageCount, records);
        EXPECT_LE(int(rows.size()), n);
        forward << codesOf(rows);
    }
    // Pages are read from last to first and each is put in front of what was gathered, so the
    // result is ascending again and can be compared with the forward pass.
    for (int p = pageCount; p >= 1; --p)
        back = codesOf(OpenPagedQuery("BM_WLDW", "BM", "BM,MC", where, n, p, pageCount, records)) + back;
    EXPECT_EQ(forward, byteOrdered(matching));
    EXPECT_EQ(back, forward);
}

TEST_P(PagedListTest, AnOrInTheConditionStaysInsideIt)
{
    // Nine rows at four a page make 4 + 4 + 1. All nine match "P00", so if the "or" escaped the
    // seek condition, page 2 would start again at P001.
    numbered(9);
    // "全部" joins its tests with " or ": the seek condition must still apply to all of them.
    const SqlCondition any = PartnerFilterClause("全部", "P00", {}, 0);
    int pageCount = 0, records = 0;
    QStringList all;
    for (int p = 1; p <= 3; ++p)
        all << codesOf(OpenPagedQuery("BM_WLDW", "BM", "*", any, 4, p, pageCount, records));
    EXPECT_EQ(all.join(','), "P001,P002,P003,P004,P005,P006,P007,P008,P009");
    EXPECT_EQ(records, 9);
}

TEST_P(PagedListTest, PageSizesAndCounts)
{
    numbered(45);
    int pageCount = -1, records = -1;
    Db::Rows rows = OpenPagedQuery("BM_WLDW", "BM", "BM", {}, 20, 1, pageCount, records);
    EXPECT_EQ(codesOf(rows).first(), "P001");
    EXPECT_EQ(records, 45);
    EXPECT_EQ(pageCount, 3);

    rows = OpenPagedQuery("BM_WLDW", "BM", "BM", {}, 20, 3, pageCount, records);
    EXPECT_EQ(codesOf(rows).join(','), "P041,P042,P043,P044,P045") << "the rows after the 40th key";

    // Reset to -1, a value no count can have, to show that page size 0 does not write them.
    pageCount = records = -1;
    rows = OpenPagedQuery("BM_WLDW", "BM", "BM", {}, 0, 1, pageCount, records);
    EXPECT_EQ(rows.size(), 45u) << "page size 0 lists everything";
    EXPECT_EQ(pageCount, -1) << "and leaves the counts";
    EXPECT_EQ(records, -1);

    // 45 rows at 20 a page end at page 3. Asking for page 4 gives zero counts, not the 45 records
    // the query still has.
    rows = OpenPagedQuery("BM_WLDW", "BM", "BM", {}, 20, 4, pageCount, records);
    EXPECT_TRUE(rows.empty()) << "a page beyond the last";
    EXPECT_EQ(pageCount, 0);
    EXPECT_EQ(records, 0);

    const SqlCondition firstTwenty{"BM<=?", {"P020"}};
    OpenPagedQuery("BM_WLDW", "BM", "BM", firstTwenty, 20, 1, pageCount, records);
    EXPECT_EQ(pageCount, 1) << "exactly N rows";
    const SqlCondition firstTwentyOne{"BM<=?", {"P021"}};
    OpenPagedQuery("BM_WLDW", "BM", "BM", firstTwentyOne, 20, 1, pageCount, records);
    EXPECT_EQ(pageCount, 2) << "N + 1 rows";
}

TEST_P(PagedListTest, OffsetPagingReadsTheSamePages)
{
    numbered(11);
    int seekPages = 0, seekRecords = 0, offsetPages = 0, offsetRecords = 0;
    // Page 4 lies past the 5 + 5 + 1 rows, so both ways must also agree on an empty page and its
    // counts.
    for (int p = 1; p <= 4; ++p) {
        const Db::Rows seek = OpenPagedQuery("BM_WLDW", "BM", "BM", {}, 5, p, seekPages, seekRecords);
        const Db::Rows offset = OpenPagedQueryOffset("BM_WLDW", "BM", "BM", {}, 5, p, offsetPages, offsetRecords);
        EXPECT_EQ(codesOf(offset), codesOf(seek)) << "page " << p;
        EXPECT_EQ(offsetPages, seekPages);
        EXPECT_EQ(offsetRecords, seekRecords);
    }
    // The condition leaves P010 and P011; at one row a page the second page is P011.
    const Db::Rows one = OpenPagedQueryOffset("BM_WLDW", "BM", "BM", {"BM>?", {"P009"}}, 1, 2, offsetPages, offsetRecords);
    EXPECT_EQ(codesOf(one).join(','), "P011");
    EXPECT_EQ(offsetPages, 2);
}

TEST_P(PagedListTest, FormPageSizes)
{
    TFormDM &dm = env->dm();
    dm.DefaultIni->WriteInteger("TFormBM_YP", "PageSize", 30);
    EXPECT_EQ(FormPageSize("TFormBM_YP"), 30);
    // No size was written for this form, which reads as 0.
    EXPECT_EQ(FormPageSize("TFormBM_WLDW"), 0);

    dm.GlobalSettings.ForcePage = false;
    dm.GlobalSettings.PageSize[1] = 50;
    dm.GlobalSettings.PageSize[2] = 0;
    EXPECT_EQ(EffectivePageSize(30, 1), 30);
    EXPECT_EQ(EffectivePageSize(0, 1), 0);
    // With ForcePage on, the column's size replaces 0 and caps larger sizes: with 50, 0 gives 50,
    // 80 gives 50, and 30 stays 30.
    dm.GlobalSettings.ForcePage = true;
    EXPECT_EQ(EffectivePageSize(0, 1), 50);
    EXPECT_EQ(EffectivePageSize(30, 1), 30);
    EXPECT_EQ(EffectivePageSize(80, 1), 50);
    EXPECT_EQ(EffectivePageSize(30, 2), 0) << "a column value of 0 switches paging off";
}

TEST(PageBar, ButtonsAndLabel)
{
    struct Case {
        int size, page, pages, records;
        bool first, prior, next, last, label;
    } cases[] = {
        {0, 1, 5, 100, false, false, false, false, false},
        {20, 1, 1, 20, false, false, false, false, true},
        {20, 1, 0, 0, false, false, false, false, true},
        {20, 1, 2, 21, false, false, true, true, true},
        {20, 2, 2, 21, true, true, false, false, true},
        {20, 2, 3, 45, true, true, true, true, true},
    };
    // First and prior are on only past page 1, next and last only before the final page. Size 0
    // turns everything off, the label too, even with 5 pages.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.page << "/" << c.pages);
        const PageBar b = PageBarState(c.size, c.page, c.pages, c.records);
        EXPECT_EQ(b.first, c.first);
        EXPECT_EQ(b.prior, c.prior);
        EXPECT_EQ(b.next, c.next);
        EXPECT_EQ(b.last, c.last);
        EXPECT_EQ(b.labelVisible, c.label);
    }
    EXPECT_EQ(PageBarState(20, 2, 3, 45).label, "第2页 共3页 记录总数：45");
}

VM_INSTANTIATE_DB_TEST(PagedListTest);

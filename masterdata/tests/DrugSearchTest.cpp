// Finding the lines of a drug in a bill's lines, one after the other.
#include "DrugSearch.h"
#include "RowSetModel.h"

#include <gtest/gtest.h>

namespace {

void fill(RowSetModel &lines, const QStringList &codes)
{
    lines.addField([] { DataField f; f.name = "YPBM"; return f; }());
    lines.open();
    for (const QString &c : codes)
        lines.setValue(lines.appendRow(), "YPBM", c);
    lines.setCurrentRow(0);
}

} // namespace

TEST(DrugSearch, FindsEachLineThenReachesTheEnd)
{
    RowSetModel lines;
    fill(lines, {"A", "B", "A", "C", "A"});
    DrugSearch s;
    EXPECT_EQ(s.searchNext(lines), DrugSearch::Outcome::NoCode);
    s.setCode("A");
    EXPECT_EQ(s.buttonCaption(), "从开始处搜索[&S]");
    lines.setCurrentRow(3); // a search from the start ignores where the cursor stands
    for (int expected : {0, 2, 4}) {
        ASSERT_EQ(s.searchNext(lines), DrugSearch::Outcome::Found);
        EXPECT_EQ(lines.currentRow(), expected);
        EXPECT_EQ(s.buttonCaption(), "搜索下一处[&N]");
    }
    EXPECT_EQ(s.searchNext(lines), DrugSearch::Outcome::EndReached);
    EXPECT_EQ(lines.currentRow(), 4); // stays on the last hit
    EXPECT_EQ(s.searchFromStart(lines), DrugSearch::Outcome::Found);
    EXPECT_EQ(lines.currentRow(), 0);
}

TEST(DrugSearch, ANewCodeStartsFromTheFirstLine)
{
    RowSetModel lines;
    fill(lines, {"A", "B", "A"});
    DrugSearch s;
    s.setCode("A");
    s.searchNext(lines);
    s.searchNext(lines);
    EXPECT_EQ(lines.currentRow(), 2);
    s.setCode("B");
    EXPECT_TRUE(s.fromStart());
    EXPECT_EQ(s.searchNext(lines), DrugSearch::Outcome::Found);
    EXPECT_EQ(lines.currentRow(), 1);
}

// NotOnBill means that a search from the start had no hit, unlike EndReached after earlier ones.
// The cursor stays, and an empty bill gives the same answer.
TEST(DrugSearch, DrugNotOnTheBill)
{
    RowSetModel lines;
    fill(lines, {"A", "B"});
    lines.setCurrentRow(1);
    DrugSearch s;
    s.setCode("Z");
    EXPECT_EQ(s.searchNext(lines), DrugSearch::Outcome::NotOnBill);
    EXPECT_EQ(lines.currentRow(), 1);
    RowSetModel empty;
    fill(empty, {});
    EXPECT_EQ(s.searchNext(empty), DrugSearch::Outcome::NotOnBill);
}

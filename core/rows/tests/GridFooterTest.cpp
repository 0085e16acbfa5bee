// Footer sums and the record count of a grid.
#include "TestEnv.h"

#include "GridFooter.h"
#include "GridRules.h"
#include "GridTestData.h"

using namespace gridtest;

// Adds nothing to DbTest; it gives the footer test a suite name of its own that can be
// instantiated for the databases.
class GridFooterTest : public vmtest::DbTest {};

TEST_P(GridFooterTest, SumsFollowTheDataAndTheDecimalsCountStaysAsCalled)
{
    // FW lists field names between commas, so the pattern with both commas finds SL as a whole
    // name. Three decimals make the quantity format differ from the amount's two.
    env->db().exec("update GG_TB_XS set XSW=? where FW like ?", {3, "%,SL,%"});
    RowSetModel lines;
    fillLines(lines);
    GridLayout grid;
    grid.setDataSet(&lines);
    grid.addColumnsFromDataSet();
    DMForm::ApplyGridLayout(grid, "", "");
    int changes = 0;
    // Connected after the layout has been applied, so the counter sees just the changes made by
    // SetGridFooterSums.
    QObject::connect(&grid, &GridLayout::layoutChanged, [&changes] { ++changes; });
    // YPMC receives the record count; the list names the columns to sum, with the text column YPBM
    // put in on purpose.
    DMForm::SetGridFooterSums(grid, "YPMC", "SL,JE,YPBM");
    EXPECT_EQ(changes, 1) << "one update of the grid";
    EXPECT_TRUE(grid.footerShown());

    const int sl = grid.indexOfField("SL"), je = grid.indexOfField("JE"), mc = grid.indexOfField("YPMC");
    EXPECT_EQ(GridFooter::cellText(grid, sl), "13.500") << "quantity decimals of the table";
    EXPECT_EQ(GridFooter::cellText(grid, je), "34.56") << "25 + 4.9995 + 4.56 with the amount decimals";
    EXPECT_EQ(GridFooter::cellText(grid, mc), "合计(记录:3)");
    EXPECT_EQ(GridFooter::cellText(grid, grid.indexOfField("YPBM")), "") << "a text column does not sum";
    EXPECT_EQ(GridFooter::cellText(grid, grid.indexOfField("DJ")), "") << "not in the sum list";
    EXPECT_EQ(grid.column(sl).footerFontName, "宋体");
    EXPECT_EQ(grid.column(sl).footerFontSize, 9);

    // The first row's 2 drops out and 0.25 comes in: 13.5 - 2 + 0.25 = 11.75, without another call
    // of SetGridFooterSums.
    lines.setValue(0, "SL", QVariant()); // nulls are left out
    const int row = lines.appendRow();
    lines.setValue(row, "SL", 0.25);
    EXPECT_EQ(GridFooter::cellText(grid, sl), "11.750") << "the sums follow the data";
    EXPECT_EQ(GridFooter::cellText(grid, mc), "合计(记录:3)") << "the count is the one of the call";
    EXPECT_DOUBLE_EQ(GridFooter::sum(grid, sl), 11.75);

    lines.clearRows();
    // The lower-case name must still find the YPMC column.
    DMForm::SetGridFooterSums(grid, "ypmc", "SL");
    EXPECT_EQ(GridFooter::cellText(grid, mc), "合计(记录:0)");
    // Without rows the sum is shown as zero with its decimals, not as an empty cell.
    EXPECT_EQ(GridFooter::cellText(grid, sl), "0.000");
    EXPECT_EQ(grid.column(je).footerValue, FooterValue::None) << "a later call replaces the cells";
}

VM_INSTANTIATE_DB_TEST(GridFooterTest);

// The split-sales window as its menu item opens it: a double click builds the sale tracking of
// the split line, moving to another split line empties it, printing keeps it.
#include "GspFormsTestBase.h"

#include "forms/GSP_YPCLXSJL_ListForm.h"

#include "forms/DataGrid.h"

#include <QDateEdit>

namespace {

class SplitSalesFormsTest : public GspFormsTest {};

TEST_P(SplitSalesFormsTest, ADoubleClickTracksTheSplitsSalesUntilTheListMoves)
{
    insert("BM_YP", "BM,MC,QY_FLAG,LB", {"Y1", "阿莫西林", "T", "01"});
    for (const char *id : {"C1", "C2"}) {
        insert("CLD_ZB", "ID,RQ,BMBM,SH", {id, "2024-03-05 09:00:00", "01", "T"});
        insert("CLD_MX", "ID,XH,NB,YPBM,SCPH,SL", {id, 1, 1, "Y1", "P1", 10});
    }
    insert("XSD_ZB", "ID,RQ,BMBM,SH", {"S1", "2024-03-06 09:00:00", "01", "T"});
    insert("XSD_MX", "ID,XH,YPBM,SCPH,SL", {"S1", 1, "Y1", "P1", 4});
    const TWindowEntry *entry = WindowRegistry::instance().find("GSP_YPCLXSJL");
    ASSERT_TRUE(entry && entry->Create);
    std::unique_ptr<TFormGSP_YPCLXSJL_List> form(qobject_cast<TFormGSP_YPCLXSJL_List *>(entry->Create()));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "药品拆零销售记录");
    form->DBGridEh1DblClick(); // nothing before the first summary
    EXPECT_EQ(form->tracking().rowCount(), 0);
    form->DateTimePicker1->setDate(QDate(2024, 3, 1));
    form->DateTimePicker2->setDate(QDate(2024, 3, 31));
    form->btHZ->click();
    ASSERT_EQ(form->splits().rows().rowCount(), 2);
    { // the split number's 16 digits are not cut, nor a title
        const GridLayout &layout = form->DBGridEh1->gridLayout();
        const int id = layout.indexOfField("ID");
        ASSERT_GE(id, 0);
        EXPECT_GE(layout.column(id).width, form->DBGridEh1->fontMetrics().horizontalAdvance("2612280000000001"));
        for (int c = 0; c < layout.columnCount(); ++c)
            EXPECT_GE(layout.column(c).width, form->DBGridEh1->fontMetrics().horizontalAdvance(layout.column(c).title))
                << layout.column(c).title.toStdString();
    }
    form->DBGridEh1DblClick();
    ASSERT_EQ(form->tracking().rowCount(), 2);
    EXPECT_EQ(form->tracking().value(1, "KCSL").toDouble(), 6);
    EXPECT_EQ(form->reportVariable("截止日期").value_or(QVariant()).toString(), "2024-03-31 23:59:59");
    form->splits().rows().setCurrentRow(1);
    EXPECT_EQ(form->tracking().rowCount(), 0);
}

VM_INSTANTIATE_DB_TEST(SplitSalesFormsTest);

} // namespace

// The register windows as their menu items open them: read-only tool bars, prices shown only with
// the cost right, the transfer register's picture look-up, the outbound review's switch, and the
// prescription register's person and drug boxes with its footer.
#include "GspFormsTestBase.h"

#include "GridLayout.h"
#include "forms/DataGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>

namespace {

// Each test seeds bills, opens a register by its menu name, sets the period and triggers tbHZ,
// which fills the grid's rows. Rights are put into the session before opening. The checks then
// read the grid layout, the rows, the footer and the last prompt.
class BillRegisterFormsTest : public GspFormsTest {
protected:
    static bool columnShown(TFormGSP_List &list, const char *field)
    {
        const GridLayout &layout = list.grid()->gridLayout();
        const int c = layout.indexOfField(field);
        // A field missing from the layout gives a negative index and counts as not shown, so false
        // does not tell a hidden column from an absent one.
        return c >= 0 && layout.column(c).visible;
    }
};

TEST_P(BillRegisterFormsTest, ARegisterOnlyReadsAndShowsPricesOnlyWithTheCostRight)
{
    insert("BM_YP", "BM,MC,YSSX,QY_FLAG,LB", {"Y1", "阿莫西林", "一般药品", "T", "01"});
    insert("YSD_ZB", "ID,RQ,BMBM,SH", {"A1", "2024-03-05 00:00:00", "01", "T"});
    insert("YSD_MX", "ID,XH,YPBM,SL,HGSL,DJ,JE,YSJL", {"A1", 1, "Y1", 2, 2, 3.5, 7, "合格"});
    // The admin login sees prices without any listed right, while zhang needs SEE_CB. The same
    // bill is read in all three cases, so only the columns may differ.
    const struct {
        const char *login, *rights;
        bool prices;
    } cases[] = {{"admin", "", true}, {"zhang", "", false}, {"zhang", "'SEE_CB'", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login + std::string(c.rights));
        env->dm().SessionOperator.LoginName = c.login;
        env->dm().SessionOperator.QX_QT = c.rights;
        // No login runs here, so the setting is derived by hand and has to agree with the rights
        // above.
        env->dm().GlobalSettings.CostsHidden = !c.prices; // as the login reads the right
        env->dm().SessionOperator.QX_BM = "'01'";
        auto list = open("GSP_GJYPYSJL");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->windowTitle(), "购进药品验收记录");
        // The editing buttons are absent, not just disabled, so code using these pointers has to
        // allow for null.
        EXPECT_EQ(list->tbAdd, nullptr);
        EXPECT_EQ(list->tbEdit, nullptr);
        EXPECT_EQ(list->tbDelete, nullptr);
        ASSERT_NE(list->tbTJ, nullptr);
        list->DateTimePicker1->setDate(QDate(2024, 3, 1));
        list->DateTimePicker2->setDate(QDate(2024, 3, 31));
        list->tbHZ->trigger();
        ASSERT_EQ(list->list().rows().rowCount(), 1);
        EXPECT_TRUE(columnShown(*list, "YSJL"));
        EXPECT_EQ(columnShown(*list, "DJ"), c.prices);
        EXPECT_FALSE(columnShown(*list, "JE")) << "the amount is read but not shown";
        // value_or turns a missing variable into an empty text, which fails the comparison instead
        // of reading an empty optional.
        EXPECT_EQ(list->reportVariable("标题").value_or(QVariant()).toString(), "购进药品验收记录");
    }
}

TEST_P(BillRegisterFormsTest, DoubleClickingATransferLineWithoutAnAcceptanceSaysSo)
{
    insert("BM_YP", "BM,MC,QY_FLAG,LB", {"Y1", "阿莫西林", "T", "01"});
    insert("DBD_ZB", "ID,RQ,DCBMBM,DRBMBM,SH", {"D1", "2024-03-05 10:00:00", "02", "01", "T"});
    insert("DBD_MX", "ID,XH,NB,YPBM,SCPH,SL", {"D1", 1, 1, "Y1", "P1", 4});
    auto list = open("GSP_DBYPYSJL");
    ASSERT_TRUE(list);
    bool labelled = false;
    for (QLabel *l : list->findChildren<QLabel *>())
        labelled = labelled || l->text() == "调入部门：";
    EXPECT_TRUE(labelled);
    // With no rows loaded there is no line to look up, so the double click has to stay silent.
    list->DBGridEh1DblClick(); // before the first summary: nothing
    EXPECT_TRUE(prompter().empty());
    list->DateTimePicker1->setDate(QDate(2024, 3, 1));
    list->DateTimePicker2->setDate(QDate(2024, 3, 31));
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 1);
    list->DBGridEh1DblClick();
    EXPECT_EQ(prompter().last(), "未找到该药品的验收记录！");
}

TEST_P(BillRegisterFormsTest, TheOutboundReviewSwitchRetitlesThePartnerAndRefusesAPartnerCondition)
{
    insert("BM_YP", "BM,MC,QY_FLAG,LB", {"Y1", "阿莫西林", "T", "01"});
    insert("XSD_ZB", "ID,RQ,BMBM,DWMC,SH", {"S1", "2024-03-05 09:00:00", "01", "客户甲", "T"});
    insert("XSD_MX", "ID,XH,YPBM,SL,FHRQ", {"S1", 1, "Y1", 2, "2024-03-05 00:00:00"});
    auto list = open("GSP_YPCKFHJL");
    ASSERT_TRUE(list);
    list->DateTimePicker1->setDate(QDate(2024, 3, 1));
    list->DateTimePicker2->setDate(QDate(2024, 3, 31));
    ASSERT_NE(list->CheckBox1, nullptr);
    list->tbHZ->trigger();
    // The layout is held by reference, so the title changes made by the switch show through it
    // without fetching it again.
    const GridLayout &layout = list->grid()->gridLayout();
    const int partner = layout.indexOfField("DWMC");
    ASSERT_GE(partner, 0);
    EXPECT_EQ(layout.column(partner).title, "购货单位");
    list->CheckBox1->setChecked(true);
    EXPECT_EQ(layout.column(partner).title, "配送门店");
    // The condition limits the partner column, which is refused while the switch is on. Setting it
    // raises no check by itself; the message comes when the summary is triggered.
    list->list().setCondition({"Z.DWBM=?", {"K1"}});
    list->tbHZ->trigger();
    EXPECT_EQ(prompter().last(), "按调拨单汇总时，查询条件中不能有[往来单位]的限制条件！");
    list->CheckBox1->setChecked(false);
    EXPECT_EQ(layout.column(partner).title, "购货单位");
}

TEST_P(BillRegisterFormsTest, ThePrescriptionRegisterFillsItsPersonBoxesLooksUpTheDrugAndSumsTheAmounts)
{
    // The two doctors share a post but not a department, so the box goes from two names to one
    // when 02 is chosen.
    insert("BM_YG", "BM,MC,BMBM,GW,QY_FLAG", {"E1", "李医生", "01", "处方开据岗", "T"});
    insert("BM_YG", "BM,MC,BMBM,GW,QY_FLAG", {"E2", "王医生", "02", "处方开据岗", "T"});
    insert("BM_YP", "BM,MC,JP,QY_FLAG,LB", {"Y1", "阿莫西林", "AMXL", "T", "01"});
    insert("CFD_ZB", "ID,XM", {"C1", "王小明"});
    // Both bills point to the same prescription C1 and still make two rows; their amounts 12.5 and
    // 7.5 give the footer's 20.00.
    insert("XSD_ZB", "ID,RQ,BMBM,SH,ID_CFD,YJS", {"S1", "2024-03-05 09:00:00", "01", "T", "C1", 12.5});
    insert("XSD_ZB", "ID,RQ,BMBM,SH,ID_CFD,YJS", {"S2", "2024-03-05 10:00:00", "01", "T", "C1", 7.5});
    auto list = open("GSP_CFYXSJL");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->tbTJ, nullptr);
    EXPECT_EQ(list->tbSZBL, nullptr);
    auto *doctors = list->findChild<QComboBox *>("ComboBox_CFYS");
    ASSERT_NE(doctors, nullptr);
    EXPECT_EQ(doctors->count(), 2) << "every department at first";
    list->DBLookupComboboxEh_BM->setCurrentIndex(list->DBLookupComboboxEh_BM->findData("02"));
    ASSERT_EQ(doctors->count(), 1);
    EXPECT_EQ(doctors->itemText(0), "王医生");

    auto *drug = list->findChild<QLineEdit *>("Edit_YPBM");
    ASSERT_NE(drug, nullptr);
    type(drug, "ZZZ");
    // The signal is emitted by hand because the test never moves the focus out of the box, which
    // would normally raise it.
    drug->editingFinished();
    EXPECT_EQ(prompter().last(), "无符合条件的药品！");
    // A failed look-up keeps what was typed so that it can be corrected, whereas a hit replaces
    // the initials with the drug's code.
    EXPECT_EQ(drug->text(), "ZZZ");
    type(drug, "AMX");
    drug->editingFinished();
    EXPECT_EQ(drug->text(), "Y1");
    EXPECT_EQ(list->stYPMC->text(), "阿莫西林");

    // The drug box is emptied and the department set back to all before summing: the seeded bills
    // have no drug lines and belong to 01, not to the 02 chosen above.
    type(drug, "");
    list->DBLookupComboboxEh_BM->setCurrentIndex(list->DBLookupComboboxEh_BM->findData("%"));
    list->DateTimePicker1->setDate(QDate(2024, 3, 1));
    list->DateTimePicker2->setDate(QDate(2024, 3, 31));
    list->tbHZ->trigger();
    ASSERT_EQ(list->list().rows().rowCount(), 2);
    const GridLayout &layout = list->grid()->gridLayout();
    EXPECT_EQ(list->grid()->footerText(layout.indexOfField("RQ")), "合计");
    EXPECT_EQ(list->grid()->footerText(layout.indexOfField("YJS")), "20.00");
    // the bill's day with its time of day is not cut
    const RowSetModel &rows = list->list().rows();
    const QString shown = rows.displayText(0, rows.indexOfField("RQ"));
    // Makes sure the text really holds a time of day; with the date alone, the width check below
    // would prove little.
    ASSERT_TRUE(shown.contains(':')) << shown.toStdString();
    // The width needed is measured in the grid's own font, so the check holds whatever font the
    // platform uses.
    EXPECT_GE(layout.column(layout.indexOfField("RQ")).width, list->grid()->fontMetrics().horizontalAdvance(shown));
}

VM_INSTANTIATE_DB_TEST(BillRegisterFormsTest);

} // namespace

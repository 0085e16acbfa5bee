// The monthly temperature and humidity sheet's window as the program registers it: 汇总 checks
// the department and a whole-number year, the grid shows the measures as check boxes, the
// print keeps the month loaded, 删除 shows the month fresh, and closing asks while unsaved.
#include "GspFormsTestBase.h"

#include "forms/DataGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QRadioButton>

namespace {

class TemperatureSheetFormsTest : public GspFormsTest {};

TEST_P(TemperatureSheetFormsTest, TheSheetLoadsTheChosenMonthPrintsItAndAsksBeforeClosingUnsaved)
{
    const QDate work = env->dm().WorkDate; // the server's clock may move it afterwards
    auto sheet = open("GSP_WSDJLB");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), "FormGSP_WSDJLB_List");
    EXPECT_EQ(sheet->tbAdd, nullptr);
    EXPECT_EQ(sheet->tbEdit, nullptr);
    EXPECT_EQ(sheet->tbTJ, nullptr);
    ASSERT_NE(sheet->ComboBox_ND, nullptr);
    EXPECT_EQ(sheet->ComboBox_ND->count(), 6);
    EXPECT_EQ(sheet->ComboBox_ND->itemText(0), QString::number(work.year()));
    EXPECT_TRUE(sheet->RadioButton[work.month() - 1]->isChecked());
    EXPECT_EQ(sheet->DBLookupComboboxEh_BM->currentData().toString(), "01");

    const struct {
        const char *year;
        const char *message; // empty: loaded
    } years[] = {{"", "请先填写[年度]！"}, {"二〇二四", "“二〇二四”不是有效的年度！"}, {"2016", ""}};
    for (const auto &y : years) {
        SCOPED_TRACE(y.year);
        sheet->ComboBox_ND->setEditText(QString::fromUtf8(y.year));
        prompter().clear();
        sheet->RadioButton[1]->setChecked(true);
        sheet->tbHZ->trigger();
        EXPECT_EQ(prompter().last(), QString::fromUtf8(y.message));
        EXPECT_EQ(sheet->list().sheetLoaded(), *y.message == 0);
    }
    ASSERT_EQ(sheet->list().rows().rowCount(), 29); // February of a year typed by hand
    const GridLayout &layout = sheet->grid()->gridLayout();
    for (int c = 0; c < layout.columnCount(); ++c)
        EXPECT_EQ(layout.column(c).checkBox, layout.column(c).fieldName.contains("_CS_")) << layout.column(c).fieldName.toStdString();
    EXPECT_EQ(layout.frozenCount(), 1);

    // Other boxes chosen without 汇总 change neither what prints nor what 删除 removes.
    sheet->ComboBox_ND->setEditText("2015");
    sheet->RadioButton[5]->setChecked(true);
    EXPECT_EQ(sheet->reportVariable("年度"), QVariant(2016));
    EXPECT_EQ(sheet->reportVariable("月份"), QVariant(2));

    QCloseEvent refused;
    prompter().answer(PromptButton::No);
    QApplication::sendEvent(sheet.get(), &refused);
    EXPECT_FALSE(refused.isAccepted()) << "a month made in memory is unsaved";
    EXPECT_EQ(prompter().last(), "数据还没有保存，您确信要退出吗？");

    sheet->tbSave->trigger();
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_EQ(db().scalar("select count(*) from GSP_WSDJLB where N=2016 and Y=2").toInt(), 29);
    sheet->ComboBox_ND->setEditText("2016");
    sheet->RadioButton[1]->setChecked(true);
    prompter().answer(PromptButton::Yes);
    sheet->tbDelete->trigger();
    EXPECT_EQ(db().scalar("select count(*) from GSP_WSDJLB").toInt(), 0);
    EXPECT_TRUE(sheet->list().sheetPending()) << "the month shows again, fresh";
    EXPECT_EQ(sheet->list().rows().rowCount(), 29);
}

VM_INSTANTIATE_DB_TEST(TemperatureSheetFormsTest);

} // namespace

// The monthly temperature and humidity sheet: a month without rows is made in memory with a
// row per day, saved and deleted as a whole; a reading fills its half's recorder once; and two
// operators who both make the same month cannot store it twice.
#include "GspTestBase.h"

#include "GspList.h"
#include "GspRecords.h"
#include "PrintFormats.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportTemplate.h"
#include "RowSet.h"

namespace {

class TemperatureSheetTest : public GspTest {
protected:
    int stored(int year, int month, const char *department = "01")
    {
        return db().scalar("select count(*) from GSP_WSDJLB where N=? and Y=? and BMBM=?", {year, month, department}).toInt();
    }
};

TEST_P(TemperatureSheetTest, AMonthWithoutRowsIsMadeInMemoryWithARowPerDay)
{
    GspList sheet(Gsp::TemperatureSheet(), db());
    EXPECT_FALSE(sheet.deleteSheet()); // nothing loaded yet
    const struct {
        int year, month, days;
    } months[] = {{2024, 2, 29}, {2023, 2, 28}, {2024, 4, 30}, {2024, 1, 31}, {2100, 2, 28}};
    for (const auto &m : months) {
        SCOPED_TRACE(QString("%1-%2").arg(m.year).arg(m.month).toStdString());
        sheet.loadSheet(m.year, m.month, "01");
        ASSERT_EQ(sheet.rows().rowCount(), m.days);
        EXPECT_EQ(sheet.rows().value(m.days - 1, "R").toInt(), m.days);
        EXPECT_EQ(sheet.rows().currentRow(), 0);
        EXPECT_TRUE(sheet.sheetPending());
    }
    EXPECT_EQ(db().scalar("select count(*) from GSP_WSDJLB").toInt(), 0) << "nothing is written before 保存";
    for (const char *flag : {"SW_CS_TF", "SW_CS_SW", "XW_CS_PQ", "XW_CS_JW"})
        EXPECT_EQ(sheet.rows().value(5, flag).toString(), "F") << flag;
    for (const char *cell : {"SW_JLSJ", "SW_KN_WD", "XW_TQZK", "XW_JLR"})
        EXPECT_TRUE(sheet.rows().value(5, cell).isNull()) << cell;
}

TEST_P(TemperatureSheetTest, AReadingFillsItsHalfsRecorderOnceAndTheMorningTimeAloneDoesNot)
{
    env->dm().SessionOperator.Name = "张三";
    GspList sheet(Gsp::TemperatureSheet(), db());
    sheet.loadSheet(2024, 3, "01");
    RowSetModel &rows = sheet.rows();
    rows.setValue(0, "SW_JLSJ", "8:30");
    EXPECT_TRUE(rows.value(0, "SW_JLR").isNull());
    rows.setValue(0, "XW_JLSJ", "14:30");
    EXPECT_EQ(rows.value(0, "XW_JLR").toString(), "张三");
    rows.setValue(0, "SW_KN_WD", "18");
    EXPECT_EQ(rows.value(0, "SW_JLR").toString(), "张三");
    env->dm().SessionOperator.Name = "李四";
    rows.setValue(0, "SW_CS_TF", "T");
    EXPECT_EQ(rows.value(0, "SW_JLR").toString(), "张三") << "a recorder is never replaced";
    rows.setValue(1, "SW_JLR", "王五"); // typed freely
    rows.setValue(1, "SW_KW_SD", "60");
    EXPECT_EQ(rows.value(1, "SW_JLR").toString(), "王五");
    EXPECT_TRUE(rows.value(1, "XW_JLR").isNull());
}

TEST_P(TemperatureSheetTest, TheSheetIsSavedAndDeletedWholeAndAMonthIsNeverStoredTwice)
{
    GspList first(Gsp::TemperatureSheet(), db()), second(Gsp::TemperatureSheet(), db());
    first.loadSheet(2024, 2, "01");
    second.loadSheet(2024, 2, "01"); // a second operator makes the same month meanwhile
    first.rows().setValue(9, "SW_KN_WD", "21");
    first.saveSheet();
    EXPECT_FALSE(first.sheetPending());
    EXPECT_EQ(stored(2024, 2), 29);
    second.rows().setValue(9, "SW_KN_WD", "25");
    EXPECT_THROW(second.saveSheet(), Db::Error);
    EXPECT_TRUE(second.sheetPending()) << "the rows stay as they were";
    EXPECT_EQ(stored(2024, 2), 29);
    EXPECT_EQ(db().scalar("select SW_KN_WD from GSP_WSDJLB where N=2024 and Y=2 and BMBM='01' and R=10").toString(), "21");

    // Reloaded, the stored month is no pending change; an edit updates only its day.
    second.loadSheet(2024, 2, "01");
    EXPECT_FALSE(second.sheetPending());
    EXPECT_EQ(second.rows().value(9, "SW_KN_WD").toString(), "21");
    second.rows().setValue(3, "XW_CS_JW", "T");
    EXPECT_TRUE(second.sheetPending());
    second.saveSheet();
    EXPECT_EQ(db().scalar("select XW_CS_JW from GSP_WSDJLB where N=2024 and Y=2 and BMBM='01' and R=4").toString(), "T");
    EXPECT_EQ(stored(2024, 2), 29);

    // Another department's month stays when this one is deleted; the month then shows fresh.
    GspList other(Gsp::TemperatureSheet(), db());
    other.loadSheet(2024, 2, "02");
    other.saveSheet();
    ASSERT_TRUE(second.deleteSheet());
    EXPECT_EQ(stored(2024, 2), 0);
    EXPECT_EQ(stored(2024, 2, "02"), 29);
    second.loadSheet(2024, 2, "01");
    EXPECT_TRUE(second.sheetPending());
    EXPECT_TRUE(second.rows().value(9, "SW_KN_WD").isNull());
}

VM_INSTANTIATE_DB_TEST(TemperatureSheetTest);

} // namespace

// The sheet's starter template prints its titles on their levels (上午 over 库内 over 温度℃) and a
// ticked measure as a tick, an unticked one as nothing.
TEST(TemperatureSheetTemplate, TitlesStandOnTheirLevelsAndTicksPrintAsTicks)
{
    Gsp::RegisterStarterTemplates();
    const QByteArray xml = PrintFormats::starterTemplate(PrintFormats::Family::Gsp, "WSDJLB");
    ASSERT_FALSE(xml.isEmpty());
    const Report::Template tpl = Report::Template::fromXml(xml);
    MapRowSet rows;
    rows.appendRow();
    const Gsp::Record sheet = Gsp::TemperatureSheet();
    for (const QString &flag : sheet.sheet.flags)
        rows.setValue(0, flag, "F");
    rows.setValue(0, "R", 1);
    rows.setValue(0, "SW_CS_TF", "T");
    rows.setValue(0, "SW_KN_WD", 21.5);
    Report::ReportData data;
    data.addRowSet("SQL_ZB", rows);
    const Report::Document document = Report::layoutReport(tpl, data);
    ASSERT_FALSE(document.pages.empty());
    const QStringList texts = document.pages.front().texts();
    EXPECT_TRUE(document.problems.isEmpty()) << document.problems.join("; ").toStdString();
    for (const char *title : {"上午", "下午", "库内", "采取措施(库内)", "温度℃", "通风"})
        EXPECT_EQ(texts.count(title) > 0, true) << title;
    for (const QString &t : texts)
        EXPECT_FALSE(t.contains('|')) << t.toStdString();
    EXPECT_EQ(texts.count("√"), 1);
    EXPECT_FALSE(texts.contains("F"));
    EXPECT_EQ(texts.count("上午"), 1) << "one cell over the morning's columns";
}

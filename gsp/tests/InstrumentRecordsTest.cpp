// The instrument ledger and its verifications: a verification belongs to the instrument chosen
// by its ID (two of one number stay apart), takes that instrument's department and columns
// without storing them, and is listed only while its instrument exists.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

class InstrumentRecordsTest : public GspTest {
protected:
    QVariant instrument(const char *department, const char *number, const char *name)
    {
        insert("GSP_JLQJ", "BMBM,BMMC,QJBH,QJMC,XHGG", {department, department, number, name, "X-1"});
        return db().scalar("select max(ID) from GSP_JLQJ");
    }
};

TEST_P(InstrumentRecordsTest, AVerificationIsSavedForTheInstrumentChosenAndShowsItsDepartment)
{
    instrument("01", "T-01", "温度计");
    const QVariant twin = instrument("01", "T-01", "湿度计"); // the same number in one department
    const QVariant other = instrument("02", "B-01", "台秤");

    GspEditor editor(Gsp::InstrumentVerifications(), db());
    editor.load(0);
    EXPECT_EQ(editor.text("BMBM"), "01");
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "请先选择[器具]！");
    editor.setValue("QJID", other); // an instrument of another department takes its department
    EXPECT_EQ(editor.text("BMBM"), "02");
    EXPECT_EQ(editor.text("QJMC"), "台秤");
    editor.setDepartment("01"); // and leaves the row when the department changes
    EXPECT_TRUE(editor.value("QJID").isNull());
    EXPECT_TRUE(editor.text("QJMC").isEmpty());
    editor.setValue("QJID", twin);
    editor.setValue("JDRQ", QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    editor.setValue("JXJL", "合格");
    ASSERT_TRUE(editor.save(false));
    EXPECT_EQ(db().scalar("select QJID from GSP_JLQJJDJL").toLongLong(), twin.toLongLong());

    // Loaded again it shows its instrument's columns and has nothing to save.
    GspEditor again(Gsp::InstrumentVerifications(), db());
    ASSERT_EQ(again.load(db().scalar("select ID from GSP_JLQJJDJL")), GspEditor::Loaded::Existing);
    EXPECT_EQ(again.text("QJMC"), "湿度计");
    EXPECT_EQ(again.text("BMBM"), "01");
    EXPECT_FALSE(again.hasPendingChanges());
    again.setValue("JXJL", "复检合格");
    EXPECT_TRUE(again.save(false));
}

TEST_P(InstrumentRecordsTest, VerificationsAreListedByInstrumentFiltersAndOnlyWhileTheInstrumentExists)
{
    const QVariant thermometer = instrument("01", "T-01", "温度计");
    const QVariant scale = instrument("0101", "B-01", "台秤");
    insert("GSP_JLQJJDJL", "QJID,JDRQ,JXJL", {thermometer, "2024-03-01 00:00:00", "温度合格"});
    insert("GSP_JLQJJDJL", "QJID,JDRQ,JXJL", {scale, "2024-03-02 00:00:00", "称量合格"});
    insert("GSP_JLQJJDJL", "QJID,JDRQ,JXJL", {scale, "2024-02-02 00:00:00", "上月"});

    GspList list(Gsp::InstrumentVerifications(), db());
    const struct {
        const char *department, *number, *name;
        QStringList results;
    } cases[] = {
        {"%", "", "", {"温度合格", "称量合格"}},
        {"0101", "", "", {"称量合格"}},        // the instrument's department
        {"01", "B-", "", {"称量合格"}},        // a department takes the ones below it
        {"%", "01", "温度", {"温度合格"}},     // both boxes must hold
        {"%", "T-01", "台秤", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.department) + c.number + c.name);
        list.setFilterValue("Edit_QJBH", QString::fromUtf8(c.number));
        list.setFilterValue("Edit_QJMC", QString::fromUtf8(c.name));
        list.summary(QDate(2024, 3, 1), QDate(2024, 3, 5), c.department);
        QStringList results;
        for (int r = 0; r < list.rows().rowCount(); ++r)
            results << list.rows().value(r, "JXJL").toString();
        EXPECT_EQ(results, c.results);
    }

    // The ledger's page shows the current instrument's verifications.
    const Gsp::Record ledger = Gsp::Instruments();
    ASSERT_EQ(ledger.details.size(), 1u);
    GspList page(*ledger.details[0].record, db());
    page.setMaster("QJID", scale);
    page.summary({}, {}, "%");
    EXPECT_EQ(page.rows().rowCount(), 2);

    // Deleting the instrument hides its verifications and keeps them stored.
    GspList instruments(ledger, db());
    instruments.summary({}, {}, "%");
    ASSERT_TRUE(instruments.locate(scale));
    instruments.remove(instruments.rows().currentRow());
    list.setFilterValue("Edit_QJBH", "");
    list.setFilterValue("Edit_QJMC", "");
    list.summary(QDate(2024, 1, 1), QDate(2024, 3, 5), "%");
    EXPECT_EQ(list.rows().rowCount(), 1);
    EXPECT_EQ(db().scalar("select count(*) from GSP_JLQJJDJL").toInt(), 3);
}

VM_INSTANTIATE_DB_TEST(InstrumentRecordsTest);

} // namespace

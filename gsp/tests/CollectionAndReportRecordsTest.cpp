// The temperature and humidity readings (a table with column names of its own), the expired-drug
// recovery and the adverse-reaction reports on the engine: what each refuses and in which order,
// what a reading stores under its own names, the areas a department offers, and the list of the
// readings by the department's code and the whole days of the period.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

// The tests share no rows of their own: department 01 comes from the base fixture, and each test
// inserts the rest of what it needs.
class CollectionAndReportRecordsTest : public GspTest {};

TEST_P(CollectionAndReportRecordsTest, AReadingIsRefusedInOrderAndStoredUnderTheTablesOwnNames)
{
    env->dm().SessionOperator.Name = "管理员";
    GspEditor reading(Gsp::TemperatureCollection(), db());
    // Loading 0 starts a new record, already filled with the department and the time.
    reading.load(0);
    EXPECT_EQ(reading.text("BMBM"), "01");
    EXPECT_EQ(reading.text("BMMC"), "总部");
    EXPECT_TRUE(reading.value("RecordTime").toDateTime().isValid()); // the server's clock
    // Each step sets one column and then saves, so the message names the next column still
    // missing, not the one just set. The first step sets an empty area to show that the area is
    // asked for before everything else.
    const struct {
        const char *column;
        QVariant value;
        const char *message; // empty: saved
    } steps[] = {
        {"DeviceName", "", "请先填写[监控区域]！"},
        {"DeviceName", "冷库一区", "请先填写[温度]！"},
        {"Temperature", 0.0, "请先填写[湿度]！"}, // a temperature of 0 is a reading
        {"Humid", 45.5, "请先填写[处理措施]！"},
        {"Measure", "通风", "请先填写[记录员]！"},
        {"Recorder", "王保管", ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.message);
        reading.setValue(s.column, s.value);
        // Cleared so that last() can't return the message of the step before.
        prompter().clear();
        const bool saved = reading.save();
        EXPECT_EQ(saved, QString::fromUtf8(s.message).isEmpty());
        EXPECT_EQ(prompter().last(), saved ? QString("保存成功！") : QString::fromUtf8(s.message));
    }
    const QDateTime at(QDate(2024, 3, 4), QTime(8, 30, 15));
    // The last step has saved the record, so these changes go to a row that already exists.
    reading.setValue("RecordTime", at);
    reading.setValue("Temperature", 18.25);
    ASSERT_TRUE(reading.save(false)); // an update under the table's names
    // The row is read by the table's own names: what the editor calls BMBM, BMMC and CZY is stored
    // as HouseCode, HouseName and Operator.
    const Db::Row row = db().first("select * from GSP_WSDCJB");
    EXPECT_EQ(row.text("HouseCode"), "01");
    EXPECT_EQ(row.text("HouseName"), "总部");
    EXPECT_EQ(row.text("Operator"), "管理员");
    EXPECT_DOUBLE_EQ(row.number("Temperature"), 18.25);
    EXPECT_EQ(Db::toDateTime(row.value("RecordTime")), at);
    EXPECT_TRUE(Db::toDateTime(row.value("AddTime")).isValid());

    // Loaded again, the row has the engine's names; an empty temperature is refused.
    GspEditor again(Gsp::TemperatureCollection(), db());
    ASSERT_EQ(again.load(row.value("ID")), GspEditor::Loaded::Existing);
    EXPECT_EQ(again.text("BMBM"), "01");
    EXPECT_EQ(again.text("CZY"), "管理员");
    // A null value counts as missing, while the 0.0 in the steps above was accepted; a check that
    // treats zero as empty would break that difference.
    again.setValue("Temperature", QVariant());
    EXPECT_FALSE(again.save());
    EXPECT_EQ(prompter().last(), "请先填写[温度]！");
}

TEST_P(CollectionAndReportRecordsTest, TheAreasOfferedAreTheDepartmentsOwnAndTheListKeepsToItsDays)
{
    // The rows are inserted out of time order, 23:59 before 07:00 of the same day, so the list can
    // only come out right if it sorts by RecordTime.
    insert("GSP_WSDCJB", "HouseCode,HouseName,DeviceName,RecordTime,Temperature,Humid,Measure,Recorder",
           {"01", "总部", "冷库一区", "2024-03-05 23:59:00", 5, 50, "无", "王"});
    insert("GSP_WSDCJB", "HouseCode,HouseName,DeviceName,RecordTime,Temperature,Humid,Measure,Recorder",
           {"01", "总部", "阴凉库", "2024-03-05 07:00:00", 15, 55, "无", "王"});
    insert("GSP_WSDCJB", "HouseCode,HouseName,DeviceName,RecordTime,Temperature,Humid,Measure,Recorder",
           {"0101", "一分店", "门店货架", "2024-03-04 09:00:00", 20, 60, "通风", "李"});
    // Midnight of 2024-03-06 is the first moment after the period, and the department is a
    // different one.
    insert("GSP_WSDCJB", "HouseCode,HouseName,DeviceName,RecordTime,Temperature,Humid,Measure,Recorder",
           {"02", "二部", "二部仓库", "2024-03-06 00:00:00", 20, 60, "无", "赵"});

    GspEditor reading(Gsp::TemperatureCollection(), db());
    reading.load(0);
    // The areas are matched on the exact department code: 门店货架 belongs to 0101 and is not offered
    // to 01.
    EXPECT_EQ(reading.choices("DeviceName").value_or(QStringList()), QStringList({"冷库一区", "阴凉库"}));
    reading.chooseDepartment("02");
    EXPECT_EQ(reading.choices("DeviceName").value_or(QStringList()), QStringList({"二部仓库"}));
    reading.chooseDepartment("0102"); // a department without readings offers none
    // The fallback "?" tells an empty list of areas from no list at all; with an empty fallback
    // both would pass.
    EXPECT_EQ(reading.choices("DeviceName").value_or(QStringList({"?"})), QStringList());

    GspList list(Gsp::TemperatureCollection(), db());
    // Here the code 01 takes in the departments below it as well, so the row of 0101 is listed,
    // unlike in the choice of areas. The two days are widened to whole days, which brings in the
    // reading of 23:59 on the last one.
    list.summary(QDate(2024, 3, 4), QDate(2024, 3, 5), "01");
    QStringList areas;
    for (int r = 0; r < list.rows().rowCount(); ++r)
        areas << list.rows().value(r, "DeviceName").toString();
    EXPECT_EQ(areas, QStringList({"门店货架", "阴凉库", "冷库一区"})) << "by the time of reading, the last second included";
    EXPECT_EQ(list.fromText(), "2024-03-04 00:00:00"); // what the print shows of the period
    EXPECT_EQ(list.toText(), "2024-03-05 23:59:59");
}

TEST_P(CollectionAndReportRecordsTest, ARecoveryNeedsAQuantityAndAReportOnlyItsDepartmentAndCode)
{
    db().exec("insert into BM_YP(BM,TM,MC,TYMC,GG,JXMC,SCCJ,JP,JLDW,LB,QY_FLAG) values"
              "('Y001','6901234567892','阿莫西林胶囊','阿莫西林','0.25g','胶囊剂','华北制药','AMXLJN','盒','01','T')");
    GspEditor recovery(Gsp::ExpiredDrugRecovery(), db());
    recovery.load(0);
    // Entering the code copies the dosage form and the unit from the drug's row and leaves the
    // quantity at 1.
    ASSERT_TRUE(recovery.enterDrug("Y001", false));
    EXPECT_EQ(recovery.text("JXMC"), "胶囊剂");
    EXPECT_EQ(recovery.text("JLDW"), "盒");
    EXPECT_DOUBLE_EQ(recovery.value("SL").toDouble(), 1);
    recovery.setValue("SL", 0);
    EXPECT_FALSE(recovery.save());
    EXPECT_EQ(prompter().last(), "[数量]不能为零！");
    // Only zero is refused as a quantity; a negative one such as -3 is saved.
    recovery.setValue("SL", -3);
    recovery.setValue("ZSFS", "药品兑换");
    ASSERT_TRUE(recovery.save());
    EXPECT_EQ(db().scalar("select ZSFS from GSP_GQYPHSDJB").toString(), "药品兑换");

    GspEditor report(Gsp::AdverseReactionReports(), db());
    report.load(0);
    // The patient's sex has a default, so it is stored although nobody enters it.
    EXPECT_EQ(report.text("HZ_XB"), "男");
    EXPECT_FALSE(report.save());
    EXPECT_EQ(prompter().last(), "请先填写[报告编码]！");
    // BM_BM is the report's own code, while BMBM is the department's; the names are easy to mix
    // up.
    report.setValue("BM_BM", "ADR-2024-001");
    ASSERT_TRUE(report.save());
    const Db::Row row = db().first("select * from GSP_YPBLFYBG");
    EXPECT_EQ(row.text("BMBM"), "01");
    EXPECT_EQ(row.text("HZ_XB"), "男");
    // The report is saved without a suspected drug, since only the department and the code are
    // required.
    EXPECT_TRUE(row.text("KYYP1_YPMC").isEmpty());
}

VM_INSTANTIATE_DB_TEST(CollectionAndReportRecordsTest);

} // namespace

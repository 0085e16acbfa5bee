// The equipment ledger and its use and maintenance records: the ledger's typed filters and state
// box, a record added under the current equipment taking its department, the start and stop
// moments kept to the second, and records listed only while their equipment exists.
#include "GspTestBase.h"

#include "GspEditor.h"
#include "GspList.h"

namespace {

class EquipmentRecordsTest : public GspTest {
protected:
    QVariant equipment(const char *department, const char *number, const char *name, const char *state)
    {
        insert("GSP_SBXX", "BMBM,BMMC,SBBH,SBMC,SYZT,PZDD", {department, department, number, name, state, "库房"});
        return db().scalar("select max(ID) from GSP_SBXX");
    }
};

TEST_P(EquipmentRecordsTest, TheLedgerFiltersByNumberNameAndStateTogether)
{
    equipment("01", "LC-01", "冷藏柜", "使用中");
    equipment("01", "LC-02", "冷藏柜", "未使用");
    equipment("0101", "KT-01", "空调", "使用中");
    GspList ledger(Gsp::Equipment(), db());
    const struct {
        const char *number, *name, *state;
        QStringList numbers;
    } cases[] = {
        {"", "", "全部", {"LC-01", "LC-02", "KT-01"}},
        {"-0", "", "全部", {"LC-01", "LC-02", "KT-01"}}, // anywhere inside the number
        {"", "藏", "使用中", {"LC-01"}},
        {"KT", "", "未使用", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.number) + c.name + c.state);
        ledger.setFilterValue("Edit1", QString::fromUtf8(c.number));
        ledger.setFilterValue("Edit2", QString::fromUtf8(c.name));
        ledger.setFilterValue("ComboBox1", QString::fromUtf8(c.state));
        ledger.summary({}, {}, "01");
        QStringList numbers;
        for (int r = 0; r < ledger.rows().rowCount(); ++r)
            numbers << ledger.rows().value(r, "SBBH").toString();
        EXPECT_EQ(numbers, c.numbers);
    }
    GspEditor editor(Gsp::Equipment(), db());
    editor.load(0);
    EXPECT_EQ(editor.text("SYZT"), "使用中");
    editor.setValue("SBBH", "SB-9");
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(prompter().last(), "请先填写[设备名称]！");
}

TEST_P(EquipmentRecordsTest, ARecordUnderTheCurrentEquipmentTakesItsDepartmentAndKeepsItsMoments)
{
    const QVariant fridge = equipment("0101", "LC-01", "冷藏柜", "使用中");
    const Gsp::Record ledger = Gsp::Equipment();
    ASSERT_EQ(ledger.details.size(), 2u);
    GspEditor use(*ledger.details[0].record, db());
    use.setPresets({{"SBID", fridge}}); // as the ledger's page adds it
    use.load(0);
    EXPECT_EQ(use.text("BMBM"), "0101");
    EXPECT_EQ(use.text("PZDD"), "库房");
    use.setValue("JLRQ", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    use.setValue("KSSJ", QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15)));
    use.setValue("TZSJ", QDateTime(QDate(2024, 3, 5), QTime(17, 5, 0)));
    ASSERT_TRUE(use.save(false));
    const Db::Row row = db().first("select * from GSP_SBSYJL");
    EXPECT_EQ(Db::toDateTime(row.value("KSSJ")), QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15)));
    EXPECT_EQ(row.value("SBID").toLongLong(), fridge.toLongLong());

    // A maintenance record from its own list starts without equipment and must name it.
    GspEditor repair(Gsp::EquipmentMaintenance(), db());
    repair.load(0);
    EXPECT_EQ(repair.text("BMBM"), "01");
    EXPECT_FALSE(repair.save());
    EXPECT_EQ(prompter().last(), "请先选择[设备]！");
    repair.setValue("SBID", fridge);
    repair.setValue("WXRQ", QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    ASSERT_TRUE(repair.save(false));

    GspList uses(Gsp::EquipmentUse(), db()), repairs(Gsp::EquipmentMaintenance(), db());
    uses.summary(QDate(2024, 3, 1), QDate(2024, 3, 5), "01");
    ASSERT_EQ(uses.rows().rowCount(), 1);
    EXPECT_EQ(uses.rows().value(0, "SBMC").toString(), "冷藏柜");
    // Deleting the equipment leaves its records stored and listed nowhere.
    GspList equipmentList(ledger, db());
    equipmentList.summary({}, {}, "%");
    ASSERT_TRUE(equipmentList.locate(fridge));
    equipmentList.remove(equipmentList.rows().currentRow());
    uses.summary(QDate(2024, 3, 1), QDate(2024, 3, 5), "%");
    repairs.summary(QDate(2024, 3, 1), QDate(2024, 3, 5), "%");
    EXPECT_EQ(uses.rows().rowCount() + repairs.rows().rowCount(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_SBJXWHJL").toInt(), 1);
}

VM_INSTANTIATE_DB_TEST(EquipmentRecordsTest);

} // namespace

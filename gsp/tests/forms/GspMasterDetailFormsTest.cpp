// A master list with a detail list under it, on tables of the test's own: the detail shows the
// rows of the master row under the cursor, follows it when it moves, and its dialog adds a row
// that carries the master's key.
#include "GspFormsTestBase.h"

#include "forms/DataGrid.h"

namespace {

// Builds a master record and its detail record by hand, with a table for each, and runs the list
// window directly on them instead of opening a menu item. SetUp must have filled the record before
// a test constructs the window. The test then moves the master's cursor, adds a detail row through
// the dialog and deletes the master, checking the tables after each change.
class GspMasterDetailFormsTest : public GspFormsTest {
protected:
    void SetUp() override
    {
        GspFormsTest::SetUp();
        if (!env)
            return;
        // Both spellings let the database number the rows, so the inserts can leave ID out; only
        // the syntax differs between the two kinds of database.
        const QString id = env->kind() == Db::Kind::SQLite ? "ID integer primary key" : "ID serial primary key";
        db().exec("create table GSP_TESTSB (" + id + ", SBMC varchar(50), CZY varchar(20))");
        db().exec("create table GSP_TESTSY (" + id + ", SBID int, SYNR varchar(50), CZY varchar(20))");
        auto use = std::make_shared<Gsp::Record>();
        use->member = "TESTSY";
        use->table = "GSP_TESTSY";
        use->caption = "使用记录";
        // Neither table has a department column, so departments is switched off for both records.
        use->departments = false;
        use->fields = {{.name = "SYNR", .label = "使用内容："}};
        use->grid = {{"SYNR", "使用内容"}};
        use->required = {{"SYNR", "使用内容"}};
        record.member = "TESTSB";
        record.table = "GSP_TESTSB";
        record.caption = "设备";
        record.departments = false;
        record.fields = {{.name = "SBMC", .label = "设备名称："}};
        record.grid = {{"SBMC", "设备名称"}};
        // SBID is the column of the detail table that holds the ID of its master row.
        record.details = {{"使用记录", "SBID", use}};
        // Names the rows that go when a master row is deleted, by table and by the column holding
        // the master's ID.
        record.dependants = {{"GSP_TESTSY", "SBID"}};
    }
    Gsp::Record record;
};

TEST_P(GspMasterDetailFormsTest, TheDetailFollowsTheMasterRowAndItsNewRowsCarryTheMastersKey)
{
    db().exec("insert into GSP_TESTSB(SBMC) values('冷藏柜')");
    db().exec("insert into GSP_TESTSB(SBMC) values('温湿度计')");
    const int first = db().scalar("select ID from GSP_TESTSB where SBMC='冷藏柜'").toInt();
    const int second = db().scalar("select ID from GSP_TESTSB where SBMC='温湿度计'").toInt();
    db().exec("insert into GSP_TESTSY(SBID,SYNR) values(?,'开机')", {first});
    db().exec("insert into GSP_TESTSY(SBID,SYNR) values(?,'除霜')", {first});
    db().exec("insert into GSP_TESTSY(SBID,SYNR) values(?,'校准')", {second});

    TFormGSP_List list(record);
    list.tbHZ->trigger();
    ASSERT_EQ(list.list().rows().rowCount(), 2);
    // The cursor starts on the first master row, 冷藏柜, which has the two rows 开机 and 除霜.
    EXPECT_EQ(list.detail(0).rows().rowCount(), 2);
    EXPECT_EQ(list.detailGrid(0)->gridLayout().column(0).title, "使用内容");
    list.list().rows().setCurrentRow(1);
    ASSERT_EQ(list.detail(0).rows().rowCount(), 1);
    EXPECT_EQ(list.detail(0).rows().value(0, "SYNR").toString(), "校准");

    ASSERT_TRUE(inDialog([&] { list.detailAdd(0); }, [](TFormGSP_Add &d) {
        EXPECT_EQ(d.windowTitle(), "使用记录－新增");
        // Only the content is entered. The master's key is not typed anywhere, so the SBID found
        // below must come from the master row under the cursor.
        qobject_cast<QLineEdit *>(d.control("SYNR"))->setText("清洁");
        d.btSave->click();
    }));
    EXPECT_EQ(db().scalar("select SBID from GSP_TESTSY where SYNR='清洁'").toInt(), second);
    // 校准 and the new 清洁, both under the second master.
    ASSERT_EQ(list.detail(0).rows().rowCount(), 2);
    EXPECT_EQ(list.detail(0).rows().currentRow(), 1); // the new row

    // Deleting the master takes its detail rows in the same transaction.
    prompter().answer(PromptButton::Yes);
    list.tbDelete->trigger();
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTSY where SBID=?", {second}).toInt(), 0);
    // Of four detail rows, the two of the deleted master are gone and the two of the first remain.
    EXPECT_EQ(db().scalar("select count(*) from GSP_TESTSY").toInt(), 2);
}

VM_INSTANTIATE_DB_TEST(GspMasterDetailFormsTest);

} // namespace

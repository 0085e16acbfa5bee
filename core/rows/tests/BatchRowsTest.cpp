// Rows edited in memory and written back together.
#include "BatchRows.h"
#include "TestEnv.h"

using vmtest::DbTest;

// Works on three rows with the keys 901 to 903; the query's lower bound of 900 and its order fix
// the row numbers the tests use.
class BatchRowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base set-up returns only from that function, so this one has to stop by
        // itself before it uses the connection.
        if (IsSkipped())
            return;
        env->db().exec("insert into GG_KEY_LIST(KEY_VALUE,KEY_NAME,XH) values(901,'X1',1)");
        env->db().exec("insert into GG_KEY_LIST(KEY_VALUE,KEY_NAME,XH) values(902,'X2',2)");
        env->db().exec("insert into GG_KEY_LIST(KEY_VALUE,KEY_NAME,XH) values(903,'X3',3)");
    }
    void open() { rows.open(env->db(), "select * from GG_KEY_LIST where KEY_VALUE>900 order by XH"); }
    BatchRows rows;
};

TEST_P(BatchRowsTest, PendingChangesAndTheirWrite)
{
    EXPECT_FALSE(DMForm::HasPendingChanges(&rows)); // closed
    EXPECT_FALSE(DMForm::HasPendingChanges(nullptr));
    open();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(1, "key_name"), "X2"); // names without regard to case
    EXPECT_FALSE(DMForm::HasPendingChanges(&rows));

    rows.setValue(0, "KEY_NAME", "Y1");
    rows.removeRow(2);
    EXPECT_EQ(rows.rowCount(), 2);
    // One edited row and one removed row make two, although the removed row has already left the
    // row count.
    EXPECT_EQ(rows.pendingCount(), 2);
    EXPECT_TRUE(DMForm::HasPendingChanges(&rows));

    {
        Db::Transaction t(env->db());
        rows.applyUpdates(env->db(), "GG_KEY_LIST", {"KEY_VALUE"});
        t.commit();
    }
    // Follows the database commit, so the pending changes are given up only once the write stands.
    rows.commitUpdates();
    EXPECT_FALSE(DMForm::HasPendingChanges(&rows));
    EXPECT_EQ(env->db().scalar("select KEY_NAME from GG_KEY_LIST where KEY_VALUE=901").toString(), "Y1");
    EXPECT_EQ(env->db().scalar("select XH from GG_KEY_LIST where KEY_VALUE=901").toInt(), 1);
    EXPECT_EQ(env->db().scalar("select count(*) from GG_KEY_LIST where KEY_VALUE=903").toInt(), 0);
}

TEST_P(BatchRowsTest, KeyChangeWritesByTheOriginalKeyAndCancelRestores)
{
    open();
    // The update has to look for 902, the key as read; no row with 912 exists yet.
    rows.setValue(1, "KEY_VALUE", 912);
    {
        Db::Transaction t(env->db());
        rows.applyUpdates(env->db(), "GG_KEY_LIST", {"KEY_VALUE"});
        t.commit();
    }
    rows.commitUpdates();
    EXPECT_EQ(env->db().scalar("select KEY_NAME from GG_KEY_LIST where KEY_VALUE=912").toString(), "X2");

    rows.setValue(0, "KEY_NAME", "Z");
    rows.removeRow(1);
    rows.cancelUpdates();
    // Cancelling goes back to the last committed state: the removed row returns and "Z" becomes
    // "X1" again.
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.text(0, "KEY_NAME"), "X1");
    EXPECT_EQ(rows.pendingCount(), 0);
}

VM_INSTANTIATE_DB_TEST(BatchRowsTest);

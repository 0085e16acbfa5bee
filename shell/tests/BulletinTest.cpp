// The bulletin in GG_XTBL.MSG: editing, clearing, saving and a failed save.
#include "Bulletin.h"

#include "TestEnv.h"

using vmtest::DbTest;

// Reads and writes GG_XTBL.MSG directly, bypassing Bulletin, so a test can tell the dialog's text
// from what is really stored.
class BulletinTest : public DbTest {
protected:
    QString stored() { return env->db().scalar("select MSG from GG_XTBL").toString(); }
    void store(const QString &text) { env->db().exec("update GG_XTBL set MSG=?", {text}); }
};

TEST_P(BulletinTest, EditAndSave)
{
    store("明日盘点");
    Bulletin b(env->dm());
    b.open();
    ASSERT_TRUE(b.hasRow());
    EXPECT_EQ(b.text(), "明日盘点");
    EXPECT_FALSE(b.modified());

    b.setText("今日会员日，全场九折");
    EXPECT_TRUE(b.modified());
    EXPECT_EQ(stored(), "明日盘点"); // nothing is written before the save
    EXPECT_TRUE(b.save());
    EXPECT_EQ(stored(), "今日会员日，全场九折");
    // A successful save makes the saved text the new baseline, so the same text no longer counts
    // as a change.
    EXPECT_FALSE(b.modified());
    const PromptRecord *r = env->prompter().lastRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text, "保存成功！");
    EXPECT_EQ(r->caption, "提示：");
    EXPECT_EQ(r->kind, PromptKind::Inform);
}

TEST_P(BulletinTest, ClearingWritesOnlyOnSave)
{
    store("旧公告");
    {
        // The inner scope destroys the dialog before the stored text is checked, which would
        // reveal a write on closing.
        Bulletin b(env->dm());
        b.open();
        b.clear();
        EXPECT_EQ(b.text(), "");
        // leaving without a save drops the change
    }
    EXPECT_EQ(stored(), "旧公告");

    Bulletin b(env->dm());
    b.open();
    b.clear();
    EXPECT_TRUE(b.save());
    EXPECT_EQ(stored(), "");
    // stored() turns a null into an empty string as well, so this separate check is needed to show
    // that clearing writes an empty text and not null.
    EXPECT_FALSE(env->db().first("select MSG from GG_XTBL").isNull("MSG"));
}

TEST_P(BulletinTest, ASaveWithoutChangesWritesNothingAndStillReportsSuccess)
{
    store("甲");
    Bulletin b(env->dm());
    b.open();
    store("另一台电脑写的"); // the dialog's own text has not changed
    // modified() decides whether a write takes place. Without that check the old text 甲 would
    // overwrite what the other machine saved in the meantime.
    EXPECT_TRUE(b.save());
    EXPECT_EQ(stored(), "另一台电脑写的");
    EXPECT_EQ(env->prompter().last(), "保存成功！");
}

TEST_P(BulletinTest, AFailedSaveRollsBackAndKeepsTheText)
{
    store("甲");
    Bulletin b(env->dm());
    b.open();
    b.setText("乙");
    // The column goes after open(), so loading succeeds and the failure comes from the write
    // itself.
    env->db().exec("alter table GG_XTBL drop column MSG");
    EXPECT_FALSE(b.save());
    const PromptRecord *r = env->prompter().lastRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->text.startsWith("保存失败！原因：")) << r->text.toStdString();
    // Longer than the fixed prefix means that a reason from the database was appended.
    EXPECT_GT(r->text.size(), QString("保存失败！原因：").size());
    EXPECT_EQ(r->caption, "提示：");
    EXPECT_EQ(r->kind, PromptKind::Warn);
    EXPECT_EQ(b.text(), "乙");
    // Still modified, so a further save would try the write again instead of reporting success
    // with nothing written.
    EXPECT_TRUE(b.modified());
    // Depth zero shows that the failed save left no transaction open on the shared connection.
    EXPECT_EQ(env->db().transactionDepth(), 0);
}

TEST_P(BulletinTest, WithoutAnOptionsRowThereIsNothingToEdit)
{
    env->db().exec("delete from GG_XTBL");
    Bulletin b(env->dm());
    b.open();
    EXPECT_FALSE(b.hasRow());
    // With no row to hold it, the text is discarded: setText neither changes text() nor marks the
    // dialog modified.
    b.setText("无处可写");
    EXPECT_EQ(b.text(), "");
    EXPECT_FALSE(b.modified());
}

VM_INSTANTIATE_DB_TEST(BulletinTest);

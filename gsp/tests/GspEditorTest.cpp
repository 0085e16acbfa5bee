// The one-row dialog's rules: a new row's defaults, the required checks in order, the save that
// stays on its row, the refusal to overwrite another user's change or to edit a deleted row,
// and the close question's idea of pending changes.
#include "GspTestBase.h"

#include "GspEditor.h"

namespace {

class GspEditorTest : public GspTest {};

TEST_P(GspEditorTest, ANewTrainingRecordStartsInTheOperatorsDepartmentAndIsSavedOnItsRow)
{
    const Gsp::Record record = Gsp::TrainingRecord();
    GspEditor editor(record, db());
    EXPECT_EQ(editor.load(0), GspEditor::Loaded::New);
    EXPECT_EQ(editor.text("BMBM"), "01");
    EXPECT_EQ(editor.text("BMMC"), "总部");
    EXPECT_EQ(editor.text("XB"), "男");
    // A new row counts as pending at once, so that 退出 asks.
    EXPECT_TRUE(editor.hasPendingChanges());

    editor.setValue("XM", "张三");
    editor.setValue("PXSJ", QDateTime(QDate(2024, 3, 5), QTime()));
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(prompter().last(), "保存成功！");
    EXPECT_FALSE(editor.isNew());
    EXPECT_FALSE(editor.hasPendingChanges());
    const int id = editor.value("ID").toInt();
    EXPECT_GT(id, 0);

    // Saving again saves the same row; a change then is an update, not a second row.
    editor.setValue("KSCJ", "90");
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(editor.value("ID").toInt(), id);
    const Db::Row row = db().first("select * from GSP_YGPXJL");
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJL").toInt(), 1);
    EXPECT_EQ(row.text("XM"), "张三");
    EXPECT_EQ(row.text("KSCJ"), "90");
    EXPECT_EQ(row.text("CZY"), "管理员");
    EXPECT_EQ(row.text("BMMC"), "总部");
    EXPECT_EQ(row.dateTime("PXSJ").date(), QDate(2024, 3, 5));

    GspEditor again(record, db());
    EXPECT_EQ(again.load(id), GspEditor::Loaded::Existing);
    EXPECT_FALSE(again.hasPendingChanges());
    again.setValue("XM", "张三");
    EXPECT_FALSE(again.hasPendingChanges());
}

TEST_P(GspEditorTest, TheRequiredChecksComeInOrderAndWriteNothing)
{
    const struct {
        Gsp::Record record;
        const char *set;
        const char *message, *focus;
    } cases[] = {
        {Gsp::TrainingPlan(), "", "请先填写[培训内容]！", "PXNR"},
        {Gsp::TrainingRecord(), "", "请先填写[姓名]！", "XM"},
        {Gsp::TrainingRecord(), "nodept", "请先选择[部门]！", "BMBM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        GspEditor editor(c.record, db());
        editor.load(0);
        if (QString(c.set) == "nodept")
            editor.setDepartment("");
        QString focus;
        prompter().clear();
        EXPECT_FALSE(editor.save(true, &focus));
        EXPECT_EQ(prompter().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(focus, c.focus);
        EXPECT_TRUE(editor.isNew());
    }
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJL").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJHYLB").toInt(), 0);
}

TEST_P(GspEditorTest, ASaveRefusesToOverwriteAChangeMadeMeanwhileAndADeletedRowIsNotEditedAsNew)
{
    const Gsp::Record record = Gsp::TrainingPlan();
    insert("GSP_YGPXJHYLB", "BMBM,BMMC,PXNR,PXFS,PXSJ,CZY", {"01", "总部", "法规", "讲授", "2024-03-05 00:00:00", "管理员"});
    const int id = db().scalar("select ID from GSP_YGPXJHYLB").toInt();
    GspEditor mine(record, db()), theirs(record, db());
    mine.load(id);
    theirs.load(id);

    theirs.setValue("PXFS", "自学");
    ASSERT_TRUE(theirs.save(false));
    // A different column: saved, and the other user's change stays.
    mine.setValue("SKR", "李老师");
    ASSERT_TRUE(mine.save(false));
    Db::Row row = db().first("select * from GSP_YGPXJHYLB");
    EXPECT_EQ(row.text("PXFS"), "自学");
    EXPECT_EQ(row.text("SKR"), "李老师");

    // The same column: refused with the reason, the change kept in the dialog.
    mine.setValue("PXFS", "讲座");
    prompter().clear();
    EXPECT_FALSE(mine.save());
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因："));
    EXPECT_EQ(mine.text("PXFS"), "讲座");
    EXPECT_EQ(db().first("select * from GSP_YGPXJHYLB").text("PXFS"), "自学");

    // Deleted by another user: the dialog has nothing to edit, and saving does not insert.
    db().exec("delete from GSP_YGPXJHYLB");
    EXPECT_EQ(mine.load(id), GspEditor::Loaded::Missing);
    EXPECT_FALSE(mine.hasPendingChanges());
    EXPECT_FALSE(mine.save());
    EXPECT_EQ(prompter().last(), "当前记录已不存在！");
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJHYLB").toInt(), 0);
    // Deleted after it was loaded: the save fails instead of writing nothing silently.
    insert("GSP_YGPXJHYLB", "BMBM,PXNR,PXSJ", {"01", "法规", "2024-03-05 00:00:00"});
    const int second = db().scalar("select ID from GSP_YGPXJHYLB").toInt();
    mine.load(second);
    db().exec("delete from GSP_YGPXJHYLB");
    EXPECT_FALSE(mine.save());
    EXPECT_TRUE(prompter().last().startsWith("保存失败！原因："));
    EXPECT_EQ(db().scalar("select count(*) from GSP_YGPXJHYLB").toInt(), 0);
}

VM_INSTANTIATE_DB_TEST(GspEditorTest);

} // namespace

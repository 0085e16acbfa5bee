// The hot-key dialog: keys changed in its grid are saved in one transaction, and leaving with
// unsaved changes asks first.
#include "forms/HotKeyDefForm.h"

#include "TestEnv.h"
#include "HotKeys.h"
#include "forms/Keyboard.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using vmtest::DbTest;

// Fixture for a database holding one document kind and two hot-key rows that start out alike, so a
// difference after a save comes from the case's own edits. Cases reach the dialog's widgets by
// object name, so renaming one in the form breaks them.
class TFormHotKeyDefTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it is asked for again here
        // before env is used.
        if (IsSkipped())
            return;
        env->db().exec("delete from GG_KEY_HOT");
        env->db().exec("delete from GG_PZ"); // only the rows of this case
        env->db().exec("insert into GG_PZ(ID,ShortName,FullName,Attribute) values(1,'XSD','销售出库单','')");
        // 112 is the key code of F1 and modifier value 0 means no Ctrl, Alt or Shift; the three
        // flags, the two numbers and the text describe the same key.
        for (int xh : {501, 502})
            env->db().exec("insert into GG_KEY_HOT(XH,ITEM,CTRL,ALT,SHIFT,MOD_VALUE,KEY_VALUE,KEY_LIST,RANGE) "
                           "values(?,'审核','F','F','F',0,112,'F1','XSD,')",
                           {xh});
    }
    static QAbstractItemModel *grid(TFormHotKeyDef &d) { return d.findChild<QTableView *>("DBGridEh1")->model(); }
    // ASSERT_TRUE returns from the function it stands in, which must be void; a failure here ends
    // the helper, not the calling case.
    static void tickAlt(TFormHotKeyDef &d, int row)
    {
        QAbstractItemModel *m = grid(d);
        // Column 3 is the Alt check box. Setting the check state through the model edits the row
        // without needing a visible grid.
        ASSERT_TRUE(m->setData(m->index(row, 3), Qt::Checked, Qt::CheckStateRole));
    }
};

TEST_P(TFormHotKeyDefTest, SavesTheChangedKeys)
{
    TFormHotKeyDef dialog("XSD");
    EXPECT_EQ(dialog.windowTitle(), "热键(快捷键)定义");
    EXPECT_EQ(dialog.findChild<QComboBox *>("cbRange")->currentText(), "销售出库单");
    QAbstractItemModel *m = grid(dialog);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), "其它");
    EXPECT_EQ(m->data(m->index(0, 5)).toString(), "F1");

    tickAlt(dialog, 0);
    // Column 6 shows the whole combination, rebuilt from the ticks and the key in column 5 before
    // anything is saved.
    EXPECT_EQ(m->data(m->index(0, 6)).toString(), "Alt+F1");
    ASSERT_TRUE(m->setData(m->index(1, 5), "F3", Qt::EditRole));
    dialog.findChild<QPushButton *>("btSave")->click();
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    EXPECT_EQ(env->db().scalar("select KEY_LIST from GG_KEY_HOT where XH=501").toString(), "Alt+F1");
    EXPECT_EQ(env->db().scalar("select MOD_VALUE from GG_KEY_HOT where XH=501").toInt(), 1);
    // F3 is two past F1, so 112 + 2 = 114: the typed name has to reach the numeric column as well.
    EXPECT_EQ(env->db().scalar("select KEY_VALUE from GG_KEY_HOT where XH=502").toInt(), 114);
}

TEST_P(TFormHotKeyDefTest, AFailedSaveWritesNothingAndTheDialogAsksBeforeLeaving)
{
    TFormHotKeyDef dialog("XSD");
    dialog.show();
    tickAlt(dialog, 0);
    tickAlt(dialog, 1);
    // The trigger refuses row 502 only, so the update of 501 is acceptable by itself and only a
    // rollback can undo it. PostgreSQL needs a function for the trigger to call.
    if (env->kind() == Db::Kind::SQLite) {
        env->db().exec("create trigger refuse before update on GG_KEY_HOT when new.XH=502 "
                       "begin select raise(abort,'拒绝'); end");
    } else {
        env->db().exec("create function refuse() returns trigger as $$ begin if new.XH=502 then "
                       "raise exception '拒绝'; end if; return new; end $$ language plpgsql");
        env->db().exec("create trigger refuse before update on GG_KEY_HOT for each row execute function refuse()");
    }
    dialog.findChild<QPushButton *>("btSave")->click();
    EXPECT_TRUE(env->prompter().last().startsWith("保存失败！原因：")) << env->prompter().last().toStdString();
    EXPECT_TRUE(env->prompter().last().contains("拒绝"));
    EXPECT_EQ(env->db().scalar("select ALT from GG_KEY_HOT where XH=501").toString(), "F");

    // The answer is set before the click, because click() runs the dialog's handler, question
    // included, before it returns.
    env->prompter().answer(PromptButton::No);
    dialog.findChild<QPushButton *>("btExit")->click();
    EXPECT_EQ(env->prompter().last(), "数据还没有保存，您确信要退出吗？");
    EXPECT_TRUE(dialog.isVisible());
    env->prompter().answer(PromptButton::Yes);
    dialog.findChild<QPushButton *>("btExit")->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_P(TFormHotKeyDefTest, NoQuestionWithoutChanges)
{
    TFormHotKeyDef dialog("XSD");
    dialog.show();
    const char *buttons[][2] = {{"btSave", "保存[&S]"}, {"btPrint", "打印[&P]"}, {"btExport", "导出[&O]"}, {"btExit", "退出[&E]"}};
    for (const auto &[name, caption] : buttons) {
        auto *b = dialog.findChild<QPushButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
    }
    dialog.findChild<QPushButton *>("btExit")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(env->prompter().empty());
}

TEST_P(TFormHotKeyDefTest, TheCallersKeysAreReadAgainAfterTheDialog)
{
    THotKeyTable table;
    DMForm::OpenHotKeys("XSD", table);
    // 113 is F2, which neither row has yet; 0 means no key was found.
    EXPECT_EQ(DMForm::FindHotKey(113, Qt::NoModifier, table), 0);
    env->db().exec("update GG_KEY_HOT set KEY_VALUE=113 where XH=502");
    // EditHotKeys blocks in the modal dialog's event loop, so the closing call is queued
    // beforehand and runs inside that loop. Without it the case would wait forever.
    QTimer::singleShot(0, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    DMForm::EditHotKeys("XSD", &table);
    EXPECT_EQ(DMForm::FindHotKey(113, Qt::NoModifier, table), 502);
}

VM_INSTANTIATE_DB_TEST(TFormHotKeyDefTest);

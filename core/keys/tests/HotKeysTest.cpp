// Hot keys of the form commands: the stored key form, the look-up by form key and the editor
// behind the hot-key dialog.
#include "HotKeyEditor.h"
#include "HotKeys.h"
#include "TestEnv.h"

using vmtest::DbTest;

TEST(HotKeys, StoredKeyForm)
{
    // The bits are Alt 1, Ctrl 2 and Shift 4, while the arguments come as Ctrl, Alt, Shift: true,
    // false, true gives 2 + 4 = 6.
    EXPECT_EQ(HotKeys::ModifierValue(true, false, true), 6);
    EXPECT_EQ(HotKeys::ModifierValue(false, true, false), 1);
    // The keypad flag adds nothing to the sum, 2 + 1 + 4 = 7, so a key on the numeric pad carries
    // the same modifier value.
    EXPECT_EQ(HotKeys::ModifierValue(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier), 7);
    EXPECT_EQ(HotKeys::KeyListText(true, true, true, "F2"), "Ctrl+Alt+Shift+F2");
    EXPECT_EQ(HotKeys::KeyListText(false, false, false, "S"), "S");
    EXPECT_EQ(HotKeys::VirtualKey(Qt::Key_F2), 113);
    EXPECT_EQ(HotKeys::VirtualKey(Qt::Key_S), 83);
    // Both Enter keys share code 13, and QtKey(13) gives Key_Return, so the mapping does not
    // always lead back to the same Qt key.
    EXPECT_EQ(HotKeys::VirtualKey(Qt::Key_Enter), 13);
    // A Qt key without a code of its own gives 0, which FindHotKey() treats as no match.
    EXPECT_EQ(HotKeys::VirtualKey(Qt::Key_Exclam), 0);
    EXPECT_EQ(HotKeys::QtKey(9), Qt::Key_Tab);
    EXPECT_EQ(HotKeys::QtKey(13), Qt::Key_Return);
    EXPECT_EQ(HotKeys::QtKey(16), Qt::Key_Shift);
}

class HotKeysDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside the base SetUp() only returns from that function, so this one has to stop
        // by itself before it touches the database.
        if (IsSkipped())
            return;
        env->db().exec("delete from GG_KEY_HOT"); // only the rows of each case
    }
    // Stores one row with the modifiers split into flags: mod 6 writes CTRL "T", ALT "F" and SHIFT
    // "T". In `range` each form key is followed by a comma.
    void key(int xh, int mod, const QVariant &key, const QString &range, const QString &list = {})
    {
        env->db().exec("insert into GG_KEY_HOT(XH,ITEM,CTRL,ALT,SHIFT,MOD_VALUE,KEY_VALUE,KEY_LIST,RANGE) "
                       "values(?,?,?,?,?,?,?,?,?)",
                       {xh, QString("命令%1").arg(xh), mod & 2 ? "T" : "F", mod & 1 ? "T" : "F", mod & 4 ? "T" : "F", mod,
                        key, list, range});
    }
};

TEST_P(HotKeysDbTest, LookUpByFormKey)
{
    key(501, 6, 113, "XSD,");                          // Ctrl+Shift+F2
    key(502, 2, 65, "XSD_POS,");                       // only the counter's form
    key(503, 2, QVariant(QMetaType(QMetaType::Int)), "XSD,"); // no key: never found
    key(504, 2, 66, "XSD,XSD_POS,");
    key(505, 2, 66, "XSD,");                           // same key as 504: the first row wins

    THotKeyTable xsd;
    DMForm::OpenHotKeys("XSD", xsd);
    EXPECT_EQ(DMForm::FindHotKey(113, Qt::ControlModifier | Qt::ShiftModifier, xsd), 501);
    // The modifiers must match exactly: the row is stored with Ctrl+Shift, so Ctrl alone finds
    // nothing.
    EXPECT_EQ(DMForm::FindHotKey(113, Qt::ControlModifier, xsd), 0);
    // XSD is also the beginning of XSD_POS, yet row 502 must not turn up here: form keys are
    // compared whole.
    EXPECT_EQ(DMForm::FindHotKey(65, Qt::ControlModifier, xsd), 0);
    EXPECT_EQ(DMForm::FindHotKey(0, Qt::ControlModifier, xsd), 0);
    const int shared = DMForm::FindHotKey(66, Qt::ControlModifier, xsd);
    // Either row passes; what the next check requires is that current() is the index of the entry
    // whose XH was returned.
    EXPECT_TRUE(shared == 504 || shared == 505);
    EXPECT_EQ(xsd.entries()[xsd.current()].XH, shared);
    // A row without a key is not merely unmatched, it is not loaded into the table at all.
    for (const THotKeyTable::Entry &e : xsd.entries())
        EXPECT_NE(e.XH, 503);

    THotKeyTable pos;
    DMForm::OpenHotKeys("XSD_POS", pos);
    EXPECT_EQ(DMForm::FindHotKey(65, Qt::ControlModifier, pos), 502);
    EXPECT_EQ(DMForm::FindHotKey(66, Qt::ControlModifier, pos), 504);
    EXPECT_EQ(DMForm::FindHotKey(113, Qt::ControlModifier | Qt::ShiftModifier, pos), 0);
}

TEST_P(HotKeysDbTest, EditorRangesAndKeyText)
{
    env->db().exec("delete from GG_PZ"); // only the rows of this case
    env->db().exec("insert into GG_PZ(ID,ShortName,FullName,Attribute) values(5,'CLD','拆零单','')");
    env->db().exec("insert into GG_PZ(ID,ShortName,FullName,Attribute) values(1,'XSD','销售出库单','(批发)')");
    env->db().exec("insert into GG_PZ(ID,ShortName,FullName,Attribute) values(85,'BB','报表','')");
    key(501, 2, 83, "CLD_POS,", "Ctrl+S");
    key(502, 0, 112, "XSD,", "F1");

    HotKeyEditor pos("CLD_POS");
    QStringList shown;
    for (const THotKeyRange &r : pos.ranges())
        shown << QString("%1 %2 %3").arg(r.ID).arg(r.ShortName, r.DisplayName);
    // The ranges come sorted by ID, not in the order inserted. Entry 0 and entries 2 to 4 appear
    // without a row in GG_PZ, the row with ID 85 is left out, and CLD shows as CLD_POS because the
    // editor was opened with that key. The display name joins FullName and Attribute.
    EXPECT_EQ(shown, QStringList({"0 % 全部", "1 XSD 销售出库单(批发)", "2 QCKCD 期初库存单", "3 QCWLD 期初往来单",
                                  "4 QCKMD 期初科目单", "5 CLD_POS 拆零单"}));
    ASSERT_EQ(pos.rows().rowCount(), 1);
    EXPECT_EQ(pos.rows().value(0, "XH").toInt(), 501);

    // "%" stands for all ranges, so both rows appear.
    pos.setRange("%");
    EXPECT_EQ(pos.rows().rowCount(), 2);
    pos.setRange("XSD");
    ASSERT_EQ(pos.rows().rowCount(), 1);
    EXPECT_EQ(pos.keyName(pos.rows().value(0, "KEY_VALUE")), "F1");

    // Each call recomputes the derived fields: Ctrl 2 plus Shift 4 gives MOD_VALUE 6, and KEY_LIST
    // is rebuilt around F1.
    pos.setModifier(0, "CTRL", true);
    pos.setModifier(0, "SHIFT", true);
    EXPECT_EQ(pos.rows().value(0, "MOD_VALUE").toInt(), 6);
    EXPECT_EQ(pos.rows().text(0, "KEY_LIST"), "Ctrl+Shift+F1");
    pos.setKey(0, pos.keyValue("F2"));
    EXPECT_EQ(pos.rows().text(0, "KEY_LIST"), "Ctrl+Shift+F2");
    // Clearing the key empties the shown text but keeps the modifiers, so MOD_VALUE is still 6.
    pos.setKey(0, pos.keyValue(""));
    EXPECT_TRUE(pos.rows().value(0, "KEY_VALUE").isNull());
    EXPECT_EQ(pos.rows().text(0, "KEY_LIST"), "");
    EXPECT_EQ(pos.rows().value(0, "MOD_VALUE").toInt(), 6);
}

TEST_P(HotKeysDbTest, SaveNeedsTheRightAndWritesInOneTransaction)
{
    key(501, 0, 112, "XSD,", "F1");
    key(502, 0, 113, "XSD,", "F2");
    env->db().exec("delete from GG_QX where ZJF='SetupHotKey'");
    env->db().exec("insert into GG_QX(BM,MC,XZ,ZJF) values('2H','设置热键权','F','SetupHotKey')");
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zhang";
    // Rights are a list of quoted names; SetupHotKey is missing at first, so the save must be
    // refused.
    s.QX_QT = "'SEE_CB'";

    HotKeyEditor editor("XSD");
    editor.setModifier(0, "ALT", true);
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(env->prompter().last(), "对不起，您没有[设置热键权]！\r\r请在[系统维护->权限设置->其它]中设置！");
    // The refused save wrote nothing, but the edit stays in the editor: the second save below
    // stores Alt+F1 without setting it again.
    EXPECT_EQ(env->db().scalar("select MOD_VALUE from GG_KEY_HOT where XH=501").toInt(), 0);

    s.QX_QT = "'SEE_CB','SetupHotKey'";
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(env->prompter().last(), "保存成功！");
    EXPECT_EQ(env->db().scalar("select KEY_LIST from GG_KEY_HOT where XH=501").toString(), "Alt+F1");
    EXPECT_FALSE(DMForm::HasPendingChanges(&editor.rows()));

    // A failing row rolls the whole save back: the first row's change is not kept either.
    editor.setModifier(0, "CTRL", true);
    editor.setModifier(1, "CTRL", true);
    // The trigger refuses only row 502, so row 501 alone would have been accepted. SQLite takes
    // the body inside the trigger, while PostgreSQL needs a function first and a trigger that
    // calls it.
    env->db().exec(env->kind() == Db::Kind::SQLite
                       ? "create trigger refuse before update on GG_KEY_HOT when new.XH=502 begin select raise(abort,'拒绝'); end"
                       : "create function refuse() returns trigger as $$ begin if new.XH=502 then raise exception '拒绝'; end if; return new; end $$ language plpgsql");
    if (env->kind() == Db::Kind::PostgreSQL)
        env->db().exec("create trigger refuse before update on GG_KEY_HOT for each row execute function refuse()");
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(env->prompter().last().startsWith("保存失败！原因：")) << env->prompter().last().toStdString();
    // Still "Alt+F1" without Ctrl, which shows that the change to 501 was undone together with the
    // one to 502.
    EXPECT_EQ(env->db().scalar("select KEY_LIST from GG_KEY_HOT where XH=501").toString(), "Alt+F1");
    // After a failure the changes remain pending, so the operator can save again without entering
    // them anew.
    EXPECT_TRUE(DMForm::HasPendingChanges(&editor.rows()));
}

// TEST_P cases run only for the parameters given by an instantiation, so a new parameterized
// fixture needs a line like this too.
VM_INSTANTIATE_DB_TEST(HotKeysDbTest);

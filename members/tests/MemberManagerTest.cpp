#include "MemberManager.h"

#include "CalendarExchange.h"
#include "TestEnv.h"

namespace {

class MemberManagerTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('901','金卡',3,'*',0,'T')");
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('902','银卡',3,'*',0,'T')");
        // Exactly these levels, whatever the installation brings.
        db().exec("delete from BM_HYJB");
        db().exec("insert into BM_HYJB(BM,MC,JG,ZK,SB_FLAG,SJ_FLAG) values('1','普通','零售价',100,'F','T')");
        db().exec("insert into BM_HYJB(BM,MC,JG,ZK,SB_FLAG,SJ_FLAG) values('2','金卡','会员价',90,'T','F')");
        env->dm().WorkDate = QDate(2024, 12, 30);
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    void member(const QString &bm, const QString &lb, const QString &sr = QString(), const QString &name = QString(),
                const QString &mobile = QString())
    {
        db().exec("insert into BM_WLDW(BM,MC,JP,DWLX,LB,SR,SJ,LLBM,QY_FLAG,YUSYE,YUFYE,YINSYE,YINFYE) "
                  "values(?,?,?,3,?,?,?,'01','T',0,0,0,0)",
                  {bm, name.isEmpty() ? "会员" + bm : name, "HY" + bm, lb, sr.isNull() ? QVariant() : QVariant(sr),
                   mobile.isNull() ? QVariant() : QVariant(mobile)});
    }
    QStringList listed(MemberEditor &editor)
    {
        QStringList out;
        for (int r = 0; r < editor.rows().rowCount(); ++r)
            out << editor.rows().value(r, "BM").toString();
        return out;
    }
    bool type(MemberEditor &editor, int row, const QString &field, const QVariant &value)
    {
        RowSetModel &rows = editor.rows();
        return rows.setData(rows.index(row, rows.indexOfField(field)), value, Qt::EditRole);
    }
};

TEST_P(MemberManagerTest, ListsOnlyEnabledMembersOfTheCategory)
{
    member("9010001", "901");
    member("9020001", "902");
    member("9010002", "901");
    db().exec("update BM_WLDW set QY_FLAG='F' where BM='9010002'");
    db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,QY_FLAG) values('4019999','散客',4,'901','T')");
    MemberEditor editor;
    ASSERT_TRUE(editor.refresh(1));
    EXPECT_EQ(listed(editor).join(','), "9010001,9020001");
    editor.setCategory("901", "金卡");
    editor.refresh(1);
    EXPECT_EQ(listed(editor).join(','), "9010001");
}

// A member is found by its mobile number, its pinyin initials and its name.
TEST_P(MemberManagerTest, TextFilterFindsMembers)
{
    member("9010001", "901", {}, "张明", "13800138001");
    member("9010002", "901", {}, "李华", "13900139002");
    db().exec("update BM_WLDW set JP='ZM' where BM='9010001'");
    const struct {
        const char *item, *text, *found;
    } cases[] = {{"手机", "138001", "9010001"}, {"简拼", "zm", "9010001"}, {"全部", "李", "9010002"},
                 {"编码", "%", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        MemberEditor editor;
        editor.setTextFilter(c.item, c.text);
        editor.refresh(1);
        EXPECT_EQ(listed(editor).join(','), c.found);
    }
}

// The birthday box finds Gregorian birthdays by "mm-dd" and lunar ones by the lunar "mmdd",
// over the year's end, and only on the exact day ahead.
TEST_P(MemberManagerTest, BirthdaySearchBySolarAndLunarDate)
{
    member("9010001", "901", "1980-01-02");
    member("9010002", "901", "1980-12-31");
    member("9010003", "901", "1975-01-01");
    // 2025-01-02 is lunar 2024-12-03.
    ASSERT_EQ(CalendarExchange::LunarDateString(QDate(2025, 1, 2)), "20241203");
    member("9010004", "901", "19801203");
    member("9010005", "901", "19801204");
    const struct {
        const char *days;
        const char *found;
    } cases[] = {{"3", "9010001,9010004"}, {"1", "9010002"}, {"2", "9010003"}, {"x", ""}, {"0", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        MemberEditor editor;
        editor.setBirthdayFilter(true, c.days);
        editor.refresh(1);
        EXPECT_EQ(listed(editor).join(','), c.found);
    }
    EXPECT_TRUE(BirthdayFallsOn("1980-08-15", QDate(2031, 8, 15)));
    EXPECT_TRUE(BirthdayFallsOn("19800815", QDate(1980, 9, 23)));
    EXPECT_FALSE(BirthdayFallsOn("19800815", QDate(2031, 8, 15)));
}

TEST_P(MemberManagerTest, RefreshNeedsTheRightToSeeMembers)
{
    member("9010001", "901");
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zdz";
    s.Code = "010101";
    s.QX_QT = "";
    MemberEditor editor;
    EXPECT_FALSE(editor.refresh(1));
    EXPECT_FALSE(prompter().empty());
    EXPECT_EQ(editor.rows().rowCount(), 0);
}

TEST_P(MemberManagerTest, NewMemberTakesCategoryCodeLevelAndTheLastRowsSex)
{
    member("9010001", "901");
    db().exec("update BM_WLDW set XB='女',HYJB='2' where BM='9010001'");
    MemberEditor editor;
    editor.refresh(1);
    EXPECT_EQ(editor.insertRow(), -1);
    ASSERT_FALSE(prompter().empty());
    EXPECT_EQ(prompter().last(), "请先在左侧窗口中选择具体的[VIP会员类别]！");

    editor.setCategory("901", "金卡");
    editor.refresh(1);
    const int row = editor.insertRow();
    ASSERT_GE(row, 0);
    RowSetModel &r = editor.rows();
    EXPECT_EQ(r.value(row, "BM").toString(), "9010002");
    EXPECT_EQ(r.value(row, "LB").toString(), "901");
    EXPECT_EQ(r.value(row, "XB").toString(), "女");
    EXPECT_EQ(r.value(row, "HYJB").toString(), "2");
    EXPECT_EQ(r.value(row, "SYJG").toString(), "会员价");
    EXPECT_DOUBLE_EQ(r.value(row, "SYZK").toDouble(), 90);
    EXPECT_EQ(r.value(row, "SB_FLAG").toString(), "T");
    EXPECT_EQ(r.value(row, "DWLX").toInt(), 3);
    EXPECT_EQ(r.value(row, "XYTS").toInt(), 360);
    EXPECT_EQ(r.value(row, "QY_FLAG").toString(), "T");
    EXPECT_EQ(r.value(row, "DJRQ").toDate(), QDate(2024, 12, 30));

    // Choosing another level copies its values.
    ASSERT_TRUE(type(editor, row, "HYJB", "1"));
    EXPECT_EQ(r.value(row, "SYJG").toString(), "零售价");
    EXPECT_DOUBLE_EQ(r.value(row, "SYZK").toDouble(), 100);
    EXPECT_EQ(r.value(row, "SJ_FLAG").toString(), "T");
    ASSERT_TRUE(type(editor, row, "MC", "王小明"));
    EXPECT_EQ(r.value(row, "JP").toString(), "WXM");
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(db().scalar("select MC from BM_WLDW where BM='9010002'").toString(), "王小明");
}

// Only admin types the totals; each edit keeps the remaining points and the card balance.
TEST_P(MemberManagerTest, TotalsKeepTheirInvariants)
{
    member("9010001", "901");
    {
        MemberEditor editor;
        editor.refresh(1);
        ASSERT_EQ(editor.rows().rowCount(), 1);
        EXPECT_TRUE(type(editor, 0, "DXJF", 120));
        EXPECT_TRUE(type(editor, 0, "LJJF", 500));
        EXPECT_DOUBLE_EQ(editor.rows().value(0, "SYJF").toDouble(), 380);
        EXPECT_TRUE(type(editor, 0, "CARD_CZ", 300.5));
        EXPECT_TRUE(type(editor, 0, "CARD_XF", 100.2));
        EXPECT_DOUBLE_EQ(editor.rows().value(0, "CARD_YE").toDouble(), 200.3);
        EXPECT_TRUE(editor.save());
        EXPECT_DOUBLE_EQ(db().scalar("select SYJF from BM_WLDW where BM='9010001'").toDouble(), 380);
        EXPECT_DOUBLE_EQ(db().scalar("select CARD_YE from BM_WLDW where BM='9010001'").toDouble(), 200.3);
    }
    TSessionOperator &s = env->dm().SessionOperator;
    s.LoginName = "zdz";
    s.Code = "010101";
    s.QX_QT = "'HY_SEE','HY_BJ','SEE_ALL_HY'";
    MemberEditor editor;
    ASSERT_TRUE(editor.refresh(1));
    ASSERT_EQ(editor.rows().rowCount(), 1);
    type(editor, 0, "LJJF", 9999);
    EXPECT_DOUBLE_EQ(editor.rows().value(0, "LJJF").toDouble(), 500);
}

// The level and department names are looked up on load, follow a typed code and are never
// stored; an unknown code shows no name.
TEST_P(MemberManagerTest, LevelAndDepartmentNamesFollowTheirCodes)
{
    member("9010001", "901");
    db().exec("update BM_WLDW set HYJB='2' where BM='9010001'");
    const QString department = db().scalar("select MC from BM_BM where BM='01'").toString();
    ASSERT_FALSE(department.isEmpty());
    MemberEditor editor;
    ASSERT_TRUE(editor.refresh(1));
    ASSERT_EQ(editor.rows().rowCount(), 1);
    EXPECT_EQ(editor.rows().value(0, "HYJBMC").toString(), "金卡");
    EXPECT_EQ(editor.rows().value(0, "BMMC").toString(), department);
    EXPECT_EQ(editor.rows().field("HYJBMC")->title(), "会员级别|名称");
    EXPECT_EQ(editor.rows().field("BMMC")->title(), "所在部门|名称");
    const struct {
        const char *field, *code, *nameField, *name;
    } cases[] = {{"HYJB", "1", "HYJBMC", "普通"}, {"HYJB", "9", "HYJBMC", ""}, {"LLBM", "NOPE", "BMMC", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(type(editor, 0, c.field, c.code));
        EXPECT_EQ(editor.rows().value(0, c.nameField).toString(), c.name);
    }
    EXPECT_TRUE(type(editor, 0, "HYJB", "1"));
    EXPECT_TRUE(type(editor, 0, "LLBM", "01"));
    EXPECT_EQ(editor.rows().value(0, "BMMC").toString(), department);
    EXPECT_TRUE(editor.save()) << prompter().last().toStdString();
    EXPECT_EQ(db().scalar("select HYJB from BM_WLDW where BM='9010001'").toString(), "1");
}

// A member with any balance left, even a cent either way, stays; one at zero and named on no
// bill is deleted at the next save.
TEST_P(MemberManagerTest, DeleteNeedsZeroBalancesAndNoBills)
{
    member("9010001", "901");
    member("9010002", "901");
    member("9010003", "901");
    db().exec("update BM_WLDW set YUSYE=0.01 where BM='9010001'");
    db().exec("update BM_WLDW set YINSYE=0.02,YINFYE=0.01,YUFYE=-0.04 where BM='9010002'");
    MemberEditor editor;
    editor.refresh(1);
    ASSERT_EQ(listed(editor).join(','), "9010001,9010002,9010003");
    EXPECT_FALSE(editor.deleteRow(0));
    EXPECT_EQ(prompter().last(), "当前行VIP会员往来金额不为零，不能删除！");
    EXPECT_FALSE(editor.deleteRow(1));
    EXPECT_TRUE(editor.deleteRow(2));
    EXPECT_TRUE(editor.deleteRow(1) == false);
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(db().scalar("select count(*) from BM_WLDW where BM like '901%'").toInt(), 2);
}

} // namespace

VM_INSTANTIATE_DB_TEST(MemberManagerTest);

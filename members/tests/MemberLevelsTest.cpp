#include "CodeRules.h"
#include "MemberLevels.h"

#include "TestEnv.h"

namespace {

class MemberLevelsTest : public vmtest::DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
};

// A new account set comes with its member levels, the one of the greatest discount the default.
TEST_P(MemberLevelsTest, LevelsComeWithTheInstallation)
{
    EXPECT_EQ(db().scalar("select count(*) from BM_HYJB where QY_FLAG='T'").toInt(), 3);
    QString code, price, twice, upgrade, discount;
    BLL_1::TopMemberLevel(code, price, twice, upgrade, discount);
    EXPECT_EQ(code, "1");
    EXPECT_EQ(price, "会员价");
    EXPECT_DOUBLE_EQ(discount.toDouble(), 98);
}

TEST_P(MemberLevelsTest, FirstLevelAndFirstRechargeType)
{
    db().exec("delete from BM_HYJB");
    MemberLevelEditor levels;
    levels.openNode("*");
    const int row = levels.insertRow();
    ASSERT_GE(row, 0);
    RowSetModel &r = levels.rows();
    EXPECT_EQ(r.value(row, "BM").toString(), "1");
    EXPECT_DOUBLE_EQ(r.value(row, "ZK").toDouble(), 100);
    EXPECT_EQ(r.value(row, "JG").toString(), "零售价");
    EXPECT_EQ(r.value(row, "SJ_FLAG").toString(), "T");
    EXPECT_EQ(r.value(row, "SB_FLAG").toString(), "F");
    EXPECT_EQ(r.value(row, "QY_FLAG").toString(), "T");

    RechargeTypeEditor types;
    types.openNode("*");
    const int t = types.insertRow();
    ASSERT_GE(t, 0);
    EXPECT_EQ(types.rows().value(t, "BM").toString(), "01");
    EXPECT_EQ(types.rows().value(t, "QY_FLAG").toString(), "T");
    EXPECT_EQ(types.spec().closeQuestion, "数据没有保存，您确信要退出吗");
}

// The grid's values are pushed, saved or not, to the members of each level only.
TEST_P(MemberLevelsTest, PushCopiesUnsavedLevelValuesToMembers)
{
    db().exec("delete from BM_HYJB");
    db().exec("insert into BM_HYJB(BM,MC,JG,ZK,SB_FLAG,SJ_FLAG) values('1','普通','零售价',100,'F','T')");
    db().exec("insert into BM_HYJB(BM,MC,JG,ZK,SB_FLAG,SJ_FLAG) values('2','金卡','会员价',90,'T','F')");
    db().exec("insert into BM_WLDW(BM,MC,DWLX,HYJB,SYZK,SYJG) values('A','甲',3,'1',50,'批发价')");
    db().exec("insert into BM_WLDW(BM,MC,DWLX,HYJB,SYZK,SYJG) values('B','乙',3,'2',50,'批发价')");
    db().exec("insert into BM_WLDW(BM,MC,DWLX,HYJB,SYZK,SYJG) values('C','丙',3,'',50,'批发价')");
    MemberLevelEditor levels;
    levels.openNode("*");
    RowSetModel &r = levels.rows();
    ASSERT_EQ(r.rowCount(), 2);
    r.setData(r.index(1, r.indexOfField("ZK")), 85, Qt::EditRole);
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(levels.pushToMembers());
    EXPECT_DOUBLE_EQ(db().scalar("select SYZK from BM_WLDW where BM='B'").toDouble(), 50);
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(levels.pushToMembers());
    EXPECT_EQ(prompter().last(), "更新成功！");
    EXPECT_DOUBLE_EQ(db().scalar("select SYZK from BM_WLDW where BM='B'").toDouble(), 85);
    EXPECT_EQ(db().scalar("select SB_FLAG from BM_WLDW where BM='B'").toString(), "T");
    EXPECT_EQ(db().scalar("select SYJG from BM_WLDW where BM='A'").toString(), "零售价");
    EXPECT_DOUBLE_EQ(db().scalar("select SYZK from BM_WLDW where BM='C'").toDouble(), 50);
    EXPECT_DOUBLE_EQ(db().scalar("select ZK from BM_HYJB where BM='2'").toDouble(), 90);
    EXPECT_TRUE(levels.save());
    EXPECT_DOUBLE_EQ(db().scalar("select ZK from BM_HYJB where BM='2'").toDouble(), 85);
}

} // namespace

VM_INSTANTIATE_DB_TEST(MemberLevelsTest);

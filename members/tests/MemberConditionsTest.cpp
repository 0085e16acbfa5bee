/*
 * Checks that the conditions chosen for a member search turn into SQL text with bound values, are
 * kept in GG_CXTJ only under auto-save, and narrow the member list. A condition is added by item
 * index, collected in kept() and combined by condition(); confirm() does the same and also settles
 * what is stored. The tests run each result against three seeded members and compare the codes
 * found.
 */
#include "MemberConditions.h"
#include "MemberManager.h"

#include "TestEnv.h"

namespace {

class MemberConditionsTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        vmtest::DbTest::SetUp();
        if (!env)
            return;
        env->dm().WorkDate = QDate(2024, 6, 1);
        db().exec("delete from BM_HYJB");
        db().exec("insert into BM_HYJB(BM,MC,ZK,QY_FLAG) values('1','普通',100,'T'),('2','金卡',90,'T')");
        db().exec("insert into BM_DWLB(BM,MC,LX,FL,CC,QY_FLAG) values('91','会员',3,'*',0,'T'),('9101','散客',3,'91',1,'T')");
        // M1's category 9101 lies below 91, M2 is in 91 itself and M3 is outside in 9201. The
        // registration dates fall on three successive days around the working date.
        db().exec("insert into BM_WLDW(BM,MC,DWLX,LB,HYJB,XB,LJJF,QY_FLAG,DJRQ) values"
                  "('M1','张明',3,'9101','2','男',500,'T','2024-05-31 10:00:00'),"
                  "('M2','O''Brien',3,'91','1','女',50,'T','2024-06-01 09:00:00'),"
                  "('M3','李华',3,'9201','2','男',99,'T','2024-06-02 09:00:00')");
    }
    Db::Connection &db() { return env->db(); }
    // Runs the condition with its parameters. The parentheses keep an "or" inside it from
    // bypassing DWLX=3.
    QStringList codes(const SqlCondition &c)
    {
        QStringList out;
        for (const Db::Row &r : db().select("select BM from BM_WLDW where DWLX=3 and (" + c.text + ") order by BM", c.params))
            out << r.text("BM");
        return out;
    }
    // Finds the index that add expects by caption, so the tests do not depend on the order of the
    // items; -1 means there is no such caption.
    int item(const MemberConditions &m, const QString &caption)
    {
        for (int i = 0; i < m.items().size(); ++i)
            if (m.items()[i].caption == caption)
                return i;
        return -1;
    }
};

// Each kind of item makes its piece with bound values; pieces are joined by " and " in order.
TEST_P(MemberConditionsTest, ItemsMakeBoundConditions)
{
    // The points are 500, 50 and 99: below 100 gives M2 and M3, and above 99 leaves out M3, which
    // has exactly 99.
    const struct {
        const char *item, *value, *op;
        QStringList members;
    } cases[] = {
        {"会员类别", "91", "=", {"M1", "M2"}},   // the category and everything below it
        {"会员级别", "2", "=", {"M1", "M3"}},
        {"性别", "女", "=", {"M2"}},
        {"名称", "O'Br", "=", {"M2"}},           // a quote stays a value
        {"累计积分", "100", "<", {"M2", "M3"}},
        {"累计积分", "99", ">", {"M1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        MemberConditions m;
        ASSERT_GE(item(m, c.item), 0);
        ASSERT_TRUE(m.add(item(m, c.item), c.value, c.op));
        // The value must not appear in the SQL text, which shows that it travels as a parameter.
        EXPECT_FALSE(m.condition().text.contains(c.value)) << m.condition().text.toStdString();
        EXPECT_EQ(codes(m.condition()), c.members);
    }
    MemberConditions m;
    EXPECT_TRUE(m.condition().isEmpty());
    // Refused input: text where a number is needed, a level code that does not exist, and a blank
    // name.
    EXPECT_FALSE(m.add(item(m, "累计积分"), "abc", "="));
    EXPECT_FALSE(m.add(item(m, "会员级别"), "7", "="));
    EXPECT_FALSE(m.add(item(m, "名称"), " ", "="));
    ASSERT_TRUE(m.add(item(m, "会员级别"), "2"));
    // A date range is kept as two entries, which with the level makes three. The end is moved to
    // 23:59:59, so M3, registered on 2 June at 09:00, still falls inside.
    ASSERT_TRUE(m.add(item(m, "登记日期"), {}, {}, QDate(2024, 6, 1), QDate(2024, 6, 2)));
    ASSERT_EQ(m.kept().size(), 3);
    EXPECT_EQ(m.kept()[1].op, ">=");
    EXPECT_EQ(m.kept()[2].shown, "2024-06-02 23:59:59");
    EXPECT_EQ(codes(m.condition()), QStringList{"M3"});
    // Entry 2 is the upper limit. M1 stays out through the lower one, and M2 through its level.
    m.remove(2); // a half-open range
    EXPECT_EQ(codes(m.condition()), QStringList{"M3"});
    EXPECT_EQ(m.choices(item(m, "性别")).size(), 2);
}

// Kept conditions come back only with auto-save; what comes back is values, rebuilt bound.
TEST_P(MemberConditionsTest, AutoSaveKeepsTheConditions)
{
    {
        // The block destroys this object, so the next one has to get its conditions from the
        // database.
        MemberConditions m;
        m.setAutoSave(true);
        ASSERT_TRUE(m.add(item(m, "会员级别"), "2"));
        ASSERT_TRUE(m.add(item(m, "累计积分"), "100", "<"));
        EXPECT_EQ(codes(m.confirm()), QStringList{"M3"});
    }
    {
        MemberConditions m;
        EXPECT_TRUE(m.autoSave());
        ASSERT_EQ(m.kept().size(), 2);
        EXPECT_EQ(m.kept()[0].shown, "金卡");
        EXPECT_EQ(codes(m.condition()), QStringList{"M3"});
        m.setAutoSave(false);
        // Confirming with auto-save off also deletes the stored rows, as the count at the end
        // shows.
        m.confirm();
    }
    MemberConditions m;
    EXPECT_FALSE(m.autoSave());
    EXPECT_TRUE(m.kept().isEmpty());
    EXPECT_EQ(db().scalar("select count(*) from GG_CXTJ").toInt(), 0);
}

// The member manager's list takes the condition from its next refresh.
TEST_P(MemberConditionsTest, MemberListTakesTheCondition)
{
    MemberConditions m;
    ASSERT_TRUE(m.add(item(m, "会员级别"), "2"));
    MemberEditor members;
    members.setExtraCondition(m.condition());
    ASSERT_TRUE(members.refresh(1));
    QStringList shown;
    for (int r = 0; r < members.rows().rowCount(); ++r)
        shown << members.rows().value(r, "BM").toString();
    // Sorted because the check is about which members appear, not their order.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"M1", "M3"}));
}

} // namespace

VM_INSTANTIATE_DB_TEST(MemberConditionsTest);

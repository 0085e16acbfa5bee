// The tips of "日积月累" and the operation guide's steps and setting.
#include "IniFile.h"
#include "OperationGuide.h"
#include "TestEnv.h"
#include "TipsTable.h"

using vmtest::DbTest;

class TipsTableTest : public DbTest {
protected:
    QStringList stored()
    {
        QStringList out;
        env->db().forEach("select ID,QUESTION,ANSWER from GG_RJYL order by ID", {}, [&](const Db::Row &r) {
            out << r.text("ID") + "|" + r.text("QUESTION") + "|" + r.text("ANSWER");
        });
        return out;
    }
};

TEST_P(TipsTableTest, InsertEditPostCancelAndDelete)
{
    env->db().exec("insert into GG_RJYL(ID,QUESTION,ANSWER) values('0002','问二','答二')");
    env->db().exec("insert into GG_RJYL(ID,QUESTION,ANSWER) values('0001','问一','答一')");
    TipsTable tips(env->db());
    tips.open();
    ASSERT_EQ(tips.rowCount(), 2);
    EXPECT_EQ(tips.row(0).ID, "0001");
    EXPECT_EQ(tips.current(), 0);

    tips.setField("ANSWER", "新答一");
    EXPECT_EQ(tips.state(), TipsTable::State::Edit);
    tips.next(); // moving on writes the edit
    EXPECT_EQ(tips.state(), TipsTable::State::Browse);
    EXPECT_EQ(stored(), QStringList({"0001|问一|新答一", "0002|问二|答二"}));

    tips.insert();
    EXPECT_EQ(tips.current(), 1);
    tips.setField("ID", "0003");
    tips.setField("QUESTION", "问三");
    tips.post();
    EXPECT_EQ(stored().size(), 3);

    tips.setField("ID", "0004"); // a new number moves the row
    tips.post();
    EXPECT_EQ(stored().last(), "0004|问三|");

    tips.setField("QUESTION", "不要");
    tips.cancel();
    EXPECT_EQ(tips.row(tips.current()).QUESTION, "问三");

    tips.insert();
    tips.remove(); // deleting a row not yet written only drops it
    EXPECT_EQ(tips.rowCount(), 3);

    tips.first();
    tips.remove(); // no question asked
    EXPECT_EQ(stored(), QStringList({"0002|问二|答二", "0004|问三|"}));
    EXPECT_EQ(tips.row(tips.current()).ID, "0004"); // the row that moved up into its place

    tips.refresh(); // read in number order again, staying on the same row
    EXPECT_EQ(tips.rowCount(), 2);
    EXPECT_EQ(tips.row(0).ID, "0002");
    EXPECT_EQ(tips.row(tips.current()).ID, "0004");
}

TEST_P(TipsTableTest, AFailedPostKeepsTheEdit)
{
    env->db().exec("insert into GG_RJYL(ID,QUESTION) values('0001','问一')");
    TipsTable tips(env->db());
    tips.open();
    tips.insert();
    tips.setField("ID", "0001"); // the number is taken
    EXPECT_THROW(tips.post(), Db::Error);
    EXPECT_EQ(tips.state(), TipsTable::State::Insert);
    tips.setField("ID", "0002");
    tips.post();
    EXPECT_EQ(stored().size(), 2);
}

TEST_P(TipsTableTest, OperationGuideSetting)
{
    IniFile &ini = *env->dm().DefaultIni;
    EXPECT_TRUE(OperationGuide::SkipAtStartup(ini)); // no key: the box opens ticked
    OperationGuide::SetSkipAtStartup(ini, false);
    EXPECT_FALSE(OperationGuide::SkipAtStartup(IniFile(ini.fileName())));

    const std::vector<TGuideStep> &steps = OperationGuide::Steps();
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(OperationGuide::PageCaption(steps[4]), "【5.启用帐套】操作说明");
    EXPECT_EQ(steps[4].Page, "帐套启用");
    EXPECT_TRUE(OperationGuide::PageText(steps[0]).startsWith(
        "操作：打开软件，进入\"登录窗口\"（对于打开软件后出现的第一个窗口，我们习惯上称谓\"登录窗口\")。"));
    EXPECT_EQ(steps[9].Button, "10.年终结转(结束)");
}

VM_INSTANTIATE_DB_TEST(TipsTableTest);

// The clearing before going live: the list, the category boxes, the refusals, the clearing of the
// ticked tables, and the deletion of drugs never used.
#include "DataClearing.h"

#include "TestEnv.h"

using vmtest::DbTest;

namespace {

// Works on the dialog's in-memory table list through tables(), by table name, so that tests do not
// depend on row numbers.
class DataClearingTest : public DbTest {
protected:
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    int count(const QString &sql, const Db::Params &params = {}) { return db().scalar(sql, params).toInt(); }
    // Gives the row of a table in the list, or -1 when it is not listed. Tests use the -1 to prove
    // absence.
    int rowOf(DataClearing &c, const QString &table)
    {
        for (int r = 0; r < c.tables().rowCount(); ++r)
            if (c.tables().value(r, "TableName").toString() == table)
                return r;
        return -1;
    }
    // Sets the flag in the list as a user's click would. A failed ASSERT leaves just this helper,
    // not the calling test, but still marks the test as failed.
    void tick(DataClearing &c, const QString &table)
    {
        const int r = rowOf(c, table);
        ASSERT_GE(r, 0) << table.toStdString();
        c.tables().setValue(r, "IsExecute", "T");
    }
    QStringList ticked(DataClearing &c)
    {
        QStringList out;
        for (int r = 0; r < c.tables().rowCount(); ++r)
            if (c.tables().value(r, "IsExecute").toString() == "T")
                out << c.tables().value(r, "TableName").toString();
        return out;
    }
    // Makes the session an ordinary operator with the given entries in QX_QT, which are quoted
    // codes such as 'SJQL'. An empty string means none of these rights.
    void asOperator(const QString &otherRights)
    {
        TSessionOperator &s = env->dm().SessionOperator;
        s.Code = "0001";
        s.LoginName = "zhang";
        s.QX_QT = otherRights;
    }
};

} // namespace

TEST_P(DataClearingTest, TheListHoldsEveryTableButTheSystemOnesUnticked)
{
    // Every stored flag is set first, so an unticked list proves that old ticks in the catalogue
    // are not taken over.
    db().exec("update GG_TB_ZB set IsExecute='T'");
    DataClearing c(env->dm());
    // Type 5 marks the system tables. They are kept out of the list altogether, so they cannot be
    // ticked.
    EXPECT_EQ(c.tables().rowCount(), count("select count(*) from GG_TB_ZB where IsType<>'5'"));
    EXPECT_EQ(rowOf(c, "GG_XTBL"), -1);
    EXPECT_TRUE(ticked(c).isEmpty());
    // Listed by category, then ID.
    QString last;
    for (int r = 0; r < c.tables().rowCount(); ++r) {
        // Text comparison has to agree with numeric order, so the ID is padded to eight digits: 9
        // becomes 00000009 and sorts before 00000010, whereas plain "9" would sort after "10". The
        // category comes first in the key.
        const QString key = c.tables().value(r, "IsType").toString() + QString("%1").arg(c.tables().value(r, "ID").toInt(), 8, 10, QChar('0'));
        // The strict comparison also rules out two rows with the same category and ID. The first
        // key passes because an empty string is less than a filled one.
        EXPECT_LT(last, key);
        last = key;
    }

    // The boxes tick their category; only 基础数据 warns, and only when ticked.
    c.CategoryClicked(2, true);
    EXPECT_TRUE(prompter().empty());
    const QStringList business = ticked(c);
    EXPECT_EQ(business.size(), count("select count(*) from GG_TB_ZB where IsType='2'"));
    EXPECT_TRUE(business.contains("XSD_ZB"));
    c.CategoryClicked(1, true);
    EXPECT_EQ(prompter().last(), "建议非特殊情况不要选择[基础数据]项,否则会大大增加您建账的工作量！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_TRUE(ticked(c).contains("BM_YP"));
    prompter().clear();
    c.CategoryClicked(1, false);
    EXPECT_TRUE(prompter().empty());
    // Unticking category 1 must leave the ticks of category 2 as they were.
    EXPECT_EQ(ticked(c), business);
    // The catalogue still has every flag set from the start of the test; ticking and unticking
    // must not have written to it.
    EXPECT_EQ(count("select count(*) from GG_TB_ZB where IsExecute='T'"), count("select count(*) from GG_TB_ZB"))
        << "the ticks stay in the list";
}

TEST_P(DataClearingTest, TheTickedTablesAreEmptiedOneByOne)
{
    db().exec("insert into XSD_ZB(ID) values('X1')");
    db().exec("insert into RKD_ZB(ID) values('R1')");
    DataClearing c(env->dm());
    tick(c, "XSD_ZB");
    // The answer is queued before the call, because Clear asks its question and reads the reply
    // before it returns.
    prompter().answer(PromptButton::Yes);
    QList<int> positions;
    ASSERT_TRUE(c.Clear([&](int p) { positions << p; }));
    const PromptRecord &question = prompter().records().at(0);
    EXPECT_EQ(question.text, "您确信要清理吗?");
    EXPECT_EQ(question.caption, "提示：");
    EXPECT_EQ(question.defaultButton, PromptButton::No);
    EXPECT_EQ(prompter().last(), "账套数据清理成功！");
    EXPECT_EQ(count("select count(*) from XSD_ZB"), 0);
    EXPECT_EQ(count("select count(*) from RKD_ZB"), 1);
    // Progress is reported for each row of the list, ticked or not, and counts from 1 up to the
    // row count. A progress bar can therefore take the row count as its maximum.
    ASSERT_EQ(positions.size(), c.tables().rowCount());
    EXPECT_EQ(positions.first(), 1);
    EXPECT_EQ(positions.last(), c.tables().rowCount());

    // Nothing ticked empties nothing and still succeeds.
    DataClearing none(env->dm());
    prompter().answer(PromptButton::Yes);
    EXPECT_TRUE(none.Clear());
    EXPECT_EQ(prompter().last(), "账套数据清理成功！");
    EXPECT_EQ(count("select count(*) from RKD_ZB"), 1);
}

TEST_P(DataClearingTest, ClearingIsRefusedWhileLiveWithoutTheRightOrTheYes)
{
    db().exec("insert into XSD_ZB(ID) values('X1')");
    // Each case breaks one condition. None in answer marks a refusal that comes before the
    // question, and message is the single prompt expected.
    const struct {
        bool live;
        const char *rights;
        PromptButton answer;
        const char *message;
    } cases[] = {
        {true, "'SJQL'", PromptButton::None, "该账套已启用，不能再执行数据清理操作！"},
        {false, "", PromptButton::None, "对不起，您没有[数据清理权]！\r\r请在[系统维护->权限设置->其它]中设置！"},
        {false, "'SJQL'", PromptButton::No, "您确信要清理吗?"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.message);
        // The state and the rights are set anew in each round, so one case does not carry over
        // into the next.
        env->dm().GlobalSettings.QYBJ = k.live;
        asOperator(k.rights);
        prompter().clear();
        if (k.answer != PromptButton::None) // only the question takes an answer
            prompter().answer(k.answer);
        DataClearing c(env->dm());
        tick(c, "XSD_ZB");
        EXPECT_FALSE(c.Clear());
        // One record means that a refusal ends the matter: no question follows it, and no success
        // or failure message follows a No.
        ASSERT_EQ(prompter().records().size(), 1u);
        EXPECT_EQ(prompter().last(), k.message);
        EXPECT_EQ(count("select count(*) from XSD_ZB"), 1);
    }
}

TEST_P(DataClearingTest, AFailedStatementStopsTheClearingWhereItIs)
{
    db().exec("insert into XSD_ZB(ID) values('X1')");
    db().exec("insert into RKD_ZB(ID) values('R1')");
    // A catalogue row the program does not know never reaches a statement.
    db().exec("insert into GG_TB_ZB(ID,TableName,IsType) values(4500,'XSD_ZB where 1=0 or 1','2')");
    DataClearing c(env->dm());
    tick(c, "XSD_ZB");
    tick(c, "XSD_ZB where 1=0 or 1");
    // The order of ticking does not matter, since the tables are worked through in list order.
    // RKD_ZB is ticked last here but comes before the inserted row with ID 4500, and XSD_ZB comes
    // after it.
    tick(c, "RKD_ZB");
    prompter().answer(PromptButton::Yes);
    EXPECT_FALSE(c.Clear());
    // The name is reported as an invalid object. Had it been pasted into a delete statement, its
    // condition would have emptied XSD_ZB.
    EXPECT_EQ(prompter().last(), "账套数据清理失败！原因：对象名 'XSD_ZB where 1=0 or 1' 无效");
    EXPECT_EQ(prompter().lastRecord()->kind, PromptKind::Warn);
    // There is no transaction around the whole run: tables emptied before the failure stay empty.
    EXPECT_EQ(count("select count(*) from RKD_ZB"), 0) << "emptied before the error";
    EXPECT_EQ(count("select count(*) from XSD_ZB"), 1) << "after it";
}

TEST_P(DataClearingTest, OnlyDrugsNotInUseAndNeverOnALineOrInStockAreDeleted)
{
    // Each drug tests one condition. Z1 is out of use and has no movements, so it goes. Z2 is on a
    // receipt line, Z3 is in stock and Z4 is still in use, so those three stay.
    db().exec("insert into BM_YP(BM,MC,QY_FLAG) values('Z1','停用未用','F'),('Z2','停用进过货','F'),('Z3','停用有库存','F'),"
              "('Z4','在用未用','T')");
    // Rows for Z1 in the six side tables. They must not count as use, and they have to be deleted
    // along with the drug or they would refer to a code that no longer exists.
    db().exec("insert into YP_PRICE(YPBM,BMBM) values('Z1','01')");
    db().exec("insert into YP_TMDY(ID,XH,YPBM) values('0000',1,'Z1')");
    db().exec("insert into YP_JQDY(ID,XH,YPBM) values('0000',1,'Z1')");
    db().exec("insert into YP_HWBH(BMBM,CKBM,YPBM) values('01','0101','Z1')");
    db().exec("insert into YP_PIC(YPBM,XH) values('Z1',1)");
    db().exec("insert into YP_BZ(YPBM) values('Z1')");
    db().exec("insert into YP_PRICE(YPBM,BMBM) values('Z2','01')"); // not a line table
    db().exec("insert into RKD_MX(ID,NB,YPBM) values('R1',1,'Z2')");
    db().exec("insert into KC_KCDTB(BMBM,CKBM,YPBM,SCPH) values('01','0101','Z3','')");
    // Taken after the inserts, so it includes Z4 and whatever drugs in use the database already
    // held.
    const int inUse = count("select count(*) from BM_YP where QY_FLAG='T'");

    DataClearing c(env->dm());
    prompter().answer(PromptButton::Yes);
    ASSERT_TRUE(c.DeleteUnusedDrugs());
    EXPECT_EQ(prompter().records().at(0).text, "您确信要删除吗?");
    EXPECT_EQ(prompter().records().at(0).defaultButton, PromptButton::No);
    EXPECT_EQ(prompter().last(), "删除成功！");
    EXPECT_EQ(count("select count(*) from BM_YP where BM in ('Z1','Z2','Z3','Z4')"), 3);
    EXPECT_EQ(count("select count(*) from BM_YP where BM='Z1'"), 0);
    // A table name cannot be a bound parameter, so it is put into the SQL text from this fixed
    // list.
    for (const char *side : {"YP_PRICE", "YP_TMDY", "YP_JQDY", "YP_HWBH", "YP_PIC", "YP_BZ"}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(count(QString("select count(*) from %1 where YPBM='Z1'").arg(side)), 0);
    }
    EXPECT_EQ(count("select count(*) from YP_PRICE where YPBM='Z2'"), 1);
    EXPECT_EQ(count("select count(*) from BM_YP where QY_FLAG='T'"), inUse);

    // Without the right or without the yes nothing goes.
    db().exec("insert into BM_YP(BM,MC,QY_FLAG) values('Z5','停用未用','F')");
    // The same object is used after the rights change, so DeleteUnusedDrugs has to check them at
    // each call and not once at construction.
    asOperator("");
    prompter().clear();
    EXPECT_FALSE(c.DeleteUnusedDrugs());
    // The refusal is the single prompt, so the question was not asked. The earlier clear() makes
    // this count meaningful.
    EXPECT_EQ(prompter().records().size(), 1u);
    asOperator("'SJQL'");
    prompter().answer(PromptButton::No);
    EXPECT_FALSE(c.DeleteUnusedDrugs());
    EXPECT_EQ(count("select count(*) from BM_YP where BM='Z5'"), 1);
}

VM_INSTANTIATE_DB_TEST(DataClearingTest);

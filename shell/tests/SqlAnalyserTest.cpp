// The mini analyser: the administrator's statements, the result block, the calculator that never
// reaches the database, and the statement files.
#include "SqlAnalyser.h"

#include "Gbk.h"
#include "TestEnv.h"

#include <QFile>
#include <QTemporaryDir>

using vmtest::DbTest;

namespace {

// Gives a test a new analyser over env's data module and a two-row table FXQ_T whose SL values, 3
// and 12, are what the expected sums and widths below are worked out from.
class SqlAnalyserTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        analyser = std::make_unique<SqlAnalyser>(env->dm());
        // With a clock that stands still the elapsed time is 0 seconds, so messages that contain
        // it can be compared in full.
        analyser->setClock([] { return qint64(1000); });
        db().exec("create table FXQ_T(BM varchar(4),MC varchar(6),SL int)");
        db().exec("insert into FXQ_T values('01','阿莫西林',3)");
        db().exec("insert into FXQ_T values('02','x',12)");
    }
    Db::Connection &db() { return env->db(); }
    ScriptedPrompter &prompter() { return env->prompter(); }
    // Sets only the name the analyser judges rights by; no log-in takes place. Tests that don't
    // call it run under the session's default name, which passes as the administrator.
    void loginAs(const QString &name) { env->dm().SessionOperator.LoginName = name; }
    std::unique_ptr<SqlAnalyser> analyser;
};

} // namespace

// The first word decides, after leading white space and without regard to case. Passing false
// takes select out of the accepted words, and a select behind a bracket or a with clause is not
// recognised.
TEST_P(SqlAnalyserTest, TheStatementTest)
{
    for (const char *s : {"update X", "  Update X", "DELETE from X", "insert into X", "alter table X", "drop table X",
                          "select 1", "\n SELECT 1"})
        EXPECT_TRUE(SqlAnalyser::IsStatement(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(SqlAnalyser::IsStatement("select 1", false));
    for (const char *s : {"1+1", "(select 1)", "with x as (select 1) select 1", "12*(3+4)"})
        EXPECT_FALSE(SqlAnalyser::IsStatement(QString::fromUtf8(s))) << s;
}

TEST_P(SqlAnalyserTest, TheAdministratorRunsActionStatements)
{
    loginAs("ADMIN"); // compared without regard to case
    // An action statement reports through the prompter and hands the memo text back unchanged. The
    // sum checked below is (3+1)+(12+1)=17.
    EXPECT_EQ(analyser->run("  Update FXQ_T set SL=SL+1", "old"), "old");
    EXPECT_EQ(prompter().last(), "操作成功(耗时0秒)！");
    EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    EXPECT_EQ(db().scalar("select sum(SL) from FXQ_T").toInt(), 17);

    analyser->run("update NO_SUCH_TABLE set X=1", {});
    EXPECT_EQ(prompter().last(), "命令有误！");
}

TEST_P(SqlAnalyserTest, ASelectAppendsItsBlock)
{
    // The text column's width is its declared length where the database reports it, else its
    // widest value; a value wider than its column pushes the rest of its line to the right.
    const QString out = analyser->run("select BM,MC,SL from FXQ_T order by BM", "earlier");
    const QStringList lines = out.split('\n');
    // The nine lines are the earlier memo text, a blank line, a rule, the header, a rule, two
    // rows, a rule and the summary.
    ASSERT_EQ(lines.size(), 9) << out.toStdString();
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_EQ(lines[1], "");
    // PostgreSQL also folds unquoted column names to lower case, hence the different header.
    const bool declared = env->kind() == Db::Kind::PostgreSQL;
    // A column takes its width plus one space, and a Chinese character counts as two. Declared
    // widths give MC 6+1=7 places; otherwise the widest value, four characters or 8 places, gives
    // 8+1=9.
    const QString header = declared ? "bm   mc     sl " : "BM MC       SL ";
    EXPECT_EQ(lines[3], header);
    EXPECT_EQ(lines[2], QString(header.size(), '-'));
    EXPECT_EQ(lines[4], lines[2]);
    // The text needs 8 places. In the declared column of 7 it gets no padding and the 3 follows
    // directly; in the column of 9 one space remains.
    EXPECT_EQ(lines[5], declared ? "01   阿莫西林3  " : "01 阿莫西林 3  ");
    EXPECT_EQ(lines[6], declared ? "02   x      12 " : "02 x        12 ");
    EXPECT_EQ(lines[7], QString(lines[6].size(), '-'));
    EXPECT_EQ(lines[8], "本次查询耗时0秒,共2条记录");
    EXPECT_TRUE(prompter().empty());
    EXPECT_EQ(analyser->result().rowCount(), 2);
    EXPECT_EQ(analyser->result().fieldCount(), 3);

    // An empty result and a failing select both leave the memo as it was; only the message tells
    // them apart.
    EXPECT_EQ(analyser->run("select * from FXQ_T where SL>100", out), out);
    EXPECT_EQ(prompter().last(), "无符合条件的数据！");
    EXPECT_EQ(analyser->run("select nothing from FXQ_T", out), out);
    EXPECT_EQ(prompter().last(), "命令有误！");
}

TEST_P(SqlAnalyserTest, TheResultGridFollowsEachSelect)
{
    RowSetModel *seen = nullptr;
    analyser->setResultListener([&seen](RowSetModel &rows) { seen = &rows; });
    analyser->run("select BM from FXQ_T", {});
    // The listener is handed the analyser's own model, not a copy, which is why clearResult()
    // further down shows through the same pointer.
    ASSERT_EQ(seen, &analyser->result());
    EXPECT_EQ(seen->fieldCount(), 1);
    analyser->run("select BM,SL from FXQ_T where BM='02'", {});
    EXPECT_EQ(seen->fieldCount(), 2);
    EXPECT_EQ(seen->rowCount(), 1);
    analyser->clearResult();
    EXPECT_EQ(seen->rowCount(), 0);
}

TEST_P(SqlAnalyserTest, OtherOperatorsMayOnlyCalculate)
{
    loginAs("zhang");
    const char *refused = "您不是[系统管理员]，不能执行此项操作！";
    // The last cases begin like arithmetic: a statement word is refused wherever it stands in the
    // text, not only at the start.
    for (const char *s : {"select * from FXQ_T", "delete from FXQ_T", " DROP table FXQ_T", "1;delete from FXQ_T",
                          "(select 1)", "1+(Select 2)", "2*(update)"}) {
        // Emptied for each case, so that last() can't return the refusal of the case before.
        prompter().clear();
        EXPECT_EQ(analyser->run(QString::fromUtf8(s), "x"), "x") << s;
        EXPECT_EQ(prompter().last(), refused) << s;
        EXPECT_EQ(prompter().lastRecord()->caption, "提示：");
    }
    // Both rows are still there, so none of the delete or drop texts was executed.
    EXPECT_EQ(db().scalar("select count(*) from FXQ_T").toInt(), 2);

    prompter().clear();
    // An empty memo gets the expression and its result directly; a filled one gets a blank line
    // first, as the next call shows.
    EXPECT_EQ(analyser->run("1+1", {}), "1+1\n=2");
    EXPECT_EQ(analyser->run("12*(3+4)", "1+1\n=2"), "1+1\n=2\n\n12*(3+4)\n=84");
    EXPECT_TRUE(prompter().empty());
}

TEST_P(SqlAnalyserTest, TheCalculatorNeverReachesTheDatabase)
{
    // With the connection closed, a result can only come from the calculator itself. It divides as
    // real numbers, so 7/2 gives 3.5 and not 3.
    db().close();
    EXPECT_EQ(analyser->run("-(2+3)*4", {}), "-(2+3)*4\n=-20");
    EXPECT_EQ(analyser->run("7/2", {}), "7/2\n=3.5");
    struct Refusal {
        const char *text, *message;
    };
    // A refused expression keeps the memo and gives its reason. Function calls and quoted text are
    // turned down as not arithmetic instead of being tried as SQL.
    for (const Refusal &r : {Refusal{"1/0", "命令有误！原因：除数不能为零"}, Refusal{"1+", "命令有误！原因：表达式不完整"},
                             Refusal{"getdate()", "命令有误！原因：不是算术表达式"},
                             Refusal{"'a'+'b'", "命令有误！原因：不是算术表达式"}}) {
        EXPECT_EQ(analyser->run(QString::fromUtf8(r.text), "kept"), "kept") << r.text;
        EXPECT_EQ(prompter().last(), QString::fromUtf8(r.message)) << r.text;
    }
    EXPECT_EQ(analyser->run({}, "kept"), "kept"); // an empty memo does nothing
}

TEST_P(SqlAnalyserTest, StatementFilesKeepTheirName)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("a.txt");
    EXPECT_TRUE(analyser->fileName().isEmpty());
    ASSERT_TRUE(analyser->saveFile("select 1", first));
    EXPECT_EQ(analyser->fileName(), first);
    // Saving without a path overwrites the file named last, so reading it back gives only the
    // second text.
    ASSERT_TRUE(analyser->saveFile("select 2")); // to the kept file
    QString text;
    ASSERT_TRUE(analyser->openFile(first, text));
    EXPECT_EQ(text, "select 2");

    QFile gbk(dir.filePath("gbk.txt"));
    ASSERT_TRUE(gbk.open(QIODevice::WriteOnly));
    gbk.write(Gbk::encode("select '阿莫西林' "));
    gbk.close();
    // The caller doesn't name the encoding; openFile() has to recognise GBK by itself and keep the
    // trailing space.
    ASSERT_TRUE(analyser->openFile(gbk.fileName(), text));
    EXPECT_EQ(text, "select '阿莫西林' ");
    EXPECT_EQ(analyser->fileName(), gbk.fileName());

    // A failed open must not change the kept name, or the next save without a path would go to a
    // file that was never opened.
    EXPECT_FALSE(analyser->openFile(dir.filePath("missing.txt"), text));
    EXPECT_TRUE(prompter().last().startsWith("打开文件失败！原因："));
    EXPECT_EQ(analyser->fileName(), gbk.fileName());
}

VM_INSTANTIATE_DB_TEST(SqlAnalyserTest);

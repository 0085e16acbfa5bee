// The SQL fragments of the two kinds, checked by what they select, and the catching executors.
#include "TestEnv.h"

#include "SqlFragments.h"

// Checks the SQL pieces BLL_2 builds and the executors that turn a database error into text. The
// condition helper is compared as plain text and needs no database; the other tests run on the
// fixture's connection, where the date range and the clock expression are judged by the rows or
// value they give.
TEST(WhereFromConditionTest, CutsALeadingAnd)
{
    // "and" is cut only as a whole word: "And(A=1 or B=2)" loses it without a following space,
    // while the column ANDJ stays whole. A blank condition or a lone "and" gives no where at all.
    const std::pair<const char *, const char *> cases[] = {
        {" and A=1", " where A=1"}, {"AND A=1", " where A=1"},  {"And(A=1 or B=2)", " where (A=1 or B=2)"},
        {"A=1", " where A=1"},      {"ANDJ='1'", " where ANDJ='1'"}, {"", ""},
        {"   ", ""},                {" and ", ""},
    };
    for (const auto &[condition, where] : cases)
        EXPECT_EQ(BLL_2::WhereFromCondition(condition), where) << condition;
}

class SqlFragmentsTest : public vmtest::DbTest {
protected:
    Db::Connection &db() { return env->db(); }
};

TEST_P(SqlFragmentsTest, DateRangeCoversWholeDays)
{
    EXPECT_EQ(BLL_2::SqlDateRange(QDate(2024, 1, 1), QDate(2024, 1, 31)),
              "'2024-01-01 00:00:00' and '2024-01-31 23:59:59'");
    // timestamp(0) holds whole seconds, so no value can fall between 23:59:59 and the next
    // midnight.
    db().exec(QStringLiteral("create table T_RANGE(BM varchar(10) not null primary key,RQ %1 null)")
                  .arg(db().kind() == Db::Kind::SQLite ? "datetime" : "timestamp(0)"));
    // "before" and "after" lie one second outside the range, "first" and "last" exactly on its
    // ends, which between includes.
    const std::pair<const char *, QDateTime> rows[] = {
        {"before", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))},
        {"first", QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0))},
        {"middle", QDateTime(QDate(2024, 1, 15), QTime(12, 30, 0))},
        {"last", QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))},
        {"after", QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0))},
    };
    for (const auto &[bm, rq] : rows)
        db().exec("insert into T_RANGE(BM,RQ) values(?,?)", {bm, rq});
    QStringList found;
    for (const Db::Row &r : db().select("select BM from T_RANGE where RQ between "
                                        + BLL_2::SqlDateRange(QDate(2024, 1, 1), QDate(2024, 1, 31)) + " order by RQ"))
        found << r.text("BM");
    EXPECT_EQ(found, (QStringList{"first", "middle", "last"}));
}

TEST_P(SqlFragmentsTest, NowFunctionGivesTheServersClock)
{
    const QDateTime now = Db::toDateTime(db().scalar("select " + BLL_2::SqlNowFunction()));
    // The five seconds allow for a slow query, but the server's clock and time zone must agree
    // with this machine's.
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_P(SqlFragmentsTest, ExecutorsReportErrorsAsText)
{
    db().exec("create table T_EXEC(BM varchar(10) not null primary key)");
    QString error = "untouched";
    EXPECT_TRUE(BLL_2::ExecSqlCatch("insert into T_EXEC(BM) values('1')", error));
    // Success leaves the text untouched, so a caller must go by the result and not by whether the
    // text is empty.
    EXPECT_EQ(error, "untouched");
    EXPECT_FALSE(BLL_2::ExecSqlCatch("insert into T_NO_SUCH_TABLE(BM) values('1')", error));
    EXPECT_NE(error, "untouched");
    // PostgreSQL folds unquoted names to lower case in its messages.
    EXPECT_TRUE(error.contains("T_NO_SUCH_TABLE", Qt::CaseInsensitive)) << error.toStdString();

    // Inside a transaction the failed statement does not take the others with it.
    {
        Db::Transaction tx(db());
        QString e;
        EXPECT_TRUE(BLL_2::ExecOnConnectionCatch("insert into T_EXEC(BM) values('2')", e));
        EXPECT_FALSE(BLL_2::ExecOnConnectionCatch("insert into T_EXEC(BM) values('1')", e));
        EXPECT_FALSE(e.isEmpty());
        // PostgreSQL refuses further statements in a transaction after an error unless it is
        // rolled back to a savepoint, so this insert proves the failure was contained.
        EXPECT_TRUE(BLL_2::ExecOnConnectionCatch("insert into T_EXEC(BM) values('3')", e));
        tx.commit();
    }
    // Row 1 from before the transaction plus rows 2 and 3 from inside it; the duplicate 1 added
    // nothing.
    EXPECT_EQ(db().scalar("select count(*) from T_EXEC").toInt(), 3);
}

VM_INSTANTIATE_DB_TEST(SqlFragmentsTest);

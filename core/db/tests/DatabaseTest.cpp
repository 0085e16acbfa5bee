// The database layer on both kinds: the traps that differ between SQLite and PostgreSQL.
#include "TestEnv.h"

#include "Database.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

using vmtest::DbTest;

class DatabaseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("create table T_CASE(BM varchar(20) not null,MC varchar(50) null,JP varchar(20) null,"
                                 "RQ %1 null,JE numeric(18,2) null,%2 integer null,constraint T_CASE_INDEX primary key(BM))")
                      .arg(db().kind() == Db::Kind::SQLite ? "datetime" : "timestamp(0)", db().dialect().ident("Default")));
    }
    Db::Connection &db() { return env->db(); }
};

TEST_P(DatabaseTest, NullTextBindsNullAndEmptyTextStaysEmpty)
{
    db().exec("insert into T_CASE(BM,MC) values(?,?)", {QString(""), QString()});
    const Db::Row r = db().first("select BM,MC from T_CASE");
    EXPECT_FALSE(r.isNull("BM"));
    EXPECT_EQ(r.text("BM"), QString(""));
    EXPECT_TRUE(r.isNull("MC"));
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where MC is null").toInt(), 1);
}

TEST_P(DatabaseTest, ColumnLookupIgnoresCaseAndReservedWordsAreQuoted)
{
    db().exec(QStringLiteral("insert into T_CASE(BM,%1) values(?,?)").arg(db().dialect().ident("Default")), {"01", 1});
    const Db::Row r = db().first(QStringLiteral("select BM,%1 from T_CASE").arg(db().dialect().ident("Default")));
    EXPECT_EQ(r.text("bm"), "01");
    EXPECT_EQ(r.integer("DEFAULT"), 1);
    EXPECT_THROW(r.value("NOPE"), Db::Error);
}

TEST_P(DatabaseTest, CaselessLikeFindsUpperFromLowerAndEscapesWildcards)
{
    for (auto [bm, jp] : {std::pair{"1", "GMLSP"}, {"2", "XGML"}, {"3", "ABC"}, {"4", "A_C"}, {"5", "A%C"}})
        db().exec("insert into T_CASE(BM,JP) values(?,?)", {bm, jp});
    const QString where = db().dialect().likeCaseless("JP");
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where " + where, {"%" + Db::escapeLike("gml") + "%"}).toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where " + where, {"%" + Db::escapeLike("a_c") + "%"}).toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where " + where, {"%" + Db::escapeLike("a%c") + "%"}).toInt(), 1);
}

TEST_P(DatabaseTest, CodesSortInByteOrder)
{
    for (const char *bm : {"a1", "B1", "10", "1", "Z", "_x", "01"})
        db().exec("insert into T_CASE(BM) values(?)", {bm});
    QStringList order;
    for (const Db::Row &r : db().select("select BM from T_CASE order by BM"))
        order << r.text("BM");
    EXPECT_EQ(order, (QStringList{"01", "1", "10", "B1", "Z", "_x", "a1"}));
}

TEST_P(DatabaseTest, DateTimesAreStoredWithoutT)
{
    const QDateTime dt(QDate(2024, 5, 17), QTime(10, 42, 7));
    db().exec("insert into T_CASE(BM,RQ) values(?,?)", {"1", dt});
    EXPECT_EQ(db().first("select RQ from T_CASE").dateTime("RQ"), dt);
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where RQ between ? and ?",
                          {QString("2024-05-17 00:00:00"), QString("2024-05-17 23:59:59")}).toInt(), 1);
    if (db().kind() == Db::Kind::SQLite) {
        EXPECT_EQ(db().scalar("select RQ from T_CASE").toString(), "2024-05-17 10:42:07");
    }
    const QDateTime now = db().scalar(db().dialect().selectNow()).toDateTime().isValid()
                              ? db().scalar(db().dialect().selectNow()).toDateTime()
                              : Db::toDateTime(db().scalar(db().dialect().selectNow()));
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);
}

TEST_P(DatabaseTest, TransactionRollsBackUnlessCommittedAndSavepointsKeepItUsable)
{
    {
        Db::Transaction tx(db());
        db().exec("insert into T_CASE(BM) values('1')");
    }
    EXPECT_EQ(db().scalar("select count(*) from T_CASE").toInt(), 0);
    {
        Db::Transaction tx(db());
        db().exec("insert into T_CASE(BM) values('1')");
        QString error;
        EXPECT_FALSE(db().tryExec("insert into T_CASE(BM) values('1')", &error)); // duplicate key
        EXPECT_FALSE(error.isEmpty());
        {
            Db::Transaction inner(db());
            EXPECT_TRUE(inner.isSavepoint());
            db().exec("insert into T_CASE(BM) values('2')");
        } // rolled back to the savepoint
        db().exec("insert into T_CASE(BM) values('3')");
        tx.commit();
    }
    QStringList codes;
    for (const Db::Row &r : db().select("select BM from T_CASE order by BM"))
        codes << r.text("BM");
    EXPECT_EQ(codes, (QStringList{"1", "3"}));
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_P(DatabaseTest, UpsertReplacesTheRowWithTheSameKey)
{
    const QString sql = db().dialect().upsert("T_CASE", {"BM", "MC"}, {"BM"});
    db().exec(sql, {"1", "a"});
    db().exec(sql, {"1", "b"});
    EXPECT_EQ(db().scalar("select MC from T_CASE where BM='1'").toString(), "b");
    EXPECT_EQ(db().scalar("select count(*) from T_CASE").toInt(), 1);
}

TEST_P(DatabaseTest, AddDaysAndDateText)
{
    db().exec("insert into T_CASE(BM,RQ) values(?,?)", {"1", QDateTime(QDate(2024, 2, 28), QTime(9, 0))});
    EXPECT_EQ(db().scalar("select " + db().dialect().dateText(db().dialect().addDays("RQ", "2")) + " from T_CASE").toString(),
              "2024-03-01");
}

TEST_P(DatabaseTest, ErrorsCarryTheDatabaseMessage)
{
    try {
        db().exec("select * from NO_SUCH_TABLE");
        FAIL();
    } catch (const Db::Error &e) {
        EXPECT_TRUE(e.message().contains("NO_SUCH_TABLE", Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_FALSE(e.connectionLost());
    }
    EXPECT_TRUE(db().isOpen());
}

TEST_P(DatabaseTest, AStatementOnAClosedConnectionFailsSayingWhy)
{
    const std::vector<std::function<void(Db::Connection &)>> works{
        [](Db::Connection &k) { k.exec("select 1"); },
        [](Db::Connection &k) { k.scalar("select ?", {1}); },
        [](Db::Connection &k) { Db::Transaction t(k); }, // its begin once failed with no text
        [](Db::Connection &k) { k.scan("select 1", {}, [](const Db::RawRow &) {}); }};
    Db::Connection c;
    auto everyStatementFailsWith = [&](const QString &reason) {
        for (size_t i = 0; i < works.size(); ++i) {
            try {
                works[i](c);
                ADD_FAILURE() << "statement " << i << " ran on a closed connection";
            } catch (const Db::Error &e) {
                EXPECT_EQ(e.message(), reason) << i;
                EXPECT_TRUE(e.connectionLost()) << i;
            }
        }
        EXPECT_FALSE(c.isOpen());
    };
    c.open(env->database().params());
    c.close();
    everyStatementFailsWith("数据库未连接");

    Db::ConnectionParams gone = env->database().params();
    gone.file = env->folder() + "/no such folder/gone.db";
    gone.database = "vm_no_such_database";
    QString openFailed;
    try {
        c.open(gone);
        ADD_FAILURE() << "opened what is not there";
    } catch (const Db::Error &e) {
        openFailed = e.message();
    }
    ASSERT_FALSE(openFailed.trimmed().isEmpty());
    everyStatementFailsWith(openFailed); // after a failed open, the open's reason
}

TEST_P(DatabaseTest, PreparedStatementsAreKeptAndRunAgainInsideTheirOwnLoop)
{
    const QString insert = "insert into T_CASE(BM,MC) values(?,?)";
    for (const char *code : {"1", "2", "3"})
        db().exec(insert, {QString(code), QString("名") + code});
    // The same select inside the loop over its own rows: the running one is not reused.
    const QString others = "select BM from T_CASE where BM<>? order by BM";
    QStringList seen;
    db().forEach(others, {QString("0")}, [&](const Db::Row &r) {
        QStringList inner;
        db().forEach(others, {r.text("BM")}, [&](const Db::Row &o) { inner << o.text("BM"); });
        seen << r.text("BM") + ":" + inner.join(',');
    });
    EXPECT_EQ(seen, (QStringList{"1:2,3", "2:1,3", "3:1,2"}));
    EXPECT_EQ(db().scalar(others, {QString("1")}).toString(), "2");

    for (int i = 0; i < Db::Connection::kStatementCacheSize + 20; ++i)
        db().scalar(QStringLiteral("select %1 from T_CASE where BM=?").arg(i), {QString("1")});
    EXPECT_EQ(db().cachedStatements(), Db::Connection::kStatementCacheSize);
    db().reopen();
    EXPECT_EQ(db().cachedStatements(), 0);
    EXPECT_EQ(db().scalar(others, {QString("1")}).toString(), "2");
}

// A filter planned for an average value reads the wrong way for a rare one: statements marked
// for their values are never kept as one plan on the server.
TEST_P(DatabaseTest, StatementsPlannedPerValueAreNeverGenericOnTheServer)
{
    db().exec("insert into T_CASE(BM,MC) values(?,?)", {QString("1"), QString("a")});
    const QString kept = "select count(*) from T_CASE where MC like ?";
    const QString perValue = "select count(*) from T_CASE where MC like ? and BM<>''";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(db().scalar(kept, {QString("a%")}).toInt(), 1);
        EXPECT_EQ(db().scalar(perValue, {QString("a%")}, Db::Plan::PerValues).toInt(), 1);
        EXPECT_EQ(db().select(perValue, {QString("b%")}, Db::Plan::PerValues).front().value(0).toInt(), 0);
    }
    if (db().kind() != Db::Kind::PostgreSQL)
        return;
    const auto plans = [&](const QString &sql) {
        const Db::Row r = db().first("select coalesce(sum(generic_plans),0) as G,coalesce(sum(custom_plans),0) as C,"
                                     "count(*) as N from pg_prepared_statements where statement like ?",
                                     {QStringLiteral("%") + QString(sql).replace("?", "%")});
        return std::tuple{r.integer("N"), r.integer("G")};
    };
    const auto [keptStatements, keptGeneric] = plans(kept);
    EXPECT_EQ(keptStatements, 1);
    EXPECT_GT(keptGeneric, 0); // the server's own choice after five runs: what the mark avoids
    const auto [perValueStatements, perValueGeneric] = plans(perValue);
    EXPECT_EQ(perValueStatements, 0);
    EXPECT_EQ(perValueGeneric, 0);
}

TEST_P(DatabaseTest, TableChangesAndTheirRollbackRenewThePreparedStatements)
{
    db().exec("insert into T_CASE(BM,MC) values(?,?)", {QString("1"), QString("a")});
    const QString all = "select * from T_CASE where BM=?";
    const int columns = db().first(all, {QString("1")}).count();
    db().exec("alter table T_CASE add column X1 integer");
    EXPECT_EQ(db().first(all, {QString("1")}).count(), columns + 1);
    if (db().kind() == Db::Kind::PostgreSQL) { // the file kind cannot undo a table change
        Db::Transaction tx(db());
        db().exec("alter table T_CASE add column X2 integer");
        EXPECT_EQ(db().first(all, {QString("1")}).count(), columns + 2);
        tx.rollback();
        EXPECT_EQ(db().first(all, {QString("1")}).count(), columns + 1);
    }
}

TEST_P(DatabaseTest, AFirstRowReadLeavesNoSnapshotOpen)
{
    for (const char *code : {"1", "2", "3"})
        db().exec("insert into T_CASE(BM) values(?)", {QString(code)});
    EXPECT_EQ(db().first("select BM from T_CASE where BM>? order by BM", {QString("0")}).text("BM"), "1");
    Db::Connection other;
    other.open(env->database().params());
    other.exec("insert into T_CASE(BM) values(?)", {QString("4")});
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where BM>?", {QString("0")}).toInt(), 4);
}

TEST_P(DatabaseTest, ArrayTextsCarryEveryValueToTheServer)
{
    const QVariantList values{QString("a,b"), QString("引号\"与\\反斜杠"), QString(""), QString(), QVariant(),
                              QString("NULL"), QString("{x}")};
    const QString text = Db::arrayText(values);
    EXPECT_EQ(text, R"({"a,b","引号\"与\\反斜杠","",NULL,NULL,"NULL","{x}"})");
    // Typed values as they bind; a null of any type is NULL (a null flag too, which binds as 'F').
    EXPECT_EQ(Db::arrayText({true, QVariant(QMetaType::fromType<bool>()), QDateTime(QDate(2024, 5, 17), QTime(10, 42, 7)),
                             QDateTime(), QDate(2024, 5, 17), QVariant(QMetaType::fromType<int>()), 7}),
              R"({"T",NULL,"2024-05-17 10:42:07",NULL,"2024-05-17",NULL,7})");
    if (db().kind() != Db::Kind::PostgreSQL)
        return;
    QVariantList back;
    db().forEach("select v from unnest(?::text[]) with ordinality as u(v,i) order by i", {text},
                 [&](const Db::Row &r) { back << r.value(0); });
    ASSERT_EQ(back.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].isNull(), i == 3 || i == 4);
        if (i != 3 && i != 4) {
            EXPECT_EQ(back[i].toString(), values[i].toString());
        }
    }
    EXPECT_DOUBLE_EQ(db().scalar("select sum(v) from unnest(?::numeric[]) as u(v)",
                                 {Db::arrayText({0.1, 0.2, 1e-5, 123456789.1234})})
                         .toDouble(),
                     123456789.42341);
}

TEST_P(DatabaseTest, ArrayLiteralNumbersReadBackToTheSameValue)
{
    // Shortest texts, fixed and with exponents, halves, thirds, the extremes and a negative zero.
    const std::vector<double> numbers{0.1,     -0.25,   2.5,      1.0 / 3,  123456789.1234, 1e-7,   1e21,  -1e-300,
                                      1e300,   0.0,     -0.0,     99.9999,  4.35,           1e15 + 0.3, 5e-324};
    Db::ArrayLiteral literal;
    for (double v : numbers)
        literal.add(v);
    for (int v : {0, -1, 2147483647, -2147483647 - 1})
        literal.add(v);
    const QString text = literal.text();
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(','));
    ASSERT_EQ(parts.size(), qsizetype(numbers.size() + 4));
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(parts[qsizetype(i)].toStdString());
        EXPECT_EQ(std::strtod(parts[qsizetype(i)].toLatin1().constData(), nullptr), numbers[i]);
        EXPECT_LE(parts[qsizetype(i)].size(),
                  QString::number(numbers[i], 'g', QLocale::FloatingPointShortest).size());
    }
    EXPECT_EQ(parts[9], "0");
    EXPECT_EQ(parts[10], "0"); // a negative zero too
    EXPECT_EQ(parts.mid(qsizetype(numbers.size())), QStringList({"0", "-1", "2147483647", "-2147483648"}));
    if (db().kind() != Db::Kind::PostgreSQL)
        return;
    // The server reads each text, as a double and as a numeric, to the very double written.
    for (const char *type : {"float8", "numeric"}) {
        SCOPED_TRACE(type);
        std::vector<double> back;
        db().scan(QStringLiteral("select v::float8 from unnest(?::%1[]) with ordinality as u(v,i) order by i").arg(type),
                  {text}, [&](const Db::RawRow &r) { back.push_back(r.number(0)); });
        ASSERT_EQ(back.size(), numbers.size() + 4);
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(back[i], numbers[i]) << parts[qsizetype(i)].toStdString();
        EXPECT_EQ(back.back(), -2147483648.0);
    }
}

TEST_P(DatabaseTest, ScanReadsValuesInPlaceInsideTheTransaction)
{
    db().exec("insert into T_CASE(BM,MC,RQ,JE) values(?,?,?,?)",
              {"1", QStringLiteral("感冒灵'?"), QDateTime(QDate(2024, 5, 17), QTime(10, 42, 7)), 12.5});
    db().exec("insert into T_CASE(BM) values(?)", {"2"});
    Db::Transaction tx(db());
    db().exec("insert into T_CASE(BM,JE) values(?,?)", {"3", -0.25});
    // A literal with a question mark stays a literal; each bound value reaches its own mark.
    const QString sql = "select BM,MC,RQ,JE,'?' from T_CASE where BM>=? and BM<>? order by BM";
    // Kept (twice: prepared, then reused) and planned for the values of the run.
    for (const Db::Plan plan : {Db::Plan::Reused, Db::Plan::Reused, Db::Plan::PerValues}) {
        QStringList codes, names;
        std::vector<double> amounts;
        std::vector<bool> nulls;
        QDate day;
        QTime time;
        db().scan(sql, {"1", "x"}, [&](const Db::RawRow &r) {
            codes << r.text(0);
            names << r.text(1);
            nulls.push_back(r.isNull(3));
            amounts.push_back(r.number(3));
            EXPECT_EQ(r.bytes(4), "?");
            if (r.text(0) == "1")
                EXPECT_TRUE(r.dateTime(2, day, time));
            else
                EXPECT_FALSE(r.dateTime(2, day, time));
        }, plan);
        EXPECT_EQ(codes, (QStringList{"1", "2", "3"}));
        EXPECT_EQ(names, (QStringList{QStringLiteral("感冒灵'?"), "", ""}));
        EXPECT_EQ(nulls, (std::vector<bool>{false, true, false}));
        EXPECT_EQ(amounts, (std::vector<double>{12.5, 0, -0.25}));
    }
    db().scan("select RQ from T_CASE where BM=?", {"1"}, [](const Db::RawRow &r) {
        QDate day;
        QTime time;
        ASSERT_TRUE(r.dateTime(0, day, time));
        EXPECT_EQ(QDateTime(day, time), QDateTime(QDate(2024, 5, 17), QTime(10, 42, 7)));
    });
    // A scan inside a scan of the same text runs a statement of its own.
    int inner = 0;
    db().scan(sql, {"3", "x"}, [&](const Db::RawRow &) {
        db().scan(sql, {"1", "3"}, [&](const Db::RawRow &) { ++inner; });
    });
    EXPECT_EQ(inner, 2);
    EXPECT_THROW(db().scan("select NOPE from T_CASE where BM=?", {"1"}, [](const Db::RawRow &) {}), Db::Error);
    tx.rollback();
    // After a failed statement on the server the transaction is gone; the connection still serves.
    int count = 0;
    db().scan("select BM from T_CASE where BM>?", {""}, [&](const Db::RawRow &) { ++count; });
    EXPECT_EQ(count, 2);
    // A table changed under a kept statement: prepared anew.
    db().exec("alter table T_CASE add XX integer null");
    count = 0;
    db().scan(sql, {"1", "x"}, [&](const Db::RawRow &) { ++count; });
    EXPECT_EQ(count, 2);
}

TEST_P(DatabaseTest, StatementsWithValuesCountTheirRowsAndKeepEveryValue)
{
    const bool server = db().kind() == Db::Kind::PostgreSQL;
    db().exec(QStringLiteral("create table T_BYTES(BM varchar(20) not null primary key,B %1 null,N bigint null)")
                  .arg(server ? "bytea" : "blob"));
    const QByteArray bytes("\x00\x01'?\\\xff\xe4\xb8", 8);
    EXPECT_EQ(db().exec("insert into T_BYTES(BM,B,N) values(?,?,?)", {"1", bytes, 7}), 1);
    EXPECT_EQ(db().exec("insert into T_BYTES(BM,B,N) values(?,?,?)", {"2", QByteArray(), qint64(1) << 40}), 1);
    EXPECT_EQ(db().scalar("select B from T_BYTES where BM=?", {"1"}).toByteArray(), bytes);
    EXPECT_TRUE(db().scalar("select B from T_BYTES where BM=?", {"2"}).isNull());
    EXPECT_EQ(db().scalar("select N from T_BYTES where BM=?", {"2"}).toLongLong(), qint64(1) << 40);

    const struct {
        const char *sql;
        QVariantList values;
        int changed;
    } cases[] = {
        {"update T_BYTES set N=coalesce(N,0)+? where BM>?", {1, ""}, 2},
        {"update T_BYTES set N=? where BM=?", {0, "none"}, 0},
        // A question mark inside a literal is no value's place.
        {"update T_BYTES set BM=BM||'?' where N=?", {8, }, 1},
        {"update T_BYTES set N=? where BM=? returning BM,N", {9, "1?"}, 1},
        {"delete from T_BYTES where N>?", {100}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db().exec(c.sql, c.values), c.changed);
    }
    EXPECT_EQ(db().scalar("select N from T_BYTES where BM=?", {"1?"}).toInt(), 9);
    try {
        db().exec("insert into T_BYTES(BM,N) values(?,?)", {"1?", 1});
        FAIL() << "a duplicate key was taken";
    } catch (const Db::Error &e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.connectionLost());
    }
    EXPECT_EQ(db().scalar("select count(*) from T_BYTES").toInt(), 1);
}

// The server's begin goes out with the transaction's first statement; whatever that statement
// is, the work is one transaction, seen by others only when committed.
TEST_P(DatabaseTest, ATransactionHoldsItsWorkWhateverItsFirstStatement)
{
    Db::Connection other;
    other.open(env->database().params());
    const auto count = [&other] { return other.scalar("select count(*) from T_CASE").toInt(); };
    {
        Db::Transaction tx(db());
        db().exec("insert into T_CASE(BM) values(?)", {"1"});
        EXPECT_EQ(count(), 0);
        tx.commit();
    }
    EXPECT_EQ(count(), 1);
    {
        Db::Transaction tx(db());
        EXPECT_EQ(db().scalar("select count(*) from T_CASE where BM>?", {""}).toInt(), 1);
        db().exec("insert into T_CASE(BM) values(?)", {"2"});
        db().exec("insert into T_CASE(BM) values('3')");
    } // rolled back
    EXPECT_EQ(count(), 1);
    {
        Db::Transaction tx(db());
        {
            Db::Transaction inner(db());
            db().exec("insert into T_CASE(BM) values(?)", {"4"});
        }
        db().exec("insert into T_CASE(BM) values(?)", {"5"});
        tx.commit();
    }
    EXPECT_EQ(other.scalar("select count(*) from T_CASE where BM in ('4','5')").toInt(), 1);
    {
        // Nothing ran: nothing begun, nothing left open for the statements after it.
        Db::Transaction empty(db());
        empty.commit();
        Db::Transaction unused(db());
    }
    db().exec("insert into T_CASE(BM) values(?)", {"6"});
    EXPECT_EQ(count(), 3);
    {
        Db::Transaction tx(db());
        EXPECT_THROW(db().exec("insert into T_CASE(BM) values(?)", {"1"}), Db::Error); // duplicate key
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    db().exec("insert into T_CASE(BM) values(?)", {"7"});
    EXPECT_EQ(count(), 4);
}

// The error hook may close the connection (the reconnect rule does on a lost session): the
// statement that failed is let go first, and the connection serves again once reopened.
TEST_P(DatabaseTest, AFailedStatementWhoseHookClosesTheConnectionLeavesItReusable)
{
    db().exec("insert into T_CASE(BM) values(?)", {"1"});
    Db::Connection other;
    other.open(env->database().params());
    int failures = 0;
    other.setErrorHook([&](const Db::Error &) {
        ++failures;
        other.close();
    });
    const QString insert = "insert into T_CASE(BM) values(?)";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (!other.isOpen())
            other.reopen();
        EXPECT_THROW(other.exec(insert, {"1"}), Db::Error); // duplicate key
        EXPECT_FALSE(other.isOpen());
        other.reopen();
        EXPECT_THROW(other.scan("select NOPE from T_CASE where BM=?", {"1"}, [](const Db::RawRow &) {}), Db::Error);
        other.reopen();
        EXPECT_EQ(other.exec(insert, {QString::number(round + 2)}), 1);
    }
    EXPECT_EQ(failures, 6);
    EXPECT_EQ(db().scalar("select count(*) from T_CASE").toInt(), 4);
}

// A table change undone by the rollback of a savepoint renews the prepared statements inside
// the transaction that goes on: the new ones never take a name the old ones still hold.
TEST_P(DatabaseTest, StatementsPreparedAgainAfterAnUndoneTableChangeRunInTheSameTransaction)
{
    Db::Transaction tx(db());
    db().exec("create table T_AGAIN(A integer null)");
    db().exec("insert into T_AGAIN(A) values(?)", {1});
    EXPECT_FALSE(db().tryExec("alter table T_AGAIN add column A integer")); // the column is there
    db().exec("insert into T_AGAIN(A) values(?)", {2});
    EXPECT_EQ(db().exec("update T_AGAIN set A=A+? where A=?", {10, 1}), 1);
    tx.commit();
    EXPECT_EQ(db().scalar("select sum(A) from T_AGAIN where A>?", {0}).toInt(), 13);
}

// A scan planned per values hands the server's rows over as they arrive: statements run inside
// its row calls, a close of the connection and a failure after some rows leave every row read
// once, in order, and the connection serving the next statement.
TEST_P(DatabaseTest, ScanPlannedPerValuesServesStatementsRunInsideItsRows)
{
    const bool server = db().kind() == Db::Kind::PostgreSQL;
    const int rows = 3000; // more than one network buffer of the server
    db().exec(server ? "insert into T_CASE(BM,JE) select lpad(i::text,5,'0'),i%7 from generate_series(1,?::int) i"
                     : "insert into T_CASE(BM,JE) with recursive n(i) as (select 1 union all select i+1 from n "
                       "where i<?) select printf('%05d',i),i%7 from n",
              {rows});
    double expected = 0;
    for (int i = 1; i <= rows; ++i)
        expected += i % 7;
    const QString sql = "select BM,JE from T_CASE where BM>=? order by BM";
    const auto inOrder = [](const QStringList &codes) {
        return std::is_sorted(codes.begin(), codes.end()) && std::adjacent_find(codes.begin(), codes.end()) == codes.end();
    };

    const struct {
        const char *name;
        std::function<void(Db::Connection &)> inside; // run at the tenth row
    } cases[] = {
        {"a scan", [](Db::Connection &c) {
             int n = 0;
             c.scan("select BM from T_CASE where BM<?", {"00004"}, [&n](const Db::RawRow &) { ++n; }, Db::Plan::PerValues);
             EXPECT_EQ(n, 3);
         }},
        {"a write with values", [](Db::Connection &c) { EXPECT_EQ(c.exec("update T_CASE set MC=? where BM=?", {"x", "00001"}), 1); }},
        {"a close", [](Db::Connection &c) { c.close(); }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        if (!db().isOpen())
            db().reopen();
        QStringList codes;
        double sum = 0;
        bool counted = false;
        db().scan(sql, {"00001"}, [&](const Db::RawRow &r) {
            codes << r.text(0);
            sum += r.number(1);
            counted = counted || r.remaining() >= 0;
            if (codes.size() == 10)
                k.inside(db());
        }, Db::Plan::PerValues);
        EXPECT_EQ(codes.size(), rows);
        EXPECT_TRUE(inOrder(codes));
        EXPECT_EQ(sum, expected);
        EXPECT_FALSE(counted); // the server's rows are not counted before they come
    }
    if (!db().isOpen())
        db().reopen();
    EXPECT_EQ(db().scalar("select MC from T_CASE where BM=?", {"00001"}).toString(), "x");

    // A failure after some rows were handed over: they came, the error follows, and the
    // connection serves on. (The file kind divides by zero into a null.)
    if (server) {
        int seen = 0;
        EXPECT_THROW(db().scan("select BM,1/(JE-?) from T_CASE", {rows % 7}, [&seen](const Db::RawRow &) { ++seen; },
                               Db::Plan::PerValues),
                     Db::Error);
        EXPECT_LT(seen, rows);
    }
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where BM>=?", {"00001"}).toInt(), rows);
}

// Numbers read from the server's texts are the doubles the general parse makes of them, short
// decimals (read the quick way) and long ones alike.
TEST_P(DatabaseTest, ScannedNumbersAreTheDoublesOfTheirTexts)
{
    const bool server = db().kind() == Db::Kind::PostgreSQL;
    const char *const texts[] = {"10.0000", "-0.2500", "0.1000", "2.6750", "0", "-7", "123456789012345",
                                 "0.0000001", "99999999999999.9999", "1234567890.12345678", "-0.0001"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        double read = -1;
        QString shown;
        db().scan(server ? "select ?::numeric" : "select cast(? as real)", {QString::fromLatin1(text)},
                  [&](const Db::RawRow &r) {
                      read = r.number(0);
                      shown = r.text(0);
                  });
        if (server) {
            EXPECT_EQ(shown, QString::fromLatin1(text));
        }
        EXPECT_EQ(read, std::strtod(text, nullptr));
        if (server) {
            EXPECT_EQ(std::signbit(read), std::signbit(std::strtod(text, nullptr)));
        }
    }
}

// Writes whose result is not read: queued on the server inside a transaction and sent with the
// next statement that answers, a savepoint, its release or the commit, in their order; at once
// on the file kind and outside a transaction.
TEST_P(DatabaseTest, DeferredWritesKeepTheirOrderAndAreSeenByTheNextRead)
{
    const bool queues = db().kind() == Db::Kind::PostgreSQL;
    const QString insert = "insert into T_CASE(BM,MC) values(?,?)";
    db().execDeferred(insert, {"0", "outside"});
    EXPECT_EQ(db().deferredStatements(), 0);
    {
        Db::Transaction tx(db());
        db().execDeferred(insert, {"1", "a"});
        db().execDeferred("update T_CASE set MC=MC||? where BM=?", {"b", "1"});
        db().execDeferred(insert, {"2", "c"});
        db().execDeferred("update T_CASE set JE=2 where BM='2'"); // no values: sent as its text
        EXPECT_EQ(db().deferredStatements(), queues ? 4 : 0);
        // A read through Qt's driver, then a statement of the client library with the same text
        // as queued ones.
        EXPECT_EQ(db().scalar("select MC from T_CASE where BM=?", {"1"}).toString(), "ab");
        EXPECT_EQ(db().deferredStatements(), 0);
        db().execDeferred(insert, {"3", "d"});
        db().execDeferred(insert, {"4", "e"});
        EXPECT_EQ(db().exec(insert, {"5", "f"}), 1);
        EXPECT_EQ(db().exec("update T_CASE set MC=MC||? where BM in ('3','4','5')", {"!"}), 3);
        db().execDeferred("update T_CASE set JE=? where BM=?", {7, "5"});
        tx.commit(); // the queue goes with the commit
    }
    EXPECT_EQ(db().deferredStatements(), 0);
    QStringList rows;
    for (const Db::Row &r : db().select("select BM,MC,JE from T_CASE order by BM"))
        rows << r.text("BM") + "=" + r.text("MC") + "/" + QString::number(r.number("JE"));
    EXPECT_EQ(rows, (QStringList{"0=outside/0", "1=ab/0", "2=c/2", "3=d!/0", "4=e!/0", "5=f!/7"}));
}

TEST_P(DatabaseTest, ADeferredWriteThatFailsThrowsItsOwnErrorWhereItIsSent)
{
    db().exec("insert into T_CASE(BM) values(?)", {"1"});
    const QString duplicate = "insert into T_CASE(BM,MC) values(?,?)";
    QString expected;
    try {
        Db::Transaction tx(db());
        db().exec(duplicate, {"1", "x"});
    } catch (const Db::Error &e) {
        expected = e.message();
    }
    ASSERT_FALSE(expected.isEmpty());
    QStringList hooked;
    db().setErrorHook([&hooked](const Db::Error &e) { hooked << e.message(); });
    const auto rows = [this] { return db().scalar("select count(*) from T_CASE").toInt(); };
    // Where the queue is sent: the next answered statement, a read, a savepoint, the commit.
    const std::vector<std::pair<const char *, std::function<void()>>> flushes{
        {"statement", [this] { db().exec("insert into T_CASE(BM) values(?)", {"9"}); }},
        {"read", [this] { db().select("select BM from T_CASE"); }},
        {"savepoint", [this] { Db::Transaction inner(db()); }},
        {"commit", [] {}},
    };
    for (const auto &[where, flush] : flushes) {
        SCOPED_TRACE(where);
        hooked.clear();
        try {
            Db::Transaction tx(db());
            db().execDeferred("insert into T_CASE(BM) values(?)", {"2"});
            db().execDeferred(duplicate, {"1", "y"});
            db().execDeferred("insert into T_CASE(BM) values(?)", {"3"});
            flush();
            tx.commit();
            FAIL() << "no error";
        } catch (const Db::Error &e) {
            EXPECT_EQ(e.message(), expected);
            EXPECT_EQ(e.sql(), duplicate);
        }
        EXPECT_EQ(hooked, QStringList{expected});
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(db().deferredStatements(), 0);
        EXPECT_EQ(rows(), 1); // rolled back: nothing of the transaction stays
    }
    db().setErrorHook({});
    db().execDeferred("insert into T_CASE(BM) values(?)", {"4"});
    EXPECT_EQ(rows(), 2);
}

TEST_P(DatabaseTest, ACheckedDeferredWriteThatRefusesStopsTheTransactionWhereItsAnswerIsRead)
{
    db().exec("insert into T_CASE(BM,MC) values(?,?)", {"1", "a"});
    const auto rows = [this] { return db().scalar("select count(*) from T_CASE").toInt(); };
    struct Refused {};
    QStringList hooked;
    db().setErrorHook([&hooked](const Db::Error &e) { hooked << e.message(); });
    // Where the answer is read: the next answered statement, a read, a savepoint, the commit.
    const std::vector<std::pair<const char *, std::function<void()>>> answers{
        {"statement", [this] { db().exec("update T_CASE set MC=? where BM=?", {"z", "1"}); }},
        {"read", [this] { db().select("select BM from T_CASE"); }},
        {"savepoint", [this] { Db::Transaction inner(db()); }},
        {"commit", [] {}},
    };
    for (const bool passes : {true, false})
        for (const auto &[where, answer] : answers) {
            SCOPED_TRACE(std::string(where) + (passes ? " passes" : " refuses"));
            db().exec("delete from T_CASE where BM<>?", {"1"});
            db().exec("update T_CASE set MC=? where BM=?", {"a", "1"});
            int changed = -1;
            bool refused = false;
            try {
                Db::Transaction tx(db());
                db().execDeferred("insert into T_CASE(BM) values(?)", {"2"});
                // Changes one row when it passes, none when it refuses.
                db().execDeferred("update T_CASE set MC=? where BM=?", {"b", passes ? "1" : "none"}, [&changed](int n) {
                    changed = n;
                    if (n != 1)
                        throw Refused{};
                });
                db().execDeferred("insert into T_CASE(BM) values(?)", {"3"});
                answer();
                tx.commit();
            } catch (const Refused &) {
                refused = true;
            }
            EXPECT_EQ(changed, passes ? 1 : 0);
            EXPECT_EQ(refused, !passes);
            EXPECT_TRUE(hooked.isEmpty());
            EXPECT_EQ(db().transactionDepth(), 0);
            EXPECT_EQ(db().deferredStatements(), 0);
            // A refusal leaves nothing of the transaction, the commit's included.
            EXPECT_EQ(rows(), passes ? 3 : 1);
            EXPECT_EQ(db().scalar("select MC from T_CASE where BM=?", {"1"}).toString(),
                      !passes ? "a" : QString(where) == "statement" ? "z" : "b");
        }
    db().setErrorHook({});
    // Outside a transaction it runs and is checked at once.
    int changed = -1;
    db().execDeferred("update T_CASE set MC=? where BM=?", {"c", "1"}, [&changed](int n) { changed = n; });
    EXPECT_EQ(changed, 1);
}

// A read that only informs goes with the commit: its rows are handed over when it runs, its
// failure takes the transaction back, and a check queued before it still decides first.
TEST_P(DatabaseTest, AnUncheckedReadGoesWithTheCommitAndItsFailureTakesTheTransactionBack)
{
    struct Refused {};
    struct Case {
        const char *name;
        bool fails; // the read's statement breaks the key
        bool checkRefuses;
        bool readerThrows;
        bool committed;
        QStringList handed;
    };
    const Case cases[] = {
        {"passes", false, false, false, true, {"2"}},
        {"its statement fails", true, false, false, false, {}},
        {"its reader throws", false, false, true, true, {"2"}},
        {"a check before it refuses", false, true, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("delete from T_CASE");
        db().exec("insert into T_CASE(BM,MC) values(?,?)", {"1", "a"});
        if (c.fails)
            db().exec("insert into T_CASE(BM,MC) values(?,?)", {"2", "x"});
        QStringList handed;
        bool failed = false, refused = false;
        try {
            Db::Transaction tx(db());
            db().exec("update T_CASE set MC=? where BM=?", {"b", "1"});
            db().execDeferred("update T_CASE set MC=? where BM=?", {"c", c.checkRefuses ? "none" : "1"}, [](int n) {
                if (n != 1)
                    throw Refused{};
            });
            db().scanDeferredUnchecked("update T_CASE set BM=? where BM=? returning BM", {"2", "1"}, [&](const Db::RawRow &r) {
                                           handed << r.text(0);
                                           if (c.readerThrows)
                                               throw Refused{};
                                       });
            tx.commit();
        } catch (const Db::Error &) {
            failed = true;
        } catch (const Refused &) {
            refused = true;
        }
        EXPECT_EQ(failed, c.fails);
        EXPECT_EQ(refused, c.checkRefuses);
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(db().deferredStatements(), 0);
        const Db::Row row = db().first("select BM,MC from T_CASE where MC<>?", {"x"});
        EXPECT_EQ(row.text("BM"), c.committed ? "2" : "1");
        EXPECT_EQ(row.text("MC"), c.committed ? "c" : "a");
    }
}

// A queued read hands every row over wherever it stands in its round trip, after the driver's
// reads (which may leave the client library in single-row mode) as after the queue's writes.
TEST_P(DatabaseTest, AQueuedReadHandsOverEveryRowWhereverItIsSent)
{
    for (int i = 1; i <= 5; ++i)
        db().exec("insert into T_CASE(BM,MC) values(?,?)", {QString::number(i), "a"});
    const std::vector<std::pair<const char *, std::function<void()>>> before{
        {"after a read of the driver", [this] { db().first("select BM from T_CASE order by BM"); }},
        {"after a queued write", [this] { db().execDeferred("update T_CASE set MC=? where BM=?", {"w", "1"}); }},
        {"first", [] {}},
    };
    for (const auto &[where, step] : before) {
        SCOPED_TRACE(where);
        Db::Transaction tx(db());
        db().first("select count(*) from T_CASE"); // the transaction begun
        step();
        QStringList rows;
        db().scanDeferred("update T_CASE set MC=? where BM<>? returning BM", {"b", "0"},
                          [&rows](const Db::RawRow &r) { rows << r.text(0); });
        db().sendDeferred();
        rows.sort();
        EXPECT_EQ(rows, (QStringList{"1", "2", "3", "4", "5"}));
        // A read queued after a write, and sent by the next statement.
        rows.clear();
        db().execDeferred("update T_CASE set MC=? where BM=?", {"c", "2"});
        db().scanDeferred("select BM from T_CASE where MC=? order by BM", {"c"},
                          [&rows](const Db::RawRow &r) { rows << r.text(0); });
        EXPECT_EQ(db().scalar("select count(*) from T_CASE where MC=?", {"b"}).toInt(), 4);
        EXPECT_EQ(rows, QStringList{"2"});
        tx.commit();
    }
}

// A read queued outside a transaction goes with the next statement, whichever it is (a kept
// read, a driver's read, a transaction's first statement); when it fails, that statement throws
// its error, its `read` is not called and the connection serves on.
TEST_P(DatabaseTest, AReadQueuedOutsideATransactionGoesWithTheNextStatement)
{
    for (int i = 1; i <= 3; ++i)
        db().exec("insert into T_CASE(BM,MC) values(?,?)", {QString::number(i), "a"});
    const bool server = db().kind() == Db::Kind::PostgreSQL;
    const std::vector<std::pair<const char *, std::function<void()>>> nexts{
        {"a kept read", [this] { EXPECT_EQ(db().scalar("select count(*) from T_CASE where MC=?", {"a"}).toInt(), 3); }},
        {"a driver's read", [this] { EXPECT_EQ(db().select("select BM from T_CASE").size(), 3); }},
        {"a transaction's first statement", [this] {
             Db::Transaction tx(db());
             EXPECT_EQ(db().exec("update T_CASE set MC=? where BM=?", {"a", "1"}), 1);
             tx.commit();
         }},
    };
    for (const auto &[where, next] : nexts) {
        SCOPED_TRACE(where);
        QStringList rows;
        bool read = false;
        db().scanWithNext("select BM from T_CASE where BM<>? order by BM", {"2"},
                          [&rows](const Db::RawRow &r) { rows << r.text(0); }, [&read] { read = true; });
        EXPECT_EQ(db().deferredStatements(), server ? 1 : 0);
        EXPECT_EQ(read, !server);
        next();
        EXPECT_EQ(rows, (QStringList{"1", "3"}));
        EXPECT_TRUE(read);
        EXPECT_EQ(db().deferredStatements(), 0);
    }
    if (!server)
        return;
    bool read = false;
    db().scanWithNext("select BM from T_NONE where BM=?", {"1"}, [](const Db::RawRow &) {}, [&read] { read = true; });
    try {
        db().scalar("select count(*) from T_CASE where MC=?", {"a"});
        FAIL() << "no error";
    } catch (const Db::Error &e) {
        EXPECT_EQ(e.sql(), "select BM from T_NONE where BM=?");
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(db().deferredStatements(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(db().scalar("select count(*) from T_CASE where MC=?", {"a"}).toInt(), 3);
}

// What a queued statement's reader or check throws stops the transaction where its round trip is
// read, wherever it stands in it (first after a driver's read, in the middle, before a read that
// answers rows): the rest is read to the end, the connection serves the next statement and the
// rollback leaves nothing.
TEST_P(DatabaseTest, AQueuedReaderThatThrowsLeavesTheConnectionServing)
{
    for (int i = 1; i <= 5; ++i)
        db().exec("insert into T_CASE(BM,MC) values(?,?)", {QString::number(i), "a"});
    struct Refused {};
    QStringList hooked;
    db().setErrorHook([&hooked](const Db::Error &e) { hooked << e.message(); });
    const auto reader = [](const Db::RawRow &r) {
        if (r.text(0) == "3")
            throw Refused{};
    };
    const std::vector<std::pair<const char *, std::function<void()>>> cases{
        {"first after a driver's read", [&] {
             db().first("select BM from T_CASE order by BM");
             db().scanDeferred("update T_CASE set MC=? where BM<>? returning BM", {"b", "0"}, reader);
             db().execDeferred("insert into T_CASE(BM) values(?)", {"9"});
             db().sendDeferred();
         }},
        {"before a read", [&] {
             db().execDeferred("insert into T_CASE(BM) values(?)", {"9"});
             db().scanDeferred("update T_CASE set MC=? where BM<>? returning BM", {"b", "0"}, reader);
             db().execDeferred("insert into T_CASE(BM) values(?)", {"1"}); // a duplicate: its failure is not looked at
             db().select("select BM from T_CASE where BM>?", {"0"});
         }},
        {"before a commit", [&] {
             db().scanDeferred("update T_CASE set MC=? where BM<>? returning BM", {"b", "0"}, reader);
         }},
    };
    for (const auto &[where, run] : cases) {
        SCOPED_TRACE(where);
        bool refused = false;
        try {
            Db::Transaction tx(db());
            db().first("select count(*) from T_CASE"); // the transaction begun
            run();
            tx.commit();
        } catch (const Refused &) {
            refused = true;
        }
        EXPECT_TRUE(refused);
        EXPECT_TRUE(hooked.isEmpty());
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(db().deferredStatements(), 0);
        EXPECT_EQ(db().scalar("select count(*) from T_CASE where MC=?", {"a"}).toInt(), 5);
        EXPECT_EQ(db().scalar("select count(*) from T_CASE").toInt(), 5);
        EXPECT_EQ(db().exec("update T_CASE set MC=? where BM=?", {"a", "1"}), 1);
    }
    db().setErrorHook({});
}

// A statement that fails after a check refused in its round trip is prepared anew as after any
// failure: a table changed by another connection fails it once, not again at its next run.
TEST_P(DatabaseTest, AStatementFailingAfterARefusedCheckIsPreparedAnew)
{
    db().exec("insert into T_CASE(BM,MC) values(?,?)", {"1", "a"});
    const QString read = "select * from T_CASE where BM=?";
    struct Refused {};
    const auto queuedRead = [&](bool refuse) {
        int rows = 0;
        Db::Transaction tx(db());
        if (refuse)
            db().execDeferred("update T_CASE set MC=? where BM=?", {"b", "none"}, [](int) { throw Refused{}; });
        db().scanDeferred(read, {"1"}, [&rows](const Db::RawRow &) { ++rows; });
        db().sendDeferred();
        tx.commit();
        return rows;
    };
    EXPECT_EQ(queuedRead(false), 1); // kept by the connection
    Db::Connection other;
    other.open(env->database().params());
    other.exec("alter table T_CASE add column EXTRA integer null");
    EXPECT_THROW(queuedRead(true), Refused);
    EXPECT_EQ(queuedRead(false), 1);
    EXPECT_EQ(db().deferredStatements(), 0);
}

TEST_P(DatabaseTest, ATriedStatementLeavesTheFailureOfAWriteQueuedBeforeItToThrow)
{
    db().exec("insert into T_CASE(BM) values(?)", {"1"});
    Db::Transaction tx(db());
    QString error;
    EXPECT_THROW(
        {
            db().execDeferred("insert into T_CASE(BM) values(?)", {"1"}); // duplicate key: at once on the file kind
            db().tryExec("update T_CASE set MC='x'", &error);
        },
        Db::Error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(db().deferredStatements(), 0);
}

TEST_P(DatabaseTest, ARollbackDropsTheDeferredWritesOfItsSavepointOrTransaction)
{
    const QString insert = "insert into T_CASE(BM) values(?)";
    {
        Db::Transaction tx(db());
        db().execDeferred(insert, {"1"});
    } // rolled back before anything was sent
    {
        Db::Transaction tx(db());
        db().exec(insert, {"2"});
        db().execDeferred(insert, {"3"});
        tx.rollback();
    }
    EXPECT_EQ(db().deferredStatements(), 0);
    EXPECT_EQ(db().scalar("select count(*) from T_CASE").toInt(), 0);
    {
        Db::Transaction tx(db());
        db().execDeferred(insert, {"4"});
        {
            Db::Transaction inner(db()); // sends 4 before the savepoint
            db().execDeferred(insert, {"5"});
        } // 5 dropped with the savepoint
        db().execDeferred(insert, {"6"});
        {
            Db::Transaction inner(db());
            db().execDeferred(insert, {"7"});
            inner.commit(); // 7 goes with the release
        }
        {
            // A failed write inside a savepoint fails its release; the savepoint is then rolled
            // back and the transaction goes on.
            Db::Transaction inner(db());
            db().execDeferred(insert, {"8"});
            EXPECT_THROW(
                {
                    db().execDeferred(insert, {"4"}); // duplicate key: at once on the file kind
                    inner.commit();
                },
                Db::Error);
        }
        EXPECT_EQ(db().transactionDepth(), 1);
        db().execDeferred(insert, {"9"});
        tx.commit();
    }
    QStringList codes;
    for (const Db::Row &r : db().select("select BM from T_CASE order by BM"))
        codes << r.text("BM");
    EXPECT_EQ(codes, (QStringList{"4", "6", "7", "9"}));
}

VM_INSTANTIATE_DB_TEST(DatabaseTest);

TEST(DatabaseDates, StoredFormsAndOthersAreRead)
{
    EXPECT_EQ(Db::toDateTime(QString("2024-03-05 10:20:30")), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(Db::toDateTime(QString("2024-03-05")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(Db::toDateTime(QString("2024-03-05T10:20:30")), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(Db::toDateTime(QString("2024-03-05 10:20:30.250")), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 250)));
    EXPECT_FALSE(Db::toDateTime(QString("2023-02-30")).isValid());
    EXPECT_FALSE(Db::toDateTime(QString("2023-0a-28")).isValid());
    EXPECT_FALSE(Db::toDateTime(QString("")).isValid());
}

TEST(DatabaseIdentifiers, PlainIdentifiersOnly)
{
    EXPECT_TRUE(Db::isPlainIdentifier("velmora_01"));
    EXPECT_FALSE(Db::isPlainIdentifier("x\"; drop database y; --"));
    EXPECT_FALSE(Db::isPlainIdentifier("1abc"));
    EXPECT_FALSE(Db::isPlainIdentifier(""));
}

TEST(DatabaseIdentifiers, CheckedNamesAreQuotedLikeColumnsOrRefused)
{
    const Db::Dialect file(Db::Kind::SQLite), server(Db::Kind::PostgreSQL);
    EXPECT_EQ(file.checkedIdent("BM_YP"), "BM_YP");
    EXPECT_EQ(file.checkedIdent("Default"), "\"Default\"");
    EXPECT_EQ(server.checkedIdent("Default"), "\"default\"");
    EXPECT_EQ(Db::checkedIdentifier("KC_KCDTB"), "KC_KCDTB");
    for (const char *bad : {"BM_BM where 1=1", "x\";drop table y", "", "1A", "表名"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(file.checkedIdent(QString::fromUtf8(bad)), Db::InvalidIdentifier);
        EXPECT_THROW(Db::checkedIdentifier(QString::fromUtf8(bad)), Db::Error);
    }
    try {
        Db::checkedIdentifier("a b");
    } catch (const Db::InvalidIdentifier &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "对象名 'a b' 无效");
    }
}

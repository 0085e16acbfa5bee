// Many counters on one account set at once (sixteen on the server, four on one file), each a
// process of its own selling, returning and receiving the same drugs and batches; and a counter
// killed outright again and again in the middle of its work. Afterwards the stock rows, the
// partners' balances and every bill agree exactly with one another.
#include "Consistency.h"
#include "CounterWork.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// What the counters did, added up from their reports.
struct Tally {
    int sold = 0, returned = 0, received = 0, refused = 0;
    QStringList refusals;
    void add(const QString &report)
    {
        static const QRegularExpression line("sold=(\\d+) returned=(\\d+) received=(\\d+) refused=(\\d+)");
        const QRegularExpressionMatch m = line.match(report);
        if (m.hasMatch()) {
            sold += m.captured(1).toInt();
            returned += m.captured(2).toInt();
            received += m.captured(3).toInt();
            refused += m.captured(4).toInt();
        }
        for (const QString &l : report.split('\n'))
            if (l.startsWith("refusal\t"))
                refusals << l.section('\t', 2);
    }
};

// VELMORA_LOAD_SECONDS asks for a longer run (the reliability-long target gives 60).
int longRunSeconds() { return std::max(0, qEnvironmentVariableIntValue("VELMORA_LOAD_SECONDS")); }
int loadSeconds() { return longRunSeconds() > 0 ? longRunSeconds() : 15; }

// The checker's findings, readable in a failure (at most the first forty).
testing::AssertionResult consistent(const Consistency::Baseline &before = {})
{
    const QStringList found = Consistency::Differences(before);
    if (found.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << found.size() << " differences:\n"
                                       << found.mid(0, 40).join('\n').toStdString();
}

} // namespace

class ReliabilityTest : public vmtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // every drug in both batches, received as any stock is
        ASSERT_EQ(CounterWork::OpenDay(env->dm(), {"B1", "B2"}, 60), QString());
        ASSERT_TRUE(consistent());
    }
    Db::Connection &db() { return env->db(); }

    // A counter process on the test's account set, started and told to work `seconds` as `cashier`.
    std::unique_ptr<QProcess> start(const QString &tag, int seconds, quint32 seed,
                                    const QString &cashier = CounterWork::CashierCode(0))
    {
        auto p = std::make_unique<QProcess>();
        QStringList args;
        const Db::ConnectionParams &params = env->database().params();
        if (params.kind == Db::Kind::SQLite)
            args << "--file" << params.file;
        else
            args << "--server" << params.database;
        args << "--tag" << tag << "--seconds" << QString::number(seconds) << "--seed" << QString::number(seed)
             << "--cashier" << cashier;
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(VM_COUNTER_DRIVER, args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    int count(const char *sql) { return db().scalar(sql).toInt(); }
};

TEST_P(ReliabilityTest, ManyCountersSellingReturningAndReceivingAtOnceLeaveStockBalancesAndBillsInAgreement)
{
    const int counters = GetParam() == Db::Kind::PostgreSQL ? 16 : 4;
    const int seconds = loadSeconds();
    std::vector<std::unique_ptr<QProcess>> running;
    // each counter sells as its own cashier, as a store's counters do
    for (int i = 0; i < counters; ++i)
        running.push_back(start(QString("%1").arg(i + 1, 2, 10, QChar('0')), seconds, 1000 + i,
                                CounterWork::CashierCode(i + 1)));
    Tally tally;
    for (auto &p : running) {
        ASSERT_TRUE(p->waitForFinished((seconds + 60) * 1000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        tally.add(QString::fromUtf8(p->readAllStandardOutput()));
    }
    RecordProperty("sold", tally.sold);
    RecordProperty("returned", tally.returned);
    RecordProperty("received", tally.received);
    RecordProperty("refused", tally.refused);
    std::printf("%d counters, %d s: %d sold, %d returned, %d received, %d refused\n", counters, seconds, tally.sold,
                tally.returned, tally.received, tally.refused);
    // the only refusal such a day may meet is a batch sold out beneath a counter's scan
    for (const QString &r : tally.refusals)
        EXPECT_TRUE(r.contains("将为负数")) << r.toStdString();
    // every counter got its work done, each kind of bill many times over
    EXPECT_GT(tally.sold, counters * 5);
    EXPECT_GT(tally.returned, counters);
    EXPECT_GT(tally.received, counters);
    // what the counters report is what the account set holds
    EXPECT_EQ(count("select count(*) from XSD_ZB where SH='T'"), tally.sold);
    EXPECT_EQ(count("select count(*) from XTD_ZB where SH='T'"), tally.returned);
    EXPECT_EQ(count("select count(*) from RKD_ZB where SH='T'"), tally.received + 6);
    EXPECT_TRUE(consistent());
}

TEST_P(ReliabilityTest, ACounterKilledAgainAndAgainInTheMiddleOfItsWorkLeavesNoBillHalfPosted)
{
    QRandomGenerator random(20261228);
    // twenty kills, or as many as a long run's time takes
    const int minRounds = 20;
    QElapsedTimer clock;
    clock.start();
    // where each kill landed, by what it left of the bill whose commit was announced last
    int unsaved = 0, savedNotPosted = 0, posted = 0;
    int rounds = 0;
    for (int round = 0; round < minRounds || clock.elapsed() < longRunSeconds() * 1000LL; ++round, ++rounds) {
        std::unique_ptr<QProcess> p = start(QString("K%1").arg(round, 2, 10, QChar('0')), 60, round);
        const auto nextLine = [&p]() -> QString {
            while (!p->canReadLine())
                if (!p->waitForReadyRead(20000))
                    return {};
            return QString::fromUtf8(p->readLine()).trimmed();
        };
        ASSERT_EQ(nextLine(), "ready");
        // killed a moment after its k-th commit starts: about what a commit takes here
        const int k = 1 + int(random.bounded(4));
        QStringList announced;
        for (int seen = 0; seen < k;) {
            const QString line = nextLine();
            ASSERT_FALSE(line.isEmpty()) << "round " << round << ": no commit announced";
            if (line.startsWith("commit ")) {
                announced = line.split(' ');
                ++seen;
            }
        }
        QThread::usleep(random.bounded(4000));
        p->kill();
        ASSERT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
        // the bill is wholly posted or not posted at all: its stock and balances are the checker's
        ASSERT_EQ(announced.size(), 3) << announced.join(' ').toStdString();
        const QVariant sh = db().scalar(QString("select SH from %1 where ID=?").arg(announced[1]), {announced[2]});
        if (!sh.isValid() || sh.isNull())
            ++unsaved;
        else if (sh.toString() == "T")
            ++posted;
        else
            ++savedNotPosted;
        EXPECT_TRUE(consistent()) << "round " << round << ", after " << announced.join(' ').toStdString();
    }
    std::printf("%d kills: %d before the bill was saved, %d saved and not posted, %d after it posted\n", rounds,
                unsaved, savedNotPosted, posted);
    RecordProperty("unsaved", unsaved);
    RecordProperty("savedNotPosted", savedNotPosted);
    RecordProperty("posted", posted);
    // kills did land inside a commit (those after it depend on how fast the machine commits)
    EXPECT_GE(unsaved + savedNotPosted, 1);
    // the counters got bills through between the kills, and left none half-way
    EXPECT_GT(count("select count(*) from XSD_ZB where SH='T'") + count("select count(*) from XTD_ZB where SH='T'") +
                  count("select count(*) from RKD_ZB where SH='T'") - 6,
              rounds);
    if (GetParam() == Db::Kind::SQLite) {
        EXPECT_EQ(db().scalar("pragma integrity_check").toString(), "ok");
    }
    EXPECT_TRUE(consistent());
    // and the next counter works on
    CounterWork::Counter next("ZZ", 7);
    EXPECT_TRUE(next.Sell()) << next.refusal().toStdString();
    EXPECT_TRUE(consistent());
}

VM_INSTANTIATE_DB_TEST(ReliabilityTest);

// Date texts, identifiers, file helpers and the server's clock.
#include "TestEnv.h"

#include "DatabaseAway.h"
#include "DateTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace DMForm;

namespace {
const QDateTime kMay17(QDate(2024, 5, 17), QTime(10, 42, 7, 89));
}

TEST(DateTextsTest, FixedFormatsOfAGivenMoment)
{
    EXPECT_EQ(DateText(kMay17), "2024-05-17");
    EXPECT_EQ(DateTextCompact(kMay17), "20240517");
    EXPECT_EQ(DateTimeText(0, kMay17), "2024-05-17 10:42:07");
    EXPECT_EQ(DateTimeText(1, kMay17), "2024-05-17 00:00:00");
    EXPECT_EQ(DateTimeText(2, kMay17), "2024-05-17 23:59:59");
    EXPECT_EQ(DateTimeText(7, kMay17), "2024-05-17 23:59:59");
    EXPECT_EQ(DateTimeTextCompact(kMay17), "20240517104207");
    EXPECT_EQ(TimestampId(kMay17), "20240517104207089");
}

TEST(DateTextsTest, NullValueMeansTheLocalClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QString text = DateTimeText(0);
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime read = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
    EXPECT_GE(read, before.addMSecs(-before.time().msec()));
    EXPECT_LE(read, after);
    // The local clock, not the working date of a data module.
    EXPECT_TRUE(DateText() == before.toString("yyyy-MM-dd") || DateText() == after.toString("yyyy-MM-dd"));
    EXPECT_TRUE(DateTextCompact() == before.toString("yyyyMMdd") || DateTextCompact() == after.toString("yyyyMMdd"));
}

TEST(DateTextsTest, NormalizeDateText)
{
    const std::pair<const char *, const char *> cases[] = {
        {"2024-05", "2024-05-01"},   {"2024-05-17", "2024-05-17"}, {"2024-5", "2024-5-01"},
        {"2024-", "2024-01-01"},     {"-", "1972-01-01"},          {"2024-05-17-9", "2024-05-17"},
        {"20240517", "2024-05-17"},  {"2024/05/17", ""},           {"2024", "2024-01-01"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NormalizeDateText(in), out) << in;
}

TEST(DateTextsTest, TimeSerialIsMinutesSecondsAndFiveDigits)
{
    EXPECT_EQ(TimeSerial(3, QDateTime(QDate(2024, 5, 17), QTime(10, 42, 7))), 420700003);
    EXPECT_EQ(TimeSerial(1234567, QDateTime(QDate(2024, 5, 17), QTime(10, 42, 7))), 420734567);
    EXPECT_EQ(TimeSerial(12, QDateTime(QDate(2024, 5, 17), QTime(10, 0, 9))), 900012);
}

TEST(DateTextsTest, NewRandomIdLeavesOutTheDayAndEndsWithTheSeed)
{
    EXPECT_EQ(NewRandomId(7, kMay17), "240510420708900007");
    EXPECT_EQ(NewRandomId(1234567, kMay17), "240510420708934567");
    const QString random = NewRandomId(0);
    EXPECT_EQ(random.size(), 18);
    EXPECT_TRUE(QRegularExpression("^\\d{18}$").match(random).hasMatch()) << random.toStdString();
    EXPECT_LE(random.right(5).toInt(), 99998);
}

TEST(DateTextsTest, TimestampIdsNeverRepeatWithinTheProcess)
{
    QSet<QString> seen;
    QString previous;
    for (int i = 0; i < 5000; ++i) {
        const QString id = TimestampId();
        ASSERT_EQ(id.size(), 17);
        ASSERT_FALSE(seen.contains(id)) << id.toStdString();
        ASSERT_GT(id, previous);
        seen.insert(id);
        previous = id;
    }
    // Stepping past repeated milliseconds keeps close to the clock.
    const QDateTime last = QDateTime::fromString(previous, "yyyyMMddHHmmsszzz");
    EXPECT_LT(qAbs(last.msecsTo(QDateTime::currentDateTime())), 10000);
}

TEST(DateTextsTest, FileTimeOfHasTwoSecondResolution)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("a.txt");
    EXPECT_FALSE(FileTimeOf(name, 1).isValid());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush(); // before the time stamps, which the write would move on
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 5, 17), QTime(10, 42, 7, 500)), QFileDevice::FileModificationTime));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 6, 100)), QFileDevice::FileAccessTime));
    f.close();
    EXPECT_EQ(FileTimeOf(name, 1), QDateTime(QDate(2024, 5, 17), QTime(10, 42, 6)));
    EXPECT_EQ(FileTimeOf(name, 2), QDateTime(QDate(2023, 1, 2), QTime(3, 4, 6)));
    const QDateTime created = FileTimeOf(name, 0);
    ASSERT_TRUE(created.isValid());
    EXPECT_EQ(created.time().second() % 2, 0);
    EXPECT_EQ(created.time().msec(), 0);
    EXPECT_LT(qAbs(created.secsTo(QDateTime::currentDateTime())), 60);
}

TEST(DateTextsTest, CopyFileIfAbsent)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("s.bin"), dest = dir.filePath("d.bin");
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i * 7));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    EXPECT_TRUE(CopyFileIfAbsent(source, dest));
    QFile d(dest);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), bytes);
    d.close();

    // An existing destination is left alone.
    ASSERT_TRUE(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
    d.write("mine");
    d.close();
    EXPECT_FALSE(CopyFileIfAbsent(source, dest));
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(d.readAll(), "mine");

    EXPECT_THROW(CopyFileIfAbsent(dir.filePath("missing"), dir.filePath("n1")), FileError);
    EXPECT_FALSE(QFile::exists(dir.filePath("n1")));
    EXPECT_THROW(CopyFileIfAbsent(source, dir.filePath("no/such/folder/n2")), FileError);
}

class ServerNowTest : public vmtest::DbTest {};

TEST_P(ServerNowTest, SetsTheWorkingDateFromTheServersClock)
{
    TFormDM &dm = env->dm();
    EXPECT_FALSE(dm.WorkDate.isValid());
    EXPECT_EQ(WorkDateText(), "");
    const QDateTime now = ServerNow();
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(dm.WorkDate, now.date());
    EXPECT_EQ(WorkDateText(), now.date().toString("yyyyMMdd"));
}

TEST_P(ServerNowTest, AFailureRaisesAndKeepsTheWorkingDate)
{
    TFormDM &dm = env->dm();
    dm.WorkDate = QDate(2020, 1, 2);
    vmtest::DatabaseAway away(*env); // the reconnect fails too
    EXPECT_THROW(ServerNow(), Db::Error);
    EXPECT_EQ(dm.WorkDate, QDate(2020, 1, 2));
}

VM_INSTANTIATE_DB_TEST(ServerNowTest);

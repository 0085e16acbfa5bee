#include "DateTexts.h"

#include "DataModule.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>

namespace DMForm {

namespace {

QDateTime orNow(const QDateTime &value) { return value.isValid() ? value : QDateTime::currentDateTime(); }

// The last five characters of "00000" + n: a seed of more than five digits keeps only its last five.
QString lastFiveDigits(int n) { return (QStringLiteral("00000") + QString::number(n)).right(5); }

// The last TimestampId issued, as milliseconds of the local wall clock. Kept in wall-clock terms
// so that the texts stay unique even when the local clock is set back (end of summer time).
std::atomic<qint64> lastTimestampId{0};

} // namespace

QDateTime ServerNow()
{
    // A kept statement of the client library: through the driver a statement without values is
    // parsed again at every run, and every counter commit asks for the time.
    QDate day;
    QTime time;
    bool read = false;
    FormDM->MainConnection.scan(FormDM->dialect().selectNow(), {},
                                [&](const Db::RawRow &r) { read = r.dateTime(0, day, time); });
    return ServerNowFrom(read ? QVariant(QDateTime(day, time)) : QVariant());
}

QDateTime ServerNowFrom(const QVariant &value)
{
    const QDateTime now = Db::toDateTime(value);
    if (!now.isValid())
        throw Db::Error(QStringLiteral("数据库服务器未返回当前时间"), FormDM->dialect().selectNow());
    FormDM->WorkDate = now.date();
    return now;
}

QString WorkDateText() { return FormDM->WorkDate.toString(QStringLiteral("yyyyMMdd")); }

QString DateText(const QDateTime &value) { return orNow(value).toString(QStringLiteral("yyyy-MM-dd")); }

QString DateTextCompact(const QDateTime &value) { return orNow(value).toString(QStringLiteral("yyyyMMdd")); }

QString DateTimeText(int mode, const QDateTime &value)
{
    const QDateTime v = orNow(value);
    if (mode == 0)
        return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString(QStringLiteral("yyyy-MM-dd")) + (mode == 1 ? QStringLiteral(" 00:00:00") : QStringLiteral(" 23:59:59"));
}

QString DateTimeTextCompact(const QDateTime &value)
{
    return orNow(value).toString(QStringLiteral("yyyyMMddHHmmss"));
}

QDateTime TypedDateTime(const QString &text)
{
    const QString t = text.trimmed();
    const QDateTime stored = Db::toDateTime(t);
    if (stored.isValid())
        return stored;
    for (const QString &format : {QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
                                  QStringLiteral("yyyy-M-d")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d.startOfDay();
    }
    return {};
}

QString NormalizeDateText(const QString &text)
{
    if (text.contains(QLatin1Char('-'))) {
        const QStringList parts = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        switch (parts.size()) {
        case 0:
            return QStringLiteral("1972-01-01");
        case 1:
            return parts[0] + QStringLiteral("-01-01");
        case 2:
            return parts[0] + QLatin1Char('-') + parts[1] + QStringLiteral("-01");
        default:
            return parts[0] + QLatin1Char('-') + parts[1] + QLatin1Char('-') + parts[2];
        }
    }
    // A bare year stands for its first day, like "2024-".
    if (text.size() == 4)
        return text + QStringLiteral("-01-01");
    if (text.size() == 8)
        return text.left(4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
    return {};
}

QDateTime FileTimeOf(const QString &fileName, int kind)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    QDateTime t;
    switch (kind) {
    case 0:
        t = info.birthTime();
        if (!t.isValid()) // file systems that keep no creation time
            t = info.metadataChangeTime();
        break;
    case 1:
        t = info.lastModified();
        break;
    case 2:
        t = info.lastRead();
        break;
    default:
        return {};
    }
    if (!t.isValid())
        return {};
    t = t.toLocalTime();
    const QTime time = t.time();
    return QDateTime(t.date(), QTime(time.hour(), time.minute(), time.second() - time.second() % 2));
}

QString NewRandomId(int seed, const QDateTime &now)
{
    if (seed == 0)
        seed = int(QRandomGenerator::global()->bounded(99999));
    return orNow(now).toString(QStringLiteral("yyMMHHmmsszzz")) + lastFiveDigits(seed);
}

int TimeSerial(int n, const QDateTime &now)
{
    return (orNow(now).toString(QStringLiteral("mmss")) + lastFiveDigits(n)).toInt();
}

QString TimestampId(const QDateTime &at) { return at.toString(QStringLiteral("yyyyMMddHHmmsszzz")); }

QString TimestampId()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 wall = now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
    qint64 last = lastTimestampId.load();
    qint64 issued;
    do {
        issued = wall > last ? wall : last + 1;
    } while (!lastTimestampId.compare_exchange_weak(last, issued));
    return TimestampId(QDateTime::fromMSecsSinceEpoch(issued, Qt::UTC));
}

bool CopyFileIfAbsent(const QString &source, const QString &dest)
{
    if (QFileInfo::exists(dest))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("无法打开文件[%1]：%2").arg(source, in.errorString()));
    QFile out(dest);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(dest)) // created by someone else since the test above
            return false;
        throw FileError(QStringLiteral("无法创建文件[%1]：%2").arg(dest, out.errorString()));
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || out.write(buffer, n) != n) {
            const QString reason = n < 0 ? in.errorString() : out.errorString();
            out.close();
            out.remove(); // a half copy would pass for the file from now on
            throw FileError(QStringLiteral("复制文件[%1]失败：%2").arg(source, reason));
        }
    }
    if (!out.flush()) {
        const QString reason = out.errorString();
        out.close();
        out.remove();
        throw FileError(QStringLiteral("复制文件[%1]失败：%2").arg(source, reason));
    }
    return true;
}

} // namespace DMForm

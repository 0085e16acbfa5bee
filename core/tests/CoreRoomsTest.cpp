// The rooms of core/ depend on each other one way only. The build already hides a room's
// headers from the rooms below it; this test names the offending include when someone widens a
// room's link list to make such an include compile.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Bottom to top; a room may include its own headers and those of the rooms before it.
const QStringList kRooms = {"text", "db", "settings", "rows", "business", "web", "print", "keys", "bill", "report"};

QString coreFolder() { return QStringLiteral(VM_CORE_SOURCE_DIR); }

// The room's sources, without its tests.
QStringList sourcesOf(const QString &room)
{
    QStringList files;
    const QString base = coreFolder() + "/" + room;
    QDirIterator it(base, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.mid(base.size()).contains("/tests/"))
            files << path;
    }
    return files;
}

// Every header by the name it is included under ("BillModel.h", "forms/DataGrid.h"), with its room.
QHash<QString, QString> headerRooms()
{
    QHash<QString, QString> rooms;
    for (const QString &room : kRooms) {
        const QString base = coreFolder() + "/" + room + "/";
        for (const QString &path : sourcesOf(room))
            if (path.endsWith(".h"))
                rooms.insert(path.mid(base.size()), room);
    }
    return rooms;
}

} // namespace

TEST(CoreRooms, EveryRoomHasSources)
{
    for (const QString &room : kRooms)
        EXPECT_FALSE(sourcesOf(room).isEmpty()) << room.toStdString();
}

TEST(CoreRooms, NoRoomIncludesAHigherRoom)
{
    const QHash<QString, QString> rooms = headerRooms();
    ASSERT_FALSE(rooms.isEmpty());
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    QStringList upward;
    for (const QString &room : kRooms) {
        for (const QString &path : sourcesOf(room)) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString target = rooms.value(m.next().captured(1));
                if (!target.isEmpty() && kRooms.indexOf(target) > kRooms.indexOf(room))
                    upward << path.mid(coreFolder().size() + 1) + " -> " + target;
            }
        }
    }
    EXPECT_TRUE(upward.isEmpty()) << upward.join("\n").toStdString();
}

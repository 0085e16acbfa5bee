#include "AccountSetBackup.h"

#include "DateTexts.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <sqlite3.h>

namespace AccountSetBackup {

namespace {

const QString kSection = QStringLiteral("Backup");
const QString kCaption = QStringLiteral("提示：");

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

// Page by page through SQLite's online backup: the source stays usable by other connections,
// and a failure rolls the destination back to what it held.
void sqliteCopy(const QString &from, const QString &to, bool createTarget)
{
    if (createTarget) {
        QFile f(to);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Failure(f.errorString());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    auto closeBoth = [&] {
        sqlite3_close(src);
        sqlite3_close(dst);
    };
    if (sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(dst ? dst : src));
        closeBoth();
        throw Failure(reason);
    }
    sqlite3_busy_timeout(src, 15000);
    sqlite3_busy_timeout(dst, 15000);
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        throw Failure(reason);
    }
    const int step = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    const QString reason = step == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errstr(step));
    closeBoth();
    if (!reason.isEmpty())
        throw Failure(reason);
}

// The server tools get the connection as separate arguments and the password in their own
// environment, so neither a typed value nor the password reaches a command line.
QStringList serverArguments(const Db::ConnectionParams &p)
{
    if (!Db::isPlainIdentifier(p.database))
        throw Failure(QStringLiteral("数据库名称[") + p.database + QStringLiteral("]不合法"));
    QStringList args{QStringLiteral("--no-password")};
    if (!p.host.isEmpty())
        args << QStringLiteral("--host=") + p.host;
    if (p.port > 0)
        args << QStringLiteral("--port=") + QString::number(p.port);
    if (!p.user.isEmpty())
        args << QStringLiteral("--username=") + p.user;
    args << QStringLiteral("--dbname=") + p.database;
    return args;
}

void runServerTool(const QString &program, const QStringList &args, const Db::ConnectionParams &p)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!p.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
    // Another session holding the tables makes the restore fail instead of waiting for ever.
    const int timeout = p.timeoutSeconds < 1 ? 15 : p.timeoutSeconds;
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=%1s").arg(timeout));
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForStarted())
        throw Failure(program + QStringLiteral(": ") + process.errorString());
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw Failure(err.isEmpty() ? program + QStringLiteral(" ") + QString::number(process.exitCode()) : err);
    }
}

QString tool(const TFormDM &dm, const QString &key, const QString &fallback)
{
    const QString configured = dm.DefaultIni ? dm.DefaultIni->ReadString(kSection, key).trimmed() : QString();
    return configured.isEmpty() ? fallback : configured;
}

} // namespace

Options ReadOptions(const IniFile &ini)
{
    Options o;
    o.Local = ini.ReadBool(kSection, QStringLiteral("lx0"), true);
    o.CopyToThisComputer = ini.ReadBool(kSection, QStringLiteral("lx1"), false);
    o.ServerName = ini.ReadString(kSection, QStringLiteral("ServerName"));
    o.ShareName = ini.ReadString(kSection, QStringLiteral("BackupName"));
    o.Folder = ini.ReadString(kSection, QStringLiteral("BackupPath"));
    return o;
}

void WriteOptions(IniFile &ini, const Options &o)
{
    ini.WriteBool(kSection, QStringLiteral("lx0"), o.Local);
    ini.WriteBool(kSection, QStringLiteral("lx1"), o.CopyToThisComputer);
    ini.WriteString(kSection, QStringLiteral("ServerName"), o.ServerName);
    ini.WriteString(kSection, QStringLiteral("BackupName"), o.ShareName);
    ini.WriteString(kSection, QStringLiteral("BackupPath"), o.Folder);
}

QString FileName(const QString &accountSetName, const QDateTime &serverTime)
{
    return accountSetName + QLatin1Char('(') + serverTime.toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(").bak");
}

QString DefaultFolder(const TFormDM &dm) { return withSlash(dm.programPath(QStringLiteral("backup"))); }

QString TargetFolder(const TFormDM &dm, const Options &o)
{
    if (!o.Local)
        return QStringLiteral("//") + o.ServerName + QLatin1Char('/') + o.ShareName + QLatin1Char('/');
    return o.Folder.trimmed().isEmpty() ? DefaultFolder(dm) : withSlash(o.Folder.trimmed());
}

void WriteBackup(TFormDM &dm, const QString &target)
{
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw Failure(QStringLiteral("无法删除已有的文件[") + target + QStringLiteral("]"));
    const Db::ConnectionParams &p = dm.MainConnection.params();
    if (p.kind == Db::Kind::SQLite) {
        sqliteCopy(p.file, target, true);
        return;
    }
    QStringList args = serverArguments(p);
    args << QStringLiteral("--format=custom") << QStringLiteral("--file=") + target;
    runServerTool(tool(dm, QStringLiteral("PgDump"), QStringLiteral("pg_dump")), args, p);
}

void RestoreBackup(TFormDM &dm, const QString &source)
{
    const Db::ConnectionParams p = dm.MainConnection.params();
    dm.MainConnection.close();
    struct Reopen {
        TFormDM &dm;
        ~Reopen()
        {
            try {
                dm.MainConnection.reopen();
            } catch (const Db::Error &) {
                // the next statement reports the lost connection through the reconnect rule
            }
        }
    } reopen{dm};
    if (p.kind == Db::Kind::SQLite) {
        sqliteCopy(source, p.file, false);
        return;
    }
    // One transaction: a dump that does not apply leaves the database as it was.
    QStringList args = serverArguments(p);
    args << QStringLiteral("--clean") << QStringLiteral("--if-exists") << QStringLiteral("--no-owner")
         << QStringLiteral("--no-privileges") << QStringLiteral("--single-transaction")
         << QStringLiteral("--exit-on-error") << QStringLiteral("--") << source;
    runServerTool(tool(dm, QStringLiteral("PgRestore"), QStringLiteral("pg_restore")), args, p);
}

bool Run(TFormDM &dm, const QString &fileName, const Options &o)
{
    Prompter &prompter = dm.prompter();
    if (fileName.trimmed().isEmpty()) {
        prompter.warn(QStringLiteral("[备份文件名称]还没有填写呢！"), kCaption);
        return false;
    }
    if (!o.Local && o.ServerName.trimmed().isEmpty()) {
        prompter.warn(QStringLiteral("[SQLServer服务器名称]还没有填写呢！"), kCaption);
        return false;
    }
    if (!o.Local && o.ShareName.trimmed().isEmpty()) {
        prompter.warn(QStringLiteral("[Backup 目录共享名称]还没有填写呢！"), kCaption);
        return false;
    }
    const QString folder = TargetFolder(dm, o);
    // The program's own default folder is made on first use; a folder the operator named must exist.
    if (o.Local && folder == DefaultFolder(dm))
        QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        QString text = QStringLiteral("备份文件存放位置[") + folder + QStringLiteral("]不存在。");
        // The client writes the file, so the server's share is reached only where it is mounted.
        if (!o.Local)
            text += QStringLiteral("\r异地备份时，须先把服务器[") + o.ServerName + QStringLiteral("]的共享目录[")
                    + o.ShareName + QStringLiteral("]挂载到本机的") + QDir::cleanPath(folder) + QStringLiteral("。");
        prompter.warn(text, kCaption);
        return false;
    }
    const QString target = folder + fileName.trimmed();
    try {
        WriteBackup(dm, target);
        if (!o.Local && o.CopyToThisComputer) {
            const QString local = DefaultFolder(dm) + QFileInfo(target).fileName();
            QDir().mkpath(DefaultFolder(dm));
            QFile::remove(local);
            if (!QFile::copy(target, local))
                throw Failure(QStringLiteral("无法复制到[") + local + QStringLiteral("]"));
        }
        const TSessionOperator &s = dm.SessionOperator;
        // The log is keyed by the second: a second backup within one second takes the next.
        QDateTime time = QDateTime::currentDateTime();
        time.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
        while (dm.MainConnection.scalar(QStringLiteral("select count(*) from GG_LOG_BF where BF_TIME=?"), {time}).toInt() > 0)
            time = time.addSecs(1);
        dm.MainConnection.exec(QStringLiteral("insert into GG_LOG_BF(BF_TIME,BF_FILE,JQH,CZY,XZ) values(?,?,?,?,?)"),
                               {time, target.left(255), s.MachineName.left(30),
                                s.Code.left(10), QStringLiteral("F")});
    } catch (const Failure &e) {
        prompter.warn(QStringLiteral("数据备份失败！原因：") + e.reason(), kCaption);
        return false;
    } catch (const Db::Error &e) {
        prompter.warn(QStringLiteral("数据备份失败！原因：") + e.message(), kCaption);
        return false;
    }
    prompter.inform(QStringLiteral("数据备份成功！"), kCaption);
    return true;
}

std::vector<LogRow> ReadLog(TFormDM &dm)
{
    std::vector<LogRow> rows;
    dm.MainConnection.forEach(QStringLiteral("select * from GG_LOG_BF order by BF_TIME"), {}, [&rows](const Db::Row &r) {
        rows.push_back({r.dateTime("BF_TIME"), r.text("BF_FILE"), r.text("JQH"), r.text("CZY"),
                        r.text("XZ") == QLatin1String("T")});
    });
    return rows;
}

void SetSelected(TFormDM &dm, const LogRow &row, bool selected)
{
    dm.MainConnection.exec(QStringLiteral("update GG_LOG_BF set XZ=? where BF_TIME=? and BF_FILE=?"),
                           {QString(selected ? "T" : "F"), row.Time, row.File});
}

void Choice(TFormDM &dm, bool selected)
{
    dm.MainConnection.exec(QStringLiteral("update GG_LOG_BF set XZ=?"), {QString(selected ? "T" : "F")});
}

QStringList BackupFolders(const TFormDM &dm)
{
    QStringList folders{DefaultFolder(dm)};
    if (!dm.DefaultIni)
        return folders;
    Options o = ReadOptions(*dm.DefaultIni);
    o.Local = true;
    folders << TargetFolder(dm, o);
    if (!o.ServerName.trimmed().isEmpty() && !o.ShareName.trimmed().isEmpty()) {
        o.Local = false;
        folders << TargetFolder(dm, o);
    }
    return folders;
}

bool InBackupFolder(const TFormDM &dm, const QString &file)
{
    const QFileInfo info(file);
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    if (!info.isAbsolute() || file.split(separators).contains(QStringLiteral("..")))
        return false;
    // The file's own folder, links resolved; the file itself may be a link, which removing
    // takes away without touching what it points to.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    for (const QString &backup : BackupFolders(dm)) {
        const QString canonical = QFileInfo(backup).canonicalFilePath();
        if (!canonical.isEmpty() && canonical == folder)
            return true;
    }
    return false;
}

bool DeleteSelected(TFormDM &dm)
{
    if (dm.prompter().ask(QStringLiteral("您确信要删除吗?"), kCaption, PromptButton::Yes | PromptButton::No, PromptButton::No)
        != PromptButton::Yes)
        return false;
    std::vector<LogRow> rows = ReadLog(dm);
    QStringList outside, kept;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (!it->Selected)
            continue;
        // The log row names the file; only a backup in the backup folders is ever removed.
        if (!InBackupFolder(dm, it->File)) {
            outside << it->File;
            continue;
        }
        // A file already gone counts as deleted; one that stays keeps its row, so it can be found.
        if (QFileInfo::exists(it->File) && !QFile::remove(it->File)) {
            kept << it->File;
            continue;
        }
        dm.MainConnection.exec(QStringLiteral("delete from GG_LOG_BF where BF_TIME=? and BF_FILE=? and XZ='T'"),
                               {it->Time, it->File});
    }
    QStringList text;
    if (!outside.isEmpty())
        text << QStringLiteral("以下文件不在备份文件存放位置，没有删除：\r") + outside.join(QLatin1Char('\r'));
    if (!kept.isEmpty())
        text << QStringLiteral("以下文件无法删除：\r") + kept.join(QLatin1Char('\r'));
    if (!text.isEmpty())
        dm.prompter().warn(text.join(QLatin1Char('\r')), kCaption);
    return true;
}

bool RunRestore(TFormDM &dm, const QString &file)
{
    Prompter &prompter = dm.prompter();
    if (file.trimmed().isEmpty()) {
        prompter.warn(QStringLiteral("请选择备件文件！"), kCaption);
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        prompter.warn(QStringLiteral("备件文件[") + file + QStringLiteral("]不存在！"), kCaption);
        return false;
    }
    const QString database = dm.SessionOperator.DatabaseName;
    if (prompter.ask(QStringLiteral("执行恢复后，当前数据库[") + database + QStringLiteral("]的数据将被删除！\r\r您确信要恢复吗?"),
                     QStringLiteral("提示"), PromptButton::Yes | PromptButton::No, PromptButton::No)
        != PromptButton::Yes)
        return false;
    bool restored = false;
    try {
        RestoreBackup(dm, file);
        restored = true;
        prompter.inform(QStringLiteral("数据恢复成功！"), kCaption);
    } catch (const Failure &e) {
        prompter.warn(QStringLiteral("数据恢复失败！原因：") + e.reason(), kCaption);
    }
    try {
        Choice(dm, false);
    } catch (const Db::Error &) {
        // the grid shows the rows as they are
    }
    return restored;
}

} // namespace AccountSetBackup

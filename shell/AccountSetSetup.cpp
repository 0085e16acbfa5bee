#include "AccountSetSetup.h"

#include "AccountSetBuilder.h"
#include "ApiService.h"
#include "DataProtection.h"
#include "MD5.h"
#include "PasswordSignOff.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <cstdio>

namespace {

const QString kCaption = QStringLiteral("提示：");

QString reasonOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const Db::Error *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

void removeDatabaseFiles(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

} // namespace

AccountSetSetup::AccountSetSetup(TFormDM &dm) : m_dm(dm), m_hostCheck(&AccountSetSetup::ServerOnThisComputer)
{
    if (dm.MainConnection.isOpen())
        m_sessionConnection = dm.MainConnection.params();
    m_sessionDbType = dm.SessionOperator.DbType;
    m_sessionLineNo = dm.SessionOperator.LineNo;
}

void AccountSetSetup::Finish()
{
    if (!m_sessionConnection)
        return;
    m_dm.SessionOperator.DbType = m_sessionDbType;
    m_dm.SessionOperator.LineNo = m_sessionLineNo;
    const Db::ConnectionParams &was = *m_sessionConnection;
    Db::Connection &main = m_dm.MainConnection;
    const Db::ConnectionParams &now = main.params();
    if (main.isOpen() && now.kind == was.kind && now.file == was.file && now.host == was.host && now.port == was.port
        && now.database == was.database && now.user == was.user)
        return;
    try {
        main.close();
        main.open(was);
    } catch (const std::exception &e) {
        fail(QStringLiteral("数据库链接失败！"), reasonOf(e));
    }
}

// ---- the catalogue rows -----------------------------------------------------------------------

void AccountSetSetup::Load()
{
    m_rows.clear();
    for (const Db::Row &r : m_dm.ZTConnection.select(QStringLiteral("select rowid as VM_ROWID,* from GG_ZT order by XH"))) {
        Row row;
        row.rowId = r.integer64(QStringLiteral("VM_ROWID"));
        row.entry = AccountSetEntry::fromRow(r);
        m_rows.push_back(row);
    }
}

void AccountSetSetup::setRow(int index, const AccountSetEntry &entry)
{
    Row &r = m_rows.at(size_t(index));
    r.entry = entry;
    r.dirty = true;
}

QString AccountSetSetup::DefaultDatabaseName(const QDate &workDate)
{
    const QDate day = workDate.isValid() ? workDate : QDate(1899, 12, 30);
    return QStringLiteral("MyDB") + day.toString(QStringLiteral("yyyyMMdd"));
}

AccountSetEntry AccountSetSetup::NewRow(int rowsBefore) const
{
    AccountSetEntry e;
    e.XH = rowsBefore + 1;
    e.RQ = QDateTime(QDate::currentDate(), QTime(0, 0));
    e.DBType = 0;
    e.TimeOut = 15;
    e.LineNo = 1;
    e.Default = 0;
    e.ZTType = 0;
    e.DBName1 = DefaultDatabaseName(m_dm.WorkDate) + QStringLiteral(".db");
    e.ServerName = QStringLiteral("127.0.0.1");
    e.UserID = QStringLiteral("sa");
    e.DBName2 = DefaultDatabaseName(m_dm.WorkDate);
    return e;
}

int AccountSetSetup::Insert()
{
    Row r;
    r.entry = NewRow(count());
    r.dirty = true;
    m_rows.push_back(r);
    return count() - 1;
}

void AccountSetSetup::store(Row &row)
{
    Db::Connection &zt = m_dm.ZTConnection;
    const AccountSetEntry &e = row.entry;
    const QString def = zt.dialect().ident(QStringLiteral("Default"));
    const Db::Params values{e.XH,       e.MC,      e.RQ,       e.DBType, e.DBName1, e.DBName2, e.ServerName,
                            e.UserID,   e.UserPass, e.TimeOut, e.LineNo, e.Default, e.ZTType,  e.Detail};
    if (row.rowId == 0) {
        zt.exec(QStringLiteral("insert into GG_ZT (XH,MC,RQ,DBType,DBName1,DBName2,ServerName,UserID,UserPass,TimeOut,"
                               "LineNo,%1,ZTType,Detail) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(def),
                values);
        row.rowId = zt.scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
    } else {
        Db::Params p = values;
        p.push_back(row.rowId);
        zt.exec(QStringLiteral("update GG_ZT set XH=?,MC=?,RQ=?,DBType=?,DBName1=?,DBName2=?,ServerName=?,UserID=?,"
                               "UserPass=?,TimeOut=?,LineNo=?,%1=?,ZTType=?,Detail=? where rowid=?")
                    .arg(def),
                p);
    }
    row.dirty = false;
}

void AccountSetSetup::Post(int index)
{
    Row &r = m_rows.at(size_t(index));
    if (r.dirty)
        store(r);
}

void AccountSetSetup::Delete(int index)
{
    Db::Connection &zt = m_dm.ZTConnection;
    Db::Transaction t(zt);
    const Row gone = m_rows.at(size_t(index));
    if (gone.rowId != 0)
        zt.exec(QStringLiteral("delete from GG_ZT where rowid=?"), {gone.rowId});
    std::vector<Row> rows = m_rows;
    rows.erase(rows.begin() + index);
    for (int i = index; i < int(rows.size()); ++i) {
        Row &r = rows[size_t(i)];
        r.entry.XH = i + 1;
        if (r.rowId != 0)
            zt.exec(QStringLiteral("update GG_ZT set XH=? where rowid=?"), {r.entry.XH, r.rowId});
    }
    t.commit();
    m_rows = std::move(rows);
}

void AccountSetSetup::SetDefault(int index, bool on)
{
    Row &current = m_rows.at(size_t(index));
    current.entry.Default = on ? 1 : 0;
    current.dirty = true;
    if (!on)
        return;
    Db::Transaction t(m_dm.ZTConnection);
    for (Row &r : m_rows)
        if (r.entry.MC != current.entry.MC && r.entry.Default != 0) {
            r.entry.Default = 0;
            r.dirty = true;
            if (r.rowId != 0)
                store(r);
        }
    t.commit();
}

QString AccountSetSetup::typedPassword(int index) const { return DataProtection::unprotect(row(index).UserPass); }

void AccountSetSetup::setTypedPassword(int index, const QString &password)
{
    Row &r = m_rows.at(size_t(index));
    r.entry.UserPass = DataProtection::protect(password);
    r.dirty = true;
}

// ---- naming -----------------------------------------------------------------------------------

QString AccountSetSetup::DatabaseFile(const AccountSetEntry &entry) const
{
    return AccountSetCatalogue::databaseFile(entry.DBName1, m_dm.programFolder());
}

QStringList AccountSetSetup::MachineNote()
{
    const QString host = QHostInfo::localHostName();
    QStringList addresses;
    for (const QHostAddress &a : QHostInfo::fromName(host).addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << a.toString();
    return {QStringLiteral("计算机名：") + host, QStringLiteral("本  地IP：") + addresses.value(0),
            QStringLiteral("互联网IP：") + addresses.value(1)};
}

QString AccountSetSetup::PublicCaption(const AccountSetEntry &entry)
{
    return entry.DBType != 0 ? QStringLiteral("清除数据库日志") : QStringLiteral("压缩修复数据库");
}

// ---- the database behind a row ----------------------------------------------------------------

void AccountSetSetup::fail(const QString &text, const QString &reason) const
{
    m_dm.prompter().warn(text + QStringLiteral("原因：") + reason, kCaption);
}

bool AccountSetSetup::ConnectAccessDatabase(const AccountSetEntry &entry, bool open)
{
    if (entry.DBName1.trimmed().isEmpty()) {
        m_dm.prompter().warn(QStringLiteral("[数据库]没有填写！"), kCaption);
        return false;
    }
    const QString file = DatabaseFile(entry);
    if (!QFileInfo::exists(file)) {
        m_dm.prompter().warn(QStringLiteral("数据库") + file + QStringLiteral("不存在！"), kCaption);
        return false;
    }
    m_dm.MainConnection.close();
    if (!open)
        return true;
    try {
        Db::ConnectionParams p = AccountSetCatalogue::connectionParams(entry, m_dm);
        m_dm.MainConnection.open(p);
    } catch (const std::exception &e) {
        fail(QStringLiteral("数据库链接失败！"), reasonOf(e));
        return false;
    }
    return true;
}

bool AccountSetSetup::ConnectSqlServerDatabase(const AccountSetEntry &entry, int mode)
{
    QString missing;
    if (entry.DBName2.trimmed().isEmpty())
        missing = QStringLiteral("数据库");
    if (entry.UserID.trimmed().isEmpty())
        missing = QStringLiteral("用户名");
    if (entry.ServerName.trimmed().isEmpty())
        missing = QStringLiteral("服务器");
    if (!missing.isEmpty()) {
        m_dm.prompter().warn(QStringLiteral("[") + missing + QStringLiteral("]没有填写！"), kCaption);
        return false;
    }
    if (mode != 2 && entry.UserID != QLatin1String("sa") && entry.UserID != QLatin1String("admin")) {
        m_dm.prompter().warn(QStringLiteral("[用户名]必须是[sa]或[admin]！"), kCaption);
        return false;
    }
    m_dm.MainConnection.close();
    m_dm.SessionOperator.LineNo = entry.LineNo;
    AccountSetEntry resolved = entry;
    if (ApiService::ResolveDynamicServer(resolved.ServerName))
        return false; // the maker's service does not know the name
    Db::ConnectionParams p = AccountSetCatalogue::connectionParams(resolved, m_dm);
    if (mode == 0)
        p.database = QStringLiteral("postgres");
    try {
        m_dm.MainConnection.open(p);
    } catch (const std::exception &e) {
        fail(QStringLiteral("数据库链接失败！"), reasonOf(e));
        return false;
    }
    return true;
}

bool AccountSetSetup::ConfirmAdministrator(const Db::ConnectionParams &existing)
{
    QString stored;
    try {
        Db::Connection c;
        c.open(existing);
        if (c.tableExists(QStringLiteral("GG_XTBL")))
            stored = c.scalar(QStringLiteral("select AdminPassword from GG_XTBL")).toString();
    } catch (const Db::Error &) {
        // Not an account set: nothing of the system to protect but its default password.
    }
    if (stored.isEmpty())
        stored = MD5::Md5Hex(m_dm.InstallSettings.AdminDefaultPassword);
    QString typed;
    if (!m_dm.prompter().askText(QStringLiteral("请输入管理员密码："), kCaption, typed, TextMode::Password))
        return false;
    bool plainStored = false;
    if (DMForm::StoredPasswordMatches(stored, typed, plainStored))
        return true;
    m_dm.prompter().warn(QStringLiteral("管理员密码错误！"), kCaption);
    return false;
}

bool AccountSetSetup::CreateAccessDatabase(const AccountSetEntry &entry)
{
    if (entry.DBName1.trimmed().isEmpty()) {
        m_dm.prompter().warn(QStringLiteral("[数据库文件]没有填写！"), kCaption);
        return false;
    }
    const QString file = DatabaseFile(entry);
    m_dm.MainConnection.close();
    if (QFileInfo::exists(file)) {
        if (!m_dm.prompter().askYesNo(QStringLiteral("数据库") + file + QStringLiteral("已存在，您确信要重新创建吗?"), kCaption))
            return false;
        Db::ConnectionParams existing;
        existing.file = file;
        if (!ConfirmAdministrator(existing))
            return false;
        removeDatabaseFiles(file);
        if (QFileInfo::exists(file)) {
            fail(QStringLiteral("创建数据库失败！"), QStringLiteral("无法删除文件") + file);
            return false;
        }
    }
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        Db::Connection c;
        Db::ConnectionParams p;
        p.file = file;
        c.open(p); // an SQLite file is created by its first connection, readable by its owner only
    } catch (const std::exception &e) {
        fail(QStringLiteral("创建数据库失败！"), reasonOf(e));
        return false;
    }
    return true;
}

bool AccountSetSetup::ServerOnThisComputer(Db::Connection &connection)
{
    // A connection through the server's local socket has no server address.
    const QString address = connection.scalar(QStringLiteral("select coalesce(host(inet_server_addr()),'')")).toString();
    if (address.isEmpty())
        return true;
    const QHostAddress server(address);
    if (server.isLoopback())
        return true;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.isEqual(server, QHostAddress::TolerantConversion))
            return true;
    return false;
}

bool AccountSetSetup::CreateSqlServerDatabase(const AccountSetEntry &entry)
{
    if (!ConnectSqlServerDatabase(entry, 0))
        return false;
    Db::Connection &db = m_dm.MainConnection;
    const QString name = entry.DBName2.trimmed();
    try {
        if (!m_hostCheck(db)) {
            m_dm.prompter().warn(QStringLiteral("请在服务器(即SQLServer所在的计算机)上执行创建数据的操作！"), kCaption);
            return false;
        }
        if (!m_dm.prompter().askYesNo(QStringLiteral("您确信要新建数据库吗?"), kCaption))
            return false;
        if (!Db::isPlainIdentifier(name))
            throw Db::Error(QStringLiteral("数据库名称[%1]无效").arg(name));
        const Db::ConnectionParams server = db.params();
        if (db.scalar(QStringLiteral("select count(*) from pg_database where datname=?"), {name}).toInt() > 0) {
            if (!m_dm.prompter().askYesNo(QStringLiteral("数据库") + name + QStringLiteral("已存在，您确信要重新创建吗?"), kCaption))
                return false;
            Db::ConnectionParams existing = server;
            existing.database = name;
            if (!ConfirmAdministrator(existing))
                return false;
            db.close();
            Db::dropServerDatabase(server, name);
        }
        db.close();
        Db::createServerDatabase(server, name);
    } catch (const std::exception &e) {
        fail(QStringLiteral("创建数据库失败！"), reasonOf(e));
        return false;
    }
    return true;
}

bool AccountSetSetup::BuildTables(bool demo)
{
    AccountSetBuilder builder(m_dm.MainConnection, m_dm.prompter());
    try {
        builder.useCatalogue(m_dm.ZTConnection);
        builder.readInstallationSettings(m_dm);
        return builder.CreateAccountSetTables() && builder.LoadCatalogueAndSampleData(demo);
    } catch (const std::exception &e) {
        fail(QStringLiteral("创建数据库失败！"), reasonOf(e));
        return false;
    }
}

bool AccountSetSetup::CreateDatabase(const AccountSetEntry &entry, bool demo, const QString &caption)
{
    m_dm.MainConnection.close();
    const bool created = entry.DBType != 0 ? CreateSqlServerDatabase(entry) && ConnectSqlServerDatabase(entry, 1)
                                           : CreateAccessDatabase(entry) && ConnectAccessDatabase(entry, true);
    if (!created || !BuildTables(demo))
        return false;
    m_dm.prompter().inform(caption + QStringLiteral("成功！"), kCaption);
    return true;
}

bool AccountSetSetup::CompactDatabase(const AccountSetEntry &entry)
{
    if (entry.DBType != 0) {
        if (!ConnectSqlServerDatabase(entry, 1))
            return false;
        if (!m_dm.prompter().askYesNo(QStringLiteral("您确信客户端已经全部退出了吗?"), kCaption))
            return false;
        try {
            // The server keeps its own write-ahead log; what a database can give back is the
            // space of its tables, which a full vacuum rewrites.
            m_dm.MainConnection.exec(QStringLiteral("vacuum full"));
        } catch (const std::exception &e) {
            fail(QStringLiteral("清除数据库日志失败！"), reasonOf(e));
            return false;
        }
        m_dm.prompter().inform(QStringLiteral("清除数据库日志成功！"), kCaption);
        return true;
    }
    if (!m_dm.prompter().askYesNo(QStringLiteral("您确信要压缩修复数据库吗？"), QStringLiteral("提示")))
        return false;
    if (!ConnectAccessDatabase(entry, false))
        return false;
    const QString file = DatabaseFile(entry);
    Db::ConnectionParams existing;
    existing.file = file;
    if (!ConfirmAdministrator(existing))
        return false;
    const QString temp = m_dm.programPath(QStringLiteral("backup/temp.db"));
    try {
        if (!QFileInfo(QFileInfo(temp).absolutePath()).isDir())
            throw Db::Error(QStringLiteral("文件夹") + QFileInfo(temp).absolutePath() + QStringLiteral("不存在"));
        removeDatabaseFiles(temp);
        {
            Db::Connection c;
            c.open(existing);
            // Everything the log holds goes into the file first, so the compacted copy is whole
            // and no log of the old file is left beside the new one.
            c.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
            c.exec(QStringLiteral("vacuum into ?"), {temp});
        }
        // The copy takes the file's name in one step: the database is never missing.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) != 0)
            throw Db::Error(QStringLiteral("无法替换文件") + file);
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const std::exception &e) {
        removeDatabaseFiles(temp);
        fail(QStringLiteral("压缩修复数据库失败！"), reasonOf(e));
        return false;
    }
    m_dm.prompter().inform(QStringLiteral("压缩修复数据库成功！"), kCaption);
    return true;
}

bool AccountSetSetup::ConnectForUpgrade(const AccountSetEntry &entry)
{
    const bool connected = entry.DBType != 0 ? ConnectSqlServerDatabase(entry, 2) : ConnectAccessDatabase(entry, true);
    if (connected)
        m_dm.SessionOperator.DbType = entry.DBType;
    return connected;
}

bool AccountSetSetup::ConnectForLogins(const AccountSetEntry &entry)
{
    return entry.DBType != 0 && ConnectSqlServerDatabase(entry, 1);
}

std::optional<QString> AccountSetSetup::ResolvedServer(const AccountSetEntry &entry) const
{
    if (entry.DBType == 0)
        return std::nullopt;
    m_dm.SessionOperator.LineNo = entry.LineNo;
    QString server = entry.ServerName;
    if (ApiService::ResolveDynamicServer(server))
        return std::nullopt;
    return server;
}

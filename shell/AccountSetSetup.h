#pragma once
// The rules of the account-set set-up ("账套管理"): the rows of GG_ZT as the dialog edits them,
// and the database work behind a row (creating an empty file or server account set from the
// schema catalogue, connecting, compacting, the connection for the upgrade and for the server
// log-ins). All database work goes through MainConnection; every outcome has been shown through
// the data module's prompter when a routine returns.

#include "AccountSetCatalogue.h"
#include "DataModule.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AccountSetSetup {
public:
    explicit AccountSetSetup(TFormDM &dm);

    /// Opened after the login, the set-up works on MainConnection, which holds the session's
    /// account set: `Finish` connects it to that account set again (and restores the session's
    /// kind and line), so the session never goes on in a database the set-up last worked on.
    /// Opened before the login (MainConnection closed), it is left as the set-up left it.
    void Finish();

    // ---- the catalogue rows ---------------------------------------------------------------

    /// Reads "select * from GG_ZT order by XH" of ZTConnection.
    void Load();
    int count() const { return int(m_rows.size()); }
    const AccountSetEntry &row(int index) const { return m_rows.at(size_t(index)).entry; }
    /// Changes a row in memory; `Post` stores it.
    void setRow(int index, const AccountSetEntry &entry);
    /// A new row's values: XH after the `rowsBefore` rows, today, the file kind, 15 seconds, line
    /// 1, the local server with the log-in "sa" and the database names of the working date.
    AccountSetEntry NewRow(int rowsBefore) const;
    /// Appends a new row (not yet stored) and returns its index.
    int Insert();
    /// Stores the row when it is new or changed.
    void Post(int index);
    /// Removes the catalogue entry (the database stays) and numbers the rows from `index` on by
    /// their position.
    void Delete(int index);
    /// Makes the row the only default account set: ticking `Default` clears it on every row with
    /// another name. Stores the rows it changed.
    void SetDefault(int index, bool on);
    /// The row's password as typed (UserPass is kept protected).
    QString typedPassword(int index) const;
    void setTypedPassword(int index, const QString &password);

    // ---- naming ---------------------------------------------------------------------------

    /// "MyDB" and the working date as yyyymmdd; an unset working date is the zero date 1899-12-30.
    static QString DefaultDatabaseName(const QDate &workDate);
    /// The file of DBName1 by the rule of the catalogue (data/ of the program folder, ".db").
    QString DatabaseFile(const AccountSetEntry &entry) const;
    /// The lines of the server page's note: computer name, local and internet address.
    static QStringList MachineNote();
    /// "请配置[" + MC + "]数据库".
    static QString PageCaption(const AccountSetEntry &entry) { return QStringLiteral("请配置[") + entry.MC + QStringLiteral("]数据库"); }
    /// The caption of the compaction button for the row's kind.
    static QString PublicCaption(const AccountSetEntry &entry);

    // ---- the database behind a row --------------------------------------------------------

    /// Checks the file and, when `open`, connects MainConnection to it.
    bool ConnectAccessDatabase(const AccountSetEntry &entry, bool open);
    /// Connects MainConnection to the row's server: mode 0 to the maintenance database, 1 and 2
    /// to the row's database; modes 0 and 1 need the log-in "sa" or "admin".
    bool ConnectSqlServerDatabase(const AccountSetEntry &entry, int mode);
    /// Creates the empty file; an existing file is replaced only after the question and the
    /// administrator's password of the account set it holds.
    bool CreateAccessDatabase(const AccountSetEntry &entry);
    /// Creates the empty server database, only on the server's own computer and after the
    /// questions; an existing database is replaced only after the administrator's password.
    bool CreateSqlServerDatabase(const AccountSetEntry &entry);
    /// The creation sequence of "创建正式数据库" (`demo` false) and "创建演示数据库": the empty
    /// database, the connection, the tables and the seed rows; `caption` + "成功！" at the end.
    bool CreateDatabase(const AccountSetEntry &entry, bool demo, const QString &caption);
    /// "压缩修复数据库" of a file account set, "清除数据库日志" of a server one.
    bool CompactDatabase(const AccountSetEntry &entry);
    /// Connects to the row's database for the upgrade and sets the session's kind to the row's.
    bool ConnectForUpgrade(const AccountSetEntry &entry);
    /// Connects to the row's database for the log-in maintenance (server kind only).
    bool ConnectForLogins(const AccountSetEntry &entry);
    /// Ctrl+/ on a server row: the resolved server, none when the row is of the file kind or the
    /// name is unknown.
    std::optional<QString> ResolvedServer(const AccountSetEntry &entry) const;

    /// True when the server that `connection` reaches runs on this computer. Tests replace it.
    using HostCheck = std::function<bool(Db::Connection &connection)>;
    void setHostCheck(HostCheck check) { m_hostCheck = std::move(check); }
    static bool ServerOnThisComputer(Db::Connection &connection);

private:
    struct Row {
        qint64 rowId = 0; ///< 0: not stored yet
        bool dirty = false;
        AccountSetEntry entry;
    };
    /// Asks the administrator's password of the account set at `existing` before it is
    /// destroyed; a database that holds no readable GG_XTBL takes the installation's default.
    bool ConfirmAdministrator(const Db::ConnectionParams &existing);
    bool BuildTables(bool demo);
    void fail(const QString &text, const QString &reason) const;
    void store(Row &row);

    TFormDM &m_dm;
    std::vector<Row> m_rows;
    HostCheck m_hostCheck;
    std::optional<Db::ConnectionParams> m_sessionConnection; ///< MainConnection when the set-up began
    int m_sessionDbType = 0;
    int m_sessionLineNo = 1;
};

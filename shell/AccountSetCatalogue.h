#pragma once
// The account-set catalogue data/zt.db in the program folder: the account sets this computer can
// open (GG_ZT), the logins remembered here (GG_DL) and the schema catalogue (TB_ZB, TB_MX). It
// is an SQLite file readable by its owner only; the repairs of older catalogues and the
// connection of an account set built from its GG_ZT row live here too.

#include "DataModule.h"
#include "Database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

/// One GG_ZT row.
struct AccountSetEntry {
    int XH = 0;
    QString MC;
    QDateTime RQ;
    int DBType = 0; ///< 0 file kind, any other value server kind
    QString DBName1; ///< file kind: the database file
    QString DBName2; ///< server kind: the database
    QString ServerName; ///< server kind: "host" or "host,port", or a dynamic name
    QString UserID; ///< server kind: empty = the local user's own login
    QString UserPass; ///< stored protected; an older plain value is used as it stands
    int TimeOut = 0;
    int LineNo = 1;
    int Default = 0; ///< 1 = preselected in the lists
    int ZTType = 0; ///< 0 head office, otherwise store
    QString Detail;

    static AccountSetEntry fromRow(const Db::Row &row);
    /// The connection time-out in seconds: TimeOut, or 15 when it is below 1.
    int effectiveTimeout() const { return TimeOut < 1 ? 15 : TimeOut; }
};

/// The names of the account sets in XH order and the one to preselect (-1 when none).
struct AccountSetList {
    QStringList names;
    int preselected = -1;
};

namespace AccountSetCatalogue {

/// The catalogue file of the program folder.
QString filePath(const TFormDM &dm);

/// Opens `dm.ZTConnection` on the catalogue: creates the file (mode 0600) and its tables when
/// missing, adds `LineNo` to an older GG_ZT, and loads TB_ZB and TB_MX from the catalogue carried
/// by the program when they are empty or that catalogue changed since. Throws Db::Error.
void open(TFormDM &dm);

/// The repairs made each time the list is loaded: creation dates before 2011 become now, and an
/// older GG_ZT gets `ZTType` 0.
void repairForListLoad(Db::Connection &zt);

/// Runs the repairs of each list load and reads the names. Throws Db::Error.
AccountSetList loadList(Db::Connection &zt);

/// The row named `name`; none when there is no such row.
std::optional<AccountSetEntry> find(Db::Connection &zt, const QString &name);

/// The file of a file-kind account set: a name without a folder lies in data/ of the program
/// folder, a file name without "." gets ".db".
QString databaseFile(const QString &dbName1, const QString &programFolder);

/// The password sent for a server log-in: the MD5 digest (32 upper-case hex digits) when UserID
/// contains "md5", the hosted-database prefix before it when UserID contains "_com", else the
/// password itself; always of the unprotected UserPass.
QString serverPassword(const AccountSetEntry &entry, const TInstallSettings &install);

/// Where to connect for the row. The server kind takes ServerName as it stands (a dynamic name
/// must have been resolved before).
Db::ConnectionParams connectionParams(const AccountSetEntry &entry, const TFormDM &dm);

} // namespace AccountSetCatalogue

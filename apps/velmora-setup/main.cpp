// Prepares a program folder for a first look: when its catalogue lists no account set, the demo
// file account set "演示账套" is built from the schema catalogue with the demo rows, and its stock
// is posted by an audited opening-stock bill and an audited receipt.
//   velmora-setup --create-demo [PROGRAM_FOLDER]   (default: VELMORA_HOME or this program's folder)
// With --create-server-demo the demo account set is built in a new database on a PostgreSQL
// server instead and added to the catalogue beside any others:
//   velmora-setup --create-server-demo [--host=H] [--port=P] [--user=U] [--database=D] [--name=N]
//                 [PROGRAM_FOLDER]
// Host, port, user and database default to PGHOST, PGPORT, PGUSER and PGDATABASE (database
// "velmora_demo", name "服务器演示账套"); the password is read from PGPASSWORD only, so that it
// appears on no command line, and the catalogue keeps it protected.
#include "AccountSetBuilder.h"
#include "AccountSetCatalogue.h"
#include "DataModule.h"
#include "IniFile.h"
#include "DataProtection.h"
#include "DemoSetup.h"
#include "DemoStock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace {

// Returns the exit code along with printing the text, so that a caller can end with "return
// fail(...)".
int fail(const QString &text)
{
    QTextStream(stderr) << "velmora-setup: " << text << Qt::endl;
    return 1;
}

// The row in GG_ZT is inserted last, once the set is built and stocked. If a step before it fails,
// the catalogue still counts no account set, and the next run removes the leftover file and starts
// again.
int createDemo(const QString &folder)
{
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("data")));
    // Has to be a ScriptedPrompter: DemoStock casts the data module's prompter to that type to
    // read the last message, and that message is also what fail() prints here when the build is
    // refused.
    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(folder, prompter);
    AccountSetCatalogue::open(dm);
    Db::Connection &zt = dm.ZTConnection;
    // Any listed account set, demo or not, ends the run with exit code 0, before the demo file is
    // touched.
    if (zt.scalar(QStringLiteral("select count(*) from GG_ZT")).toInt() > 0) {
        QTextStream(stdout) << "velmora-setup: the catalogue " << QDir(dm.programFolder()).filePath(QStringLiteral("data"))
                            << " already lists an account set; no demo account set was made" << Qt::endl;
        return 0;
    }

    const QString file = AccountSetCatalogue::databaseFile(QStringLiteral("demo"), dm.programFolder());
    // SQLite keeps its write-ahead log and shared memory in files with these endings. They have to
    // go together with the database, or an old log would lie beside the new file. Removing a file
    // that does not exist does no harm.
    for (const QString &f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        QFile::remove(f);
    {
        // The block ends this connection before MainConnection opens the same file below.
        Db::Connection demo;
        Db::ConnectionParams p;
        p.file = file;
        demo.open(p);
        AccountSetBuilder builder(demo, *prompter);
        builder.useCatalogue(zt);
        builder.readInstallationSettings(dm);
        if (!builder.CreateAccountSetTables() || !builder.LoadCatalogueAndSampleData(true))
            return fail(prompter->last());
    }
    {
        Db::ConnectionParams p;
        p.file = file;
        dm.MainConnection.open(p);
        // These steps work on the rows the builder has just loaded, such as the employees in BM_YG
        // and the drugs in BM_YP. Pricing is set before the stock is posted, because
        // DemoStock::Post begins by loading the global settings.
        DemoSetup::UsePharmacyPricing(dm.MainConnection);
        DemoSetup::GrantPostRights(dm.MainConnection);
        DemoSetup::MapFixedAccounts(dm.MainConnection);
        DemoStock::Post(dm);
        // A missing simulator is only reported: the account set is still entered in the catalogue
        // and the run succeeds.
        if (!DemoSetup::RegisterDemoFingerprints(dm))
            QTextStream(stderr) << "velmora-setup: the simulated fingerprint reader was not found; the demo employees have no fingerprint" << Qt::endl;
        dm.MainConnection.close();
    }
    // The demo machine settles in cash unless the clerk chooses otherwise, so the counter's exact
    // cash key and the bills' default method work from the first sale.
    if (dm.DefaultIni && dm.DefaultIni->ReadString(QStringLiteral("Public"), QStringLiteral("JSFS"), QString()).isEmpty())
        dm.DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("JSFS"), QStringLiteral("1"));
    // The number 1 is free because the catalogue was found empty above. The column Default bears
    // the name of an SQL keyword, so the dialect supplies its quoted form through %1; a column
    // name cannot be bound as a parameter.
    zt.exec(QStringLiteral("insert into GG_ZT (XH,MC,RQ,DBType,DBName1,TimeOut,LineNo,%1,ZTType) "
                           "values (1,?,?,0,?,15,1,1,0)")
                .arg(zt.dialect().ident(QStringLiteral("Default"))),
            {QStringLiteral("演示账套"), QDateTime::currentDateTime(), QStringLiteral("demo")});
    QTextStream(stdout) << "velmora-setup: created the demo account set " << file << Qt::endl;
    return 0;
}

// Filled by readServerDemo and used by createServerDemo. An empty folder means that none has been
// given yet.
struct ServerDemo {
    Db::ConnectionParams params;
    QString name = QStringLiteral("服务器演示账套");
    QString folder;
};

// Follows the steps of createDemo, but other account sets may already be listed; only one of the
// same name is refused, before anything is built on the server.
int createServerDemo(const ServerDemo &demo)
{
    QDir().mkpath(QDir(demo.folder).filePath(QStringLiteral("data")));
    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(demo.folder, prompter);
    AccountSetCatalogue::open(dm);
    Db::Connection &zt = dm.ZTConnection;
    if (AccountSetCatalogue::find(zt, demo.name))
        return fail(QStringLiteral("the catalogue already lists the account set ") + demo.name);
    if (!CreateServerAccountSet(demo.params, &zt, &dm, true, *prompter))
        return fail(prompter->last());
    dm.MainConnection.open(demo.params);
    DemoSetup::UsePharmacyPricing(dm.MainConnection);
    DemoSetup::GrantPostRights(dm.MainConnection);
    DemoSetup::MapFixedAccounts(dm.MainConnection);
    DemoStock::Post(dm);
    if (!DemoSetup::RegisterDemoFingerprints(dm))
        QTextStream(stderr) << "velmora-setup: the simulated fingerprint reader was not found; the demo employees have no fingerprint" << Qt::endl;
    dm.MainConnection.close();

    // Both values are read before the insert. In an empty catalogue the set gets number 1 and
    // becomes the default; beside sets numbered 1 and 4 it gets 5 and leaves the default alone.
    const bool first = zt.scalar(QStringLiteral("select count(*) from GG_ZT")).toInt() == 0;
    const int xh = zt.scalar(QStringLiteral("select coalesce(max(XH),0)+1 from GG_ZT")).toInt();
    // Host and port share one column, joined by a comma: host db1 with port 5433 is stored as
    // "db1,5433". Port 0 means that none was given, and the host then stands alone.
    const QString server = demo.params.port > 0 ? demo.params.host + QLatin1Char(',') + QString::number(demo.params.port)
                                                : demo.params.host;
    zt.exec(QStringLiteral("insert into GG_ZT (XH,MC,RQ,DBType,DBName2,ServerName,UserID,UserPass,TimeOut,LineNo,%1,"
                           "ZTType) values (?,?,?,1,?,?,?,?,15,1,?,0)")
                .arg(zt.dialect().ident(QStringLiteral("Default"))),
            {xh, demo.name, QDateTime::currentDateTime(), demo.params.database, server, demo.params.user,
             DataProtection::protect(demo.params.password), first ? 1 : 0});
    QTextStream(stdout) << "velmora-setup: created the demo account set " << demo.name << " in the database "
                        << demo.params.database << " on " << (server.isEmpty() ? QStringLiteral("the local server") : server)
                        << Qt::endl;
    return 0;
}

/// The options of --create-server-demo; false with `error` set for an unknown or bad one.
bool readServerDemo(const QStringList &args, ServerDemo &demo, QString &error)
{
    // The environment is read first, so that the options in the loop override it. An unset PGPORT
    // gives 0, which createServerDemo treats as no port.
    Db::ConnectionParams &p = demo.params;
    p.kind = Db::Kind::PostgreSQL;
    p.host = qEnvironmentVariable("PGHOST");
    p.port = qEnvironmentVariableIntValue("PGPORT");
    p.user = qEnvironmentVariable("PGUSER");
    p.database = qEnvironmentVariable("PGDATABASE", QStringLiteral("velmora_demo"));
    p.password = qEnvironmentVariable("PGPASSWORD");
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            if (!demo.folder.isEmpty()) {
                error = QStringLiteral("more than one program folder");
                return false;
            }
            demo.folder = QDir(a).absolutePath();
            continue;
        }
        const int eq = int(a.indexOf(QLatin1Char('=')));
        // For "--port=5433" the sign is at index 6, so the key is the 4 characters from index 2,
        // "port", and the value is all that follows the sign. Without a sign the length -1 takes
        // the whole rest as the key.
        const QString key = a.mid(2, eq < 0 ? -1 : eq - 2);
        QString value;
        // The form "--port 5433" takes the next argument as the value and steps over it, so it is
        // not mistaken for the program folder. An option at the very end gets an empty value.
        if (eq >= 0)
            value = a.mid(eq + 1);
        else if (i + 1 < args.size())
            value = args.at(++i);
        if (key == QLatin1String("password")) {
            error = QStringLiteral("the password is read from PGPASSWORD only");
            return false;
        }
        if (key == QLatin1String("host")) {
            p.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            p.port = value.toInt(&ok);
            // toInt() clears ok for an empty or non-numeric text; 0 and 70000 are numbers but fall
            // outside 1 to 65535.
            if (!ok || p.port <= 0 || p.port > 65535) {
                error = QStringLiteral("bad port ") + value;
                return false;
            }
        } else if (key == QLatin1String("user")) {
            p.user = value;
        } else if (key == QLatin1String("database")) {
            p.database = value;
        } else if (key == QLatin1String("name")) {
            // Trimmed so that a name of blanks only is caught by the test for an empty name below.
            demo.name = value.trimmed();
        } else {
            error = QStringLiteral("unknown option ") + a;
            return false;
        }
    }
    // Tested after the loop, so that a name from PGDATABASE passes the same check as one from
    // --database.
    if (!Db::isPlainIdentifier(p.database)) {
        error = QStringLiteral("bad database name ") + p.database;
        return false;
    }
    if (demo.name.isEmpty()) {
        error = QStringLiteral("empty account-set name");
        return false;
    }
    if (demo.folder.isEmpty())
        demo.folder = resolveProgramFolder();
    return true;
}

const char *const kUsage = "usage: velmora-setup --create-demo [PROGRAM_FOLDER]\n"
                           "       velmora-setup --create-server-demo [--host=H] [--port=P] [--user=U] "
                           "[--database=D] [--name=N] [PROGRAM_FOLDER]";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // value(0) gives an empty text when there are no arguments, which then falls through to the
    // usage message.
    const QString command = args.value(0);
    try {
        if (command == QLatin1String("--create-server-demo")) {
            ServerDemo demo;
            QString error;
            if (!readServerDemo(args.mid(1), demo, error))
                return fail(error + QLatin1Char('\n') + QLatin1String(kUsage));
            return createServerDemo(demo);
        }
        // At most the command and one folder are accepted here; the server command has its own
        // reader for its longer list and has already returned.
        if (command != QLatin1String("--create-demo") || args.size() > 2)
            return fail(QLatin1String(kUsage));
        return createDemo(args.size() == 2 ? QDir(args.at(1)).absolutePath() : resolveProgramFolder());
    } catch (const Db::Error &e) {
        // Errors thrown while building or posting, such as a bill refused in DemoStock, end here
        // as a message and exit code 1.
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

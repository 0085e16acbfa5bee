// Prepares a program folder for a first look: when its catalogue lists no account set, the demo
// file account set "演示账套" is built from the schema catalogue with the demo rows, and its stock
// is posted by an audited opening-stock bill and an audited receipt.
//   velmora-setup --create-demo [PROGRAM_FOLDER]   (default: VELMORA_HOME or this program's folder)
#include "AccountSetBuilder.h"
#include "AccountSetCatalogue.h"
#include "DataModule.h"
#include "DemoStock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <memory>

namespace {

int fail(const QString &text)
{
    QTextStream(stderr) << "velmora-setup: " << text << Qt::endl;
    return 1;
}

int createDemo(const QString &folder)
{
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("data")));
    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(folder, prompter);
    AccountSetCatalogue::open(dm);
    Db::Connection &zt = dm.ZTConnection;
    if (zt.scalar(QStringLiteral("select count(*) from GG_ZT")).toInt() > 0)
        return 0;

    const QString file = AccountSetCatalogue::databaseFile(QStringLiteral("demo"), dm.programFolder());
    for (const QString &f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        QFile::remove(f);
    {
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
        DemoStock::Post(dm);
        dm.MainConnection.close();
    }
    zt.exec(QStringLiteral("insert into GG_ZT (XH,MC,RQ,DBType,DBName1,TimeOut,LineNo,%1,ZTType) "
                           "values (1,?,?,0,?,15,1,1,0)")
                .arg(zt.dialect().ident(QStringLiteral("Default"))),
            {QStringLiteral("演示账套"), QDateTime::currentDateTime(), QStringLiteral("demo")});
    QTextStream(stdout) << "velmora-setup: created the demo account set " << file << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() != QLatin1String("--create-demo") || args.size() > 2)
        return fail(QStringLiteral("usage: velmora-setup --create-demo [PROGRAM_FOLDER]"));
    const QString folder = args.size() == 2 ? QDir(args.at(1)).absolutePath() : resolveProgramFolder();
    try {
        return createDemo(folder);
    } catch (const Db::Error &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
}

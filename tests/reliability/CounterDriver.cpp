// One counter of the load and fault tests, as a process of its own: opens the account set named
// on the command line, then sells, returns and receives until its time is up (or it is killed).
// Prints "commit TABLE NUMBER" right before each bill's commit, then what it did and why bills
// were refused, one line each.
//
//   vm_counter_driver (--file PATH | --server DATABASE) --tag TAG --seconds N --seed N [--cashier CODE]
//
// The server's address comes from VELMORA_TEST_PG, as for the tests.
#include "CounterWork.h"

#include "DataModule.h"
#include "Prompter.h"
#include "TestEnv.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption file("file", "the SQLite account set", "path"), server("server", "the server database", "name"),
        tag("tag", "keeps this counter's receipt numbers apart", "tag", "00"),
        seconds("seconds", "how long to work", "n", "5"), seed("seed", "of the choices", "n", "1"),
        cashier("cashier", "the operator this counter sells as", "code", CounterWork::CashierCode(0));
    parser.addOptions({file, server, tag, seconds, seed, cashier});
    parser.process(app);

    Db::ConnectionParams params;
    if (parser.isSet(server)) {
        params = vmtest::serverParams();
        params.database = parser.value(server);
    } else {
        params.kind = Db::Kind::SQLite;
        params.file = parser.value(file);
    }
    QTemporaryDir folder;
    auto prompter = std::make_shared<ScriptedPrompter>();
    TFormDM dm(folder.path(), prompter);
    try {
        dm.MainConnection.open(params);
    } catch (const Db::Error &e) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(e.message()));
        return 2;
    }
    CounterWork::PrepareSession(dm, parser.value(cashier));
    std::printf("ready\n");
    std::fflush(stdout);

    CounterWork::Counter counter(parser.value(tag), parser.value(seed).toUInt());
    counter.announce = [](const char *table, const QString &id) {
        std::printf("commit %s %s\n", table, qPrintable(id));
        std::fflush(stdout);
    };
    std::map<QString, int> refusals;
    QElapsedTimer clock;
    clock.start();
    const qint64 until = parser.value(seconds).toLongLong() * 1000;
    while (clock.elapsed() < until) {
        try {
            if (!counter.Any())
                ++refusals[counter.refusal()];
        } catch (const std::exception &e) {
            ++refusals[QStringLiteral("thrown: ") + QString::fromUtf8(e.what())];
            ++counter.refused;
        }
    }
    std::printf("sold=%d returned=%d received=%d refused=%d\n", counter.sold, counter.returned, counter.received,
                counter.refused);
    for (const auto &[text, count] : refusals)
        std::printf("refusal\t%d\t%s\n", count, qPrintable(QString(text).replace('\r', ' ').replace('\n', ' ')));
    return 0;
}

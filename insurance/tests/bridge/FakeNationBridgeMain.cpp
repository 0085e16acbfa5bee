// The fake bridge run by hand, for a demonstration without the platform:
//   vm_fake_nation_bridge [--port 8080] [--fail 2102=余额不足] ...
// Configure `YB` `ServiceAddress` as http://127.0.0.1:<port>.
#include "FakeNationBridge.h"

#include <cstdio>
#include <cstring>
#include <string>

// Failures are collected first because the bridge exists only after all options are read. An
// unknown option, or one without its value, ends with 2; a bridge that cannot start ends with 1.
int main(int argc, char **argv)
{
    int port = 8080;
    FakeNationBridge *bridge = nullptr;
    QStringList failures;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--fail") && i + 1 < argc)
            failures << QString::fromLocal8Bit(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--port N] [--fail INFNO=MESSAGE]...\n", argv[0]);
            return 2;
        }
    }
    try {
        bridge = new FakeNationBridge(port);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const QString &f : failures) {
        // Splits at the first '=', so "2102=a=b" fails 2102 with "a=b". Without one, the whole
        // text is the trade code and the default message is used.
        const int eq = f.indexOf(QLatin1Char('='));
        bridge->failTrade(f.left(eq), eq < 0 ? QStringLiteral("交易失败") : f.mid(eq + 1));
    }
    std::printf("fake bridge on %s\n", bridge->address().toUtf8().constData());
    // wait() blocks next, so a buffered address might stay unseen.
    std::fflush(stdout);
    bridge->wait();
    delete bridge;
    return 0;
}

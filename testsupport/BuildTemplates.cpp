// Builds the template account sets of the tests once, before ctest starts the test processes
// (the fixture "vm_templates" that every test requires).
#include "TestEnv.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
    QCoreApplication app(argc, argv);
    try {
        vmtest::buildTemplates();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the test templates could not be built: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The tests' main: a Qt application object (some routines need its event loop), the data
// protection key and settings of the tests kept apart from the user's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

#ifdef VM_TEST_GUI
#include <QApplication>
#endif

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("VELMORA_HOME", QByteArray());
#ifdef VM_TEST_GUI
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The cash drawer: the pulse of each choice, the way each QXFS setting sends it, and the messages
// of every failure.
#include "TestEnv.h"

#include "CashDrawer.h"
#include "DataModule.h"
#include "FilePorts.h"
#include "RecordingRunner.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using DMForm::CashDrawerPulse;
using DMForm::OpenCashDrawer;

namespace {

class CashDrawerTest : public testing::Test {
protected:
    CashDrawerTest() { env.dm().setRunner(runner); }
    void configure(const QString &qxfs, const QString &qxstr, const QString &qxbtl = QStringLiteral("9600"))
    {
        TGlobalSettings &s = env.dm().GlobalSettings;
        s.QXFS = qxfs;
        s.QXSTR = qxstr;
        s.QXBTL = qxbtl;
    }

    vmtest::TestEnv env{Db::Kind::SQLite};
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    std::shared_ptr<FilePorts> ports = std::make_shared<FilePorts>(env.folder());
    PortsScope scope{ports};
};

} // namespace

TEST(CashDrawerPulse, ChoiceFromTheFirstTwoCharacters)
{
    const struct {
        const char *qxstr;
        QByteArray bytes;
    } cases[] = {
        {"01:chr(27)+'p'+chr(7)", QByteArray("\x1B\x70\x07", 3)},
        {"02:Chr(27)+'p'+Chr(0)+Chr(17)+Chr(8)", QByteArray("\x1B\x70\x00\x11\x08", 5)},
        {"03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)", QByteArray("\x1B\x70\x00\x05\xFF", 5)},
        {"04:Chr(27)+'p'+Chr(0)+Chr(50)+Chr(200)", QByteArray("\x1B\x70\x00\x32\xC8", 5)},
        {"05:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)", QByteArray("\x1B\x70\x00\x3C\xFF", 5)},
        {"06:Chr(27)+'p'+Chr(0)+Chr(60)+Chr(240)", QByteArray("\x1B\x70\x00\x3C\xF0", 5)},
        {"07:Chr(27)+'p'+Chr(0)+Chr(100)+Chr(150)", QByteArray("\x1B\x70\x00\x64\x96", 5)},
        {"", QByteArray("\x1B\x70\x00\x32\xC8", 5)},       // nothing set: choice 4
        {"08:", QByteArray("\x1B\x70\x00\x32\xC8", 5)},    // out of range
        {"00", QByteArray("\x1B\x70\x00\x32\xC8", 5)},
        {"x1:", QByteArray("\x1B\x70\x00\x32\xC8", 5)},    // no number
        {"3", QByteArray("\x1B\x70\x00\x05\xFF", 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qxstr);
        EXPECT_EQ(CashDrawerPulse(QString::fromLatin1(c.qxstr)).toHex(' '), c.bytes.toHex(' '));
    }
}

TEST_F(CashDrawerTest, ParallelPortGetsThePulseAsADeviceFile)
{
    // The computer's own ports, with LPT1 leading to a plain file.
    PortsScope real(std::make_shared<SystemPorts>());
    const QString file = env.folder() + "/lp0";
    env.dm().DefaultIni->WriteString("Ports", "LPT1", file);
    configure("LPT1", "03:Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)");
    OpenCashDrawer();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x1B\x70\x00\x05\xFF", 5));
    EXPECT_TRUE(env.prompter().empty());

    env.dm().DefaultIni->WriteString("Ports", "LPT2", "/dev/velmora-no-such-port");
    configure("LPT2", "");
    OpenCashDrawer();
    EXPECT_EQ(env.prompter().last(), "弹出钱箱失败！原因：未能打开LPT2端口！");
}

TEST_F(CashDrawerTest, EveryPortKindSendsTheChosenPulse)
{
    const struct {
        const char *qxfs;
        const char *port; // the port name opened
        int baud;
    } cases[] = {{"LPT1", "LPT1", 0}, {"COM3", "COM3", 19200}, {"USB2", "USB2", 0}};
    ports->connected << "USB2";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qxfs);
        ports->opened.clear();
        configure(c.qxfs, "01:chr(27)+'p'+chr(7)", "19200");
        OpenCashDrawer();
        ASSERT_EQ(ports->opened.size(), 1u);
        EXPECT_EQ(ports->opened[0].name, c.port);
        EXPECT_EQ(ports->opened[0].baud, c.baud);
        EXPECT_EQ(ports->bytes(c.port), QByteArray("\x1B\x70\x07", 3));
    }
    EXPECT_EQ(ports->asked, QStringList{"USB2"});
    EXPECT_TRUE(env.prompter().empty());
}

TEST_F(CashDrawerTest, SerialPortIsTheLastDigitAtTheConfiguredSpeed)
{
    configure("COM3", "");
    OpenCashDrawer();
    ASSERT_EQ(ports->opened.size(), 1u);
    EXPECT_EQ(ports->opened[0].name, "COM3");
    EXPECT_EQ(ports->opened[0].baud, 9600);
    EXPECT_EQ(ports->bytes("COM3").size(), 5);

    ports->refused << "COM3";
    OpenCashDrawer();
    EXPECT_EQ(env.prompter().last(), "弹出钱箱失败！原因：未能打开COM3端口！");

    ports->opened.clear();
    configure("COM3", "", "fast");
    OpenCashDrawer();
    EXPECT_EQ(env.prompter().last(), "弹出钱箱失败！原因：'fast' is not a valid integer value");
    EXPECT_TRUE(ports->opened.empty());
}

TEST_F(CashDrawerTest, SerialPortThroughQtSerialPort)
{
    // A pseudo terminal stands in for the serial line: COM1 leads to its far end.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    PortsScope real(std::make_shared<SystemPorts>());
    env.dm().DefaultIni->WriteString("Ports", "COM1", QString::fromLocal8Bit(name));
    configure("COM1", "07:");
    OpenCashDrawer();
    EXPECT_TRUE(env.prompter().empty()) << env.prompter().last().toStdString();
    fcntl(master, F_SETFL, O_NONBLOCK);
    QByteArray received;
    char buffer[64];
    for (int tries = 0; tries < 50 && received.size() < 5; ++tries) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, n);
        else
            usleep(10000);
    }
    EXPECT_EQ(received.toHex(' '), QByteArray("\x1B\x70\x00\x64\x96", 5).toHex(' '));
    close(slave);
    close(master);
}

TEST_F(CashDrawerTest, UsbPrinterThatDoesNotAnswer)
{
    configure("USB1", "");
    OpenCashDrawer();
    EXPECT_EQ(ports->asked, QStringList{"USB1"});
    EXPECT_TRUE(ports->opened.empty());
    EXPECT_EQ(env.prompter().last(), "打印机联机失败！");
}

TEST_F(CashDrawerTest, DriverSendsThePulseThroughTheDefaultQueue)
{
    configure("驱动", "02:");
    OpenCashDrawer();
    ASSERT_EQ(ports->opened.size(), 1u);
    EXPECT_EQ(ports->opened[0].name, "queue:");
    EXPECT_EQ(ports->bytes("queue-"), QByteArray("\x1B\x70\x00\x11\x08", 5));

    ports->printingSystem = false;
    OpenCashDrawer();
    EXPECT_EQ(env.prompter().last(), "弹出钱箱失败！原因：没有正确安装打印机驱动程序！");
}

TEST_F(CashDrawerTest, CommandStartsTheShopsProgramInsteadOfAPulse)
{
    const QString program = env.folder() + "/kick-drawer";
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    configure("指令", program);
    OpenCashDrawer();
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].program, program);
    EXPECT_TRUE(runner->calls[0].arguments.isEmpty());
    EXPECT_TRUE(ports->opened.empty());
    EXPECT_TRUE(env.prompter().empty());

    // A program named with its arguments: the arguments go as a list, never through a shell.
    runner->calls.clear();
    configure("指令", "\"" + program + "\" --pin 2");
    OpenCashDrawer();
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0].program, program);
    EXPECT_EQ(runner->calls[0].arguments, (QStringList{"--pin", "2"}));

    runner->calls.clear();
    configure("指令", env.folder() + "/missing-program");
    OpenCashDrawer();
    EXPECT_TRUE(runner->calls.empty());
    EXPECT_EQ(env.prompter().last(), "弹出钱箱失败！原因：[" + env.folder() + "/missing-program]不存在！");
}

TEST_F(CashDrawerTest, EmptySettingsSendNothing)
{
    configure("", "");
    OpenCashDrawer();
    EXPECT_TRUE(ports->opened.empty());
    EXPECT_TRUE(runner->calls.empty());
    EXPECT_TRUE(env.prompter().empty());
}

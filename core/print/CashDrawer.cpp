/*
 * Opens the cash drawer in the way the global settings name: a pulse sent to a parallel, serial or
 * USB port or through the printer queue, or else a program started in its place. OpenCashDrawer
 * picks the way from the text in QXFS; QXSTR holds the number of the pulse or, for a program, its
 * command line. Failures caught here end as a message to the user and are not passed on to the
 * caller.
 */
#include "CashDrawer.h"

#include "DataModule.h"
#include "DevicePorts.h"
#include "NumberEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <stdexcept>

namespace DMForm {

namespace {

const QString kFailed = QStringLiteral("弹出钱箱失败！原因：");

// Puts the common opening before the reason; only the unconnected USB printer is reported without
// it.
void failWith(const QString &reason) { FormDM->prompter().error(kFailed + reason); }

QString portNotOpened(const QString &port) { return QStringLiteral("未能打开") + port + QStringLiteral("端口！"); }

// A conversion as the settings' numbers were read: the whole text must be a number.
int wholeNumber(const QString &text)
{
    // Text that is not a number throws instead of falling back to a default; OpenCashDrawer
    // catches this and shows the text.
    int n = 0;
    if (!TryTextToInt(text, n))
        throw std::invalid_argument(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return n;
}

void send(DevicePort &port, const QByteArray &pulse)
{
    port.write(pulse);
    port.close();
}

// The shop's own program (or a document opened with its program) in place of a pulse. A text
// that names no file is a command line: the program and its arguments, never run by a shell.
void startProgram(const QString &command)
{
    // No command set means nothing to start, and that is not reported as a failure.
    if (command.trimmed().isEmpty())
        return;
    ProgramRunner &runner = FormDM->runner();
    const QString path = QDir::isAbsolutePath(command) ? command : FormDM->programPath(command);
    const QFileInfo file(path);
    bool started = false;
    // The whole text is tried as a file first, so a path with spaces works without quotes. A file
    // that cannot be executed is handed to xdg-open.
    if (file.isFile()) {
        started = file.isExecutable() ? runner.startDetached(path, {})
                                      : runner.startDetached(QStringLiteral("xdg-open"), {path});
    } else {
        // Quoted parts stay together: "my tool" -x gives the program my tool and one argument.
        QStringList arguments = QProcess::splitCommand(command);
        const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
        // A program with a slash is taken as the path it is; a bare name is looked up in the
        // search path.
        const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
        started = !found.isEmpty() && QFileInfo(found).isExecutable() && runner.startDetached(found, arguments);
    }
    if (!started)
        failWith(QStringLiteral("[") + command + QStringLiteral("]不存在！"));
}

} // namespace

// The choice is read from the first two characters and runs from 1 to 7, one above the array
// index: "2" takes pulses[1]. Text that is no number, or one out of range such as "9", takes pulse
// 4.
QByteArray CashDrawerPulse(const QString &qxstr)
{
    static const char *const pulses[] = {
        "\x1B\x70\x07",         "\x1B\x70\x00\x11\x08", "\x1B\x70\x00\x05\xFF", "\x1B\x70\x00\x32\xC8",
        "\x1B\x70\x00\x3C\xFF", "\x1B\x70\x00\x3C\xF0", "\x1B\x70\x00\x64\x96",
    };
    // Lengths are kept apart because six of the pulses contain a zero byte, where a length found
    // by scanning would stop after 2 bytes. Both arrays must stay in step.
    static const int sizes[] = {3, 5, 5, 5, 5, 5, 5};
    int choice = StrToIntOr(qxstr.left(2), 4);
    if (choice < 1 || choice > 7)
        choice = 4;
    return QByteArray(pulses[choice - 1], sizes[choice - 1]);
}

void OpenCashDrawer()
{
    const TGlobalSettings &s = FormDM->GlobalSettings;
    const QString qxfs = s.QXFS;
    const QByteArray pulse = CashDrawerPulse(s.QXSTR);
    DevicePorts &ports = DevicePorts::current();
    try {
        if (qxfs.contains(QLatin1String("LPT"))) {
            std::unique_ptr<DevicePort> port;
            // The inner try covers only the opening, so that failure names the port; an error
            // while sending reaches the outer handler with its own message.
            try {
                port = ports.open(qxfs, 0);
            } catch (const PortError &) {
                failWith(portNotOpened(qxfs));
                return;
            }
            send(*port, pulse);
        } else if (qxfs.contains(QLatin1String("COM"))) {
            // The last character is the port number, so "COM3" gives 3. Both numbers are read
            // before the port is opened, and a bad one leaves it untouched.
            const int number = wholeNumber(qxfs.right(1));
            const int baud = wholeNumber(s.QXBTL);
            const QString name = QStringLiteral("COM") + QString::number(number);
            std::unique_ptr<DevicePort> port;
            try {
                port = ports.open(name, baud);
            } catch (const PortError &) {
                failWith(portNotOpened(qxfs));
                return;
            }
            send(*port, pulse);
        } else if (qxfs.contains(QLatin1String("USB"))) {
            if (!ports.isConnected(qxfs)) {
                FormDM->prompter().error(QStringLiteral("打印机联机失败！"));
                return;
            }
            send(*ports.open(qxfs, 0), pulse);
        } else if (qxfs == QStringLiteral("驱动")) {
            // A raw queue passes no driver's drawer option on, so the pulse itself goes through
            // the queue to the printer the drawer hangs on.
            std::unique_ptr<DevicePort> port;
            // Opening and sending share this try, so a failure of either gives the same message
            // about the driver.
            try {
                port = ports.openPrinterQueue(QString());
                send(*port, pulse);
            } catch (const PortError &) {
                failWith(QStringLiteral("没有正确安装打印机驱动程序！"));
                return;
            }
        } else {
            // Here QXSTR is the command itself; the pulse worked out from it above goes unused.
            startProgram(s.QXSTR);
        }
    } catch (const PortError &e) {
        failWith(e.message());
    } catch (const std::invalid_argument &e) {
        failWith(QString::fromStdString(e.what()));
    }
}

} // namespace DMForm

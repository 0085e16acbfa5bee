#pragma once
// The ports of the counter's devices (receipt printer, cash drawer): the port names of the
// settings ("LPT1", "COM2", "USB1", "驱动", a device path typed in) opened for writing on this
// computer. Parallel and USB printers are device files, serial ports go through Qt SerialPort and
// the printer queue is a CUPS queue fed in raw mode. Behind this seam so that tests catch the
// bytes instead of a device.

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

/// A port that cannot be opened or written. The message is the system's reason.
class PortError : public std::runtime_error {
public:
    explicit PortError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// An opened port. Bytes go out as they are written (a printer queue sends them as one job when
/// the port is closed).
class DevicePort {
public:
    virtual ~DevicePort() = default;
    /// Throws PortError.
    virtual void write(const QByteArray &bytes) = 0;
    /// Flushes and closes; closing a closed port does nothing. Throws PortError when what was
    /// written could not be delivered.
    virtual void close() = 0;
};

class DevicePorts {
public:
    virtual ~DevicePorts() = default;
    /// Opens a port name of the settings for writing, the way the old programs opened a port name
    /// as a file: a serial port at `baud`, any other name as its device file. Throws PortError.
    virtual std::unique_ptr<DevicePort> open(const QString &portName, int baud) = 0;
    /// A job on a printer queue: `queue`, or the default queue when it is empty or unknown.
    /// Throws PortError when there is no printing system.
    virtual std::unique_ptr<DevicePort> openPrinterQueue(const QString &queue) = 0;
    /// True when the printer on the port answers (its device is there and takes writes).
    virtual bool isConnected(const QString &portName) = 0;

    /// The ports in use: the ones installed, else the computer's own.
    static DevicePorts &current();
    /// Installs ports for the process; null brings back the computer's own.
    static void setCurrent(std::shared_ptr<DevicePorts> ports);
};

/// Where a port name of the settings leads on this computer.
struct PortTarget {
    enum class Kind { DeviceFile, Serial };
    Kind kind = Kind::DeviceFile;
    QString path;
};

/// The computer's own ports. The Windows port names map to devices: "LPTn" is /dev/lp(n-1),
/// "USBn" /dev/usb/lp(n-1) and "COMn" the serial port /dev/ttyS(n-1); the section `Ports` of
/// Default.ini may name another device for any of them ("COM1=/dev/ttyUSB0"). Any other name is
/// a path (relative paths from the program folder). A path under /dev is never created; any
/// other file is created or emptied, as opening a name as a file did.
class SystemPorts : public DevicePorts {
public:
    /// `lp` and `lpstat` are the CUPS client programs (run through the data module's program
    /// runner, found on the search path unless given with a path).
    explicit SystemPorts(QString lpProgram = QStringLiteral("lp"), QString lpstatProgram = QStringLiteral("lpstat"));

    std::unique_ptr<DevicePort> open(const QString &portName, int baud) override;
    std::unique_ptr<DevicePort> openPrinterQueue(const QString &queue) override;
    bool isConnected(const QString &portName) override;

    /// The device a port name stands for.
    static PortTarget targetOf(const QString &portName);

private:
    QString m_lp;
    QString m_lpstat;
};

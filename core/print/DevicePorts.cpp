/*
 * Turns the port names of the settings into open handles that take raw bytes, with one handle
 * class each for device files, serial lines and CUPS jobs. A caller takes the ports in use from
 * current(), opens a port or a queue, writes and then closes; open and isConnected both ask
 * targetOf which device a name means. Failures of opening, writing and closing leave as PortError,
 * mostly with the system's own text. The explicit close matters: a queue job is submitted only
 * there, and destructors report nothing.
 */
#include "DevicePorts.h"

#include "DataModule.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// The function-local static is built at first use, so installing ports does not depend on the
// order in which source files are initialised. Null means none are installed.
std::shared_ptr<DevicePorts> &installedPorts()
{
    static std::shared_ptr<DevicePorts> ports;
    return ports;
}

// A printer that stops taking bytes (paper out, switched off) must not hang the counter.
constexpr int kWriteTimeoutMs = 10000;

// The code is a parameter rather than read from errno because some failures are decided here, such
// as ETIMEDOUT after a poll without result and EBADF on a closed port.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A device file (parallel or USB printer, a tty opened as a file) or a plain file.
class DeviceFilePort : public DevicePort {
public:
    explicit DeviceFilePort(const QString &path)
    {
        // O_NONBLOCK keeps the open and each write from blocking on a stalled device, O_NOCTTY
        // keeps a tty from becoming the program's controlling terminal, and O_CLOEXEC keeps
        // programs started later from inheriting the descriptor.
        int flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
        // Device nodes are never created: a missing printer must fail, not become a file in /dev.
        if (!path.startsWith(QLatin1String("/dev/")))
            flags |= O_CREAT | O_TRUNC;
        m_fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
        if (m_fd < 0)
            throw PortError(systemError(errno));
    }
    ~DeviceFilePort() override
    {
        // Reached with a descriptor only when close() was not called; the result is dropped
        // because a destructor must not throw.
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void write(const QByteArray &bytes) override
    {
        if (m_fd < 0)
            throw PortError(systemError(EBADF));
        qsizetype done = 0;
        // A device may take part of the data: if 40 of 100 bytes are accepted, done becomes 40 and
        // the next round offers the remaining 60. An interrupted write is simply repeated.
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                throw PortError(systemError(errno));
            // The device is full for now, so wait until it takes bytes again. The timeout counts
            // from each stall, not for the whole job, so a slow printer that keeps accepting data
            // may take longer than 10 seconds in total.
            pollfd p{m_fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, kWriteTimeoutMs);
            if (ready == 0)
                throw PortError(systemError(ETIMEDOUT));
            if (ready < 0 && errno != EINTR)
                throw PortError(systemError(errno));
        }
    }

    void close() override
    {
        if (m_fd < 0)
            return;
        const int fd = m_fd;
        // Forgotten before the system call, so that neither a second close() nor the destructor
        // can close a number the system has since given to another file.
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
            throw PortError(systemError(errno));
    }

private:
    int m_fd = -1;
};

class SerialDevicePort : public DevicePort {
public:
    SerialDevicePort(const QString &path, int baud)
    {
        m_port.setPortName(path);
        if (!m_port.open(QIODevice::WriteOnly))
            throw PortError(m_port.errorString());
        // Line settings are 8 data bits, no parity, one stop bit and no flow control; only the
        // baud rate comes from the caller. The error text is copied before closing so that the
        // close cannot change it.
        if (!m_port.setBaudRate(baud) || !m_port.setDataBits(QSerialPort::Data8) ||
            !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop) ||
            !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
            const QString reason = m_port.errorString();
            m_port.close();
            throw PortError(reason);
        }
    }

    void write(const QByteArray &bytes) override
    {
        if (!m_port.isOpen())
            throw PortError(systemError(EBADF));
        if (m_port.write(bytes) != bytes.size())
            throw PortError(m_port.errorString());
        // QSerialPort::write only fills Qt's buffer. Waiting until it is empty lets a failure
        // surface in this call instead of being lost; the timeout applies to each wait.
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(kWriteTimeoutMs))
                throw PortError(m_port.error() == QSerialPort::TimeoutError ? systemError(ETIMEDOUT)
                                                                            : m_port.errorString());
    }

    void close() override
    {
        if (m_port.isOpen()) {
            m_port.flush();
            m_port.close();
        }
    }

private:
    QSerialPort m_port;
};

// A CUPS job in raw mode: the bytes are kept until the port is closed and then handed to `lp`
// as one file, so the queue passes them to the printer untouched.
class PrinterQueuePort : public DevicePort {
public:
    PrinterQueuePort(QString lp, QString queue) : m_lp(std::move(lp)), m_queue(std::move(queue)) {}

    void write(const QByteArray &bytes) override
    {
        if (m_closed)
            throw PortError(systemError(EBADF));
        // Only collected here; a port destroyed without close() prints nothing.
        m_bytes += bytes;
    }

    void close() override
    {
        if (m_closed)
            return;
        // Set before the job is tried, so a failed close is not repeated and cannot print the same
        // bytes twice.
        m_closed = true;
        QTemporaryFile job(QDir::tempPath() + QStringLiteral("/velmora-job-XXXXXX"));
        // The flush is needed because lp reads the file by its name and would miss bytes still
        // held in this object's buffer.
        if (!job.open() || job.write(m_bytes) != m_bytes.size() || !job.flush())
            throw PortError(job.errorString());
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw")};
        if (!m_queue.isEmpty())
            arguments << QStringLiteral("-d") << m_queue;
        arguments << job.fileName();
        // Waiting is required: the temporary file is removed when job goes out of scope, so lp
        // must be finished with it by then.
        const int code = FormDM->runner().runAndWait(m_lp, arguments);
        if (code != 0)
            throw PortError(QStringLiteral("%1 exit code %2").arg(m_lp).arg(code));
    }

private:
    QString m_lp;
    QString m_queue;
    QByteArray m_bytes;
    bool m_closed = false;
};

// A name with a slash is tested as given, a bare name is looked up on the search path; an empty
// result means not found.
QString programFound(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

} // namespace

DevicePorts &DevicePorts::current()
{
    static SystemPorts systemPorts;
    const std::shared_ptr<DevicePorts> &p = installedPorts();
    return p ? *p : systemPorts;
}

// Replacing the ports releases the previous ones, so a reference from current() must not be kept
// across this call.
void DevicePorts::setCurrent(std::shared_ptr<DevicePorts> ports) { installedPorts() = std::move(ports); }

SystemPorts::SystemPorts(QString lpProgram, QString lpstatProgram)
    : m_lp(std::move(lpProgram)), m_lpstat(std::move(lpstatProgram))
{
}

PortTarget SystemPorts::targetOf(const QString &portName)
{
    // The whole trimmed name must match, in either case: "com2" is a port name, while "/dev/lp0"
    // or "LPT1:" is taken as a path.
    static const QRegularExpression windowsName(QStringLiteral("^(LPT|COM|USB)(\\d+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString name = portName.trimmed();
    PortTarget target;
    const QRegularExpressionMatch m = windowsName.match(name);
    if (!m.hasMatch()) {
        target.path = QDir::isAbsolutePath(name) || !FormDM ? name : FormDM->programPath(name);
        return target;
    }
    const QString prefix = m.captured(1).toUpper();
    // Windows counts from 1 and the device files from 0, so "LPT1" gives index 0. Number 0, or one
    // too large for an int (toInt then returns 0), gives -1.
    const int index = m.captured(2).toInt() - 1;
    if (prefix == QLatin1String("COM"))
        target.kind = PortTarget::Kind::Serial;
    // Looked up before the index is judged, so even "LPT0" works when the settings map it. The key
    // has the prefix in upper case and the digits as typed.
    const QString mapped = FormDM && FormDM->DefaultIni
                               ? FormDM->DefaultIni->ReadString(QStringLiteral("Ports"), prefix + m.captured(2)).trimmed()
                               : QString();
    if (!mapped.isEmpty())
        target.path = mapped;
    else if (index < 0)
        target.path = QString(); // "LPT0" names no device
    else if (prefix == QLatin1String("LPT"))
        target.path = QStringLiteral("/dev/lp%1").arg(index);
    else if (prefix == QLatin1String("USB"))
        target.path = QStringLiteral("/dev/usb/lp%1").arg(index);
    else
        target.path = QStringLiteral("/dev/ttyS%1").arg(index);
    return target;
}

std::unique_ptr<DevicePort> SystemPorts::open(const QString &portName, int baud)
{
    const PortTarget target = targetOf(portName);
    if (target.path.isEmpty())
        throw PortError(systemError(ENOENT));
    // The kind follows the name, not the mapped path: "COM1" mapped to /dev/ttyUSB0 still gets its
    // baud rate, whereas /dev/ttyUSB0 typed directly is opened as a device file and baud is
    // ignored.
    if (target.kind == PortTarget::Kind::Serial)
        return std::make_unique<SerialDevicePort>(target.path, baud);
    return std::make_unique<DeviceFilePort>(target.path);
}

std::unique_ptr<DevicePort> SystemPorts::openPrinterQueue(const QString &queue)
{
    const QString lp = programFound(m_lp);
    if (lp.isEmpty())
        throw PortError(QStringLiteral("%1: %2").arg(m_lp, systemError(ENOENT)));
    // Without lpstat the name cannot be checked and goes to lp as it stands.
    QString name = queue.trimmed();
    // An unknown queue falls back to the default one, as an unknown printer name did.
    if (!name.isEmpty() && !programFound(m_lpstat).isEmpty() &&
        FormDM->runner().runAndWait(m_lpstat, {QStringLiteral("-p"), name}) != 0)
        name.clear();
    return std::make_unique<PrinterQueuePort>(lp, name);
}

bool SystemPorts::isConnected(const QString &portName)
{
    const PortTarget target = targetOf(portName);
    if (target.path.isEmpty() || !QFileInfo::exists(target.path))
        return false;
    // Opening proves more than existence, since a node can remain without a usable device. There
    // is no O_CREAT or O_TRUNC here, so asking about a plain file leaves its content alone.
    const int fd = ::open(QFile::encodeName(target.path).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

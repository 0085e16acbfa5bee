#pragma once
// Device ports for tests: every port writes into a file of its own in a folder, so a test reads
// the bytes a device would have received. Ports can be made to refuse opening or to be offline.

#include "DevicePorts.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class FilePorts : public DevicePorts {
public:
    struct Opened {
        QString name; ///< the port name, or "queue:" and the queue name
        int baud = 0;
    };

    explicit FilePorts(QString folder) : m_folder(std::move(folder)) {}

    std::unique_ptr<DevicePort> open(const QString &portName, int baud) override
    {
        opened.push_back({portName, baud});
        if (refused.contains(portName))
            throw PortError(QStringLiteral("refused"));
        return std::make_unique<FilePort>(fileOf(portName));
    }
    std::unique_ptr<DevicePort> openPrinterQueue(const QString &queue) override
    {
        opened.push_back({QStringLiteral("queue:") + queue, 0});
        if (!printingSystem)
            throw PortError(QStringLiteral("no printing system"));
        return std::make_unique<FilePort>(fileOf(QStringLiteral("queue-") + queue));
    }
    bool isConnected(const QString &portName) override
    {
        asked << portName;
        return connected.contains(portName);
    }

    /// Everything written to the port so far.
    QByteArray bytes(const QString &portName) const
    {
        QFile f(fileOf(portName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString fileOf(const QString &portName) const { return m_folder + QLatin1Char('/') + portName + QStringLiteral(".bin"); }

    std::vector<Opened> opened;
    QStringList asked;
    QSet<QString> refused;
    QSet<QString> connected;
    bool printingSystem = true;

private:
    class FilePort : public DevicePort {
    public:
        explicit FilePort(const QString &path) : m_file(path) { m_file.open(QIODevice::Append); }
        void write(const QByteArray &bytes) override
        {
            if (!m_file.isOpen() || m_file.write(bytes) != bytes.size() || !m_file.flush())
                throw PortError(QStringLiteral("write failed"));
        }
        void close() override { m_file.close(); }

    private:
        QFile m_file;
    };

    QString m_folder;
};

/// Installs ports for the scope of a test.
class PortsScope {
public:
    explicit PortsScope(std::shared_ptr<DevicePorts> ports) { DevicePorts::setCurrent(std::move(ports)); }
    ~PortsScope() { DevicePorts::setCurrent(nullptr); }
    PortsScope(const PortsScope &) = delete;
    PortsScope &operator=(const PortsScope &) = delete;
};

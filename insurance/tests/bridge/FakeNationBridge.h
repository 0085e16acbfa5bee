#pragma once
// A stand-in for the national platform's bridge: an HTTP server on 127.0.0.1 that takes the
// envelopes on "/webService/MI_NationTrans" and answers every trade the program sends with a
// reply of the platform's shape, or with the failure a test (or the command line) asked for.
// It keeps every request it received.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class FakeNationBridge {
public:
    struct Request {
        QString infno;                 ///< the query parameter
        QMap<QString, QString> params; ///< every query parameter
        QJsonObject envelope;          ///< the body parsed
        QByteArray body;               ///< the body as sent
    };

    /// Listens on `port` of 127.0.0.1 (0: a free one) until destroyed.
    explicit FakeNationBridge(int port = 0);
    ~FakeNationBridge();
    FakeNationBridge(const FakeNationBridge &) = delete;
    FakeNationBridge &operator=(const FakeNationBridge &) = delete;

    int port() const;
    /// The service address to configure ("http://127.0.0.1:port").
    QString address() const;

    /// The folder "9102" puts the files it hands over in (a detail file of the reconciliation holds
    /// one line per settlement, TAB-separated, as the platform answers it).
    QString downloadFolder() const;

    /// The trade answers `retcode` "0" with `message` until cleared.
    void failTrade(const QString &infno, const QString &message);
    void clearFailures();
    /// The trade answers with this body as it is (for replies that are not of the platform's shape).
    void setRawReply(const QString &infno, const QByteArray &body);

    std::vector<Request> requests() const;
    /// The trade codes received, in order.
    QStringList trades() const;
    /// The last request of a trade; an empty one when there was none.
    Request last(const QString &infno) const;
    void clearRequests();

    /// The `output` the platform gives a successful trade for its input object.
    static QJsonObject successOutput(const QString &infno, const QJsonObject &input, int serial);

    /// Blocks until the process is stopped (the program run by hand).
    void wait();

private:
    QString writeDownload(const QString &fileName) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

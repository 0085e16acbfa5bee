#pragma once
// A stand-in for a vendor's HTTP service on 127.0.0.1: every GET or POST is handed to the
// test's answer function (method, path, query, body) and recorded.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class FakeHttpPeer {
public:
    struct Request {
        QString method, path;
        QMap<QString, QString> query;
        QByteArray body;
    };
    using Answer = std::function<QByteArray(const Request &)>;

    explicit FakeHttpPeer(Answer answer);
    ~FakeHttpPeer();
    FakeHttpPeer(const FakeHttpPeer &) = delete;
    FakeHttpPeer &operator=(const FakeHttpPeer &) = delete;

    /// "http://127.0.0.1:port".
    QString address() const;
    void setAnswer(Answer answer);
    std::vector<Request> requests() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

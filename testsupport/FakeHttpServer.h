#pragma once
// A fake HTTP peer on 127.0.0.1 for the tests of the web-service clients: it records every
// request and answers with what the test's handler says.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vmtest {

struct HttpRequest {
    QString method;
    QString host;   ///< the Host header
    QString path;   ///< decoded; absolute ("http://host/...") when the request came through the proxy
    QString target; ///< the request target as sent: not decoded, query included
    QMap<QString, QString> params; ///< decoded query parameters
    QString contentType; ///< the Content-Type header; empty when none was sent
    QByteArray body;
};

struct HttpAnswer {
    int status = 200;
    QByteArray body;
};

class FakeHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest &)>;
    /// Listens on a free port of 127.0.0.1 until destroyed.
    explicit FakeHttpServer(Handler handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    int port() const;
    std::vector<HttpRequest> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// While it lives, the process's HTTP requests go through `port` on 127.0.0.1 as their proxy, so
/// a request to any host name reaches a FakeHttpServer there.
class HttpProxyScope {
public:
    explicit HttpProxyScope(int port);
    ~HttpProxyScope();
};

} // namespace vmtest

/*
 * Runs an httplib server on a thread of its own and passes each GET or POST, whatever its path, to
 * the test's handler. A request is converted to Qt types and recorded before the handler sees it,
 * so requests() includes it even while the answer is still being made. The handler runs on the
 * server's threads, not on the test's.
 */
#include "FakeHttpServer.h"

#include <httplib.h>

#include <QNetworkProxy>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace vmtest {

struct FakeHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    Handler handler;
    mutable std::mutex mutex;
    std::vector<HttpRequest> requests;

    void serve(const httplib::Request &req, httplib::Response &res)
    {
        HttpRequest r;
        r.method = QString::fromStdString(req.method);
        r.host = QString::fromStdString(req.get_header_value("Host"));
        r.path = QString::fromStdString(req.path);
        r.target = QString::fromStdString(req.target);
        // A parameter sent more than once keeps one value, since insert replaces the earlier one.
        for (const auto &[k, v] : req.params)
            r.params.insert(QString::fromStdString(k), QString::fromStdString(v));
        r.contentType = QString::fromStdString(req.get_header_value("Content-Type"));
        r.body = QByteArray::fromStdString(req.body);
        {
            // The lock ends before the handler runs, so a handler may call requests() without a
            // deadlock.
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(r);
        }
        const HttpAnswer a = handler(r);
        res.status = a.status;
        res.set_content(a.body.toStdString(), "text/plain; charset=utf-8");
    }
};

FakeHttpServer::FakeHttpServer(Handler handler) : d(std::make_unique<Impl>())
{
    d->handler = std::move(handler);
    auto serve = [this](const httplib::Request &req, httplib::Response &res) { d->serve(req, res); };
    d->server.Get(".*", serve);
    d->server.Post(".*", serve);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        throw std::runtime_error("the fake HTTP server cannot listen");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Only a running server can be stopped by the destructor, so construction waits for the thread
    // to get there.
    while (!d->server.is_running())
        std::this_thread::yield();
}

FakeHttpServer::~FakeHttpServer()
{
    // Stopping makes listen_after_bind return; without it the join would wait forever.
    d->server.stop();
    d->thread.join();
}

int FakeHttpServer::port() const { return d->port; }

std::vector<HttpRequest> FakeHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

HttpProxyScope::HttpProxyScope(int port)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(port)));
}

HttpProxyScope::~HttpProxyScope() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

} // namespace vmtest

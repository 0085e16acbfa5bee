/*
 * Runs an httplib server on a thread of its own and passes each GET or POST through one handler,
 * which turns it into Qt types, records it and sends back the bytes of the answer function. The
 * mutex guards the answer and the recorded list, which the server's threads and the test's thread
 * share. The constructor returns once the server runs; the destructor stops it before joining the
 * thread.
 */
#include "FakeHttpPeer.h"

#include <httplib.h>

#include <mutex>
#include <thread>

struct FakeHttpPeer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    Answer answer;
    std::vector<Request> requests;
};

FakeHttpPeer::FakeHttpPeer(Answer answer) : d(std::make_unique<Impl>())
{
    d->answer = std::move(answer);
    const auto handle = [this](const httplib::Request &req, httplib::Response &res) {
        Request r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        for (const auto &[k, v] : req.params)
            r.query.insert(QString::fromStdString(k), QString::fromStdString(v));
        r.body = QByteArray::fromStdString(req.body);
        QByteArray body;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            d->requests.push_back(r);
            // The answer function runs with the mutex held, so it must not call setAnswer,
            // requests or clearRequests of this peer. An unset function gives an empty body.
            body = d->answer ? d->answer(r) : QByteArray();
        }
        res.set_content(body.toStdString(), "text/plain; charset=utf-8");
    };
    d->server.set_read_timeout(10, 0);
    d->server.Get(".*", handle);
    d->server.Post(".*", handle);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHttpPeer::~FakeHttpPeer()
{
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

QString FakeHttpPeer::address() const { return QStringLiteral("http://127.0.0.1:") + QString::number(d->port); }

void FakeHttpPeer::setAnswer(Answer answer)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->answer = std::move(answer);
}

std::vector<FakeHttpPeer::Request> FakeHttpPeer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

void FakeHttpPeer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.clear();
}

// The blocking HTTP client against a fake peer on 127.0.0.1.
#include "HttpClient.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Exercises the blocking HTTP client against an httplib server that runs on a thread of its own
// within the test process. FakePeer's POST handlers store the last request as a Seen, and the
// tests call the client first and then compare what arrived with what came back. The GET routes
// cover a redirect, a page and a deliberately slow answer. A mutex guards the stored request and
// an atomic flag ends the slow answer early, since handlers and tests run on different threads.
struct Seen {
    std::string path, body, contentType;
    bool hasContentType = false;
};

class FakePeer {
public:
    FakePeer()
    {
        // Captures this and is copied into each POST handler, so the handlers fill the same m_seen
        // and a later request overwrites the earlier one.
        auto record = [this](const httplib::Request &req) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The header's presence is stored apart from its value, because a missing header also
            // reads as an empty string.
            m_seen = {req.path, req.body, req.get_header_value("Content-Type"), req.has_header("Content-Type")};
        };
        server.Post("/echo", [record](const httplib::Request &req, httplib::Response &res) {
            record(req);
            res.set_content("收到：" + req.body, "text/plain; charset=utf-8");
        });
        server.Post("/svc/Upload", [record](const httplib::Request &req, httplib::Response &res) {
            record(req);
            // No charset is named here, yet the tests expect the Chinese text intact, so the
            // client has to read such a reply as UTF-8.
            res.set_content("上传", "text/plain");
        });
        server.Post("/svc/Download", [record](const httplib::Request &req, httplib::Response &res) {
            record(req);
            res.set_content("下载", "text/plain");
        });
        server.Get("/old", [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/new"); });
        server.Get("/new", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("新页面", "text/html; charset=utf-8");
        });
        // Holds the answer back for up to 100 x 50 ms = 5 s, well past the 300 ms time-out in the
        // test; m_release cuts the wait short.
        server.Get("/slow", [this](const httplib::Request &, httplib::Response &res) {
            for (int i = 0; i < 100 && !m_release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content("late", "text/plain");
        });
        // Binding comes before the thread starts, so m_port is known once the constructor returns
        // and url() can be used at once.
        m_port = server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { server.listen_after_bind(); });
    }
    // The flag is set first so that a handler still in its wait loop leaves it within about 50 ms.
    // Destroying a thread that is still joinable would end the process, hence the join.
    ~FakePeer()
    {
        m_release = true;
        server.stop();
        m_thread.join();
    }
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    Seen seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    void release() { m_release = true; }

    httplib::Server server;

private:
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    Seen m_seen;
    std::atomic<bool> m_release{false};
};

class HttpClientTest : public testing::Test {
protected:
    // Runs after each test, failed or not, so the 300 ms of the time-out test does not carry over
    // to the next one.
    void TearDown() override { BLL_2::SetHttpTimeout(30000); }
    FakePeer peer;
};

} // namespace

TEST_F(HttpClientTest, PostSendsUtf8AndTheReplyIsDecodedFromUtf8)
{
    const QString body = QStringLiteral("{\"drug\":\"阿莫西林胶囊\"}");
    const QString reply = BLL_2::HttpPostText(peer.url("/echo"), body, "application/json; charset=utf-8");
    const Seen seen = peer.seen();
    EXPECT_EQ(seen.body, body.toUtf8().toStdString());
    EXPECT_EQ(seen.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(reply, QStringLiteral("收到：") + body);
}

TEST_F(HttpClientTest, ContentTypeOnlyWhenGivenAndTheUploadDownloadPaths)
{
    EXPECT_EQ(BLL_2::HttpPostText(peer.url("/echo"), "a=1"), "收到：a=1");
    EXPECT_FALSE(peer.seen().hasContentType);

    // The base address is passed without a trailing slash; the client adds "/Upload" itself, and
    // "/Download" below.
    EXPECT_EQ(BLL_2::PostUpload(peer.url("/svc"), "门店"), "上传");
    EXPECT_EQ(peer.seen().path, "/svc/Upload");
    EXPECT_EQ(peer.seen().body, QStringLiteral("门店").toUtf8().toStdString());
    EXPECT_FALSE(peer.seen().hasContentType);
    EXPECT_EQ(BLL_2::PostDownload(peer.url("/svc"), "x"), "下载");
    EXPECT_EQ(peer.seen().path, "/svc/Download");
    EXPECT_FALSE(peer.seen().hasContentType);
}

TEST_F(HttpClientTest, GetFollowsRedirects)
{
    EXPECT_EQ(BLL_2::HttpGetText(peer.url("/old")), "新页面");
}

TEST_F(HttpClientTest, TransferErrorsReachTheCaller)
{
    // No handler is registered for this path, so the server answers 404.
    EXPECT_THROW(BLL_2::HttpGetText(peer.url("/missing")), BLL_2::HttpError);
    EXPECT_THROW(BLL_2::HttpGetText("http://127.0.0.1:1/"), BLL_2::HttpError);
    EXPECT_THROW(BLL_2::HttpGetText("not a url"), BLL_2::HttpError);
    // EXPECT_THROW does not hand over the exception, so the message is checked in a catch block.
    try {
        BLL_2::HttpPostText(peer.url("/missing"), "x");
        FAIL() << "no error";
    } catch (const BLL_2::HttpError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST_F(HttpClientTest, ATimeOutIsAnError)
{
    BLL_2::SetHttpTimeout(300);
    QElapsedTimer clock;
    clock.start();
    try {
        BLL_2::HttpGetText(peer.url("/slow"));
        FAIL() << "no time-out";
    } catch (const BLL_2::HttpError &e) {
        EXPECT_TRUE(e.message().contains("超时")) << e.message().toStdString();
    }
    // The bound lies between the 300 ms limit and the 5 s answer: a client that waited for the
    // reply would fail here.
    EXPECT_LT(clock.elapsed(), 3000);
    // Lets the handler finish now; if a FAIL above returns early, the peer's destructor sets the
    // same flag.
    peer.release();
}

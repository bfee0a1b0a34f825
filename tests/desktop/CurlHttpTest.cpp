/*
 * Exercises the libcurl-backed HTTP client against a real httplib server running inside the test
 * process. A test hands the client a request, a worker performs the transfer, and the answer waits
 * on the engine's main-thread queue until the test drains it, so an Engine has to be live while
 * answers are awaited. Fetch and Send wrap that loop and give back the answer, or nothing once the
 * time bound passes. The server's /stall route holds a request until Release, which lets a test
 * act while a transfer is known to be in flight. A case table covers statuses, redirects and size
 * caps; separate tests cover timeouts, threading, teardown and a missing library.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

#include "platform/desktop/CurlHttp.h"
#include "platform/desktop/CurlLibrary.h"
#include "platform/engine/Engine.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CaseName.h"

using namespace std::chrono_literals;

namespace {

// A real HTTP server on 127.0.0.1 with the responses the client has to cope with.
class LocalServer {
public:
    // Registers the routes, binds, then starts the listening thread, and returns once the server
    // is running, so Url() can be used straight away. The port is stored before the thread starts,
    // so no handler can see it unset.
    LocalServer() {
        // A client that gives up mid-body must not take the test program down with it.
        std::signal(SIGPIPE, SIG_IGN);
        // Counts a request before it is routed, so one that ends in a 404 counts too, and so does
        // each redirect that is followed: /redirect/3 adds four. Unhandled passes the request on
        // to the routes.
        server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requests_;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get("/text",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("xin chào", "text/plain"); });
        // The number is how many redirects are still to come: /redirect/3 goes through 2 and 1 to
        // 0, which answers.
        server_.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            int left = std::stoi(req.matches[1]);
            if (left == 0) return res.set_content("arrived", "text/plain");
            res.set_redirect("/redirect/" + std::to_string(left - 1));
        });
        // Captures `this` rather than the port, which is still 0 while the routes are being
        // registered.
        server_.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/text");
        });
        server_.Get("/to-file",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // The length of this body is announced in the headers, unlike that of /chunked below.
        server_.Get(R"(/sized/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        // A chunked response announces no total, so going over a cap shows only as the bytes come
        // in.
        server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            std::size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("application/octet-stream",
                                             [total](std::size_t sent, httplib::DataSink& sink) {
                                                 // httplib calls the provider again until done() is
                                                 // called; `sent` is the offset reached so far.
                                                 if (sent >= total) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 // The last piece is cut to what remains: 1048577
                                                 // bytes go out as sixteen pieces of 65536 and one of
                                                 // a single byte.
                                                 std::string chunk(std::min<std::size_t>(64 * 1024, total - sent), 'x');
                                                 // A failed write returns false, which ends the
                                                 // response when the client has hung up.
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            stalled_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, so WaitUntilStalled and Release can take it meanwhile.
            // Neither flag is ever reset: after one Release, later requests to this route pass
            // straight through.
            changed_.wait(lock, [this] { return released_; });
            res.set_content("too late", "text/plain");
        });
        // What a web service's call brought: its method, headers and body, one per line.
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            // A header that was not sent reads as an empty string and leaves a blank line, so the
            // position of each line stays fixed.
            res.set_content(req.method + "\n" + req.get_header_value("Content-Type") + "\n" +
                                req.get_header_value("Authorization") + "\n" + req.body,
                            "text/plain");
        };
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Get("/echo", echo);
        server_.Get("/to-echo", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        server_.Post("/to-echo", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing to a server not yet listening: a test over before this thread got that far
        // would wait for it forever.
        while (!server_.is_running())
            std::this_thread::yield();
    }

    ~LocalServer() {
        // Has to come first: a handler still parked in /stall would keep the server from winding
        // down, and the join would not return.
        Release();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }
    int Requests() const { return requests_; }

    // False if no request reaches /stall within ten seconds. One that arrived before the call
    // counts, since the flag is tested before waiting.
    bool WaitUntilStalled() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return stalled_; });
    }

    // Tests that release by hand run this twice, as the destructor calls it again; the second call
    // changes nothing.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    httplib::Server server_;
    int port_ = 0;
    // Atomic because the server's threads raise it while the test thread reads it.
    std::atomic<int> requests_ = 0;
    std::mutex mutex_;
    // Shared by two kinds of waiter, for `stalled_` and for `released_`, hence notify_all: waking
    // a single thread could pick the wrong one.
    std::condition_variable changed_;
    bool stalled_ = false;
    bool released_ = false;
    std::thread thread_;
};

// Runs the main-thread queue of the live engine, as a frame would.
void Drain() { Engine::Instance().mainThread()->Drain(); }

// Runs the main-thread queue, as frames would, until `done` holds or a generous bound passes.
template <class Done> bool PumpUntil(Done done) {
    // The condition is tested after a drain and before the clock, so an answer that lands in the
    // last round still counts.
    auto deadline = std::chrono::steady_clock::now() + 15s;
    for (;;) {
        Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

enum class Kind { Text, Bytes };

// An empty result means no answer came within the bound. A request that failed does answer, with
// `ok` false.
std::optional<HttpResult> Fetch(HttpClient& http, Kind kind, const std::string& url) {
    std::optional<HttpResult> answer;
    auto done = [&answer](HttpResult result) { answer = std::move(result); };
    if (kind == Kind::Text)
        http.GetText(url, done);
    else
        http.GetBytes(url, done);
    PumpUntil([&] { return answer.has_value(); });
    return answer;
}

// The boundary cases follow the client's own caps, but the expected messages spell the byte counts
// out, so a changed cap needs those strings changed too.
constexpr std::size_t kText = HttpClient::kMaxTextBytes;
constexpr std::size_t kBytes = HttpClient::kMaxPictureBytes;

struct Case {
    const char* what;
    Kind kind;
    std::string path;
    int status;       // 0: no response counts
    std::string body; // on success; empty for a failure
    // Part of the expected message. Empty means the request should succeed, and that decides which
    // checks run.
    std::string error;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case cases[] = {
    {"a text document arrives whole", Kind::Text, "/text", 200, "xin chào", ""},
    {"a missing document is a failure", Kind::Text, "/missing", 404, "", "HTTP status 404"},
    {"three redirects are followed", Kind::Text, "/redirect/3", 200, "arrived", ""},
    {"a fourth redirect is refused", Kind::Text, "/redirect/4", 0, "", "redirects"},
    {"a redirect to ftp is refused", Kind::Text, "/to-ftp", 0, "", "ftp"},
    {"a redirect to a local file is refused", Kind::Text, "/to-file", 0, "", "file"},
    {"text of exactly the cap arrives", Kind::Text, "/sized/" + std::to_string(kText), 200, std::string(kText, 'x'),
     ""},
    {"text one byte over the cap fails", Kind::Text, "/sized/" + std::to_string(kText + 1), 0, "",
     "larger than 1048576 bytes"},
    {"chunked text of exactly the cap arrives", Kind::Text, "/chunked/" + std::to_string(kText), 200,
     std::string(kText, 'x'), ""},
    {"chunked text over the cap fails", Kind::Text, "/chunked/" + std::to_string(kText + 1), 0, "",
     "larger than 1048576 bytes"},
    {"a picture may be larger than a text", Kind::Bytes, "/sized/" + std::to_string(kText + 1), 200,
     std::string(kText + 1, 'x'), ""},
    {"a picture over its cap fails", Kind::Bytes, "/sized/" + std::to_string(kBytes + 1), 0, "",
     "larger than 2097152 bytes"},
    {"a chunked picture over its cap fails", Kind::Bytes, "/chunked/" + std::to_string(4 * kBytes), 0, "",
     "larger than 2097152 bytes"},
};

class CurlHttpCase : public testing::TestWithParam<Case> {};

TEST_P(CurlHttpCase, AnswersAsTheServerDid) {
    Engine engine; // the requests answer on its main thread
    const Case& c = GetParam();
    LocalServer server;
    CaptureLog log;
    CurlHttp http;
    auto result = Fetch(http, c.kind, server.Url(c.path));
    ASSERT_TRUE(result) << "no answer";
    EXPECT_EQ(result->ok, c.error.empty());
    // A case with status 0 leaves the reported status unchecked.
    if (c.status) {
        EXPECT_EQ(result->status, c.status);
    }
    // Compared inside EXPECT_TRUE so that a mismatch prints a size and forty bytes instead of a
    // body of a megabyte or more.
    EXPECT_TRUE(result->body == c.body) << "got " << result->body.size() << " bytes: " << result->body.substr(0, 40);
    if (c.error.empty()) {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_NE(result->error.find(c.error), std::string::npos) << result->error;
        EXPECT_TRUE(log.Contains("HTTP GET " + server.Url(c.path) + " failed: " + result->error));
    }
}

INSTANTIATE_TEST_SUITE_P(CurlHttp, CurlHttpCase, testing::ValuesIn(cases), NamedAfterWhat{});

TEST(CurlHttp, RefusesOtherSchemesWithoutAnyRequest) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    std::string port = std::to_string(server.Port());
    for (std::string url : {"ftp://127.0.0.1:" + port + "/text", std::string("file:///etc/passwd"),
                            std::string("market://details?id=com.example"), "127.0.0.1:" + port + "/text"}) {
        SCOPED_TRACE(url);
        CaptureLog log;
        CurlHttp http;
        std::optional<HttpResult> answer;
        http.GetText(url, [&](HttpResult result) { answer = std::move(result); });
        // Even a refusal known at once has to go through the queue, so callers need not expect
        // their callback to run inside GetText.
        EXPECT_FALSE(answer) << "answered inside the call";
        Drain();
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->ok);
        EXPECT_TRUE(answer->body.empty());
        EXPECT_TRUE(log.Contains("HTTP GET " + url +
                                 " failed: only http and https URLs without control characters are fetched"));
    }
    // The last URL has no scheme but points at this live server. libcurl by itself would guess
    // http for it, and the request would be counted here.
    EXPECT_EQ(server.Requests(), 0);
}

std::optional<HttpResult> Send(HttpClient& http, HttpRequest request) {
    std::optional<HttpResult> answer;
    http.Send(std::move(request), [&answer](HttpResult result) { answer = std::move(result); });
    PumpUntil([&] { return answer.has_value(); });
    return answer;
}

TEST(CurlHttp, SendsTheMethodTheJsonBodyAndTheBearerItIsGiven) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    CurlHttp http;
    struct Call {
        HttpMethod method;
        std::string body, bearer, echoed;
    };
    // The JSON content type is expected on POST and PUT, even for an empty body, and not on GET.
    // Without a bearer the Authorization line stays blank.
    for (const Call& call : {
             Call{HttpMethod::Post, R"({"score":5})", "c0ffee", "POST\napplication/json\nBearer c0ffee\n{\"score\":5}"},
             Call{HttpMethod::Put, R"({"name":"Lan"})", "", "PUT\napplication/json\n\n{\"name\":\"Lan\"}"},
             Call{HttpMethod::Post, "", "", "POST\napplication/json\n\n"},
             Call{HttpMethod::Get, "", "t0ken", "GET\n\nBearer t0ken\n"},
         }) {
        SCOPED_TRACE(call.echoed);
        auto result =
            Send(http, {.method = call.method, .url = server.Url("/echo"), .body = call.body, .bearer = call.bearer});
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->ok) << result->error;
        EXPECT_EQ(result->body, call.echoed);
    }
}

TEST(CurlHttp, ACallCarryingABearerOrABodyFollowsNoRedirect) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    CaptureLog log;
    CurlHttp http;
    // The control: it shows that the route redirects and that the client follows it, so the 302s
    // below come from the bearer or the body.
    auto plain = Send(http, {.url = server.Url("/to-echo")});
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->ok) << "a plain GET is followed";
    for (HttpRequest request : {HttpRequest{.url = server.Url("/to-echo"), .bearer = "s3cret"},
                                HttpRequest{.method = HttpMethod::Post, .url = server.Url("/to-echo"), .body = "{}"}}) {
        auto result = Send(http, request);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(result->status, 302);
    }
    // The failures above may be logged, but the bearer must not appear in any line.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST(CurlHttp, ARequestOverItsTotalTimeFails) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    // Connecting to the local server is quick, so the total limit is the one that runs out while
    // /stall withholds its response.
    CurlHttp http(HttpTimeouts{.connect = 2s, .total = 300ms});
    auto result = Fetch(http, Kind::Text, server.Url("/stall"));
    ASSERT_TRUE(result) << "the timeout did not end the request";
    EXPECT_FALSE(result->ok);
    EXPECT_NE(result->error.find("timed out"), std::string::npos) << result->error;
}

TEST(CurlHttp, AStalledRequestDoesNotHoldUpOthers) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    CurlHttp http;
    bool stalledAnswered = false;
    http.GetText(server.Url("/stall"), [&](HttpResult) { stalledAnswered = true; });
    // Makes sure the first request is held in the server before the second one starts.
    ASSERT_TRUE(server.WaitUntilStalled());
    auto result = Fetch(http, Kind::Text, server.Url("/text"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    EXPECT_FALSE(stalledAnswered);
    server.Release();
    // The held request still completes once released, so it was pending and not lost.
    EXPECT_TRUE(PumpUntil([&] { return stalledAnswered; }));
}

TEST(CurlHttp, CompletionsRunOnlyWhenTheMainThreadDrains) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    CurlHttp http;
    std::optional<std::thread::id> answeredOn;
    http.GetText(server.Url("/text"), [&](HttpResult) { answeredOn = std::this_thread::get_id(); });
    // Give the worker ample time to finish; the answer must still wait for a drain.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.Requests() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // The count rises when the request arrives, before the response is sent, so the transfer needs
    // this further moment. If it were still unfinished, the next check would pass without proving
    // anything.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(answeredOn);
    ASSERT_TRUE(PumpUntil([&] { return answeredOn.has_value(); }));
    EXPECT_EQ(*answeredOn, std::this_thread::get_id());
}

TEST(CurlHttp, DestroyingTheClientMidRequestDropsItsCompletion) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    auto http = std::make_unique<CurlHttp>();
    // Shared with the callback, so a late call would still write to a live flag.
    auto answered = std::make_shared<bool>(false);
    http->GetText(server.Url("/stall"), [answered](HttpResult) { *answered = true; });
    ASSERT_TRUE(server.WaitUntilStalled());
    // The server is still holding the response here, so the destructor has to end without waiting
    // for it.
    http.reset();
    server.Release();
    for (int frame = 0; frame < 20; ++frame) {
        Drain();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(*answered);
}

TEST(CurlHttp, AnAnswerFinishingAfterItsEngineIsGoneIsDropped) {
    LocalServer server;
    CurlHttp http;
    auto answered = std::make_shared<bool>(false);
    auto first = std::make_unique<Engine>();
    // A weak pointer shows when the old queue is let go without keeping it alive itself.
    std::weak_ptr<MainThreadQueue> firstQueue = first->mainThread();
    http.GetText(server.Url("/stall"), [answered](HttpResult) { *answered = true; });
    ASSERT_TRUE(server.WaitUntilStalled());
    first.reset();
    server.Release();

    // Draining goes through Engine::Instance(), so a second engine must be live before PumpUntil
    // runs.
    Engine next;
    // The worker lets go of the old queue once its answer has been dropped there.
    ASSERT_TRUE(PumpUntil([&] { return firstQueue.expired(); }));
    // An answer wrongly posted to the new engine's queue would run here and set the flag.
    Drain();
    EXPECT_FALSE(*answered);
}

// libcurl as a machine without it gives it.
const CurlLoad& AbsentCurl() {
    // Static, so the load is tried once and the returned reference stays valid for every client
    // and worker that uses it.
    static const CurlLoad load = LoadCurlFrom("libcurl-absent.so.4");
    return load;
}

TEST(CurlHttp, WithoutLibcurlEveryRequestFailsSayingWhy) {
    Engine engine; // the requests answer on its main thread
    LocalServer server;
    CurlHttp http(HttpTimeouts{}, AbsentCurl);
    // The first request finds the library missing, the next one a worker already running without it.
    for (Kind kind : {Kind::Text, Kind::Bytes}) {
        auto result = Fetch(http, kind, server.Url("/text"));
        ASSERT_TRUE(result) << "no answer";
        EXPECT_FALSE(result->ok);
        EXPECT_TRUE(result->body.empty());
        // Matches just the start of the message, since the rest is the dynamic loader's own
        // wording.
        EXPECT_NE(result->error.find("libcurl could not be loaded: libcurl-absent.so.4: cannot open"),
                  std::string::npos)
            << result->error;
    }
    EXPECT_EQ(server.Requests(), 0);
}

// Linux lists one entry per thread of the process in this directory.
std::size_t Threads() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
}

TEST(CurlHttp, AClientThatIsNeverAskedToFetchStartsNoThread) {
    Engine engine; // the requests answer on its main thread
    // Counted after the engine exists, so any threads it starts belong to the baseline. No
    // LocalServer is used here, because its threads would blur the count.
    const std::size_t before = Threads();
    CurlHttp http;
    http.SetOffline(true);
    std::optional<HttpResult> answer;
    http.GetText("http://127.0.0.1:1/text", [&](HttpResult result) { answer = std::move(result); });
    Drain();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error, "offline");
    // At most: a thread another test joined may still be on its way out of the list.
    EXPECT_LE(Threads(), before);
}

} // namespace

// The cross-promotion document and its pictures come from a server the game does not control. A
// server on 127.0.0.1 answers the real client with what the input makes of a response: its status
// line, headers, framing (a length, chunks or the end of the connection), body size, pauses, and
// how the connection ends. Whatever arrives, the client answers exactly once, on the main thread,
// within its cap, with a body only on success; a response that is well formed gives its body.

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/Finding.h"
#include "platform/desktop/CurlHttp.h"
#include "platform/engine/Engine.h"

using namespace std::chrono_literals;

namespace {

// Short, so that a response that never ends costs a tenth of a second; the pauses of a response
// the client must accept stay well inside it.
constexpr HttpTimeouts kTimeouts{100ms, 100ms};
constexpr int kMaxPauseMs = 5;
constexpr int kMaxPausesMs = 25;
constexpr int kStallMs = 150;
// Longer than any response can take: no answer by then is a finding.
constexpr auto kAnswerDeadline = 5s;

enum class End { Close, Reset, Hold };

// Everything one connection is sent, with the pauses between its bytes.
struct Script {
    std::string bytes;
    std::vector<std::pair<std::size_t, int>> pauses; // before bytes[offset], milliseconds
    End end = End::Close;
};

// Sends `script` to every connection it accepts, after reading the request.
class HostileServer {
public:
    HostileServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        Expect(bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener_, 16) == 0 &&
                   getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
               "the server listens on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        std::thread([this] { Accept(); }).detach();
    }

    int port() const { return port_; }

    void Serve(Script script) {
        std::lock_guard lock(mutex_);
        script_ = std::make_shared<const Script>(std::move(script));
    }

    // Until every connection accepted so far has been served and closed.
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return active_ == 0; });
    }

private:
    void Accept() {
        for (;;) {
            int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            std::shared_ptr<const Script> script;
            {
                std::lock_guard lock(mutex_);
                script = script_;
                ++active_;
            }
            std::thread([this, connection, script] {
                if (script) Play(connection, *script);
                close(connection);
                std::lock_guard lock(mutex_);
                --active_;
                idle_.notify_all();
            }).detach();
        }
    }

    static void Play(int connection, const Script& script) {
        ReadRequest(connection);
        std::size_t sent = 0;
        auto sendUpTo = [&](std::size_t end) {
            while (sent < end) {
                ssize_t n = send(connection, script.bytes.data() + sent, end - sent, MSG_NOSIGNAL);
                if (n <= 0) return false;
                sent += static_cast<std::size_t>(n);
            }
            return true;
        };
        for (auto [offset, ms] : script.pauses) {
            if (!sendUpTo(offset)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        if (!sendUpTo(script.bytes.size())) return;
        if (script.end == End::Reset) {
            linger abort{1, 0};
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        } else if (script.end == End::Hold) {
            // Until the client gives up; it is bounded by the client's own timeout.
            WaitForPeer(connection, 3000);
        }
    }

    static void ReadRequest(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd wait{connection, POLLIN, 0};
            if (poll(&wait, 1, 1000) <= 0) return;
            ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
    }

    static void WaitForPeer(int connection, int ms) {
        char buffer[4096];
        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
             std::chrono::steady_clock::now() < until;) {
            pollfd wait{connection, POLLIN, 0};
            if (poll(&wait, 1, 50) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0) return;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable idle_;
    int active_ = 0;
    std::shared_ptr<const Script> script_;
};

// What the input makes of a response, and what the client must make of it.
class ResponseBuilder {
public:
    ResponseBuilder(FuzzedDataProvider& in, int port, std::size_t cap) : in_(in), port_(port), cap_(cap) {}

    Script Build() {
        StatusLine();
        Headers();
        Body();
        if (in_.remaining_bytes() > 0) {
            // A held connection costs the client's whole timeout, so it comes seldom.
            const int end = in_.ConsumeIntegralInRange(0, 31);
            script_.end = end >= 28 ? End::Reset : end == 27 ? End::Hold : End::Close;
        }
        if (script_.end == End::Reset) Odd();
        if (script_.end == End::Hold && framing_ == Framing::UntilClose) Odd();
        if (version10_ && framing_ == Framing::Chunked) Odd();
        KeepToLoopback();
        if (wellFormed_ && successStatus_) {
            expected_.emplace();
            for (auto [begin, end] : bodyRanges_)
                *expected_ += script_.bytes.substr(begin, end - begin);
        }
        return std::move(script_);
    }

    // The body the client must give for a well-formed response with a success status, as the
    // bytes went out; nullopt for any other response.
    const std::optional<std::string>& ExpectedBody() const { return expected_; }

private:
    enum class Framing { Length, Chunked, UntilClose };

    void Add(std::string_view bytes) { script_.bytes += bytes; }

    // A few milliseconds here and there, never more than kMaxPausesMs in all; now and then a stall
    // past the client's timeout, after which nothing is well formed.
    void MaybePause() {
        if (in_.remaining_bytes() == 0 || in_.ConsumeIntegralInRange(0, 7) != 0) return;
        int ms = in_.ConsumeIntegralInRange(0, kMaxPauseMs);
        if (in_.ConsumeIntegralInRange(0, 15) == 0 && !stalled_) {
            stalled_ = true;
            Odd();
            ms = kStallMs;
        } else if (pausedMs_ + ms > kMaxPausesMs) {
            return;
        }
        pausedMs_ += ms == kStallMs ? 0 : ms;
        script_.pauses.emplace_back(script_.bytes.size(), ms);
    }

    std::string Raw(std::size_t most) { return in_.ConsumeRandomLengthString(most); }

    // How much of `left` bytes of body goes out next; after a few pieces, or once the input runs
    // out, all of it.
    std::size_t Piece(std::size_t left) {
        if (++pieces_ > 16 || in_.remaining_bytes() == 0) return left;
        return in_.ConsumeIntegralInRange<std::size_t>(1, left);
    }

    void Odd() { wellFormed_ = false; }

    void StatusLine() {
        switch (in_.ConsumeIntegralInRange(0, 13)) {
        case 0: Add("HTTP/1.1 200 OK\r\n"); break;
        case 1: Add("HTTP/1.0 200 OK\r\n"), version10_ = true; break;
        case 2: Add("HTTP/1.1 204 No Content\r\n"), successStatus_ = false; break;
        case 3: Add("HTTP/1.1 404 Not Found\r\n"), successStatus_ = false; break;
        case 4: Add("HTTP/1.1 500 Internal Server Error\r\n"), successStatus_ = false; break;
        case 5: Add("HTTP/1.1 301 Moved Permanently\r\n"), successStatus_ = false, Location(); break;
        case 6: Add("HTTP/1.1 302 Found\r\n"), successStatus_ = false, Location(); break;
        case 7: Add("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"); break;
        case 8: Add("HTTP/1.1 304 Not Modified\r\n"), successStatus_ = false; break;
        case 9: Add("HTTP/1.1 " + std::to_string(in_.ConsumeIntegralInRange(0, 1000)) + " Whatever\r\n"), Odd(); break;
        case 10: Add("HTTP/2 200\r\n"), Odd(); break;
        case 11: Add("ICY 200 OK\r\n"), Odd(); break;
        case 12: Odd(); break; // no status line at all
        default: Add(Raw(64)), Odd(); break;
        }
    }

    // Only these targets, on this machine, may follow a redirect; every other "location" in the
    // bytes is defaced before they are sent.
    void Location() {
        const std::string here = "127.0.0.1:" + std::to_string(port_);
        const std::string targets[] = {
            "/again",
            "http://" + here + "/again",
            "http://[::1]:" + std::to_string(port_) + "/",
            "ftp://" + here + "/",
            "file:///etc/passwd",
            "http://127.0.0.1:1/",
            "https://" + here + "/",
        };
        const std::string& target = targets[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(targets) - 1)];
        // The line after it is ours too, so no folded line from the input can extend the target.
        std::string line = "Location: " + target + "\r\nX-After-Location: 1\r\n";
        trusted_.emplace_back(script_.bytes.size(), script_.bytes.size() + line.size());
        Add(line);
    }

    void Headers() {
        const int count = in_.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < count && in_.remaining_bytes() > 0; ++i) {
            MaybePause();
            switch (in_.ConsumeIntegralInRange(0, 11)) {
            case 0: lengthHeader_ = Length::Exact; break;
            case 1: lengthHeader_ = Length::Off, lengthDelta_ = in_.ConsumeIntegralInRange(-3, 3); break;
            case 2: Add("Content-Length: 99999999999999999999\r\n"), Odd(); break;
            case 3: Add("Content-Length: -1\r\n"), Odd(); break;
            case 4: Add("Content-Length: 12, 13\r\n"), Odd(); break;
            case 5: framing_ = Framing::Chunked; break;
            case 6: Add("Transfer-Encoding: gzip, chunked\r\n"), Odd(); break;
            case 7: Add("Connection: close\r\n"); break;
            case 8: Add("Content-Type: text/plain; charset=utf-8\r\n"); break;
            case 9: Add("X-Long: " + std::string(in_.ConsumeIntegralInRange(0, 200'000), 'h') + "\r\n"), Odd(); break;
            case 10: Add(Raw(256) + "\r\n"), Odd(); break;
            default: Location(); break;
            }
        }
    }

    void Body() {
        std::string body;
        // Megabytes cost milliseconds, so an input that has run out gets the small body.
        if (in_.ConsumeIntegralInRange(0, 3) == 3) {
            // A size near a cap, or anything up to a megabyte past the larger one.
            const std::size_t sizes[] = {cap_ - 1, cap_, cap_ + 1, in_.ConsumeIntegralInRange<std::size_t>(0, 3 << 20)};
            body.assign(sizes[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(sizes) - 1)], 'b');
        } else {
            body = Raw(4096);
        }
        if (framing_ == Framing::Chunked) return Chunked(body);
        if (lengthHeader_ == Length::Exact) {
            Add("Content-Length: " + std::to_string(body.size()) + "\r\n");
            framing_ = Framing::Length;
        } else if (lengthHeader_ == Length::Off) {
            const long long claimed = static_cast<long long>(body.size()) + lengthDelta_;
            Add("Content-Length: " + std::to_string(claimed) + "\r\n");
            framing_ = Framing::Length;
            if (lengthDelta_ != 0) Odd();
        }
        Add("\r\n");
        MaybePause();
        // Dripped in a few pieces, with pauses the input chooses.
        std::size_t at = 0;
        while (at < body.size()) {
            std::size_t piece = Piece(body.size() - at);
            bodyRanges_.emplace_back(script_.bytes.size(), script_.bytes.size() + piece);
            Add(std::string_view(body).substr(at, piece));
            at += piece;
            MaybePause();
        }
    }

    void Chunked(const std::string& body) {
        Add("Transfer-Encoding: chunked\r\n");
        if (lengthHeader_ != Length::None) Add("Content-Length: 5\r\n"), Odd();
        Add("\r\n");
        std::size_t at = 0;
        while (at < body.size()) {
            MaybePause();
            std::size_t piece = Piece(body.size() - at);
            char size[32];
            switch (in_.ConsumeIntegralInRange(0, 9)) {
            case 0: std::snprintf(size, sizeof size, "%zx;name=value", piece); break;
            case 1: std::snprintf(size, sizeof size, "%zx", piece + 1), Odd(); break;
            case 2: std::snprintf(size, sizeof size, "fffffffffffffff0"), Odd(); break;
            case 3: std::snprintf(size, sizeof size, "zz"), Odd(); break;
            default: std::snprintf(size, sizeof size, "%zX", piece); break;
            }
            Add(size);
            Add("\r\n");
            bodyRanges_.emplace_back(script_.bytes.size(), script_.bytes.size() + piece);
            Add(std::string_view(body).substr(at, piece));
            Add("\r\n");
            at += piece;
        }
        if (in_.remaining_bytes() > 0 && in_.ConsumeIntegralInRange(0, 7) == 0) return Odd(); // no last chunk
        Add("0\r\n");
        if (in_.remaining_bytes() > 0 && in_.ConsumeIntegralInRange(0, 3) == 0) Add("Trailer-Thing: 1\r\n");
        if (in_.remaining_bytes() > 0 && in_.ConsumeIntegralInRange(0, 7) == 0) Add(Raw(128)), Odd();
        Add("\r\n");
    }

    // Any "location" the input slipped in, in a header, a trailer or a body read as a second
    // response, could send the client to any address; only our own Location lines stay.
    void KeepToLoopback() {
        std::string& bytes = script_.bytes;
        for (std::size_t at = 0; at + 8 <= bytes.size(); ++at) {
            bool match = true;
            for (std::size_t i = 0; i < 8 && match; ++i)
                match = std::tolower(static_cast<unsigned char>(bytes[at + i])) == "location"[i];
            if (!match) continue;
            bool ours =
                std::ranges::any_of(trusted_, [at](auto range) { return at >= range.first && at < range.second; });
            if (!ours) bytes[at] = '_';
        }
    }

    enum class Length { None, Exact, Off };

    FuzzedDataProvider& in_;
    int port_;
    std::size_t cap_;
    Script script_;
    std::vector<std::pair<std::size_t, std::size_t>> trusted_;
    std::vector<std::pair<std::size_t, std::size_t>> bodyRanges_;
    Framing framing_ = Framing::UntilClose;
    Length lengthHeader_ = Length::None;
    int lengthDelta_ = 0;
    int pausedMs_ = 0;
    int pieces_ = 0;
    bool stalled_ = false;
    bool version10_ = false;
    bool successStatus_ = true; // a status a GET succeeds with
    bool wellFormed_ = true;    // nothing odd was sent: the client must read the body as it is
    std::optional<std::string> expected_;
};

struct Harness {
    Harness() {
        // Only the loopback server may be reached: no proxy from the environment.
        for (const char* proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(proxy);
        setenv("no_proxy", "*", 1);
        std::signal(SIGPIPE, SIG_IGN);
        engine.mainThread()->SetWakeup([this] {
            std::lock_guard lock(mutex);
            posted.notify_all();
        });
    }

    // Runs the main thread's queue until `answered` or the deadline.
    void DrainUntil(const int& answers) {
        auto until = std::chrono::steady_clock::now() + kAnswerDeadline;
        while (answers == 0 && std::chrono::steady_clock::now() < until) {
            {
                std::unique_lock lock(mutex);
                posted.wait_until(lock, until, [this] { return engine.mainThread()->HasWork(); });
            }
            engine.mainThread()->Drain();
        }
    }

    Engine engine;
    HostileServer server;
    std::mutex mutex;
    std::condition_variable posted;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness& harness = *new Harness;
    FuzzedDataProvider in(data, size);
    const bool picture = in.ConsumeBool();
    const std::size_t cap = picture ? HttpClient::kMaxPictureBytes : HttpClient::kMaxTextBytes;
    ResponseBuilder builder(in, harness.server.port(), cap);
    harness.server.Serve(builder.Build());

    int answers = 0;
    HttpResult result;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread = true;
    auto done = [&](HttpResult answer) {
        ++answers;
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
        result = std::move(answer);
    };
    const std::string url = "http://127.0.0.1:" + std::to_string(harness.server.port()) + "/document";
    {
        CurlHttp http(kTimeouts);
        picture ? http.GetBytes(url, done) : http.GetText(url, done);
        harness.DrainUntil(answers);
        Expect(answers == 1, "the client answers within its timeout");
    }
    // The worker is gone: anything it handed over is in the queue now.
    harness.engine.mainThread()->Drain();
    harness.server.WaitIdle();

    Expect(answers == 1, "the client answers exactly once");
    Expect(onMainThread, "the answer comes on the main thread");
    if (result.ok) {
        Expect(result.status >= 200 && result.status <= 299, "a success has a 2xx status");
        Expect(result.error.empty(), "a success has no error");
        Expect(result.body.size() <= cap, "a body is within the cap: " + std::to_string(result.body.size()));
    } else {
        Expect(result.body.empty(), "a failure carries no body");
        Expect(!result.error.empty(), "a failure says why");
    }
    // A busy machine can make even a well-formed response outlast the short timeout; that says
    // nothing about the client.
    const bool timedOut = result.error.find("timed out") != std::string::npos;
    if (const auto& expected = builder.ExpectedBody(); expected && !timedOut) {
        if (expected->size() <= cap) {
            Expect(result.ok, "a well-formed response within the cap succeeds: " + result.error);
            Expect(result.body == *expected, "a well-formed response gives its body as sent");
        } else {
            Expect(!result.ok, "a well-formed response past the cap fails");
        }
    }
    return 0;
}

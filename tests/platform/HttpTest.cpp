/*
 * Tests the HTTP client, and the text and picture downloads built on it, against a scripted fake
 * backend. Answers travel through the engine's main-thread queue, so a test needs a live Engine
 * and must drain the queue or tick before it looks for one. Two tables cover GETs by URL and sends
 * with a body and bearer; a refused request must fail with a logged reason and leave no trace at
 * the backend. The download tests follow the bytes on through the decoder, which costs one more
 * trip through the queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Http.h"
#include "platform/services/PictureDecoder.h"
#include "platform/services/Platform.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CaseName.h"
#include "tests/support/FakeHttp.h"

namespace {

// Runs the live engine's main-thread queue, as the start of a frame does.
void Drain() { Engine::Instance().mainThread()->Drain(); }

// The callback writes into a local, so the drain has to come before the return. The result is
// empty if that drain delivered nothing, which is why callers assert on it first. ADD_FAILURE
// stands in for a fatal assertion, which GoogleTest allows only in functions returning void.
std::optional<HttpResult> GetNow(HttpClient& http, const std::string& url) {
    std::optional<HttpResult> answer;
    http.GetText(url, [&answer](HttpResult result) { answer = std::move(result); });
    if (answer) ADD_FAILURE() << "answered inside the call";
    Drain();
    return answer;
}

TEST(HttpClient, AnswersAtTheNextDrainAndNeverInsideTheCall) {
    // Drain reaches this engine through Engine::Instance(), so it has to exist for the whole test.
    Engine engine;
    FakeHttp http;
    http.Serve("http://example.com/doc", "{}");
    auto answer = GetNow(http, "http://example.com/doc");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "{}");
    EXPECT_EQ(http.RequestedUrls(), std::vector<std::string>{"http://example.com/doc"});
}

// One GET and its outcome. A row with fetched true and ok false got an answer or a transport error
// that counts as failure; one with fetched false was turned down before the backend saw it.
struct Case {
    const char* what;
    std::string url;
    bool fetched; // the request reaches the backend
    bool ok;
    std::string error; // also in the log line, with the URL
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The fake serves every URL below with a 404 page except /ok (200) and /empty (204), and fails /down.
const Case cases[] = {
    {"a 2xx answer succeeds", "http://example.com/ok", true, true, ""},
    {"an empty 204 answer succeeds", "https://example.com/empty", true, true, ""},
    {"the scheme may be upper case", "HTTPS://example.com/ok", true, true, ""},
    {"a 404 is a failure", "http://example.com/missing", true, false, "HTTP status 404"},
    {"a redirect the backend did not follow is a failure", "http://example.com/moved", true, false, "HTTP status 301"},
    {"a transport failure keeps its reason", "http://example.com/down", true, false, "connection refused"},
    {"an unscripted URL fails like an unreachable server", "http://example.com/unknown", true, false, "no script"},
    {"ftp is refused", "ftp://example.com/ok", false, false, "only http and https URLs"},
    {"a local file is refused", "file:///etc/passwd", false, false, "only http and https URLs"},
    // JSON can carry a NUL; the transport would fetch only the part before it.
    {"a URL with a NUL inside is refused", std::string("http://example.com/ok\0.evil.example", 36), false, false,
     "without control characters"},
    {"a URL with a line break is refused", "http://example.com/ok\r\nHost: evil", false, false,
     "without control characters"},
    {"a store link is refused", "market://details?id=com.example", false, false, "only http and https"},
    {"a URL without a scheme is refused", "example.com/ok", false, false, "only http and https"},
    {"a look-alike scheme is refused", "httpx://example.com/ok", false, false, "only http and https"},
};

class HttpClientCase : public testing::TestWithParam<Case> {};

TEST_P(HttpClientCase, SucceedsOnlyForA2xxAnswerOverHttp) {
    const Case& c = GetParam();
    Engine engine;
    FakeHttp http;
    // The refused schemes ftp and httpx are scripted too. If such a request slipped through, it
    // would get a 200 and fail the test instead of passing for a refusal. No script exists for
    // /unknown, which is what its row relies on.
    for (const char* scheme : {"http", "https", "HTTPS", "ftp", "httpx"}) {
        std::string host = std::string(scheme) + "://example.com";
        http.Serve(host + "/ok", "body");
        http.Serve(host + "/empty", "", 204);
        http.Serve(host + "/missing", "<html>not found</html>", 404);
        http.Serve(host + "/moved", "", 301);
        http.Fail(host + "/down", "connection refused");
    }
    // Scripted for the same reason: the URL without a scheme must fail by its form, not for want
    // of an answer.
    http.Serve("example.com/ok", "body");
    // Starts before the request so that it catches the failure line, and so that a successful
    // request can be shown to log nothing.
    CaptureLog log;
    auto answer = GetNow(http, c.url);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.ok);
    EXPECT_EQ(http.RequestedUrls().size(), c.fetched ? 1u : 0u);
    if (c.ok) {
        EXPECT_TRUE(answer->error.empty());
        EXPECT_TRUE(log.Lines().empty());
    } else {
        // The 404 script does serve an HTML page, so this shows that the client drops the body of
        // a failed answer.
        EXPECT_TRUE(answer->body.empty()) << "a failure carries no body";
        EXPECT_NE(answer->error.find(c.error), std::string::npos) << answer->error;
        // A control character would break the log line, or forge another: the line shows '?'.
        std::string printed = c.url;
        std::ranges::replace_if(
            printed, [](unsigned char ch) { return std::iscntrl(ch); }, '?');
        EXPECT_TRUE(log.Contains("HTTP GET " + printed + " failed: " + answer->error));
    }
}

INSTANTIATE_TEST_SUITE_P(HttpClient, HttpClientCase, testing::ValuesIn(cases), NamedAfterWhat{});

// A whole request with method, body and bearer, where Case has only a URL.
struct SendCase {
    const char* what;
    HttpRequest request;
    std::string error; // empty: the request reaches the backend
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.what; }

// The cap is tested on both sides: kMaxSentBytes bytes go out and one more is refused, with 65536
// named in the error. The refused bearers contain "s3cret", the text that the test below searches
// for in the log.
const SendCase sendCases[] = {
    {"a call with a body and a bearer is sent",
     {.method = HttpMethod::Post, .url = "https://example.com/v1/x", .body = "{}", .bearer = "aB3-._~+/="},
     ""},
    {"a body of exactly the cap is sent",
     {.method = HttpMethod::Put,
      .url = "https://example.com/v1/x",
      .body = std::string(HttpClient::kMaxSentBytes, 'x')},
     ""},
    {"a body over the cap is refused",
     {.method = HttpMethod::Post,
      .url = "https://example.com/v1/x",
      .body = std::string(HttpClient::kMaxSentBytes + 1, 'x')},
     "larger than 65536 bytes"},
    {"a bearer with a line break is refused",
     {.method = HttpMethod::Post, .url = "https://example.com/v1/x", .bearer = "s3cret\r\nX-Evil: 1"},
     "not a plain token"},
    {"a bearer with a blank is refused",
     {.method = HttpMethod::Post, .url = "https://example.com/v1/x", .bearer = "s3cret x"},
     "not a plain token"},
    {"a call to another scheme is refused",
     {.method = HttpMethod::Post, .url = "ftp://example.com/v1/x", .bearer = "s3cret"},
     "only http and https"},
};

class HttpSendCase : public testing::TestWithParam<SendCase> {};

TEST_P(HttpSendCase, ReachesTheBackendWholeOrFailsWithoutARequest) {
    const SendCase& c = GetParam();
    Engine engine;
    FakeHttp http;
    // Every request gets a script for its own method and URL, the refused ones too, so an empty
    // request list proves that the client stopped them itself.
    http.Serve(c.request.method, c.request.url, "{}");
    CaptureLog log;
    std::optional<HttpResult> answer;
    http.Send(c.request, [&answer](HttpResult result) { answer = std::move(result); });
    EXPECT_FALSE(answer) << "answered inside the call";
    Drain();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, c.error.empty());
    if (c.error.empty()) {
        // Has to be a fatal check, since the next lines index the first request.
        ASSERT_EQ(http.Requests().size(), 1u);
        EXPECT_EQ(http.Requests()[0].body, c.request.body);
        EXPECT_EQ(http.Requests()[0].bearer, c.request.bearer);
    } else {
        EXPECT_TRUE(http.Requests().empty());
        EXPECT_NE(answer->error.find(c.error), std::string::npos) << answer->error;
        EXPECT_TRUE(log.Contains(std::string("HTTP ") + HttpMethodName(c.request.method) + " " + c.request.url +
                                 " failed: " + answer->error));
    }
    // Runs for each row, sent or refused. The risky lines are those of refused requests, which
    // print the method, URL and reason next to a bearer that must stay out.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << "the bearer is never logged: " << line;
}

INSTANTIATE_TEST_SUITE_P(HttpClient, HttpSendCase, testing::ValuesIn(sendCases), NamedAfterWhat{});

// Decodes the bytes "PNG!" into one red pixel and nothing else.
class OnePixelDecoder : public PictureDecoder {
public:
    std::optional<Picture> Decode(std::string_view bytes) override {
        // Counted before the bytes are looked at, so a failed decode counts as well and zero means
        // that the decoder was not called.
        ++calls;
        if (bytes != "PNG!") return std::nullopt;
        return Picture{1, 1, {255, 0, 0, 255}};
    }
    int calls = 0;
};

// Puts the fakes into the global Platform() for the length of one test. The base address serves a
// good picture, a page that is no picture, and a 404.
class DownloadPictureTest : public testing::Test {
protected:
    DownloadPictureTest() {
        Platform().http = &http;
        Platform().pictures = &decoder;
        http.Serve("http://cdn.example.com/icon.png", "PNG!");
        http.Serve("http://cdn.example.com/page.png", "<html>");
        http.Serve("http://cdn.example.com/gone.png", "", 404);
    }
    // The body of a destructor runs before the members are destroyed, so Platform() lets go of
    // http and decoder while both still exist.
    ~DownloadPictureTest() override {
        Platform().http = nullptr;
        Platform().pictures = nullptr;
    }

    // The answer after the download's frame and the decoder's (the decoded picture is handed back).
    std::optional<std::optional<Picture>> Download(const std::string& url) {
        // Two levels of optional keep two outcomes apart: an empty outer one means no answer came,
        // an empty inner one means the answer was "no picture".
        std::optional<std::optional<Picture>> answer;
        DownloadPicture(url, owner, [&answer](std::optional<Picture> picture) { answer = std::move(picture); });
        Drain();
        Drain();
        return answer;
    }

    // Declared before owner, because making a game object needs a live engine.
    Engine engine;
    Behaviour& owner = NewGameObject("owner").AddComponent<Behaviour>();
    FakeHttp http;
    OnePixelDecoder decoder;
    CaptureLog log;
};

TEST_F(DownloadPictureTest, GivesTheDecodedPicture) {
    auto answer = Download("http://cdn.example.com/icon.png");
    ASSERT_TRUE(answer);
    // The outer optional was checked above; this checks the inner one before it is dereferenced.
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->width, 1);
    EXPECT_EQ((*answer)->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DownloadPictureTest, AFailedDownloadGivesNothingAndDecodesNothing) {
    auto answer = Download("http://cdn.example.com/gone.png");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_EQ(decoder.calls, 0);
    EXPECT_TRUE(log.Contains("HTTP GET http://cdn.example.com/gone.png failed: HTTP status 404"));
}

// Here the download itself succeeds and only the decoding fails. The decoder sees bytes alone, so
// the URL in the log line has to come from the download code.
TEST_F(DownloadPictureTest, BytesThatAreNoPictureGiveNothingAndNameTheUrl) {
    auto answer = Download("http://cdn.example.com/page.png");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_TRUE(log.Contains("http://cdn.example.com/page.png could not be used"));
}

// Awaits its downloads in a sequence, as game code does.
class Downloader : public Behaviour {
public:
    // Takes its strings by value: a coroutine keeps its own copy of them, while references to the
    // caller's temporaries would dangle after the first co_await. The picture is requested only
    // once the text has arrived.
    Sequence FetchBoth(std::string textUrl, std::string pictureUrl) {
        text = co_await DownloadText(textUrl);
        picture = co_await DownloadPicture(pictureUrl);
    }
    // Empty until the sequence has passed the matching co_await, which lets a test see how far it
    // got.
    std::optional<HttpResult> text;
    std::optional<std::optional<Picture>> picture;
};

TEST_F(DownloadPictureTest, AnAnswerForADestroyedOwnerIsDropped) {
    http.Serve("http://example.com/doc", "{}");
    bool text = false, picture = false;
    DownloadText("http://example.com/doc", owner, [&](HttpResult) { text = true; });
    DownloadPicture("http://cdn.example.com/icon.png", owner, [&](std::optional<Picture>) { picture = true; });
    // The owner goes after both requests are made and before an answer can be delivered.
    Destroy(&owner.gameObject());
    // Both answers would be in after two frames, the bytes in the first and the decoded picture in
    // the second, so a third leaves room for a late one.
    for (int frame = 0; frame < 3; ++frame)
        engine.Tick(Micros(16'667));
    EXPECT_FALSE(text);
    EXPECT_FALSE(picture);
}

TEST_F(DownloadPictureTest, ASequenceResumesWithEachAnswerInTheFrameItArrives) {
    http.Serve("http://example.com/doc", "{}");
    Downloader* downloader = nullptr;
    // The builder has to run before LoadScene returns, as the next line already uses the pointer.
    engine.LoadScene([&] { downloader = &NewGameObject("downloader").AddComponent<Downloader>(); });
    downloader->StartSequence(downloader->FetchBoth("http://example.com/doc", "http://cdn.example.com/icon.png"));
    EXPECT_FALSE(downloader->text);

    // The first tick delivers the text, and the resumed sequence requests the picture. The second
    // tick brings its bytes to the decoder, and the third hands the picture back.
    engine.Tick(Micros(16'667));
    ASSERT_TRUE(downloader->text);
    EXPECT_EQ(downloader->text->body, "{}");
    EXPECT_FALSE(downloader->picture);

    engine.Tick(Micros(16'667));
    EXPECT_FALSE(downloader->picture) << "decoded in this frame, handed back for the next";
    engine.Tick(Micros(16'667));
    ASSERT_TRUE(downloader->picture);
    ASSERT_TRUE(*downloader->picture);
    EXPECT_EQ((*downloader->picture)->width, 1);
}

} // namespace

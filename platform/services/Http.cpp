/*
 * Turns a fetch into one checked request and one answer on the main thread. The client's fetching
 * calls pick a size cap and meet in Perform, which refuses bad requests itself and hands the rest
 * to the backend's Fetch. Both outcomes share one completion, which posts to the engine's queue,
 * settles the result there and then calls the caller. The free functions look up the registered
 * client first; a picture makes a further trip to the background worker and back before the caller
 * gets it.
 */
#include "platform/services/Http.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/services/PictureDecoder.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"

namespace {

// Runs on the main thread, so the log sees failures in the order the game does.
void Settle(const char* method, const std::string& url, HttpResult& result) {
    // An error the backend set wins over the status. Without one, 404 becomes "HTTP status 404",
    // while 200 to 299 leaves the error empty and so counts as success.
    if (result.error.empty() && (result.status < 200 || result.status > 299))
        result.error = "HTTP status " + std::to_string(result.status);
    result.ok = result.error.empty();
    if (result.ok) return;
    // An error page must not pass for content; the status stays for the caller to read.
    result.body.clear();
    LogWarning(std::string("HTTP ") + method + " " + url + " failed: " + result.error);
}

// The registered client; with none, logs and posts `fail` as the answer, and gives nullptr.
HttpClient* RegisteredHttp(const std::string& url, const std::function<void()>& fail) {
    HttpClient* http = Platform().http;
    if (!http) {
        LogError("No HTTP client to fetch " + url);
        // Posted rather than called, so the caller gets this answer after its own call has
        // returned, as it would with a client.
        PostToMainThread(fail);
    }
    return http;
}

// A URL as it may go in a log line: control characters would break the line, or forge another.
std::string Printable(const std::string& url) {
    std::string printable;
    for (unsigned char c : url)
        printable += std::iscntrl(c) ? '?' : static_cast<char>(c);
    return printable;
}

// The characters of a bearer token as HTTP writes one: nothing that could end the header line.
bool IsToken(const std::string& token) {
    // An empty bearer passes, as it must: it means the request carries no credential.
    return std::all_of(token.begin(), token.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("-._~+/=").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

} // namespace

const char* HttpMethodName(HttpMethod method) {
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    }
    return "GET";
}

HttpResult HttpFailure(std::string error) {
    HttpResult result;
    result.error = std::move(error);
    return result;
}

bool IsWebUrl(const std::string& url) {
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return std::iscntrl(c); })) return false;
    auto end = url.find("://");
    if (end == std::string::npos) return false;
    std::string scheme = url.substr(0, end);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

void HttpClient::GetText(const std::string& url, HttpCompletion done) {
    Perform({.url = url}, kMaxTextBytes, std::move(done));
}

void HttpClient::GetBytes(const std::string& url, HttpCompletion done) {
    Perform({.url = url}, kMaxPictureBytes, std::move(done));
}

void HttpClient::Send(HttpRequest request, HttpCompletion done) {
    Perform(std::move(request), kMaxTextBytes, std::move(done));
}

void HttpClient::Perform(HttpRequest request, std::size_t maxBytes, HttpCompletion done) {
    const char* method = HttpMethodName(request.method);
    // Without an engine there is no queue to post to, so `done` is dropped, not called.
    if (!Engine::Exists()) {
        LogError(std::string("HTTP ") + method + " " + Printable(request.url) + " refused: no engine to answer on");
        return;
    }
    // The queue of this engine, held by the worker: an answer after the engine is gone is dropped.
    HttpCompletion finish = [queue = Engine::Instance().mainThread(), method, url = Printable(request.url),
                             done = std::move(done)](HttpResult result) {
        // Settling inside the posted job puts the log line and `done` on the main thread,
        // whichever thread the backend finished on.
        queue->Post([method, url, done, result = std::move(result)]() mutable {
            Settle(method, url, result);
            done(std::move(result));
        });
    };
    // A refusal goes through `finish` too, so it is logged and answered later like a failed
    // transfer. The first check to fail names the error.
    if (offline_) return finish(HttpFailure("offline"));
    if (!IsWebUrl(request.url))
        return finish(HttpFailure("only http and https URLs without control characters are fetched"));
    if (request.body.size() > kMaxSentBytes)
        return finish(HttpFailure("the body is larger than " + std::to_string(kMaxSentBytes) + " bytes"));
    if (!IsToken(request.bearer)) return finish(HttpFailure("the bearer is not a plain token"));
    Fetch(request, maxBytes, std::move(finish));
}

namespace {
void FetchText(const std::string& url, HttpCompletion done) {
    // The failure path holds its own copy of `done`, which leaves the original free to move into
    // the request.
    if (HttpClient* http = RegisteredHttp(url, [done] { done(HttpFailure("no HTTP client")); }))
        http->GetText(url, std::move(done));
}

void FetchPicture(const std::string& url, std::function<void(std::optional<Picture>)> done) {
    HttpClient* http = RegisteredHttp(url, [done] { done(std::nullopt); });
    if (!http) return;
    http->GetBytes(url, [url = Printable(url), done = std::move(done)](HttpResult result) {
        if (!result.ok) return done(std::nullopt);
        PictureDecoder* pictures = Platform().pictures;
        if (!pictures) {
            LogError("No picture decoder for " + url);
            return done(std::nullopt);
        }
        Engine& engine = Engine::Instance();
        // Shared, so copying the job does not copy up to 2 MiB of picture.
        auto bytes = std::make_shared<std::string>(std::move(result.body));
        engine.background().Run([pictures, bytes, url, done, queue = engine.mainThread()] {
            auto picture = std::make_shared<std::optional<Picture>>(pictures->Decode(*bytes));
            // The worker only decodes; the warning and `done` go back through the queue it was
            // given.
            queue->Post([picture, url, done] {
                if (!*picture) LogWarning("The picture at " + url + " could not be used");
                done(std::move(*picture));
            });
        });
    });
}
} // namespace

void DownloadText(const std::string& url, const EngineObject& owner, HttpCompletion done) {
    FetchText(url, Owned(owner, std::move(done)));
}

void DownloadPicture(const std::string& url, const EngineObject& owner,
                     std::function<void(std::optional<Picture>)> done) {
    // Only the last step is tied to the owner: download and decoding still go ahead after it is
    // gone.
    FetchPicture(url, Owned(owner, std::move(done)));
}

// In a sequence the wait itself drops an answer that comes after the sequence ended.
WaitFor<HttpResult> DownloadText(std::string url) {
    // The lambda owns the URL, because the parameter is gone once this function has returned.
    const auto fetch = [url = std::move(url)](HttpCompletion done) { FetchText(url, std::move(done)); };
    return WaitFor<HttpResult>(fetch);
}

WaitFor<std::optional<Picture>> DownloadPicture(std::string url) {
    const auto fetch = [url = std::move(url)](std::function<void(std::optional<Picture>)> done) {
        FetchPicture(url, std::move(done));
    };
    return WaitFor<std::optional<Picture>>(fetch);
}

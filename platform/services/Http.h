#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Picture.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

// What one request came to.
struct HttpResult {
    bool ok = false;   // a 2xx response arrived whole and within the size cap
    int status = 0;    // the final HTTP status after redirects; 0 when no response arrived
    std::string error; // why it failed, for the log; empty on success
    std::string body;  // the response body on success; empty on failure
};

// A result with no response, failed for `error`; for backends and fakes.
HttpResult HttpFailure(std::string error);

using HttpCompletion = std::function<void(HttpResult)>;

enum class HttpMethod { Get, Post, Put };

// One request of a web service: a JSON body and the caller's credential.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url = {};
    // A POST's or PUT's, sent as "Content-Type: application/json"; at most kMaxSentBytes.
    std::string body = {};
    // Sent as "Authorization: Bearer " + this when not empty. It is never logged, and a request
    // carrying it follows no redirect, so it reaches only the host it was meant for.
    std::string bearer = {};
};

// "GET", "POST" or "PUT".
const char* HttpMethodName(HttpMethod method);

// HTTP for downloaded documents and pictures, and the calls of a web service. Every request, refused ones included, is
// answered exactly once, on the main thread of the engine live when it was made, at the start of a
// later frame and never inside the call that made it. Destroying the client (or that engine)
// abandons its unanswered requests: their completions never run. Requests need a live engine.
// Failures are logged with the URL and the reason.
class HttpClient {
public:
    static constexpr std::size_t kMaxTextBytes = 1 << 20;
    static constexpr std::size_t kMaxPictureBytes = 2 << 20;
    static constexpr std::size_t kMaxSentBytes = 64 << 10;

    virtual ~HttpClient() = default;

    // Fetches a text document of at most kMaxTextBytes. Only IsWebUrl addresses are fetched;
    // anything else fails without a request.
    void GetText(const std::string& url, HttpCompletion done);
    // Fetches raw bytes (a picture) of at most kMaxPictureBytes, under the same rules.
    void GetBytes(const std::string& url, HttpCompletion done);
    // Sends a request whose answer is a text of at most kMaxTextBytes, under the same rules. A body
    // over kMaxSentBytes, or a bearer that is not a plain token (letters, digits, "-._~+/="), fails
    // without a request.
    void Send(HttpRequest request, HttpCompletion done);
    // Offline, every request fails without one (the game run with --offline).
    void SetOffline(bool offline) { offline_ = offline; }

protected:
    // Performs one request of an http or https URL whose answer's body may not exceed `maxBytes`.
    // Only a GET without a bearer follows redirects. The backend fills `status`, `body` and, when
    // no whole response arrived, `error`; it calls `finish` exactly once, from any thread, unless
    // the client is destroyed first. `finish` does not touch the client.
    virtual void Fetch(const HttpRequest& request, std::size_t maxBytes, HttpCompletion finish) = 0;

private:
    void Perform(HttpRequest request, std::size_t maxBytes, HttpCompletion done);
    bool offline_ = false;
};

// True for an absolute http:// or https:// URL (scheme in any letter case) with no control
// character (NUL included) anywhere: the transport would read such a URL otherwise than we check it.
bool IsWebUrl(const std::string& url);
// Whether a request may follow redirects: a plain GET, which carries nothing meant for one host.
inline bool FollowsRedirects(const HttpRequest& request) {
    return request.method == HttpMethod::Get && request.bearer.empty();
}

// The forms game code uses, through the registered Platform().http and Platform().pictures.
// Each answers on the main thread like HttpClient, and only while `owner` lives: an answer for a
// destroyed owner is dropped. With no client (or decoder) registered the answer is a logged failure.

// Fetches a text document, as HttpClient::GetText.
void DownloadText(const std::string& url, const EngineObject& owner, HttpCompletion done);
// Downloads and decodes a picture; `done` gets it, or nullopt when the download or the decoding
// failed (both logged, with the URL). Decoding runs on the engine's background worker, never
// holding up a frame.
void DownloadPicture(const std::string& url, const EngineObject& owner,
                     std::function<void(std::optional<Picture>)> done);

// In a sequence: `HttpResult result = co_await DownloadText(url);` (the sequence is the owner).
WaitFor<HttpResult> DownloadText(std::string url);
// In a sequence: `std::optional<Picture> picture = co_await DownloadPicture(url);`
WaitFor<std::optional<Picture>> DownloadPicture(std::string url);

#include "platform/services/Http.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/MainThread.h"
#include "platform/services/PictureDecoder.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"

namespace {

// Runs on the main thread, so the log sees failures in the order the game does.
void Settle(const std::string& url, HttpResult& result) {
    if (result.error.empty() && (result.status < 200 || result.status > 299))
        result.error = "HTTP status " + std::to_string(result.status);
    result.ok = result.error.empty();
    if (result.ok) return;
    result.body.clear();
    LogWarning("HTTP GET " + url + " failed: " + result.error);
}

// The registered client; with none, logs and posts `fail` as the answer, and gives nullptr.
HttpClient* RegisteredHttp(const std::string& url, const std::function<void()>& fail) {
    HttpClient* http = Platform().http;
    if (!http) {
        LogError("No HTTP client to fetch " + url);
        PostToMainThread(fail);
    }
    return http;
}

} // namespace

HttpResult HttpFailure(std::string error) {
    HttpResult result;
    result.error = std::move(error);
    return result;
}

bool IsWebUrl(const std::string& url) {
    auto end = url.find("://");
    if (end == std::string::npos) return false;
    std::string scheme = url.substr(0, end);
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

void HttpClient::GetText(const std::string& url, HttpCompletion done) { Get(url, kMaxTextBytes, std::move(done)); }

void HttpClient::GetBytes(const std::string& url, HttpCompletion done) { Get(url, kMaxPictureBytes, std::move(done)); }

void HttpClient::Get(const std::string& url, std::size_t maxBytes, HttpCompletion done) {
    HttpCompletion finish = [url, done = std::move(done)](HttpResult result) {
        PostToMainThread([url, done, result = std::move(result)]() mutable {
            Settle(url, result);
            done(std::move(result));
        });
    };
    if (!IsWebUrl(url)) {
        finish(HttpFailure("only http and https URLs are fetched"));
        return;
    }
    Fetch(url, maxBytes, std::move(finish));
}

void DownloadText(const std::string& url, HttpCompletion done) {
    if (HttpClient* http = RegisteredHttp(url, [done] { done(HttpFailure("no HTTP client")); }))
        http->GetText(url, std::move(done));
}

void DownloadPicture(const std::string& url, std::function<void(std::optional<Picture>)> done) {
    HttpClient* http = RegisteredHttp(url, [done] { done(std::nullopt); });
    if (!http) return;
    http->GetBytes(url, [url, done = std::move(done)](HttpResult result) {
        if (!result.ok) return done(std::nullopt);
        PictureDecoder* pictures = Platform().pictures;
        if (!pictures) {
            LogError("No picture decoder for " + url);
            return done(std::nullopt);
        }
        auto picture = pictures->Decode(result.body);
        if (!picture) LogWarning("The picture at " + url + " could not be used");
        done(std::move(picture));
    });
}

WaitFor<HttpResult> DownloadText(std::string url) {
    return WaitFor<HttpResult>([url = std::move(url)](HttpCompletion done) { DownloadText(url, std::move(done)); });
}

WaitFor<std::optional<Picture>> DownloadPicture(std::string url) {
    return WaitFor<std::optional<Picture>>([url = std::move(url)](std::function<void(std::optional<Picture>)> done) {
        DownloadPicture(url, std::move(done));
    });
}

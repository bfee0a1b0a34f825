#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/Http.h"

// A scripted HttpClient for behaviour tests. It answers each method and URL as scripted, the same
// way every time it is asked; one with no script fails as an unreachable server would. Answers go through
// the main-thread queue, so they arrive at the start of the next frame, as real downloads do.
class FakeHttp : public HttpClient {
public:
    // Later GETs of `url` get `body` with `status` (a status outside 2xx is a failure).
    void Serve(const std::string& url, std::string body, int status = 200) {
        Serve(HttpMethod::Get, url, std::move(body), status);
    }
    // Later requests of `method` to `url` get `body` with `status`.
    void Serve(HttpMethod method, const std::string& url, std::string body, int status = 200);
    // Later requests of `url` (any method) fail with `error` and no response.
    void Fail(const std::string& url, std::string error);

    // Every URL fetched so far, in request order. Refused URLs are not fetched and not listed.
    const std::vector<std::string>& RequestedUrls() const { return requestedUrls_; }
    // The same requests whole: method, body and bearer.
    const std::vector<HttpRequest>& Requests() const { return requests_; }

protected:
    void Fetch(const HttpRequest& request, std::size_t maxBytes, HttpCompletion finish) override;

private:
    std::map<std::pair<HttpMethod, std::string>, HttpResult> scripts_;
    std::map<std::string, std::string> failures_;
    std::vector<std::string> requestedUrls_;
    std::vector<HttpRequest> requests_;
};

#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/Http.h"

// A scripted HttpClient for behaviour tests. It answers each URL as scripted, the same way every
// time it is asked; a URL with no script fails as an unreachable server would. Answers go through
// the main-thread queue, so they arrive at the start of the next frame, as real downloads do.
class FakeHttp : public HttpClient {
public:
    // Later GETs of `url` get `body` with `status` (a status outside 2xx is a failure).
    void Serve(const std::string& url, std::string body, int status = 200);
    // Later GETs of `url` fail with `error` and no response.
    void Fail(const std::string& url, std::string error);

    // Every URL fetched so far, in request order. Refused URLs are not fetched and not listed.
    const std::vector<std::string>& RequestedUrls() const { return requested_; }

protected:
    void Fetch(const std::string& url, std::size_t maxBytes, HttpCompletion finish) override;

private:
    std::map<std::string, HttpResult> scripts_;
    std::vector<std::string> requested_;
};

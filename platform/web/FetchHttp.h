#pragma once

#include <chrono>

#include "platform/services/Http.h"

// HTTP in a page, through the browser's fetch: no cookies, no referrer, nothing cached, a
// body read no further than its cap, the whole request cut off after kTimeout. The browser
// follows a plain GET's redirects itself (to http and https only; any other request's redirect
// fails it) and enforces its own rules: a server of
// another origin must allow it (CORS), and a page served over https fetches nothing over http.
// Answers arrive as the browser finishes them, between frames, and reach the game at the start of
// the next one. Main thread only.
class FetchHttp : public HttpClient {
public:
    static constexpr std::chrono::milliseconds kTimeout{30'000};

    FetchHttp() = default;
    // Requests still in flight are abandoned: when the browser finishes them, nothing runs.
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

protected:
    void Fetch(const HttpRequest& request, std::size_t maxBytes, HttpCompletion finish) override;
};

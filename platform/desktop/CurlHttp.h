#pragma once

#include <chrono>
#include <memory>

#include "platform/services/Http.h"

struct HttpTimeouts {
    std::chrono::milliseconds connect{10'000}; // to reach the server
    std::chrono::milliseconds total{30'000};   // for the whole request, redirects and body included
};

struct CurlLibrary;
template <class Table> struct LoadedLibrary;
using CurlLoad = LoadedLibrary<CurlLibrary>;
// Where the worker gets libcurl from; LoadCurl (CurlLibrary.h) unless a test says otherwise.
using CurlLoader = const CurlLoad& (*)();

// The desktop HTTP client: libcurl on one worker thread that runs every request it is given at
// the same time. A plain GET follows up to kMaxRedirects redirects, to http and https only. Neither the
// thread nor libcurl exists before the first request: a run that fetches nothing (--offline) pays
// for neither. Without libcurl every request fails, saying why.
class CurlHttp : public HttpClient {
public:
    static constexpr long kMaxRedirects = 3;

    CurlHttp();
    explicit CurlHttp(HttpTimeouts timeouts);
    CurlHttp(HttpTimeouts timeouts, CurlLoader load);
    // Stops the worker at once: transfers in progress are cut off and none of their completions
    // runs. Completions already handed to the main thread still arrive.
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

protected:
    void Fetch(const HttpRequest& request, std::size_t maxBytes, HttpCompletion finish) override;

private:
    class Worker;
    HttpTimeouts timeouts_;
    CurlLoader load_;
    std::unique_ptr<Worker> worker_;
};

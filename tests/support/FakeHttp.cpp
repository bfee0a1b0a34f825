/*
 * Records each request, then picks its answer: a failure set for the URL first, then a script for
 * the method and URL, else a connection error.
 */
#include "tests/support/FakeHttp.h"

void FakeHttp::Serve(HttpMethod method, const std::string& url, std::string body, int status) {
    // Fetch looks at failures first, so one left here would hide the new answer. This lifts it for
    // every method of the URL.
    failures_.erase(url);
    HttpResult& script = scripts_[{method, url}];
    script = HttpResult{};
    script.status = status;
    script.body = std::move(body);
}

void FakeHttp::Fail(const std::string& url, std::string error) { failures_[url] = std::move(error); }

void FakeHttp::Fetch(const HttpRequest& request, std::size_t, HttpCompletion finish) {
    requestedUrls_.push_back(request.url);
    requests_.push_back(request);
    if (auto failure = failures_.find(request.url); failure != failures_.end())
        return finish(HttpFailure(failure->second));
    auto script = scripts_.find({request.method, request.url});
    finish(script != scripts_.end() ? script->second : HttpFailure("could not connect to the server (no script)"));
}

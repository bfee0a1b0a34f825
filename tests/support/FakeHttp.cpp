/*
 * Answers a GET from a table keyed by URL, where a later Serve or Fail replaces the earlier
 * script.
 */
#include "tests/support/FakeHttp.h"

void FakeHttp::Serve(const std::string& url, std::string body, int status) {
    HttpResult& script = scripts_[url];
    // Starts from a fresh result, so nothing set by an earlier Fail lingers.
    script = HttpResult{};
    script.status = status;
    script.body = std::move(body);
}

void FakeHttp::Fail(const std::string& url, std::string error) { scripts_[url] = HttpFailure(std::move(error)); }

void FakeHttp::Fetch(const std::string& url, std::size_t, HttpCompletion finish) {
    requested_.push_back(url);
    auto script = scripts_.find(url);
    finish(script != scripts_.end() ? script->second : HttpFailure("could not connect to the server (no script)"));
}

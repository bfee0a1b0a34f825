/*
 * Sends HTTP requests through the browser's fetch and turns each answer into one completion call.
 * Fetch files the completion under a new id and starts the JavaScript, which returns at its first
 * await; when the page has an answer or a failure it calls PokerFetchDone with that id, which
 * takes the entry out and runs the completion. All clients share the map, so each entry records
 * whose it is.
 */
#include "platform/web/FetchHttp.h"

#include <map>
#include <utility>

#include <emscripten.h>

namespace {

struct Request {
    const FetchHttp* client;
    HttpCompletion finish;
};
// By the id the page answers with. Only the main thread touches it: the page has no other.
std::map<int, Request> inFlight;
// Counts up, so a late answer to an erased entry finds nothing instead of a newer request.
int lastId = 0;

// JavaScript, which clang-format would take for C++ and break.
// clang-format off
EM_JS(void, StartFetch, (int id, const char* method, const char* url, const char* body, const char* bearer,
                         int follow, double maxBytes, double timeoutMs), {
    const address = UTF8ToString(url);
    const headers = {};
    const verb = UTF8ToString(method);
    const sent = UTF8ToString(body);
    if (verb !== "GET") headers["Content-Type"] = "application/json";
    const token = UTF8ToString(bearer);
    if (token) headers["Authorization"] = "Bearer " + token;
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    const answer = (status, body, error) => {
        clearTimeout(timer);
        const bytes = body ? body.length : 0;
        const at = bytes ? _malloc(bytes) : 0;
        if (bytes) HEAPU8.set(body, at);
        const errorBytes = lengthBytesUTF8(error) + 1;
        const errorAt = _malloc(errorBytes);
        stringToUTF8(error, errorAt, errorBytes);
        _PokerFetchDone(id, status, at, bytes, errorAt);
        _free(errorAt);
        if (at) _free(at);
    };
    (async () => {
        let status = 0;
        try {
            const response = await fetch(address, {
                method: verb, headers, body: verb === "GET" ? undefined : sent, redirect: follow ? "follow" : "error",
                credentials: "omit", cache: "no-store", referrerPolicy: "no-referrer", signal: abort.signal
            });
            // Kept outside the try, so a failure while the body is being read still reports the
            // status that came.
            status = response.status;
            // A missing header counts as 0 and passes; the running total below then enforces the
            // cap.
            const declared = Number(response.headers.get("Content-Length") || 0);
            const tooLarge = "the body is larger than " + maxBytes + " bytes";
            if (declared > maxBytes) {
                if (response.body) response.body.cancel();
                return answer(status, null, tooLarge);
            }
            // Read piece by piece: a body without a length (chunked) is stopped at the cap too.
            const reader = response.body ? response.body.getReader() : null;
            const pieces = [];
            let total = 0;
            for (;;) {
                const piece = reader ? await reader.read() : {done: true};
                if (piece.done) break;
                total += piece.value.length;
                // With a cap of 1000, pieces of 600 and 400 pass; one more byte makes 1001 and
                // ends the read before that piece is stored.
                if (total > maxBytes) {
                    reader.cancel();
                    return answer(status, null, tooLarge);
                }
                pieces.push(piece.value);
            }
            const body = new Uint8Array(total);
            let offset = 0;
            for (const piece of pieces) {
                body.set(piece, offset);
                offset += piece.length;
            }
            answer(status, body, "");
        } catch (e) {
            // The timer is cleared only in answer, so the time limit covers reading the body as
            // well.
            answer(status, null, e && e.name === "AbortError" ? "timed out" : String((e && e.message) || e));
        }
    })();
});
// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void PokerFetchDone(int id, int status, const char* body, int bytes,
                                                    const char* error) {
    auto found = inFlight.find(id);
    if (found == inFlight.end()) return;
    // Taken out of the map before it runs, since a completion may start another request or destroy
    // its client, and both change the map.
    HttpCompletion finish = std::move(found->second.finish);
    inFlight.erase(found);
    HttpResult result;
    result.status = status;
    // The page frees both buffers once this call returns, so the error and the body are copied.
    result.error = error;
    if (result.error.empty()) result.body.assign(body, static_cast<std::size_t>(bytes));
    finish(std::move(result));
}

FetchHttp::~FetchHttp() {
    std::erase_if(inFlight, [this](const auto& entry) { return entry.second.client == this; });
}

void FetchHttp::Fetch(const HttpRequest& request, std::size_t maxBytes, HttpCompletion finish) {
    const int id = ++lastId;
    inFlight.emplace(id, Request{this, std::move(finish)});
    // The strings are copied into JavaScript before the first await, so `request` need not outlive
    // this call.
    StartFetch(id, HttpMethodName(request.method), request.url.c_str(), request.body.c_str(), request.bearer.c_str(),
               FollowsRedirects(request) ? 1 : 0, static_cast<double>(maxBytes), static_cast<double>(kTimeout.count()));
}

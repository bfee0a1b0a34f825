#include "platform/desktop/CurlHttp.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/desktop/CurlLibrary.h"

namespace {

struct Transfer {
    HttpRequest request;
    std::size_t maxBytes = 0;
    HttpCompletion finish;
    const CurlLibrary* curl = nullptr; // set with `easy`
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    Transfer(HttpRequest request, std::size_t maxBytes, HttpCompletion finish)
        : request(std::move(request)), maxBytes(maxBytes), finish(std::move(finish)) {}
    ~Transfer() {
        if (easy) curl->easyCleanup(easy);
        if (headers) curl->slistFreeAll(headers);
    }
};

// A chunked response announces no length, so the cap has to hold here as the bytes arrive.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t length = size * count;
    if (length > transfer.maxBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.body.append(data, length);
    return length;
}

HttpResult Outcome(Transfer& transfer, CURLcode code) {
    HttpResult result;
    long status = 0;
    transfer.curl->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    if (code == CURLE_OK) {
        result.body = std::move(transfer.body);
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the response is larger than " + std::to_string(transfer.maxBytes) + " bytes";
    } else {
        result.error = transfer.error[0] ? transfer.error : transfer.curl->easyStrerror(code);
    }
    return result;
}

} // namespace

class CurlHttp::Worker {
public:
    Worker(HttpTimeouts timeouts, CurlLoader load) : timeouts_(timeouts), load_(load), thread_([this] { Run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            Wake();
        }
        thread_.join();
    }

    void Add(std::unique_ptr<Transfer> transfer) {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
        Wake();
    }

private:
    // With mutex_ held. Polling its transfers, the worker hears only curl_multi_wakeup; until then
    // (loading libcurl, or running without it) it waits on `changed_`.
    void Wake() {
        if (multi_) curl_->multiWakeup(multi_);
        changed_.notify_one();
    }

    void Run() {
        // Loading libcurl here keeps the dlopen of it and its TLS libraries off the main thread's
        // frame. Its global init runs in the load too, once for the process, and so on this thread,
        // which is safe: no other thread calls into libcurl before it. The main thread's one call,
        // curl_multi_wakeup, waits for the multi handle made below, and another client's worker
        // waits in LoadCurl for this load to end.
        const CurlLoad& load = load_();
        if (!load.table) return FailEvery(load.failure);
        CURLM* multi = load.table->multiInit();
        if (!multi) return FailEvery("libcurl could not start a transfer");
        {
            std::lock_guard lock(mutex_);
            curl_ = load.table;
            multi_ = multi;
        }
        Serve();
        curl_->multiCleanup(multi_);
    }

    void Serve() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> arrived;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                arrived.swap(incoming_);
            }
            for (auto& transfer : arrived) {
                if (Start(*transfer)) active.push_back(std::move(transfer));
            }
            int running = 0;
            curl_->multiPerform(multi_, &running);
            FinishDone(active);
            curl_->multiPoll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& transfer : active)
            curl_->multiRemoveHandle(multi_, transfer->easy);
    }

    // Without libcurl each request still gets its one answer, saying why there is none.
    void FailEvery(const std::string& why) {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
            if (stopping_) return;
            std::vector<std::unique_ptr<Transfer>> arrived;
            arrived.swap(incoming_);
            lock.unlock();
            for (auto& transfer : arrived)
                transfer->finish(HttpFailure(why));
            lock.lock();
        }
    }

    bool Start(Transfer& transfer) {
        transfer.curl = curl_;
        transfer.easy = curl_->easyInit();
        if (!transfer.easy) {
            transfer.finish(HttpFailure("libcurl could not start a transfer"));
            return false;
        }
        // Through the table, setopt is plain varargs: every value has exactly the type its option takes.
        CURL* easy = transfer.easy;
        const auto set = curl_->easySetopt;
        const HttpRequest& request = transfer.request;
        set(easy, CURLOPT_URL, request.url.c_str());
        set(easy, CURLOPT_PRIVATE, static_cast<void*>(&transfer));
        set(easy, CURLOPT_NOSIGNAL, 1L);
        set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        set(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(easy, CURLOPT_FOLLOWLOCATION, FollowsRedirects(request) ? 1L : 0L);
        set(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        set(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
        set(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.total.count()));
        set(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
        set(easy, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(Append));
        set(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        set(easy, CURLOPT_ERRORBUFFER, static_cast<char*>(transfer.error));
        if (request.method != HttpMethod::Get) {
            set(easy, CURLOPT_CUSTOMREQUEST, HttpMethodName(request.method));
            set(easy, CURLOPT_POSTFIELDS, request.body.c_str());
            set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        // The secret goes into libcurl's list and nowhere else; the list is freed with the transfer.
        // A line libcurl has no memory for is left out, and the list kept.
        const auto add = [&](const std::string& line) {
            if (curl_slist* longer = curl_->slistAppend(transfer.headers, line.c_str())) transfer.headers = longer;
        };
        if (request.method != HttpMethod::Get) add("Content-Type: application/json");
        if (!request.bearer.empty()) add("Authorization: Bearer " + request.bearer);
        // Without it libcurl asks a server to confirm a larger body before sending it.
        add("Expect:");
        set(easy, CURLOPT_HTTPHEADER, transfer.headers);
        curl_->multiAddHandle(multi_, easy);
        return true;
    }

    void FinishDone(std::vector<std::unique_ptr<Transfer>>& active) {
        int left = 0;
        while (CURLMsg* message = curl_->multiInfoRead(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            char* user = nullptr;
            curl_->easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
            auto* transfer = reinterpret_cast<Transfer*>(user);
            CURLcode code = message->data.result;
            curl_->multiRemoveHandle(multi_, transfer->easy);
            transfer->finish(Outcome(*transfer, code));
            std::erase_if(active, [transfer](const auto& t) { return t.get() == transfer; });
        }
    }

    HttpTimeouts timeouts_;
    CurlLoader load_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    // Set once by the worker, with mutex_ held, when it starts polling; the main thread reads
    // them only with mutex_ held.
    const CurlLibrary* curl_ = nullptr;
    CURLM* multi_ = nullptr;
    // Last, so the thread starts once everything it reads is built.
    std::thread thread_;
};

CurlHttp::CurlHttp() : CurlHttp(HttpTimeouts{}) {}

CurlHttp::CurlHttp(HttpTimeouts timeouts) : CurlHttp(timeouts, LoadCurl) {}

CurlHttp::CurlHttp(HttpTimeouts timeouts, CurlLoader load) : timeouts_(timeouts), load_(load) {}

CurlHttp::~CurlHttp() = default;

void CurlHttp::Fetch(const HttpRequest& request, std::size_t maxBytes, HttpCompletion finish) {
    if (!worker_) worker_ = std::make_unique<Worker>(timeouts_, load_);
    worker_->Add(std::make_unique<Transfer>(request, maxBytes, std::move(finish)));
}

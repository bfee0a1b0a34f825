#include "platform/desktop/CurlHttp.h"

#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace {

struct Transfer {
    std::string url;
    std::size_t maxBytes = 0;
    HttpCompletion finish;
    CURL* easy = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    Transfer(std::string url, std::size_t maxBytes, HttpCompletion finish)
        : url(std::move(url)), maxBytes(maxBytes), finish(std::move(finish)) {}
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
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
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    if (code == CURLE_OK) {
        result.body = std::move(transfer.body);
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the response is larger than " + std::to_string(transfer.maxBytes) + " bytes";
    } else {
        result.error = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
    }
    return result;
}

} // namespace

class CurlHttp::Worker {
public:
    explicit Worker(HttpTimeouts timeouts)
        : timeouts_(timeouts), multi_(curl_multi_init()), thread_([this] { Run(); }) {}

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void Add(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi_);
    }

private:
    void Run() {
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
            curl_multi_perform(multi_, &running);
            FinishDone(active);
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& transfer : active)
            curl_multi_remove_handle(multi_, transfer->easy);
    }

    bool Start(Transfer& transfer) {
        transfer.easy = curl_easy_init();
        if (!transfer.easy) {
            transfer.finish(HttpFailure("libcurl could not start a transfer"));
            return false;
        }
        CURL* easy = transfer.easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.total.count()));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        curl_multi_add_handle(multi_, easy);
        return true;
    }

    void FinishDone(std::vector<std::unique_ptr<Transfer>>& active) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi_, transfer->easy);
            transfer->finish(Outcome(*transfer, code));
            std::erase_if(active, [transfer](const auto& t) { return t.get() == transfer; });
        }
    }

    HttpTimeouts timeouts_;
    CURLM* multi_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    // Last, so the thread starts once everything it reads is built.
    std::thread thread_;
};

CurlHttp::CurlHttp() : CurlHttp(HttpTimeouts{}) {}

CurlHttp::CurlHttp(HttpTimeouts timeouts) {
    // Not thread-safe, so it runs here on the main thread, before any worker exists.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
    worker_ = std::make_unique<Worker>(timeouts);
}

CurlHttp::~CurlHttp() = default;

void CurlHttp::Fetch(const std::string& url, std::size_t maxBytes, HttpCompletion finish) {
    worker_->Add(std::make_unique<Transfer>(url, maxBytes, std::move(finish)));
}

// The HTTP worker of the desktop and phone builds: one thread driving every transfer through one
// libcurl multi handle.
#include <algorithm>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/net/curl_api.h"
#include "engine/net/http_request.h"

namespace eng {
namespace {

// Returning anything but the full count makes libcurl fail the transfer. The subtraction gives the
// room left and cannot wrap below zero: with maxBytes 100 and 90 bytes held, a chunk of 10 is kept
// and one of 11 sets tooLong. A maxBytes of 0 means no cap.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpRequest::Transfer*>(user);
    if (t->abort.load(std::memory_order_relaxed)) return 0;  // stops the transfer at once
    if (t->maxBytes > 0 && size * n > t->maxBytes - std::min(t->maxBytes, t->body.size())) {
        t->tooLong = true;
        return 0;
    }
    t->body.append(data, size * n);
    return size * n;
}

// A non-zero return aborts the transfer. This catches a release while no data is arriving, when
// OnBody is not called.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<HttpRequest::Transfer*>(user)->abort.load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- HttpClient

HttpClient::HttpClient(World& world) : world_(world) {
    worker_ = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        stop_ = true;
    }
    Wake();
    if (worker_.joinable()) worker_.join();
    // Only after the join, since the worker drives this handle until Run returns.
    if (multi_) curl_->multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::Of(World& world) {
    if (auto* c = world.GetSystem<HttpClient>()) return *c;
    return world.AddSystem<HttpClient>(world);
}

void HttpClient::Start(Job job) {
    // Counted before the job is queued, so the worker's Finish cannot decrement first.
    ++inFlight_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(std::move(job));
    }
    Wake();
}

// The worker sleeps on idle_ until the multi handle exists and in multi_poll afterwards, so both
// are signalled. This takes mutex_, which callers must have let go of.
void HttpClient::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.notify_one();
    if (multi_) curl_->multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::Finish(Job& job) {
    --inFlight_;
    if (job.transfer->abort) return;  // released: nobody is waiting for this one
    // Only a copy of the outcome crosses to the main thread.
    world_.PostToMainThread([t = job.transfer, req = job.request] {
        // The request is held weakly and may be gone by now; the lambda's own shared_ptr keeps the
        // transfer alive.
        if (auto r = req.lock()) r->Complete(*t);
    });
}

// Each round takes the queued jobs, starts them, drops released ones, lets libcurl work, reports
// what finished and then sleeps in multi_poll. The local multi and curl are read without the lock;
// multi_ and curl_ are the copies other threads see.
void HttpClient::Run() {
    CURLM* multi = nullptr;
    const CurlApi* curl = nullptr;
    bool curlTried = false;
    struct Active {
        Job job;
        char errbuf[CURL_ERROR_SIZE];
    };
    // Entries sit behind unique_ptr so that errbuf, whose address libcurl is given, stays put when
    // the map rehashes.
    std::unordered_map<CURL*, std::unique_ptr<Active>> active;
    auto finishWith = [&](Job& job, HttpResult r, std::string error) {
        job.transfer->result = r;
        job.transfer->error = std::move(error);
        Finish(job);
    };
    for (;;) {
        std::vector<Job> incoming;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Until libcurl is loaded there is nothing to drive; wait for the next request.
            if (!multi) idle_.wait(lock, [this] { return stop_ || !queued_.empty(); });
            // Tested before the swap, so jobs still queued at shutdown stay in queued_ and are
            // counted off at the end.
            if (stop_) break;
            incoming.swap(queued_);
        }
        // libcurl is loaded here, off the main thread, for the first request that needs it.
        if (!curlTried && std::any_of(incoming.begin(), incoming.end(),
                                      [](const Job& j) { return IsHttpUrl(j.transfer->url); })) {
            // Loading is tried once. After a failure multi stays null, and every later http
            // request is answered with an error below.
            curlTried = true;
            curl = Curl();
            multi = curl ? curl->multi_init() : nullptr;
            // Wake reads both pointers from other threads under this lock.
            std::lock_guard<std::mutex> lock(mutex_);
            curl_ = curl;
            multi_ = multi;
        }
        for (Job& job : incoming) {
            HttpRequest::Transfer& t = *job.transfer;
            if (!IsHttpUrl(t.url)) {
                finishWith(job, HttpResult::ConnectionError,
                           "Unsupported URL (only http and https): " + t.url);
                continue;
            }
            if (!multi) {
                finishWith(job, HttpResult::ConnectionError,
                           "HTTP is unavailable: libcurl could not be loaded");
                continue;
            }
            CURL* easy = curl->easy_init();
            if (!easy) {
                finishWith(job, HttpResult::ConnectionError, "Cannot create a transfer");
                continue;
            }
            auto a = std::make_unique<Active>();
            a->job = std::move(job);
            a->errbuf[0] = '\0';
            // Taken from a->job because job is empty after the move.
            HttpRequest::Transfer* tp = a->job.transfer.get();
            curl->easy_setopt(easy, CURLOPT_URL, tp->url.c_str());
            curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            // Redirects are followed, so the scheme limit has to cover their targets as well as
            // the first URL.
            curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl->easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
            // Keeps libcurl from using signals for its timeouts, which does not suit a
            // multi-threaded process.
            curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, tp->timeoutMs);
            curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
            curl->easy_setopt(easy, CURLOPT_WRITEDATA, tp);
            // libcurl calls OnProgress only when this option is 0.
            curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
            curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
            curl->easy_setopt(easy, CURLOPT_XFERINFODATA, tp);
            curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, a->errbuf);
            curl->multi_add_handle(multi, easy);
            active.emplace(easy, std::move(a));
        }
        if (!multi) continue;
        // Released requests go at once rather than at curl's next progress call.
        for (auto it = active.begin(); it != active.end();) {
            if (it->second->job.transfer->abort) {
                curl->multi_remove_handle(multi, it->first);
                curl->easy_cleanup(it->first);
                // The abort flag is set, so this only lowers inFlight_ and posts nothing.
                Finish(it->second->job);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        int running = 0;
        curl->multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // The handle and result are copied out first, because msg is no longer valid once the
            // handle is removed.
            CURL* easy = msg->easy_handle;
            const CURLcode rc = msg->data.result;
            auto it = active.find(easy);
            if (it != active.end()) {
                Active& a = *it->second;
                HttpRequest::Transfer& t = *a.job.transfer;
                if (rc == CURLE_OK) {
                    curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.code);
                    // CURLE_OK only says an answer arrived. A 404 lands here, becomes a
                    // ProtocolError with "HTTP/1.1 404", and keeps its body.
                    if (t.code >= 400) {
                        t.result = HttpResult::ProtocolError;
                        t.error = "HTTP/1.1 " + std::to_string(t.code);
                    } else {
                        t.result = HttpResult::Success;
                    }
                } else if (t.tooLong) {
                    // OnBody's refusal reaches here as a plain write error; tooLong tells it
                    // apart, and the partial body is dropped.
                    t.result = HttpResult::ConnectionError;
                    t.error = "Answer longer than " + std::to_string(t.maxBytes) + " bytes";
                    t.body.clear();
                } else {
                    t.result = HttpResult::ConnectionError;
                    t.error = a.errbuf[0] ? a.errbuf : curl->easy_strerror(rc);
                }
                // Must come before the erase, which destroys the job that a refers to.
                Finish(a.job);
                active.erase(it);
            }
            curl->multi_remove_handle(multi, easy);
            curl->easy_cleanup(easy);
        }
        // New jobs end the sleep through Wake. Raising abort does not, so with transfers active
        // the sleep is kept to 50 ms.
        curl->multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
    }
    // Shutdown skips Finish, so nothing is posted to a world that is going away; the count is
    // lowered by hand.
    for (auto& [easy, a] : active) {
        a->job.transfer->abort = true;
        curl->multi_remove_handle(multi, easy);
        curl->easy_cleanup(easy);
        --inFlight_;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    inFlight_ -= queued_.size();
    queued_.clear();
}

}  // namespace eng

#pragma once
// HTTP GET off the main thread. The transfer runs on the world's HttpClient (a libcurl worker
// thread on desktop and phone, the browser's fetch in a web page); its completion is handed to the main
// thread at step 6 of a frame, where the request's fields change and its completion callback runs. Nothing
// blocks a frame.
//
//   auto req = eng::HttpRequest::Get(url);
//   req->timeout = 10.0f;            // seconds; 0 = no limit of our own
//   req->SendWebRequest();
//   co_await req->Wait();            // inside a step routine
//   if (req->result() == eng::HttpResult::Success) Use(req->text());
//
// Dispose (or dropping the last reference) aborts the transfer; no callback runs after it.
// Only http:// and https:// addresses are fetched.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/routine.h"

namespace eng {

class World;
struct CurlApi;

// Whether `url` is an http:// or https:// address (any case), the only kind fetched.
bool IsHttpUrl(const std::string& url);

enum class HttpResult {
    InProgress,       // not sent yet, or in flight
    Success,          // an answer with status below 400
    ConnectionError,  // no answer: refused, unreachable, timed out, bad address, aborted
    ProtocolError,    // an answer with status 400 or above (body and code still readable)
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    // A GET for `url`, not yet sent.
    static std::shared_ptr<HttpRequest> Get(std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Seconds the whole transfer may take; 0 means no limit of our own (curl's connect limit only).
    float timeout = 0.0f;
    // Longest body taken, bytes; a longer answer stops the transfer and reads as a connection error
    // ("Answer longer than N bytes"). 0 means no limit.
    size_t maxBytes = 0;

    // Starts the transfer on `world`'s HttpClient (added on first use). A second call is ignored.
    void SendWebRequest(World& world);
    void SendWebRequest();
    // Runs once on the main thread when the request completes (not after Dispose).
    void SetOnComplete(std::function<void(const HttpRequest&)> fn) { onComplete_ = std::move(fn); }
    // For `co_await req->Wait()`: resumes in the first frame after completion (or Dispose).
    WaitUntil Wait();
    // Aborts the transfer and drops the callback; the request then reads done with an error.
    void Dispose();

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    HttpResult result() const { return result_; }
    long responseCode() const { return code_; }  // 0 when no answer arrived
    const std::string& text() const { return text_; }
    const std::string& error() const { return error_; }

    // Shared between the main thread and the worker; the worker writes the outcome, the main
    // thread copies it in at completion.
    struct Transfer {
        std::string url;
        long timeoutMs = 0;
        size_t maxBytes = 0;
        bool tooLong = false;
        std::atomic<bool> abort{false};
        std::string body;
        long code = 0;
        HttpResult result = HttpResult::InProgress;
        std::string error;
    };

private:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}
    friend class HttpClient;
    void Complete(Transfer& t);

    std::string url_;
    bool sent_ = false;
    bool disposed_ = false;
    bool done_ = false;
    HttpResult result_ = HttpResult::InProgress;
    long code_ = 0;
    std::string text_;
    std::string error_;
    std::function<void(const HttpRequest&)> onComplete_;
    std::shared_ptr<Transfer> transfer_;
};

// The world's transfers: natively one worker thread driving every request through one curl multi
// handle (http_client_native.cpp), in a browser its fetch (http_client_web.cpp). Destroying it (with
// the world) aborts what is in flight (and joins the thread), so no completion is ever posted to a
// world that is gone.
class HttpClient : public EngineSystem {
public:
    explicit HttpClient(World& world);
    ~HttpClient() override;

    // The world's client, added on first use.
    static HttpClient& Of(World& world);
    // Transfers queued or running on the worker.
    size_t inFlight() const { return inFlight_.load(); }

private:
    friend class HttpRequest;
    struct Job {
        std::shared_ptr<HttpRequest::Transfer> transfer;
        std::weak_ptr<HttpRequest> request;
    };
    void Start(Job job);
    void Wake();
    void Run();
    void Finish(Job& job);

    World& world_;
    std::mutex mutex_;
    std::vector<Job> queued_;
    bool stop_ = false;
    std::atomic<size_t> inFlight_{0};
    std::condition_variable idle_;  // the worker's wait while libcurl is not loaded
    const CurlApi* curl_ = nullptr;  // set by the worker with multi_, under mutex_
    void* multi_ = nullptr;          // CURLM*
    std::thread worker_;
    std::vector<void*> fetches_;  // the browser's transfers in flight (emscripten_fetch_t*)
};

}  // namespace eng

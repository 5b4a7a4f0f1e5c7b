/*
 * Keeps a web request's own state apart from the Transfer that the client fills in. Sending shares
 * a new Transfer with the client, and Complete moves the outcome back and runs the callback.
 * Dispose and the destructor just raise its abort flag, leaving the client to drop the work. A
 * request can be sent once, and a disposed one ignores a late Complete.
 */
#include "engine/net/http_request.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

bool IsHttpUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// ---------------------------------------------------------------- HttpRequest

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url)));
}

HttpRequest::~HttpRequest() {
    if (transfer_) transfer_->abort = true;
}

void HttpRequest::SendWebRequest() { SendWebRequest(World::Current()); }

void HttpRequest::SendWebRequest(World& world) {
    if (sent_ || disposed_) return;
    sent_ = true;
    transfer_ = std::make_shared<Transfer>();
    transfer_->url = url_;
    // 0 means no limit, so tiny timeouts are raised to 1 ms: 0.0001 s gives 1, 1.5 s gives 1500.
    transfer_->timeoutMs = timeout > 0.0f ? std::max(1L, std::lround(timeout * 1000.0f)) : 0L;
    transfer_->maxBytes = maxBytes;
    HttpClient::Of(world).Start({transfer_, weak_from_this()});
}

WaitUntil HttpRequest::Wait() {
    return WaitUntil([self = shared_from_this()] { return self->isDone(); });
}

void HttpRequest::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    onComplete_ = nullptr;
    if (transfer_) transfer_->abort = true;
    if (!done_) {
        done_ = true;
        result_ = HttpResult::ConnectionError;
        error_ = "Request aborted";
    }
}

void HttpRequest::Complete(Transfer& t) {
    if (disposed_ || done_) return;
    done_ = true;
    result_ = t.result;
    code_ = t.code;
    text_ = std::move(t.body);
    error_ = std::move(t.error);
    transfer_.reset();
    // Runs last, so the callback sees the finished state.
    if (auto fn = std::move(onComplete_)) fn(*this);
}

}  // namespace eng

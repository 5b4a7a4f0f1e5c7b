// The HTTP client of a web page: every transfer is one fetch of the browser's (emscripten_fetch),
// whose callbacks run on the main thread between frames. No thread, no libcurl.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/core/world.h"
#include "engine/net/http_request.h"

namespace eng {
namespace {

struct Pending {
    HttpClient* client;
    std::shared_ptr<HttpRequest::Transfer> transfer;
    std::weak_ptr<HttpRequest> request;
};

}  // namespace

HttpClient::HttpClient(World& world) : world_(world) {}

HttpClient::~HttpClient() {
    // Closing a fetch in flight aborts it; its callbacks no longer run.
    for (void* f : fetches_) {
        auto* fetch = static_cast<emscripten_fetch_t*>(f);
        delete static_cast<Pending*>(fetch->userData);
        emscripten_fetch_close(fetch);
    }
}

HttpClient& HttpClient::Of(World& world) {
    if (auto* c = world.GetSystem<HttpClient>()) return *c;
    return world.AddSystem<HttpClient>(world);
}

void HttpClient::Start(Job job) {
    ++inFlight_;
    HttpRequest::Transfer& t = *job.transfer;
    if (!IsHttpUrl(t.url)) {
        t.result = HttpResult::ConnectionError;
        t.error = "Unsupported URL (only http and https): " + t.url;
        Finish(job);
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(t.timeoutMs);
    attr.userData = new Pending{this, job.transfer, job.request};
    // Both outcomes end here: the browser reports an answer of 400 and above as an error too, with
    // its status; no answer at all reads status 0.
    auto done = [](emscripten_fetch_t* fetch) {
        auto* p = static_cast<Pending*>(fetch->userData);
        HttpClient& client = *p->client;
        HttpRequest::Transfer& tr = *p->transfer;
        const auto bytes = static_cast<size_t>(fetch->numBytes);
        tr.code = fetch->status;
        if (fetch->status == 0) {
            tr.result = HttpResult::ConnectionError;
            tr.error = fetch->statusText[0] ? fetch->statusText : "No answer";
        } else if (tr.maxBytes > 0 && bytes > tr.maxBytes) {
            tr.result = HttpResult::ConnectionError;
            tr.error = "Answer longer than " + std::to_string(tr.maxBytes) + " bytes";
            tr.code = 0;
        } else {
            tr.body.assign(fetch->data ? fetch->data : "", fetch->data ? bytes : 0);
            tr.result = fetch->status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
            if (fetch->status >= 400) tr.error = "HTTP/1.1 " + std::to_string(fetch->status);
        }
        Job j{p->transfer, p->request};
        auto& list = client.fetches_;
        list.erase(std::remove(list.begin(), list.end(), static_cast<void*>(fetch)), list.end());
        delete p;
        emscripten_fetch_close(fetch);
        client.Finish(j);
    };
    attr.onsuccess = done;
    attr.onerror = done;
    if (emscripten_fetch_t* f = emscripten_fetch(&attr, t.url.c_str())) fetches_.push_back(f);
}

void HttpClient::Wake() {}

void HttpClient::Run() {}

void HttpClient::Finish(Job& job) {
    --inFlight_;
    if (job.transfer->abort) return;  // released: nobody is waiting for this one
    // Completion reaches the request at the frame's main-thread step, as it does natively.
    world_.PostToMainThread([t = job.transfer, req = job.request] {
        if (auto r = req.lock()) r->Complete(*t);
    });
}

}  // namespace eng

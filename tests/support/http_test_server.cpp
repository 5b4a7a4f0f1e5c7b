/*
 * Serves canned HTTP answers over real loopback sockets. One acceptor thread polls the listening
 * socket and hands each connection to a worker thread, which reads a request, looks up its path,
 * waits on the route's gate if it has one, sends the answer and closes. The test and these threads
 * share the routes, the seen targets and the worker list, each under its own mutex, besides atomic
 * counters and the stop flag.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace capytest {

namespace {
// Takes the state rather than a Gate, so a worker can wait while holding just the shared state.
// The predicate returns at once for a gate already open and ignores spurious wake-ups.
bool WaitState(Gate::State& st, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(st.m);
    return st.cv.wait_for(lock, bound, [&] { return st.open; });
}
}  // namespace

void Gate::Open() {
    {
        std::lock_guard<std::mutex> lock(state_->m);
        // Set under the mutex: otherwise a waiter could test the flag, miss the notify and sleep
        // until its bound.
        state_->open = true;
    }
    state_->cv.notify_all();
}

bool Gate::Wait(std::chrono::milliseconds bound) { return WaitState(*state_, bound); }

namespace {
int ListenLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}
}  // namespace

HttpTestServer::HttpTestServer(double lifetimeSeconds)
    : deadline_(std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(lifetimeSeconds))) {
    listenFd_ = ListenLoopback(port_);
    // Started last, when the members the thread uses are set. If listening failed there is no
    // thread and port_ stays 0.
    if (listenFd_ >= 0) acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    // The order matters: once the acceptor is joined no new worker can appear, so the list is
    // complete when it is joined below. A worker held by a gate delays this until the gate opens
    // or its bound passes.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    std::lock_guard<std::mutex> lock(workersMutex_);
    for (auto& t : workers_) t.join();
}

void HttpTestServer::Route(std::string path, Response r) {
    std::lock_guard<std::mutex> lock(routesMutex_);
    // Keeps the gate's shared state, not the Gate pointer. A second call for the same path
    // replaces the route.
    routes_[std::move(path)] = {r.status, r.body, r.holdUntil ? r.holdUntil->state() : nullptr};
}

std::string HttpTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpTestServer::targetsSeen() const {
    std::lock_guard<std::mutex> lock(targetsMutex_);
    return targets_;
}

int HttpTestServer::UnusedPort() {
    // Bound but never listening: a connection is refused. The socket stays open for the rest of the
    // test process, so no server started meanwhile (here or in a test running beside this one) can
    // be given the same port.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return 0;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

void HttpTestServer::AcceptLoop() {
    while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short timeout lets the loop recheck stop_ and the deadline about every 20 ms.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(workersMutex_);
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void HttpTestServer::Serve(int fd) {
    std::string req;
    char buf[1024];
    const auto readDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Searches all bytes so far, so a blank line split between two reads is still found.
    while (req.find("\r\n\r\n") == std::string::npos && !stop_ && std::chrono::steady_clock::now() < readDeadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
    }
    if (req.find("\r\n\r\n") == std::string::npos) {
        ::close(fd);
        return;
    }
    // "GET /path?query HTTP/1.1"
    std::string path;
    const size_t sp1 = req.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? sp1 : req.find(' ', sp1 + 1);
    if (sp2 != std::string::npos) path = req.substr(sp1 + 1, sp2 - sp1 - 1);
    {
        std::lock_guard<std::mutex> lock(targetsMutex_);
        targets_.push_back(path);
    }
    // Counted after the target is stored, so a test that sees n requests finds at least n targets.
    ++requests_;
    if (const size_t q = path.find('?'); q != std::string::npos) path.resize(q);
    StoredRoute r{404, "not found", nullptr};
    {
        std::lock_guard<std::mutex> lock(routesMutex_);
        // Copied so the lock is released before the gate wait; a held answer must not block Route
        // or other requests.
        if (auto it = routes_.find(path); it != routes_.end()) r = it->second;
    }
    if (r.hold) WaitState(*r.hold, std::chrono::seconds(10));
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) +
                      "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
    size_t sent = 0;
    bool ok = true;
    while (sent < out.size()) {
        // MSG_NOSIGNAL turns a vanished client into an error here instead of a SIGPIPE that would
        // end the test process.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ok = false;
            break;
        }
        sent += static_cast<size_t>(n);
    }
    if (ok) ++answers_;
    ::close(fd);
}

}  // namespace capytest

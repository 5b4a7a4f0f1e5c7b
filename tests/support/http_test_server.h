#pragma once
// A tiny threaded HTTP/1.1 server on 127.0.0.1 for tests: routes answer a status and a body, a
// route may hold its answer until the test opens a Gate. Every wait is bounded, and the server
// stops (joining its threads) when destroyed or after `lifetimeSeconds`.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace capytest {

// A latch the test opens; waiters give up after their bound.
// Its state is shared with the server's routes, so a worker that reaches the gate after the test
// has finished (a client that timed out early) never waits on a destroyed latch.
class Gate {
public:
    void Open();
    // True when opened within `bound`.
    bool Wait(std::chrono::milliseconds bound = std::chrono::seconds(10));

    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
    };
    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class HttpTestServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        Gate* holdUntil = nullptr;  // the answer is written once this opens (or its bound passes)
    };

    explicit HttpTestServer(double lifetimeSeconds = 30.0);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Answers GET `path` (exact, without query) with `r`; unknown paths answer 404 "not found".
    void Route(std::string path, Response r);
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    // Requests fully read so far, and answers fully written.
    int requestsSeen() const { return requests_.load(); }
    // The request targets (path and query, e.g. "/getIp?x=1") fully read so far, oldest first.
    std::vector<std::string> targetsSeen() const;
    int answersWritten() const { return answers_.load(); }
    // A loopback port nothing listens on, held for the rest of the process, for refused connections.
    static int UnusedPort();

private:
    void AcceptLoop();
    void Serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point deadline_;
    struct StoredRoute {
        int status = 200;
        std::string body;
        std::shared_ptr<Gate::State> hold;
    };
    std::mutex routesMutex_;
    std::map<std::string, StoredRoute> routes_;
    std::atomic<int> requests_{0};
    mutable std::mutex targetsMutex_;
    std::vector<std::string> targets_;
    std::atomic<int> answers_{0};
    std::thread acceptor_;
    std::mutex workersMutex_;
    std::vector<std::thread> workers_;
};

}  // namespace capytest

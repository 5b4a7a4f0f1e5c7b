/*
 * Tests HTTP requests against a server on the local machine, with the answer handed back on the
 * main thread inside a frame. A test sets a route, sends a request and pumps frames until it is
 * done, because completion is delivered only while the world ticks. Gates hold an answer back on
 * the server, which lets a test act while a transfer is surely in flight. Fetcher covers the same
 * path from a coroutine, including the release of its request when its object is destroyed.
 */
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/net/http_request.h"
#include "tests/support/http_test_server.h"
#include "tests/support/test_world.h"

namespace {

using eng::HttpRequest;
using eng::HttpResult;
using capytest::Gate;
using capytest::HttpTestServer;

// Counts its frames and fetches a URL in a step routine, as game code does.
class Fetcher : public eng::Component {
public:
    int frames = 0;
    bool finished = false;
    unsigned long long finishedFrame = 0;
    // Zero means no answer has been taken in yet.
    unsigned long long answerFrame = 0;
    std::shared_ptr<HttpRequest> req;

    void Update() override { ++frames; }
    void OnDestroy() override {
        // The completion callback captures this, so the request must be released before the
        // component goes. It is null when Fetch was never started.
        if (req) req->Dispose();
    }
    // Taken by value so that the coroutine's own frame holds the string, independent of the
    // caller's temporary.
    eng::Routine Fetch(std::string url) {
        req = HttpRequest::Get(std::move(url));
        // Set before sending, so that the answer cannot arrive without a callback in place.
        req->SetOnComplete([this](const HttpRequest&) { answerFrame = eng::Time::frameCount(); });
        req->SendWebRequest();
        co_await req->Wait();
        finished = true;
        finishedFrame = eng::Time::frameCount();
    }
};

class HttpRequestTest : public capytest::TestWorld {
protected:
    // Ticks frames until `done` holds; real time passes only so the loopback peer can answer.
    template <class Pred>
    bool PumpUntil(Pred done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        // Measured on the real clock, since the peer works in real time while each tick advances
        // game time by a fixed step. A steady clock is not upset by changes to the system time.
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    HttpTestServer server;
};

TEST_F(HttpRequestTest, AnswersAreHandedOverOnTheMainThreadInsideAFrame) {
    server.Route("/VeloAD/tkvmrqpz.txt", {200, R"({"oppo":true,"vivo":false,"hw":true,"备注":"开"})"});
    server.Route("/missing", {404, "no such file"});
    struct Case {
        std::string url;
        HttpResult result;
        long code;
        std::string body;
        std::string errorPart;
    };
    // The last field is a fragment looked for in the error text, and an empty one means there must
    // be no error. "onnect" leaves out the first letter so that either case matches. A 404 keeps
    // its status code and body, whereas failures without a response have code 0 and no text.
    const Case cases[] = {
        {server.Url("/VeloAD/tkvmrqpz.txt?x=1"), HttpResult::Success, 200,
         R"({"oppo":true,"vivo":false,"hw":true,"备注":"开"})", ""},
        {server.Url("/missing"), HttpResult::ProtocolError, 404, "no such file", "404"},
        {"http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort()) + "/x", HttpResult::ConnectionError, 0,
         "", "onnect"},
        {"ftp://127.0.0.1/file", HttpResult::ConnectionError, 0, "", "only http and https"},
        {"file:///etc/hostname", HttpResult::ConnectionError, 0, "", "only http and https"},
        {"not a url", HttpResult::ConnectionError, 0, "", "Unsupported URL"},
    };
    const auto mainThread = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto req = HttpRequest::Get(c.url);
        // All start false, so a callback that never ran fails the check after the pump.
        bool called = false, inFrame = false, onMain = false;
        req->SetOnComplete([&](const HttpRequest& r) {
            called = true;
            inFrame = world().inFrame();
            onMain = std::this_thread::get_id() == mainThread;
            EXPECT_TRUE(r.isDone());
        });
        EXPECT_EQ(req->result(), HttpResult::InProgress);
        req->SendWebRequest(world());
        EXPECT_FALSE(req->isDone());  // never completes inside the call that sent it
        // An assertion rather than an expectation, since the result fields below mean nothing
        // until the request is done.
        ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
        EXPECT_TRUE(called && inFrame && onMain);
        EXPECT_EQ(req->result(), c.result);
        EXPECT_EQ(req->responseCode(), c.code);
        EXPECT_EQ(req->text(), c.body);
        if (c.errorPart.empty()) {
            EXPECT_TRUE(req->error().empty()) << req->error();
        } else {
            EXPECT_NE(req->error().find(c.errorPart), std::string::npos) << req->error();
        }
    }
    EXPECT_EQ(server.requestsSeen(), 2);  // the refused URLs never reached anyone
}

TEST_F(HttpRequestTest, FramesKeepRunningWhileASlowAnswerIsInFlight) {
    Gate gate;
    server.Route("/slow", {200, "late but fine", &gate});
    auto* fetcher = world().CreateObject("Fetcher")->AddComponent<Fetcher>();
    fetcher->StartCoroutine(fetcher->Fetch(server.Url("/slow")));
    // Waits for the request to reach the server, so that the frames counted below all pass with it
    // in flight.
    ASSERT_TRUE(PumpUntil([&] { return server.requestsSeen() == 1; }));

    const int framesBefore = fetcher->frames;
    const double timeBefore = world().time().time;
    TickFrames(120);  // two seconds of game time while the server holds the answer
    EXPECT_EQ(fetcher->frames - framesBefore, 120);
    EXPECT_NEAR(world().time().time - timeBefore, 2.0, 1e-6);
    EXPECT_FALSE(fetcher->finished);
    EXPECT_FALSE(fetcher->req->isDone());

    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return fetcher->finished; }));
    EXPECT_EQ(fetcher->req->text(), "late but fine");
    // The routine resumes in a frame after the one that took the answer in, never inside it.
    EXPECT_GT(fetcher->answerFrame, 0u);
    // The callback runs while the answer is taken in; the coroutine waiting on the request
    // continues exactly one frame later.
    EXPECT_EQ(fetcher->finishedFrame, fetcher->answerFrame + 1);
}

TEST_F(HttpRequestTest, ATimeoutIsAConnectionError) {
    Gate never;
    server.Route("/hang", {200, "too late", &never});
    auto req = HttpRequest::Get(server.Url("/hang"));
    req->timeout = 0.2f;
    req->SendWebRequest(world());
    // The gate stays shut throughout, so only the 0.2 s timeout can end this request within the
    // pump's ten seconds.
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    EXPECT_EQ(req->result(), HttpResult::ConnectionError);
    EXPECT_NE(req->error().find("timed out"), std::string::npos) << req->error();
    // Lets the held answer go before the gate leaves scope, as the route was given its address.
    never.Open();
}

TEST_F(HttpRequestTest, AnAnswerLongerThanTheBoundIsAConnectionError) {
    server.Route("/exact", {200, std::string(1000, 'a')});
    server.Route("/huge", {200, std::string(300000, 'b')});
    struct Case {
        const char* path;
        size_t maxBytes;
        HttpResult result;
        size_t bodySize;
    };
    // The bound is inclusive: 1000 bytes pass a limit of 1000. Zero means no limit, so all 300000
    // bytes arrive. An answer over the limit is dropped whole, not cut to 1000.
    for (const Case c : {Case{"/exact", 1000, HttpResult::Success, 1000},
                         Case{"/huge", 1000, HttpResult::ConnectionError, 0},
                         Case{"/huge", 0, HttpResult::Success, 300000}}) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.maxBytes));
        auto req = HttpRequest::Get(server.Url(c.path));
        req->maxBytes = c.maxBytes;
        req->SendWebRequest(world());
        ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
        EXPECT_EQ(req->result(), c.result) << req->error();
        EXPECT_EQ(req->text().size(), c.bodySize);
        if (c.result != HttpResult::Success) {
            EXPECT_EQ(req->error(), "Answer longer than 1000 bytes");
        }
    }
}

TEST_F(HttpRequestTest, NoCallbackRunsAfterARequestIsReleased) {
    Gate gate;
    server.Route("/held", {200, "for nobody", &gate});
    server.Route("/after", {200, "second"});

    auto released = HttpRequest::Get(server.Url("/held"));
    bool releasedCalled = false;
    released->SetOnComplete([&](const HttpRequest&) { releasedCalled = true; });
    released->SendWebRequest(world());

    // Owner destroyed while its routine waits: the component releases its request.
    auto* owner = world().CreateObject("Owner")->AddComponent<Fetcher>();
    owner->StartCoroutine(owner->Fetch(server.Url("/held")));
    // A weak pointer, so the test does not itself keep the request alive. It can be taken here
    // because StartCoroutine has already run Fetch up to its wait, which sets req.
    std::weak_ptr<HttpRequest> ownersRequest = owner->req;
    // Both requests must be held at the server before they are released, or the test would cover
    // only requests that never left.
    ASSERT_TRUE(PumpUntil([&] { return server.requestsSeen() == 2; }));

    released->Dispose();
    // Takes effect by the end of the tick below, where OnDestroy disposes of the request; owner
    // must not be used after that.
    eng::Destroy(owner->gameObject());
    Tick();
    EXPECT_TRUE(released->isDone());
    // Releasing a request also finishes it, as a connection error, but without running its
    // callback.
    EXPECT_EQ(released->result(), HttpResult::ConnectionError);
    gate.Open();

    // A later request completing shows the worker has gone past the released ones.
    auto later = HttpRequest::Get(server.Url("/after"));
    later->SendWebRequest(world());
    ASSERT_TRUE(PumpUntil([&] { return later->isDone(); }));
    // A few more frames give a late callback the chance to show itself.
    TickFrames(5);
    EXPECT_EQ(later->text(), "second");
    EXPECT_FALSE(releasedCalled);
    EXPECT_TRUE(released->text().empty());
    // Either the request is already freed, or something still holds it but the late answer was not
    // stored in it.
    EXPECT_TRUE(ownersRequest.expired() || ownersRequest.lock()->text().empty());
    EXPECT_EQ(world().GetSystem<eng::HttpClient>()->inFlight(), 0u);
}

TEST_F(HttpRequestTest, AWorldGoingAwayWithTransfersInFlightIsSafe) {
    Gate gate;
    server.Route("/held", {200, "x", &gate});
    auto req = HttpRequest::Get(server.Url("/held"));
    bool called = false;
    req->SetOnComplete([&](const HttpRequest&) { called = true; });
    req->SendWebRequest(world());
    ASSERT_TRUE(PumpUntil([&] { return server.requestsSeen() == 1; }));
    ResetWorld();  // joins the worker; nothing may be posted to the old world afterwards
    gate.Open();
    TickFrames(3);
    EXPECT_FALSE(called);
    // With its world gone nothing is left to deliver an outcome, so the request stays unfinished
    // instead of reporting a failure. Code that polls isDone must not outlive the world.
    EXPECT_FALSE(req->isDone());
    req->Dispose();  // still safe with its world gone
}

// libcurl (and the TLS libraries under it) come into the process with the first http(s) request,
// not before: a run whose requests all go elsewhere never pays for them. Checked in a fresh process,
// since an earlier test in this one may have loaded it already.
TEST_F(HttpRequestTest, LibcurlIsLoadedByTheFirstHttpRequest) {
    // In this style GoogleTest starts the test program anew for the child, which gives the fresh
    // process; a plain fork would inherit the libraries already loaded here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server.Route("/ok", {200, "fine"});
    // RTLD_NOLOAD only reports whether the library is present. Without it the question itself
    // would load libcurl.
    auto loaded = [] { return dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    // The exit code adds one bit for each failure: 1 if the local request never finished, 2 if
    // libcurl was there before the http request, 4 if that request failed or libcurl is still
    // absent. An exit code of 6 would mean the last two. The local request only has to finish, not
    // succeed.
    EXPECT_EXIT(
        {
            auto local = HttpRequest::Get("Configs/switch.json");
            local->SendWebRequest(world());
            const bool localDone = PumpUntil([&] { return local->isDone(); });
            const bool before = loaded();
            auto remote = HttpRequest::Get(server.Url("/ok"));
            remote->SendWebRequest(world());
            const bool remoteOk = PumpUntil([&] { return remote->isDone(); }) && remote->text() == "fine";
            // No destructors: the worker thread is still running.
            std::_Exit((localDone ? 0 : 1) | (before ? 2 : 0) | (remoteOk && loaded() ? 0 : 4));
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

// Exact replays through the host: an autoplay run recorded with --record replays to the same final
// hash; a recording that no longer matches names the first frame that differs; a damaged file is
// refused with what is wrong.
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/game_hooks.h"
#include "host/headless_runner.h"
#include "host/run_recording.h"
#include "tests/game/game_fixture.h"
#include "tooling/installed_game_hooks.h"

namespace gametest {
namespace {

class Replay : public GameTest {
  protected:
    // Records the solver's run of level 3, seed 2, to its victory.
    capy::RunRecording Record() {
        capy::AppOptions o = Options(3, 2, 20000);
        o.record = TempPath("run.json");
        std::ostringstream err;
        recorded_ =
            capy::RunHeadlessRecorded(o, capy::InstalledGameHooks(), std::chrono::steady_clock::now(), err);
        EXPECT_EQ(recorded_.exitCode, 0) << err.str();
        EXPECT_EQ(recorded_.summary["result"], "victory");
        std::string error;
        std::optional<capy::RunRecording> r = capy::RunRecording::Load(o.record, error);
        EXPECT_TRUE(r) << error;
        return r.value_or(capy::RunRecording{});
    }
    // Replays `file`: the exit status, and the summary line in `summary`.
    int Play(const std::string& file, nlohmann::json& summary, std::string& message) {
        capy::AppOptions o;
        o.replay = file;
        o.noRender = true;
        std::ostringstream out, err;
        const int code = capy::RunReplay(o, capy::InstalledGameHooks(), out, err);
        summary = nlohmann::json::parse(out.str().empty() ? "{}" : out.str(), nullptr, false);
        message = err.str();
        return code;
    }
    std::string Save(const capy::RunRecording& r, const std::string& name) {
        const std::string path = TempPath(name);
        std::string error;
        EXPECT_TRUE(r.Save(path, error)) << error;
        return path;
    }

    capy::HeadlessResult recorded_;
};

TEST_F(Replay, ARecordedAutoplayRunReplaysToTheSameFinalHash) {
    const capy::RunRecording r = Record();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(r.seed, 2u);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.autoplay, "autoplay");
    EXPECT_EQ(r.frames(), recorded_.summary["frames"].get<int>());
    EXPECT_GE(r.events.size(), 2u * 18u) << "a press and a release for every one of the 18 tiles at least";
    EXPECT_EQ(r.final["result"], "victory");

    nlohmann::json summary;
    std::string message;
    EXPECT_EQ(Play(TempPath("run.json"), summary, message), 0) << message;
    EXPECT_EQ(summary["replay"], "same") << message;
    EXPECT_TRUE(summary["first_difference"].is_null());
    EXPECT_EQ(summary["result"], "victory");
    EXPECT_EQ(summary["frames"], recorded_.summary["frames"]);
    EXPECT_EQ(summary["tickets"], recorded_.summary["tickets"]);
    EXPECT_EQ(summary["time_left"], recorded_.summary["time_left"]);
}

TEST_F(Replay, ARecordingThatNoLongerMatchesNamesTheFirstFrameThatDiffers) {
    const capy::RunRecording r = Record();
    ASSERT_FALSE(HasFailure());
    nlohmann::json summary;
    std::string message;

    // An older run whose state parted from this one's at frame `k`: its hashes differ from there on.
    capy::RunRecording older = r;
    const int k = r.frames() / 2;
    for (size_t f = static_cast<size_t>(k); f < older.frameHashes.size(); ++f) older.frameHashes[f] ^= 0x5a;
    older.finalHash ^= 1;
    EXPECT_EQ(Play(Save(older, "older.json"), summary, message), capy::kReplayDiffersExit);
    EXPECT_EQ(summary["replay"], "differs");
    EXPECT_EQ(summary["first_difference"], k);
    EXPECT_NE(message.find("first differs from the recording at frame " + std::to_string(k)),
              std::string::npos)
        << message;

    // A press that lands elsewhere (here: on nothing) changes the game in the frame it is delivered.
    capy::RunRecording moved = r;
    size_t tap = 0;
    while (tap < moved.events.size() && moved.events[tap].kind != capy::InputKind::Down) ++tap;
    ASSERT_LT(tap, moved.events.size());
    moved.events[tap].position = moved.events[tap + 1].position = {2.0f, 2.0f};
    EXPECT_EQ(Play(Save(moved, "moved.json"), summary, message), capy::kReplayDiffersExit);
    EXPECT_EQ(summary["first_difference"], moved.events[tap].frame) << message;
}

TEST_F(Replay, ARunOnASavedStoreReplaysFromWhatTheStoreHeld) {
    // A player with progress: level 1 won (the saved level is 2, with 810 tickets).
    capy::AppOptions first = Options(1, 7, 20000);
    first.store = TempPath("prefs.db");
    ASSERT_EQ(capy::RunHeadless(first, capy::InstalledGameHooks()).summary["result"], "victory");

    // The saved level is played and recorded; the replay starts from a copy of that store.
    capy::AppOptions o = Options(1, 5, 20000);
    o.levelGiven = false;
    o.store = first.store;
    o.record = TempPath("saved.json");
    std::ostringstream err;
    const capy::HeadlessResult r =
        capy::RunHeadlessRecorded(o, capy::InstalledGameHooks(), std::chrono::steady_clock::now(), err);
    ASSERT_EQ(r.summary["level"], 2) << r.summary.dump();
    std::string error;
    const std::optional<capy::RunRecording> recording = capy::RunRecording::Load(o.record, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_TRUE(recording->store.contains("GameData")) << recording->store.dump();

    nlohmann::json summary;
    std::string message;
    EXPECT_EQ(Play(o.record, summary, message), 0) << message;
    EXPECT_EQ(summary["level"], 2);
    EXPECT_EQ(summary["tickets"], r.summary["tickets"]);
}

TEST_F(Replay, ADamagedRecordingIsRefusedSayingWhatIsWrong) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"not json", "syntax error"},
        {R"({"format":"something else"})", "not a capyclub recording"},
        {R"({"format":"capyclub-replay","version":2})", "recording version 2"},
        {R"({"format":"capyclub-replay","version":1,"seed":1,"level":1,"channel":0,"frames":2,"hashes":"00",)"
         R"("events":[],"final":{"hash":"00"}})",
         "two hex digits for each of the 2 frames"},
        {R"({"format":"capyclub-replay","version":1,"seed":1,"level":1,"channel":0,"frames":2,"hashes":"0000",)"
         R"("events":[[1,"down",1,1],[0,"up",1,1]],"final":{"hash":"00"}})",
         "event 2: frame 0 is out of order"},
        {R"({"format":"capyclub-replay","version":1,"seed":1,"level":1,"channel":0,"frames":1,"hashes":"00",)"
         R"("events":[[0,"down"]],"final":{"hash":"00"}})",
         "a pointer event needs its x and y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = TempPath("bad.json");
        std::ofstream(path) << c.text;
        nlohmann::json summary;
        std::string message;
        EXPECT_EQ(Play(path, summary, message), 2);
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace gametest

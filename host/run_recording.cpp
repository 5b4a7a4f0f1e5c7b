/*
 * Records a headless run as its starting conditions, its input events and a hash of the world
 * after each frame, and plays such a recording back to see whether it reaches the same state.
 * RunRecorder collects events and hashes while the game runs, and its Finish writes them as JSON
 * through RunRecording. RunReplay loads and checks that JSON, rebuilds the options, store and
 * clock from it, and lets ReplayPlayer inject the events before a tick and compare hashes after
 * it. Both directions run through RunHeadless and its frame hooks, so they step the world alike.
 */
#include "host/run_recording.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <system_error>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/resources/json_util.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/ui_system.h"
#include "host/game_host.h"
#include "host/headless_runner.h"
#include "host/temporary_store.h"

namespace capy {

namespace {

// Written by ToJson and demanded by FromJson before any other field is looked at.
constexpr const char* kFormat = "capyclub-replay";
// A recording of hours of play stays far below this; anything larger is not one of ours.
constexpr size_t kMaxFileBytes = size_t{64} << 20;

// Indexed by the value of RecordedEvent::Kind, so the order must follow the enumerators and the
// loop in KindFromName must cover the same count. The words are part of the file format: renaming
// one makes existing recordings unreadable.
constexpr const char* kKindNames[] = {"down", "move", "up", "pause", "resume"};

const char* KindName(RecordedEvent::Kind kind) {
    return kKindNames[static_cast<int>(kind)];
}

// The match is exact, case included. An unknown name returns false and leaves `kind` as it was.
bool KindFromName(const std::string& name, RecordedEvent::Kind& kind) {
    for (int i = 0; i < 5; ++i) {
        if (name == kKindNames[i]) {
            kind = static_cast<RecordedEvent::Kind>(i);
            return true;
        }
    }
    return false;
}

bool IsPointer(RecordedEvent::Kind kind) {
    return kind == RecordedEvent::Kind::Down || kind == RecordedEvent::Kind::Move ||
           kind == RecordedEvent::Kind::Up;
}

// Padded to 16 digits, so 255 becomes "00000000000000ff". A hash is kept as text because many JSON
// readers hold numbers as doubles, which are exact only up to 53 bits.
std::string Hex64(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes 1 to 16 digits, so the shift never pushes a digit out of the 64 bits. "ff" goes 0, 15,
// then 15 << 4 | 15 = 255. After a false return `out` may hold the digits read so far.
bool ParseHex64(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 16) return false;
    out = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        out = out << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

// A whole number in [lo, hi] at `key`, or an error naming it.
bool ReadInt(const nlohmann::ordered_json& j, const char* key, int64_t lo, int64_t hi, int64_t& out,
             std::string& error) {
    const auto it = j.find(key);
    // The type is tested before the value is read, because get throws on a value of an unsuitable
    // type. An unsigned number of 2^63 or more turns negative as int64_t, so it falls below the
    // lower bounds used here, which are all 0 or more.
    if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
        error = std::string("\"") + key + "\" is missing or not a whole number from " + std::to_string(lo) +
                " to " + std::to_string(hi);
        return false;
    }
    out = it->get<int64_t>();
    return true;
}

// The text at `key` of the object `j`; empty when there is none or it is not a text.
std::string TextAt(const nlohmann::ordered_json& j, const char* key) {
    std::string text;
    if (const auto it = j.find(key); it != j.end()) eng::json::ReadValue(*it, text);
    return text;
}

// The member `key` into `out` when it is there; an absent member keeps `out`. A member of another
// type is an error naming it: a replay that guessed a field would play another run.
template <class T>
bool ReadOptional(const nlohmann::ordered_json& j, const char* key, const char* expected, T& out,
                  std::string& error) {
    const auto it = j.find(key);
    if (it == j.end() || eng::json::ReadValue(*it, out)) return true;
    error = std::string("\"") + key + "\" is not " + expected + " (it is " + it->type_name() + ")";
    return false;
}

// A store entry as the store can hold it: a 32-bit whole number, a float or a text.
bool StoreValueFits(const nlohmann::ordered_json& value) {
    // A boolean, null, list or object passes none of these type tests and ends as false on the
    // last line. FromJson relies on this, since WriteStoreEntries skips such values without an
    // error.
    if (value.is_string()) return true;
    if (value.is_number_integer()) {
        int v = 0;
        return eng::json::ReadValue(value, v);
    }
    float f = 0.0f;
    return value.is_number_float() && eng::json::ReadValue(value, f) && std::isfinite(f);
}

}  // namespace

// ---- the file ----

nlohmann::ordered_json RunRecording::ToJson() const {
    // An ordered_json keeps its members in the order they are assigned here, so that is also their
    // order in the file.
    nlohmann::ordered_json j;
    j["format"] = kFormat;
    j["version"] = kVersion;
    j["seed"] = seed;
    j["level"] = level;
    j["level_given"] = levelGiven;
    j["scene"] = scene ? nlohmann::ordered_json(*scene) : nlohmann::ordered_json(nullptr);
    j["channel"] = channel;
    j["autoplay"] = autoplay;
    j["clock"] = clock;
    j["store"] = store;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RecordedEvent& e : events) {
        // A pointer event becomes four items, such as [12, "down", 0.5, 3.0], while a pause or
        // resume stops after two. FromJson expects the same lengths.
        nlohmann::ordered_json one = nlohmann::ordered_json::array({e.frame, KindName(e.kind)});
        if (IsPointer(e.kind)) {
            one.push_back(eng::json::FloatForJson(e.position.x));
            one.push_back(eng::json::FloatForJson(e.position.y));
        }
        list.push_back(std::move(one));
    }
    j["events"] = std::move(list);
    // FromJson accepts the file only when this count is exactly half the length of "hashes".
    j["frames"] = frames();
    std::string hex;
    hex.reserve(frameHashes.size() * 2);
    static constexpr char kDigits[] = "0123456789abcdef";
    for (uint8_t b : frameHashes) {
        // The high half of the byte comes first: 0xa7 gives "a" and then "7". FromJson puts them
        // together in the same order.
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    j["hashes"] = std::move(hex);
    // The hash goes into a copy, so `final` itself never carries it. FromJson takes it out again
    // after reading it, which makes a loaded recording match the one that was saved.
    nlohmann::ordered_json end = final;
    end["hash"] = Hex64(finalHash);
    j["final"] = std::move(end);
    return j;
}

// Stops at the first field that does not fit, with its reason in `error`, and returns a recording
// only when all checks have passed. The replay code leans on these checks and does not repeat
// them, so a limit loosened here has to be handled there.
std::optional<RunRecording> RunRecording::FromJson(const nlohmann::ordered_json& j, std::string& error) {
    if (!j.is_object() || TextAt(j, "format") != kFormat) {
        error = "not a capyclub recording (no \"format\":\"capyclub-replay\")";
        return std::nullopt;
    }
    RunRecording r;
    int64_t v = 0;
    // Checked before the remaining fields, so a recording of another version is reported as that
    // and not as a file with some field missing.
    if (!ReadInt(j, "version", 1, 1'000'000, v, error)) return std::nullopt;
    if (v != kVersion) {
        error = "recording version " + std::to_string(v) + " (this build reads version " +
                std::to_string(kVersion) + ")";
        return std::nullopt;
    }
    // The upper limit is the largest 32-bit value, so the cast below loses nothing.
    if (!ReadInt(j, "seed", 0, UINT32_MAX, v, error)) return std::nullopt;
    r.seed = static_cast<uint32_t>(v);
    if (!ReadInt(j, "level", 1, 9999, v, error)) return std::nullopt;
    r.level = static_cast<int>(v);
    if (!ReadInt(j, "channel", 0, AppOptions::kLastChannel, v, error)) return std::nullopt;
    r.channel = static_cast<int>(v);
    if (!ReadOptional(j, "level_given", "true or false", r.levelGiven, error)) return std::nullopt;
    // An absent scene and a null one both leave `r.scene` unset; ToJson writes null when the run
    // was given no scene.
    if (const auto it = j.find("scene"); it != j.end() && !it->is_null()) {
        if (!ReadInt(j, "scene", 0, AppOptions::kLastScene, v, error)) return std::nullopt;
        r.scene = static_cast<int>(v);
    }
    if (!ReadOptional(j, "autoplay", "a text", r.autoplay, error)) return std::nullopt;
    if (!ReadOptional(j, "clock", "a text", r.clock, error)) return std::nullopt;
    // RunReplay dereferences the result of parsing this text again without a test, so a clock that
    // cannot be parsed must be turned away here. An empty clock is allowed and makes the replay
    // start from the current time.
    if (!r.clock.empty() && !eng::DateTime::Parse(r.clock)) {
        error = "\"clock\" is not a date-time: " + r.clock;
        return std::nullopt;
    }
    if (const auto it = j.find("store"); it != j.end()) {
        if (!it->is_object()) {
            error = "\"store\" is not an object";
            return std::nullopt;
        }
        for (const auto& [key, value] : it->items()) {
            if (!StoreValueFits(value)) {
                error = "store entry \"" + key + "\" is neither a 32-bit whole number, a float nor a text";
                return std::nullopt;
            }
        }
        r.store = *it;
    }
    // The limit also keeps the doubled count in the length test below within 32 bits: at most
    // 200,000,000.
    if (!ReadInt(j, "frames", 0, 100'000'000, v, error)) return std::nullopt;
    const int frames = static_cast<int>(v);
    const auto hashes = j.find("hashes");
    // With the length known to be two digits a frame, the loop below can index the text without
    // further tests.
    if (hashes == j.end() || !hashes->is_string() ||
        hashes->get_ref<const std::string&>().size() != 2u * frames) {
        error = "\"hashes\" must hold two hex digits for each of the " + std::to_string(frames) + " frames";
        return std::nullopt;
    }
    const std::string& hex = hashes->get_ref<const std::string&>();
    r.frameHashes.resize(static_cast<size_t>(frames));
    for (size_t i = 0; i < r.frameHashes.size(); ++i) {
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            error = "\"hashes\" holds a character that is not a hex digit (frame " + std::to_string(i) + ")";
            return std::nullopt;
        }
        // The digits "0f" give hi = 0 and lo = 15, so the byte is 15.
        r.frameHashes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    const auto events = j.find("events");
    if (events == j.end() || !events->is_array()) {
        error = "\"events\" is missing or not a list";
        return std::nullopt;
    }
    int lastFrame = 0;
    for (const auto& e : *events) {
        // Counted from 1 for the reader: the first event is checked while `r.events` is still
        // empty.
        const std::string where = "event " + std::to_string(r.events.size() + 1);
        RecordedEvent ev;
        if (!e.is_array() || e.size() < 2 || !e[0].is_number_integer() || !e[1].is_string() ||
            !KindFromName(e[1].get<std::string>(), ev.kind)) {
            error = where + " is not [frame, \"down|move|up|pause|resume\", x, y]";
            return std::nullopt;
        }
        const int64_t frame = e[0].get<int64_t>();
        // ReplayPlayer walks the list once from front to back, so frames must not go down. Equal
        // frames are fine and keep their order. After an event at frame 7, another at 7 passes and
        // one at 6 fails; the start value 0 rules out negative frames, and a recording of 0 frames
        // can hold no event.
        if (frame < lastFrame || frame >= frames) {
            error = where + ": frame " + std::to_string(frame) + " is out of order or past the last frame";
            return std::nullopt;
        }
        ev.frame = lastFrame = static_cast<int>(frame);
        if (IsPointer(ev.kind)) {
            // A point past the float range would reach the camera ray as infinity.
            if (e.size() != 4 || !eng::json::ReadValue(e[2], ev.position.x) ||
                !eng::json::ReadValue(e[3], ev.position.y) || !std::isfinite(ev.position.x) ||
                !std::isfinite(ev.position.y)) {
                error = where + ": a pointer event needs its x and y";
                return std::nullopt;
            }
        }
        r.events.push_back(ev);
    }
    if (const auto end = j.find("final"); end != j.end() && end->is_object()) {
        r.final = *end;
        if (!ParseHex64(TextAt(*end, "hash"), r.finalHash)) {
            error = "\"final\" has no \"hash\" of hex digits";
            return std::nullopt;
        }
        r.final.erase("hash");
    } else {
        error = "\"final\" is missing";
        return std::nullopt;
    }
    return r;
}

// Writing needs no test of its own, because a stream that failed to open stays failed and ignores
// the output. Opening truncates, so an existing file at `path` loses its content even if the write
// then fails.
bool RunRecording::Save(const std::filesystem::path& path, std::string& error) const {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << eng::json::Dump(ToJson()) << "\n";
    // Closed before the test, because buffered text may reach the disk only now and a full disk
    // would show up here.
    f.close();
    if (!f) {
        error = "could not write " + path.string();
        return false;
    }
    return true;
}

std::optional<RunRecording> RunRecording::Load(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // The error_code form reports a missing file without throwing. The size is looked at first, so
    // an oversized file is refused before its content is read into memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        error = path.string() + " is larger than a recording can be";
        return std::nullopt;
    }
    std::ifstream f(path, std::ios::binary);
    std::stringstream text;
    // For an empty file this sets the fail state of `text` and not of `f`, so the empty text goes
    // on to FromText.
    text << f.rdbuf();
    if (!f) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::optional<RunRecording> r = FromText(text.str(), error);
    if (!r) error = path.string() + ": " + error;
    return r;
}

std::optional<RunRecording> RunRecording::FromText(std::string_view text, std::string& error) {
    eng::json::ParseLimits limits;
    // The same limit as in Load, passed on for text that did not come from a file.
    limits.maxBytes = kMaxFileBytes;
    eng::json::ParseResult parsed = eng::json::TryParse(text, limits);
    if (!parsed.value) {
        error = parsed.error;
        return std::nullopt;
    }
    return FromJson(*parsed.value, error);
}

// ---- recording ----

RunRecorder::RunRecorder(const AppOptions& options, uint32_t seed, std::string clock,
                         nlohmann::ordered_json store) {
    recording_.seed = seed;
    recording_.level = options.level;
    recording_.levelGiven = options.levelGiven;
    recording_.scene = options.scene;
    // A run without a channel is stored as channel 0, and its replay then sets channel 0
    // explicitly.
    recording_.channel = options.channel.value_or(0);
    // Empty means no autoplay, "autoplay" means autoplay without a solver mode, and anything else
    // is the mode itself. RunReplay does not read it back: the taps come from the recorded events.
    recording_.autoplay = !options.autoplay            ? ""
                          : options.solverMode.empty() ? "autoplay"
                                                       : options.solverMode;
    recording_.clock = std::move(clock);
    recording_.store = std::move(store);
}

void RunRecorder::Pointer(RecordedEvent::Kind kind, glm::vec2 position) {
    // Events are stored in the order they arrive. `frame_` must not go back between calls, or
    // FromJson will refuse the saved file.
    recording_.events.push_back({frame_, kind, position});
}

void RunRecorder::ApplicationPause(bool paused) {
    // The position is only a placeholder, and ToJson leaves it out for these two kinds.
    recording_.events.push_back(
        {frame_, paused ? RecordedEvent::Kind::Pause : RecordedEvent::Kind::Resume, {}});
}

void RunRecorder::FrameDone(eng::World& world) {
    // To be called once after each tick, because the position in this list is the frame number
    // AfterTick looks up. Only the low byte is kept, two hex digits a frame in the file: a hash
    // ending in 12a7 is stored as a7.
    recording_.frameHashes.push_back(static_cast<uint8_t>(StateHashOf(world) & 0xff));
}

bool RunRecorder::Finish(eng::World& world, const RunReport& report, const std::filesystem::path& path,
                         std::string& error) {
    // Needs the world as the last frame left it, which is why this runs from the `finished` hook,
    // before the host shuts down. A replay compares this full hash; the other members of `final`
    // play no part in its verdict.
    recording_.finalHash = StateHashOf(world);
    recording_.final = nlohmann::ordered_json::object();
    recording_.final["result"] = std::string(RunResultName(report.result));
    recording_.final["scene"] = world.activeSceneIndex();
    recording_.final["level"] = report.level;
    recording_.final["time_left"] = report.timeLeft;
    recording_.final["tickets"] = report.tickets;
    return recording_.Save(path, error);
}

nlohmann::ordered_json ReadStoreEntries(const std::filesystem::path& path) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    std::error_code ec;
    // An empty path or a missing file gives an empty object without opening a store.
    if (path.empty() || !std::filesystem::exists(path, ec)) return out;
    const eng::KeyValueStore store(path);
    for (const auto& [key, value] : store.Entries()) {
        // The last branch takes whatever is neither int32_t nor float as text, and std::get throws
        // if it is not. A new value type in the store needs a branch here, in WriteStoreEntries
        // and in StoreValueFits.
        if (const auto* i = std::get_if<int32_t>(&value))
            out[key] = *i;
        else if (const auto* f = std::get_if<float>(&value))
            out[key] = eng::json::FloatForJson(*f);
        else
            out[key] = std::get<std::string>(value);
    }
    return out;
}

bool WriteStoreEntries(const std::filesystem::path& path, const nlohmann::ordered_json& entries) {
    eng::KeyValueStore store(path);
    for (const auto& [key, value] : entries.items()) {
        // Whole numbers are tested first because is_number is true for them as well; the other way
        // round they would be stored as floats.
        if (value.is_number_integer())
            store.SetInt(key, value.get<int32_t>());
        else if (value.is_number())
            store.SetFloat(key, value.get<float>());
        else if (value.is_string())
            store.SetString(key, value.get<std::string>());
    }
    return store.Save();
}

uint64_t StateHashOf(eng::World& world) {
    // Gives 0 when no hash function is registered. Recorder and player both come through here, so
    // their values are comparable.
    const AppHooks* hooks = world.GetSystem<AppHooks>();
    return hooks && hooks->stateHash ? hooks->stateHash(world) : 0;
}

// ---- replaying ----

std::string ReplayVerdict::Describe() const {
    if (same) return "the replay ends in the recorded state (hash " + Hex64(replayedHash) + ")";
    // A known frame is the more useful answer, so it comes before the case where only the final
    // hashes differ.
    if (firstDifferentFrame >= 0)
        return "the replay first differs from the recording at frame " + std::to_string(firstDifferentFrame) +
               " (final hash " + Hex64(replayedHash) + ", recorded " + Hex64(recordedHash) + ")";
    return "the replay ends in another state than the recording (hash " + Hex64(replayedHash) +
           ", recorded " + Hex64(recordedHash) + ")";
}

void ReplayPlayer::BeforeTick(int frame, GameHost& host) {
    // `next_` only moves forward, so an event is injected once. With events at frames 0, 4, 4 and
    // 9, the call for frame 4 injects both 4s in file order and leaves 9 waiting.
    while (next_ < recording_.events.size() && recording_.events[next_].frame <= frame) {
        const RecordedEvent& e = recording_.events[next_++];
        switch (e.kind) {
            case RecordedEvent::Kind::Down:
                host.ui().InjectPointerDown(e.position);
                break;
            case RecordedEvent::Kind::Move:
                host.ui().InjectPointerMove(e.position);
                break;
            case RecordedEvent::Kind::Up:
                host.ui().InjectPointerUp(e.position);
                break;
            case RecordedEvent::Kind::Pause:
            case RecordedEvent::Kind::Resume:
                host.world().SendApplicationPause(e.kind == RecordedEvent::Kind::Pause);
                break;
        }
    }
}

void ReplayPlayer::AfterTick(int frame, eng::World& world) {
    // After the first difference nothing more is hashed, so the earliest frame is kept. The upper
    // bound matters when the recording has 0 frames, since RunReplay still runs one.
    if (firstDifferent_ >= 0 || frame < 0 || frame >= recording_.frames()) return;
    if (static_cast<uint8_t>(StateHashOf(world) & 0xff) != recording_.frameHashes[static_cast<size_t>(frame)])
        firstDifferent_ = frame;
}

ReplayVerdict ReplayPlayer::Finish(eng::World& world) {
    ReplayVerdict v;
    v.recordedHash = recording_.finalHash;
    v.replayedHash = StateHashOf(world);
    v.firstDifferentFrame = firstDifferent_;
    // One byte a frame can miss a difference (1 in 256); the whole hash at the end does not.
    v.same = firstDifferent_ < 0 && v.replayedHash == v.recordedHash;
    return v;
}

HeadlessResult RunHeadlessRecorded(const AppOptions& options, const GameHooks& hooks,
                                   std::chrono::steady_clock::time_point processStart, std::ostream& err) {
    // A recorded run keeps the calendar where it began, so its replay reads the same dates.
    eng::ManualClock clock(eng::Clock::Current().Now());
    // Stays in scope until the function returns, so the whole run reads the fixed clock. The
    // recorder gets its date from that clock as well.
    eng::ScopedClock scopedClock(clock);
    // The store is read before RunHeadless starts, because the run may change it and a replay must
    // begin from the old content.
    RunRecorder recorder(options, options.SeedFor(true, 0), clock.Now().ToString(),
                         ReadStoreEntries(options.store));
    bool written = false;
    std::string error;
    HeadlessFrameHooks frameHooks;
    frameHooks.started = [&recorder](GameHost&, AutoplayContext& autoplay) {
        autoplay.SetRecorder(&recorder);
    };
    frameHooks.afterTick = [&recorder](int, GameHost& host) { recorder.FrameDone(host.world()); };
    // The hooks hold references to locals of this function, which is sound because RunHeadless
    // calls them before it returns.
    frameHooks.finished = [&](GameHost& host, const RunReport& report) {
        written = recorder.Finish(host.world(), report, options.record, error);
    };
    HeadlessResult r = RunHeadless(options, hooks, processStart, &frameHooks);
    if (!written) {
        err << "capyclub: " << error << "\n";
        // Replaces whatever code the run returned, even 3.
        r.exitCode = 1;
    }
    r.summary["recording"] =
        written ? nlohmann::ordered_json(options.record) : nlohmann::ordered_json(nullptr);
    return r;
}

// Returns 2 for a recording that cannot be loaded, 1 when its store cannot be set up,
// kReplayDiffersExit when the states differ, and otherwise the exit code of the run.
int RunReplay(const AppOptions& given, const GameHooks& hooks, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<RunRecording> recording = RunRecording::Load(given.replay, error);
    if (!recording) {
        err << "capyclub: " << error << "\n";
        return 2;
    }
    AppOptions options = given;
    options.headless = true;
    options.seed = recording->seed;
    options.level = recording->level;
    options.levelGiven = recording->levelGiven;
    options.scene = recording->scene;
    options.channel = recording->channel;
    // At least one frame is asked for, even when the recording has none.
    options.frames = std::max(1, recording->frames());

    // The store as it was before the recorded run, in a private folder of its own.
    std::unique_ptr<TemporaryStore> temporary = TemporaryStore::Create();
    if (!temporary) {
        err << "capyclub: no temporary folder for the replay's store\n";
        return 1;
    }
    // The function's own store object is gone when it returns, before the host gets the path
    // through `options.store`.
    if (!WriteStoreEntries(temporary->file(), recording->store)) {
        err << "capyclub: could not write the replay's store\n";
        return 1;
    }
    options.store = temporary->file().string();
    // The calendar as it was when the recording began, for every date the game reads.
    eng::ManualClock clock(recording->clock.empty() ? eng::Clock::Current().Now()
                                                    : *eng::DateTime::Parse(recording->clock));
    eng::ScopedClock scopedClock(clock);

    ReplayPlayer player(*recording);
    ReplayVerdict verdict;
    HeadlessFrameHooks frameHooks;
    // Without this the run could stop at its result and leave later recorded frames unchecked. A
    // quit request still ends it early.
    frameHooks.runAllFrames = true;
    frameHooks.beforeTick = [&player](int frame, GameHost& host) { player.BeforeTick(frame, host); };
    frameHooks.afterTick = [&player](int frame, GameHost& host) { player.AfterTick(frame, host.world()); };
    frameHooks.finished = [&player, &verdict](GameHost& host, const RunReport&) {
        verdict = player.Finish(host.world());
    };
    // Timed from here, so "startup_ms" leaves out loading the recording and filling the store.
    HeadlessResult r = RunHeadless(options, hooks, std::chrono::steady_clock::now(), &frameHooks);
    r.summary["replay"] = verdict.same ? "same" : "differs";
    r.summary["first_difference"] = verdict.firstDifferentFrame >= 0
                                        ? nlohmann::ordered_json(verdict.firstDifferentFrame)
                                        : nlohmann::ordered_json(nullptr);
    // The verdict in words goes to `err`, so that `out` receives just the one JSON line.
    err << "capyclub: " << verdict.Describe() << "\n";
    out << eng::json::Dump(r.summary) << std::endl;
    // A difference outranks the exit code of the run itself.
    if (!verdict.same) return kReplayDiffersExit;
    return r.exitCode;
}

}  // namespace capy

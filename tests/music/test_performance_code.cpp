// Share codes: a recording survives the trip through its code (performers by their place on the
// stage or by name, objects by number or by name, times to the millisecond), and damaged, foreign or
// oversized codes are refused with a reason.
#include <cctype>

#include <gtest/gtest.h>

#include "music/performance_code.h"

namespace {

using capy::DecodePerformanceCode;
using capy::EncodePerformanceCode;
using capy::PerformanceRecording;
using Event = capy::AudioRecordManager::AudioEvent;
using Type = capy::PerformanceRecorder::EventType;

// Sends recordings through EncodePerformanceCode and back through DecodePerformanceCode, and
// checks both what survives and what is refused. The same stage list has to go to both calls,
// because performers on it are stored by their position. Encoding reports a refusal as an empty
// code with a reason in its last argument; decoding reports one as an empty recording with an
// error. The last test pins the version 1 format against a fixed code, so a change to the layout
// shows up there.
const std::vector<std::string> kStage = {"capy1", "capy2", "capy3"};

// Covers the awkward values in one recording: two events at the same time, a performer who is not
// on the stage ("guest"), an object id whose leading zero a plain number would lose ("07"), an
// empty id, and clip indices from -1 to 2. Times have at most three decimals, so keeping
// milliseconds loses nothing. Events may lie past totalRecordTime, as 30.0 does against 12.345.
PerformanceRecording Sample() {
    PerformanceRecording r;
    r.setIndex = 2;
    r.totalRecordTime = 12.345f;
    r.beatPhase = 3.141593;
    r.events = {
        {0.8f, "capy1", "1", Type::PlaceMusicBox, 2},    {0.8f, "capy3", "20", Type::Mute, -1},
        {1.25f, "guest", "0", Type::UnMute, 0},          {4.0f, "capy2", "07", Type::MuteOthers, -1},
        {29.999f, "capy2", "", Type::RemoveMusicBox, 1}, {30.0f, "capy1", "254", Type::PlaceMusicBox, 0}};
    return r;
}

TEST(PerformanceCode, ARecordingComesBackFromItsCode) {
    const PerformanceRecording r = Sample();
    const std::string code = EncodePerformanceCode(r, kStage);
    EXPECT_TRUE(code.starts_with("CAPY-"));
    EXPECT_LT(code.size(), 110u) << code;  // six events in about a hundred letters
    // Skips the five characters of "CAPY-"; the rest must stay within the URL-safe base64
    // alphabet.
    for (char c : code.substr(5))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    // Blanks and a line break around a pasted code must not matter to the decoder.
    const auto back = DecodePerformanceCode("  " + code + "\n", kStage);
    ASSERT_TRUE(back.recording) << back.error;
    EXPECT_EQ(*back.recording, r);

    // Without a beat clock, and empty.
    PerformanceRecording plain;
    plain.beatPhase = -1.0;
    const auto none = DecodePerformanceCode(EncodePerformanceCode(plain, kStage), kStage);
    ASSERT_TRUE(none.recording) << none.error;
    EXPECT_EQ(*none.recording, plain);
}

// Times round to the nearest millisecond: 61/60 s is 1.01667 and comes back as 1.017, where
// cutting off would give 1.016. Likewise 2.0004 becomes 2.0 and 10/3 becomes 3.333.
TEST(PerformanceCode, TimesAreKeptToTheMillisecond) {
    PerformanceRecording r;
    r.totalRecordTime = 10.0f / 3.0f;
    r.events = {{1.0f / 60.0f * 61, "capy1", "1", Type::Mute, -1}, {2.0004f, "capy1", "1", Type::UnMute, -1}};
    const auto back = DecodePerformanceCode(EncodePerformanceCode(r, kStage), kStage);
    ASSERT_TRUE(back.recording);
    EXPECT_FLOAT_EQ(back.recording->events[0].playTime, 1.017f);
    EXPECT_FLOAT_EQ(back.recording->events[1].playTime, 2.0f);
    EXPECT_FLOAT_EQ(back.recording->totalRecordTime, 3.333f);
}

TEST(PerformanceCode, BadCodesAreRefusedWithAReason) {
    const std::string good = EncodePerformanceCode(Sample(), kStage);
    std::string flipped = good;
    // Picks a letter that surely differs from the one there, and one past the version byte, so the
    // code stays well-formed but its content is wrong.
    flipped[12] = flipped[12] == 'A' ? 'B' : 'A';
    // Each reason also fixes the order of the checks: the overlong code of plain A's lacks the
    // prefix too, yet must be called too long. Dropping four letters removes three whole bytes, so
    // only the damage shows. The "cut short" case leaves a body of 4k + 1 letters, which no base64
    // text can have: from 98 letters, 98 - 2 - 3 = 93 = 4 * 23 + 1.
    const struct {
        std::string code;
        std::vector<std::string> stage;
        const char* reason;
    } cases[] = {
        {"", kStage, "does not start with"},
        {"capy-" + good.substr(5), kStage, "does not start with"},
        {good.substr(0, good.size() - 4), kStage, "damaged"},
        {flipped, kStage, "damaged"},
        {good + "!", kStage, "letters"},
        {"CAPY-AAA", kStage, "too short"},
        {good.substr(0, good.size() - (good.size() - 5) % 4 - 3), kStage,
         "cut short or has a letter too many"},
        {good, {"capy1"}, "names performer 3 of a stage with 1"},
        {std::string(capy::kMaxCodeLength + 1, 'A'), kStage, "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto d = DecodePerformanceCode(c.code, c.stage);
        EXPECT_FALSE(d.recording);
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
    }
}

// A recording beyond a code's limits gets no code and a reason, never a code of part of it; one at
// the limits travels whole.
TEST(PerformanceCode, ARecordingBeyondTheLimitsIsRefusedNotCut) {
    const Event plain{1.0f, "capy1", "1", Type::Mute, -1};
    // Applies one change to an otherwise valid recording, so each case below breaks a single limit
    // and its reason can come from nothing else.
    auto with = [&](auto change) {
        PerformanceRecording r;
        r.totalRecordTime = 10.0f;
        r.events = {plain};
        change(r);
        return r;
    };
    // One character over the limit, and not a name in kStage, so as a performer it has to be
    // written out in full.
    const std::string longId(capy::kMaxCodeIdLength + 1, 'x');
    const struct {
        const char* name;
        PerformanceRecording recording;
        const char* reason;
    } refused[] = {
        {"events", with([&](auto& r) { r.events.assign(capy::kMaxCodeEvents + 1, plain); }), "1025 events"},
        {"length", with([](auto& r) { r.totalRecordTime = capy::kMaxCodeSeconds + 0.01f; }), "lasts longer"},
        {"time", with([](auto& r) { r.events[0].playTime = capy::kMaxCodeSeconds + 1.0f; }),
         "event 1 comes later"},
        {"performer", with([&](auto& r) { r.events[0].characterId = longId; }), "event 1 names an id longer"},
        {"object", with([&](auto& r) { r.events[0].musicBoxId = longId; }), "event 1 names an id longer"},
        {"clip", with([](auto& r) { r.events[0].clipIndex = 300; }), "clip index 300"},
        {"set", with([](auto& r) { r.setIndex = 256; }), "set index 256"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(EncodePerformanceCode(c.recording, kStage, &why), "");
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }

    PerformanceRecording full;
    full.totalRecordTime = capy::kMaxCodeSeconds;
    // Event times climb in even steps and stay below the limit, the last at 1023/1024 of it.
    // Performers, objects and event types cycle, so the full-size code holds a mixture.
    for (size_t i = 0; i < capy::kMaxCodeEvents; ++i)
        full.events.push_back({capy::kMaxCodeSeconds * static_cast<float>(i) / capy::kMaxCodeEvents,
                               kStage[i % 3], std::to_string(i % 12), static_cast<Type>(i % 6), 3});
    // An id of exactly the allowed length must still pass.
    full.events.back().characterId = std::string(capy::kMaxCodeIdLength, 'g');
    // Starts non-empty to show that a successful encode clears the reason.
    std::string why = "stale";
    const std::string code = EncodePerformanceCode(full, kStage, &why);
    EXPECT_EQ(why, "");
    // The decoder refuses anything longer, so the fullest recording has to fit.
    EXPECT_LE(code.size(), capy::kMaxCodeLength);
    const auto back = DecodePerformanceCode(code, kStage);
    ASSERT_TRUE(back.recording) << back.error;
    EXPECT_EQ(back.recording->events.size(), capy::kMaxCodeEvents);
    EXPECT_EQ(back.recording->events.back().characterId, full.events.back().characterId);
}

// Mute all travels in codes of version 2; codes without it keep version 1, as codes given out
// before it existed, and read the same.
TEST(PerformanceCode, MuteAllTravelsInVersionTwoAndOlderCodesStillRead) {
    PerformanceRecording r = Sample();
    const std::string old = EncodePerformanceCode(r, kStage);
    // Two base64 letters hold 12 bits: "AQ" is 0 and 16, giving the byte 00000001 and four zero
    // bits of the next one. "Ag" is 0 and 32, giving 00000010.
    EXPECT_EQ(old.substr(5, 2), "AQ") << "version byte 1";
    // Goes between the events at 4.0 and 29.999 s, which keeps the list in time order.
    r.events.insert(r.events.begin() + 4, {5.0f, "", "1", Type::MuteAll, -1});
    const std::string code = EncodePerformanceCode(r, kStage);
    EXPECT_EQ(code.substr(5, 2), "Ag") << "version byte 2";
    const auto back = DecodePerformanceCode(code, kStage);
    ASSERT_TRUE(back.recording) << back.error;
    EXPECT_EQ(*back.recording, r);
    // The bot's take as an earlier build shared it, before mute all was recorded.
    const std::vector<std::string> stage = {"capy1", "capy2", "capy3", "capy4", "capy5", "capy6", "capy7"};
    const std::string given =
        "CAPY-AQDdUKGsTwzzBiACAYQHKAUBhAcwCAGEBwgJAZITKgUB6AckAgEACgkBADIIAdwLJAIBAAsJAQAzCAHMCDEIAXFr";
    const auto earlier = DecodePerformanceCode(given, stage);
    ASSERT_TRUE(earlier.recording) << earlier.error;
    EXPECT_EQ(earlier.recording->events.size(), 12u);
    // Encoding the decoded take must give the same text again, so neither reading nor writing of
    // version 1 may change.
    EXPECT_EQ(EncodePerformanceCode(*earlier.recording, stage), given);
}

}  // namespace

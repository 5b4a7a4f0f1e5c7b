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

const std::vector<std::string> kStage = {"capy1", "capy2", "capy3"};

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
    for (char c : code.substr(5))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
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
    flipped[12] = flipped[12] == 'A' ? 'B' : 'A';
    PerformanceRecording crowded;
    crowded.events.resize(capy::kMaxCodeEvents + 1, Event{1.0f, "capy1", "1", Type::Mute, -1});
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
        {good, {"capy1"}, "names performer 3 of a stage with 1"},
        {std::string(capy::kMaxCodeLength + 1, 'A'), kStage, "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto d = DecodePerformanceCode(c.code, c.stage);
        EXPECT_FALSE(d.recording);
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
    }
    // A code never holds more events than a code may: the encoder keeps the first ones.
    const auto capped = DecodePerformanceCode(EncodePerformanceCode(crowded, kStage), kStage);
    ASSERT_TRUE(capped.recording);
    EXPECT_EQ(capped.recording->events.size(), capy::kMaxCodeEvents);
}

}  // namespace

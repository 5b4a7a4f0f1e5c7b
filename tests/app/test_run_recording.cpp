// Reading a --replay file: a recording that is damaged or hand-edited is refused with the field it
// could not read, never guessed at and never a crash; one that reads writes back the same text.
#include <string>

#include <gtest/gtest.h>

#include "engine/resources/json_util.h"
#include "host/run_recording.h"

namespace apptest {
namespace {

// A small recording with a member of every kind; `edit` replaces or adds members.
std::string Recording(const nlohmann::ordered_json& edit = nlohmann::ordered_json::object()) {
    // Builds the text from one valid recording, so a test states only what it changes. The parts
    // of the base agree with each other: frames 0 to 2 make "frames" 3, which goes with three
    // pairs of hex digits in "hashes". The ordered JSON type keeps the members in the order
    // written here, which the round-trip test compares.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(R"({
        "format":"capyclub-replay","version":1,"seed":7,"level":3,"level_given":true,"scene":null,
        "channel":2,"autoplay":"videos","clock":"2025-03-01T10:00:00+08:00",
        "store":{"GameData":"{\"power\":5}","Volume":0.5,"Days":3},
        "events":[[0,"down",312.5,640.25],[1,"up",312.5,640.25],[2,"pause"],[2,"resume"]],
        "frames":3,"hashes":"a1b2c3","final":{"result":"running","hash":"3c1d00000000beef"}})");
    // Assignment replaces a whole top-level member and merges nothing: an edit of "final" to
    // {"hash": 12} also drops its "result". A member already present keeps its place in the order;
    // a new one goes to the end.
    for (const auto& [key, value] : edit.items()) j[key] = value;
    return eng::json::Dump(j);
}

// Each case spoils one member of the valid recording, so the refusal can only come from that
// member.
TEST(RunRecordingReader, AFieldOfTheWrongTypeIsRefusedByName) {
    using J = nlohmann::ordered_json;
    // `error` is a part of the expected message, and `what` only labels a failure. The range cases
    // lie just outside their types: 5000000000 is above 4294967295, the largest 32-bit value, and
    // 1e39 is above the float maximum of about 3.4e38. Messages count events from 1, so the only
    // event of an edited list is "event 1".
    const struct {
        const char* what;
        J edit;
        const char* error;
    } cases[] = {
        {"level_given as text",
         {{"level_given", "yes"}},
         "\"level_given\" is not true or false (it is string)"},
        {"level_given as number", {{"level_given", 1}}, "\"level_given\" is not true or false"},
        {"autoplay as number", {{"autoplay", 1}}, "\"autoplay\" is not a text (it is number)"},
        {"autoplay as list", {{"autoplay", J::array()}}, "\"autoplay\" is not a text"},
        {"clock as number", {{"clock", 20250301}}, "\"clock\" is not a text"},
        {"clock not a date", {{"clock", "yesterday"}}, "\"clock\" is not a date-time"},
        {"format as number", {{"format", 1}}, "not a capyclub recording"},
        {"version as text", {{"version", "1"}}, "\"version\" is missing or not a whole number"},
        {"seed as fraction", {{"seed", 1.5}}, "\"seed\" is missing or not a whole number"},
        {"scene as text", {{"scene", "3"}}, "\"scene\" is missing or not a whole number"},
        {"store a list", {{"store", J::array()}}, "\"store\" is not an object"},
        {"store entry a flag", {{"store", {{"Sound", true}}}}, "store entry \"Sound\""},
        {"store entry past 32 bits", {{"store", {{"Days", 5000000000LL}}}}, "store entry \"Days\""},
        {"store entry past the float range", {{"store", {{"Volume", 1e39}}}}, "store entry \"Volume\""},
        {"hashes as number", {{"hashes", 5}}, "\"hashes\" must hold two hex digits"},
        {"events an object", {{"events", J::object()}}, "\"events\" is missing or not a list"},
        {"event kind a number", {{"events", J::parse(R"([[0,1,2,3]])")}}, "event 1 is not [frame"},
        {"event frame as text", {{"events", J::parse(R"([["0","down",1,1]])")}}, "event 1 is not [frame"},
        {"pointer x as text",
         {{"events", J::parse(R"([[0,"down","1",1]])")}},
         "event 1: a pointer event needs"},
        {"pointer y past the float range",
         {{"events", J::parse(R"([[0,"up",1,1e39]])")}},
         "event 1: a pointer event needs"},
        {"final hash as number", {{"final", {{"hash", 12}}}}, "\"final\" has no \"hash\" of hex digits"},
        {"final a list", {{"final", J::array()}}, "\"final\" is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so a message left by an earlier case cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(capy::RunRecording::FromText(Recording(c.edit), error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(RunRecordingReader, AbsentOptionalFieldsReadAsARunWithoutThem) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(Recording());
    // The base has "scene" as null; erasing it tests the missing key instead.
    for (const char* key : {"level_given", "autoplay", "clock", "store", "scene"}) j.erase(key);
    std::string error;
    const auto r = capy::RunRecording::FromText(eng::json::Dump(j), error);
    // Stops here on a refusal, because the lines below dereference the result.
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->levelGiven);
    EXPECT_EQ(r->autoplay, "");
    EXPECT_EQ(r->clock, "");
    EXPECT_TRUE(r->store.empty());
    EXPECT_FALSE(r->scene);
}

TEST(RunRecordingReader, ARecordingThatReadsWritesBackTheSameText) {
    // A numbered scene replaces the base's null, so the round trip carries a real value.
    const std::string text = Recording({{"scene", 3}});
    std::string error;
    const auto r = capy::RunRecording::FromText(text, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->seed, 7u);
    EXPECT_TRUE(r->levelGiven);
    EXPECT_EQ(r->autoplay, "videos");
    ASSERT_EQ(r->events.size(), 4u);
    EXPECT_EQ(r->events[1].kind, capy::RecordedEvent::Kind::Up);
    // 640.25 has an exact binary form, so plain equality holds even for a float.
    EXPECT_EQ(r->events[1].position.y, 640.25f);
    EXPECT_EQ(r->finalHash, 0x3c1d00000000beefull);
    // Comparing text rather than parsed values also checks member order and number formatting.
    // Both sides go through the same Dump, so the literal's own spacing does not matter.
    EXPECT_EQ(eng::json::Dump(r->ToJson()), text);
}

}  // namespace
}  // namespace apptest

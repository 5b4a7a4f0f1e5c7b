/*
 * Checks how structs turn into JSON text and back through the tuples their `Fields()` functions
 * return. A text passes the size and depth bounds, then has to parse as an object, and then its
 * members are matched to the struct's fields. A failure in the first two steps gives no value and
 * an error line, while a member of the wrong type costs that member alone its new value and leaves
 * a warning. The tests read those lines through a `LogCapture` that is alive while the reader
 * runs. The last two tests probe the bounds from both sides.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/resources/json_util.h"

namespace {

namespace json = eng::json;

// Nested in `Sample` to show that objects inside objects are read member by member. Both defaults
// matter: `on` starts true so that reading false is visible.
struct Inner {
    std::string id = "default";
    bool on = true;
    static constexpr auto Fields() {
        return std::make_tuple(json::Field("id", &Inner::id), json::Field("on", &Inner::on));
    }
};

// The defaults here are the expected values of several tests, such as 5 for a refused `power`, so
// changing one means changing the expected numbers and texts below.
struct Sample {
    int power = 5;
    float speed = 0.1f;
    std::string name = "卡皮巴拉";
    std::vector<std::string> ids;
    // The seventh argument counts 100 ns steps and the last one minutes from UTC: 2,500,000 steps
    // are 0.25 s and 480 minutes are 8 hours, which is why the text ends in `.25+08:00`.
    eng::DateTime when = *eng::DateTime::FromParts(2024, 5, 1, 8, 0, 0, 2'500'000, 480);
    Inner inner;
    // An unset optional is written as `null`, which keeps it apart from an empty list.
    std::optional<std::vector<int>> levels;
    static constexpr auto Fields() {
        // The order of this tuple is the order of the members in the written text, so moving an
        // entry changes the output.
        return std::make_tuple(json::Field("power", &Sample::power), json::Field("speed", &Sample::speed),
                               json::Field("name", &Sample::name), json::Field("ids", &Sample::ids),
                               json::Field("when", &Sample::when), json::Field("inner", &Sample::inner),
                               json::Field("levels", &Sample::levels));
    }
};

TEST(JsonUtil, WritesCompactInFieldOrderWithUtf8Text) {
    Sample s;
    s.ids = {"c01", "水豚"};
    // The float must come out as its shortest text, 0.1, and not as the digits of the nearest
    // double, 0.10000000149.
    EXPECT_EQ(json::ToText(s),
              R"({"power":5,"speed":0.1,"name":"卡皮巴拉","ids":["c01","水豚"],)"
              R"("when":"2024-05-01T08:00:00.25+08:00","inner":{"id":"default","on":true},"levels":null})");

    auto back = json::FromText<Sample>(json::ToText(s));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(json::ToText(*back), json::ToText(s));
    EXPECT_FLOAT_EQ(back->speed, 0.1f);
    EXPECT_TRUE(back->when.IdenticalTo(s.when));
}

TEST(JsonUtil, ReadingKeepsDefaultsForAbsentAndWrongTypedMembers) {
    eng::LogCapture log;
    // One text mixes good, bad, absent and unknown members, because a bad member must not stop the
    // ones after it from being read.
    auto s = json::FromText<Sample>(
        R"({"power":"9","name":"新名字","ids":["a",2],"when":"yesterday","inner":{"on":false,"extra":1},)"
        R"("unknown":[1,2,3],"levels":[3,1]})",
        "[Test]");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->power, 5);                 // string for an integer: default kept
    EXPECT_FLOAT_EQ(s->speed, 0.1f);        // absent
    EXPECT_EQ(s->name, "新名字");
    EXPECT_TRUE(s->ids.empty());            // one bad element refuses the list
    EXPECT_EQ(s->when.ToString(), "2024-05-01T08:00:00.25+08:00");
    // The nested object is merged into its defaults: `on` is taken from the text, `id` is absent
    // and stays, and `extra` is passed over.
    EXPECT_EQ(s->inner.id, "default");
    EXPECT_FALSE(s->inner.on);
    ASSERT_TRUE(s->levels.has_value());
    EXPECT_EQ(*s->levels, (std::vector<int>{3, 1}));
    // The tag given to `FromText` leads the message, which then names the member, the wanted type
    // and the found one.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[Test] member \"power\": expected integer, got string"));
    EXPECT_TRUE(log.Contains("member \"ids\": element 1: expected string, got number"));
    EXPECT_TRUE(log.Contains("member \"when\": expected date string"));
    // Members that no field claims are skipped without a line in the log.
    EXPECT_FALSE(log.Contains("unknown"));
}

// Three shapes of list: a plain one, an optional one and a list of lists, whose error messages
// need an index for each level.
struct Lists {
    std::vector<std::string> sets;
    std::optional<std::vector<int>> levels;
    std::vector<std::vector<int>> grid;
    static constexpr auto Fields() {
        return std::make_tuple(json::Field("sets", &Lists::sets), json::Field("levels", &Lists::levels),
                               json::Field("grid", &Lists::grid));
    }
};

// A list that does not fit says which element is wrong and what it should have been; a member that
// is not a list at all says that, an optional one included.
TEST(JsonUtil, AWrongListNamesItsFirstBadElement) {
    struct Case {
        const char* text;
        const char* line;
    };
    // In `[[1],[2,true]]` the bad value is item 1 of row 1, counted from zero, so the message
    // carries "element 1" twice, outer index first.
    const Case cases[] = {
        {R"({"sets":[1,2]})",
         "[Test] member \"sets\": element 0: expected string, got number; keeping the default"},
        {R"({"sets":["a","b",null]})", "member \"sets\": element 2: expected string, got null"},
        {R"({"sets":"Music/pond"})", "member \"sets\": expected array, got string"},
        {R"({"levels":[1,"2"]})", "member \"levels\": element 1: expected integer, got string"},
        {R"({"levels":{"a":1}})", "member \"levels\": expected array, got object"},
        {R"({"grid":[[1],[2,true]]})",
         "member \"grid\": element 1: element 1: expected integer, got boolean"},
        {R"({"grid":[[1],5]})", "member \"grid\": element 1: expected array, got number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture per case keeps a line from an earlier case from satisfying this one.
        eng::LogCapture log;
        auto r = json::FromText<Lists>(c.text, "[Test]");
        ASSERT_TRUE(r.has_value());
        // Elements read before the bad one must not leak out: `[1,"2"]` leaves `levels` unset
        // instead of holding 1.
        EXPECT_TRUE(r->sets.empty() && !r->levels && r->grid.empty()) << "defaults kept";
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.line))
            << (log.lines().empty() ? "" : log.lines().back().text);
        // A message with the same type on both sides would describe the list where it should
        // describe the element that did not fit.
        EXPECT_FALSE(log.Contains("expected array, got array"));
    }
}

// The JSON value decides, not its spelling: 7.0 is whole and gives 7. 7.5 has a fraction and
// 3000000000 is above the int maximum of 2147483647, so both leave the default 5, as do a boolean
// and null.
TEST(JsonUtil, IntegerMembersTakeWholeNumbersInRangeOnly) {
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case c : {Case{R"({"power":7})", 7}, Case{R"({"power":7.0})", 7}, Case{R"({"power":-3})", -3},
                         Case{R"({"power":7.5})", 5}, Case{R"({"power":3000000000})", 5},
                         Case{R"({"power":true})", 5}, Case{R"({"power":null})", 5}}) {
        SCOPED_TRACE(c.text);
        eng::LogCapture quiet;
        auto s = json::FromText<Sample>(c.text);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->power, c.expected);
    }
}

TEST(JsonUtil, TextsThatAreNotObjectsAreRefusedWithALogLine) {
    // The first text is empty, the next four are valid JSON of another kind, and the last two are
    // malformed: one stops after the colon, the other has a key without quotes.
    for (const char* text : {"", "null", "[]", "5", "\"text\"", "{\"power\":", "{power:5}"}) {
        SCOPED_TRACE(text);
        eng::LogCapture log;
        EXPECT_FALSE(json::FromText<Sample>(text, "[Test]").has_value());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[Test]"));
    }
    // An empty object is still an object, so it is accepted and logs nothing.
    eng::LogCapture log;
    EXPECT_TRUE(json::ParseObject("{}").has_value());
    EXPECT_TRUE(log.lines().empty());
}

// `Read` reports whether it stored a value and touches the target only on success. That is why
// `flag` stays true after the string "yes", and `ticket` stays 12 after the missing key.
TEST(JsonUtil, SingleReadHelperAndSafeDump) {
    json::Json obj = {{"ticket", 12}, {"flag", "yes"}};
    int ticket = 10;
    bool flag = true;
    EXPECT_TRUE(json::Read(obj, "ticket", ticket));
    EXPECT_EQ(ticket, 12);
    eng::LogCapture log;
    EXPECT_FALSE(json::Read(obj, "flag", flag, "[Rec]"));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(json::Read(obj, "missing", ticket));
    EXPECT_EQ(ticket, 12);
    // Broken UTF-8 from outside must not throw while writing.
    json::Json bad = {{"s", std::string("a\xff")}};
    // The byte 0xFF cannot occur in UTF-8, so it is written as EF BF BD, the encoding of the
    // replacement character U+FFFD.
    EXPECT_EQ(json::Dump(bad), "{\"s\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace

namespace {

// Texts from outside that must be refused before the library builds (and later copies or writes)
// a value from them: each reader answers nothing, logs one line with the reason, and lives.
TEST(JsonUtilBounds, HostileTextsAreRefusedByEveryReader) {
    // Builds 40,000 objects inside one another around a single 1. Openings and closings match, so
    // depth is the one thing wrong with the text.
    std::string members;
    for (int i = 0; i < 40'000; ++i) members += R"({"a":)";
    members += '1';
    members.append(40'000, '}');
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The last case is `{}` followed by spaces, two bytes over the limit. It is valid JSON, so its
    // size alone must refuse it.
    const Case cases[] = {
        {"250 KB of open brackets", std::string(250'000, '['), "nested deeper than 64 levels"},
        {"balanced nested arrays", std::string(100'000, '[') + std::string(100'000, ']'), "nested deeper"},
        {"nested objects", members, "nested deeper"},
        {"nested inside a member",
         R"({"power":1,"ids":)" + std::string(90'000, '[') + std::string(90'000, ']') + "}", "nested deeper"},
        {"over the size bound", "{}" + std::string(json::ParseLimits::kDefaultMaxBytes, ' '),
         "longer than the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::LogCapture log;
        EXPECT_FALSE(json::Parse(c.text, "[Test]"));
        EXPECT_FALSE(json::ParseObject(c.text, "[Test]"));
        EXPECT_FALSE(json::FromText<Sample>(c.text, "[Test]"));
        // `TryParse` hands the reason back in `error` and logs nothing. The three lines counted
        // below therefore come from the three readers above, one from each.
        const json::ParseResult r = json::TryParse(c.text);
        EXPECT_FALSE(r.value);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(log.Count(c.reason), 3);
        // The short line shows that the log does not quote the refused text, which can be hundreds
        // of kilobytes long.
        for (const auto& l : log.lines()) EXPECT_LT(l.text.size(), 300u);
    }
}

// The bound counts only real nesting: brackets in strings and comments do not count, and a text
// at the bound still parses.
TEST(JsonUtilBounds, TextsWithinTheBoundsParse) {
    // Gives `depth` open brackets and as many closing ones. Depth 64 passes and 65 fails, so the
    // limit itself is still allowed.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(json::TryParse(nested(64)).value);
    EXPECT_FALSE(json::TryParse(nested(65)).value);
    // The escaped quote must not end the string for the depth count, or the brackets after it
    // would count as nesting. The 500 brackets in `t` alone would exceed the limit of 64.
    const std::string quoted = R"({"s":"[[[[{{{{\"[[[[","t":[")" + std::string(500, '[') + R"("]})";
    ASSERT_TRUE(json::TryParse(quoted).value);
    EXPECT_EQ(json::TryParse(quoted).value->at("t")[0].get<std::string>(), std::string(500, '['));

    // Each refusal has a single cause: `[[[1]]]` is 7 bytes but 3 deep, and the list of nine
    // digits is 1 deep but 19 bytes.
    json::ParseLimits tight;
    tight.maxDepth = 2;
    tight.maxBytes = 16;
    EXPECT_TRUE(json::TryParse("[[1]]", tight).value);
    EXPECT_FALSE(json::TryParse("[[[1]]]", tight).value);
    EXPECT_FALSE(json::TryParse("[1,2,3,4,5,6,7,8,9]", tight).value);

    // The block comment holds an unpaired quote and six brackets. A count that took the quote for
    // the start of a string, or the brackets for nesting, would go wrong, while the real depth is
    // 1.
    const std::string commented = "{\"a\":1 /* [[[[[[ \" */ // [[[[\n}";
    EXPECT_FALSE(json::TryParse(commented).value);
    json::ParseLimits notes;
    notes.comments = true;
    notes.maxDepth = 2;
    ASSERT_TRUE(json::TryParse(commented, notes).value);
    EXPECT_EQ(json::TryParse(commented, notes).value->at("a"), 1);
}

}  // namespace

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/resources/json_util.h"

namespace {

namespace json = eng::json;

struct Inner {
    std::string id = "default";
    bool on = true;
    static constexpr auto Fields() {
        return std::make_tuple(json::Field("id", &Inner::id), json::Field("on", &Inner::on));
    }
};

struct Sample {
    int power = 5;
    float speed = 0.1f;
    std::string name = "卡皮巴拉";
    std::vector<std::string> ids;
    eng::DateTime when = *eng::DateTime::FromParts(2024, 5, 1, 8, 0, 0, 2'500'000, 480);
    Inner inner;
    std::optional<std::vector<int>> levels;
    static constexpr auto Fields() {
        return std::make_tuple(json::Field("power", &Sample::power), json::Field("speed", &Sample::speed),
                               json::Field("name", &Sample::name), json::Field("ids", &Sample::ids),
                               json::Field("when", &Sample::when), json::Field("inner", &Sample::inner),
                               json::Field("levels", &Sample::levels));
    }
};

TEST(JsonUtil, WritesCompactInFieldOrderWithUtf8Text) {
    Sample s;
    s.ids = {"c01", "水豚"};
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
    EXPECT_EQ(s->inner.id, "default");
    EXPECT_FALSE(s->inner.on);
    ASSERT_TRUE(s->levels.has_value());
    EXPECT_EQ(*s->levels, (std::vector<int>{3, 1}));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[Test] member \"power\": expected integer, got string"));
    EXPECT_TRUE(log.Contains("member \"ids\": expected array"));
    EXPECT_TRUE(log.Contains("member \"when\": expected date string"));
    EXPECT_FALSE(log.Contains("unknown"));
}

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
    for (const char* text : {"", "null", "[]", "5", "\"text\"", "{\"power\":", "{power:5}"}) {
        SCOPED_TRACE(text);
        eng::LogCapture log;
        EXPECT_FALSE(json::FromText<Sample>(text, "[Test]").has_value());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[Test]"));
    }
    eng::LogCapture log;
    EXPECT_TRUE(json::ParseObject("{}").has_value());
    EXPECT_TRUE(log.lines().empty());
}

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
    EXPECT_EQ(json::Dump(bad), "{\"s\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace

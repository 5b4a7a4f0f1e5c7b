// Reading a level file's plain members: a member of the wrong type is named in a warning and read as
// its default, never converted (true is not 1 %, 5 is not a path).
#include <string>

#include <gtest/gtest.h>

#include "puzzle/brick_config.h"
#include "tests/support/test_world.h"

namespace {

class BrickConfigMembers : public capytest::TestWorld {};

TEST_F(BrickConfigMembers, AMemberOfTheWrongTypeIsNamedAndReadAsItsDefault) {
    const struct {
        const char* level;
        float reversePercent;
        const char* iconPath;
        const char* warned;  // the member named in the warning, or "" for none
    } cases[] = {
        {R"({"reversePercent":40,"brickTypes":[{"icon":"Bricks/a"}]})", 40.0f, "Bricks/a", ""},
        {R"({"reversePercent":null,"brickTypes":[{"icon":null}]})", 0.0f, "", ""},
        {R"({"reversePercent":true,"brickTypes":[{}]})", 0.0f, "", "reversePercent"},
        {R"({"reversePercent":"40","brickTypes":[{}]})", 0.0f, "", "reversePercent"},
        {R"({"reversePercent":[40],"brickTypes":[{}]})", 0.0f, "", "reversePercent"},
        {R"({"brickTypes":[{"icon":5}]})", 0.0f, "", "icon"},
        {R"({"brickTypes":[{"icon":false}]})", 0.0f, "", "icon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        log.Clear();
        const auto config =
            capy::BrickConfig::FromJson(nlohmann::ordered_json::parse(c.level), "Levels/level_07");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->reversePercent, c.reversePercent);
        ASSERT_EQ(config->brickTypes.size(), 1u);
        ASSERT_TRUE(config->brickTypes[0]);
        EXPECT_EQ(config->brickTypes[0]->iconPath, c.iconPath);
        const std::string warning = std::string("[BrickConfig] Levels/level_07: ") + c.warned + " 类型错误";
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, warning), *c.warned != '\0');
        if (!*c.warned) {
            EXPECT_FALSE(log.Contains("类型错误"));
        }
    }
}

}  // namespace

// The publishing framework's log wrapper writes whatever it is given, flag or not.
#include "publishing/orn_debug.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace {

class OrnDebug : public capytest::TestWorld {};  // the flag lives in the world

TEST_F(OrnDebug, LogsAnyValueAsTextWhateverTheFlagSays) {
    ORN::Debug::ShowORN_Debug() = false;
    ORN::Debug::Log("ad loaded");
    ORN::Debug::Log(std::string("城市: 北京"));
    ORN::Debug::Log(42);
    ORN::Debug::Log(0.5);
    ORN::Debug::Log(true);
    ORN::Debug::Log(static_cast<const char*>(nullptr));
    std::vector<std::string> texts;
    for (const auto& line : log.lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"ad loaded", "城市: 北京", "42", "0.5", "True", "Null"}));
}

}  // namespace

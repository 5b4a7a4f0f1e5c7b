// The publishing framework's log wrapper writes whatever it is given, flag or not.
#include "publishing/orn_debug.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(OrnDebug, LogsAnyValueAsTextWhateverTheFlagSays) {
    eng::LogCapture log;
    ORN::Debug::ShowORN_Debug = false;
    ORN::Debug::Log("ad loaded");
    ORN::Debug::Log(std::string("城市: 北京"));
    ORN::Debug::Log(42);
    ORN::Debug::Log(0.5);
    ORN::Debug::Log(true);
    ORN::Debug::Log(static_cast<const char*>(nullptr));
    ORN::Debug::ShowORN_Debug = true;
    std::vector<std::string> texts;
    for (const auto& line : log.lines()) texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"ad loaded", "城市: 北京", "42", "0.5", "True", "Null"}));
}

}  // namespace

// The clipboard: a round trip where SDL has a video subsystem (the dummy driver keeps the text in
// memory), and a logged no-op where it has none.
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/clipboard.h"

namespace {

TEST(Clipboard, WithoutAVideoSubsystemItLogsAndDoesNothing) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "another test left a video subsystem";
    eng::LogCapture log;
    EXPECT_FALSE(eng::SetClipboardText("CAPY-abc"));
    EXPECT_EQ(eng::GetClipboardText(), "");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[Clipboard] no video subsystem, nothing copied"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[Clipboard] no video subsystem, nothing pasted"));
}

TEST(Clipboard, TextGoesThereAndComesBackWithTheDummyDriver) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    eng::LogCapture log;
    const std::string code = "CAPY-AQDdUKGs 分享 🎵";
    EXPECT_TRUE(eng::SetClipboardText(code));
    EXPECT_EQ(eng::GetClipboardText(), code);
    EXPECT_TRUE(eng::SetClipboardText(""));
    EXPECT_EQ(eng::GetClipboardText(), "");
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "[Clipboard]"));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

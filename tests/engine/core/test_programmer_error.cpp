// A programmer's mistake is reported the same way in every build, and a test can catch it.
#include <stdexcept>
#include <string>

#include "engine/core/programmer_error.h"
#include "engine/core/ref.h"
#include "tests/support/test_world.h"

namespace {

using capytest::TestWorld;

class ProgrammerErrorTest : public TestWorld {
  protected:
    // A mistake throws instead of aborting, so the test can see it.
    eng::ScopedProgrammerErrorHandler handler{
        [](const eng::ProgrammerErrorInfo& e) { throw std::logic_error(e.what); }};
};

TEST_F(ProgrammerErrorTest, AnAbsentRefOrABadIndexGoesToTheHandlerWithALogLine) {
    eng::GameObject* obj = world().CreateObject("gone");
    eng::Ref<eng::GameObject> ref(obj);
    EXPECT_EQ(ref->name, "gone");
    world().DestroyImmediate(obj);
    EXPECT_THROW((void)ref->name, std::logic_error);
    EXPECT_THROW((void)*eng::Ref<eng::GameObject>(), std::logic_error);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[ProgrammerError] dereferencing an absent Ref"));

    EXPECT_EQ(eng::CheckedIndex(2, 3), 2u);
    EXPECT_THROW(eng::CheckedIndex(3, 3), std::logic_error);
    EXPECT_TRUE(log.Contains("index out of range (" + std::string(__FILE__)));
}

TEST(ProgrammerErrorDeathTest, WithoutAHandlerTheProcessStopsInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            eng::World w;
            eng::Ref<eng::GameObject> none;
            (void)none->name;
        },
        "dereferencing an absent Ref");
    // A handler that returns does not let the caller go on.
    EXPECT_DEATH(
        {
            eng::ScopedProgrammerErrorHandler quiet([](const eng::ProgrammerErrorInfo&) {});
            (void)eng::CheckedIndex(7, 1);
        },
        "index out of range");
}

}  // namespace

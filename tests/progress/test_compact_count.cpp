// The top bar's counters: exact below 10 000, then in 万 and 亿, always rounded down.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "progress/compact_count.h"

namespace {

TEST(CompactCount, WritesSmallCountsOutAndLargeOnesInWanAndYiRoundedDown) {
    struct Case {
        int n;
        const char* want;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {9'999, "9999"},  // the last exact one
        {10'000, "1万"},  // no ".0"
        {10'999, "1万"},  // 1.09 rounds down to 1.0
        {12'345, "1.2万"},
        {19'999, "1.9万"},  // never "2万": more than is held
        {99'999, "9.9万"},
        {100'000, "10万"},
        {123'456, "12.3万"},
        {999'999, "99.9万"},
        {1'000'000, "100万"},  // three leading digits: no decimal
        {1'234'567, "123万"},
        {99'999'999, "9999万"},
        {100'000'000, "1亿"},
        {123'456'789, "1.2亿"},
        {INT_MAX, "21.4亿"},
        {-3, "-3"},  // a damaged counter is shown as it is
        {-12'345, "-1.2万"},
        {INT_MIN, "-21.4亿"},  // no overflow on the sign
    };
    for (const Case& c : cases) EXPECT_EQ(capy::CompactCount(c.n), c.want) << c.n;
}

}  // namespace

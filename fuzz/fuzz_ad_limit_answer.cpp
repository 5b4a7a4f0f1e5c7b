// Any bytes as the answer of the remote ad-parameter or ad-switch service, read as the strategies read
// it. Nothing may crash, and a value read is always one digit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "publishing/ad_limit_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const ORN::ADFrame::AdLimitAnswer a = ORN::ADFrame::ParseAdLimitAnswer(answer);
    if (a.GG && (*a.GG < 0 || *a.GG > 9)) __builtin_trap();
    if (a.GD && (*a.GD < 0 || *a.GD > 9)) __builtin_trap();
    // A level is only ever read from text that holds its marker.
    if (a.GG && answer.find("GG") == std::string_view::npos) __builtin_trap();
    if (a.GD && answer.find("GD") == std::string_view::npos) __builtin_trap();
    return 0;
}

#pragma once
// The answer of the remote ad-parameter and ad-switch services: items separated by "#", optionally
// followed by "&" and the index of the item to use (0 when absent or not a number), for example
// "GG1GD0#GG3GD1&1". In the chosen item the digit right after the first "GG" is the ad level and
// the digit right after the first "GD" a second value that is only kept and logged.
//
// Anything the service sends is read without fault: an index outside the list, a marker with
// nothing or no digit after it, or a text with no marker at all leave that value unread.
#include <optional>
#include <string_view>

namespace ORN::ADFrame {

struct AdLimitAnswer {
    std::optional<int> GG;  // 0..9 when read
    std::optional<int> GD;  // 0..9 when read
};

AdLimitAnswer ParseAdLimitAnswer(std::string_view answer);

}  // namespace ORN::ADFrame

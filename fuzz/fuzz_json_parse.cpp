// Any byte string handed to the JSON reader: it answers a value or nullopt, never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/resources/json_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto j = eng::json::Parse(text, "[Fuzz]")) (void)eng::json::Dump(*j);
    (void)eng::json::ParseObject(text, "[Fuzz]");
    return 0;
}

// Any text as a share code (what --replay-code hands the stage): the reader answers a recording or
// a reason, never crashes, keeps every limit, and a recording it answers makes a code that reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "music/performance_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::SetQuiet(true), true);
    (void)quiet;
    static const std::vector<std::string> stage = {"capy1", "capy2", "capy3", "capy4",
                                                   "capy5", "capy6", "capy7"};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const capy::DecodedPerformance d = capy::DecodePerformanceCode(text, stage);
    if (!d.recording) {
        if (d.error.empty()) std::abort();
        return 0;
    }
    const capy::PerformanceRecording& r = *d.recording;
    if (r.events.size() > capy::kMaxCodeEvents || r.totalRecordTime > capy::kMaxCodeSeconds) std::abort();
    for (const auto& e : r.events)
        if (e.characterId.size() > capy::kMaxCodeIdLength || e.playTime > capy::kMaxCodeSeconds) std::abort();
    // What a code held is within the limits, so it always makes a code again.
    const std::string code = capy::EncodePerformanceCode(r, stage);
    if (code.empty() || code.size() > capy::kMaxCodeLength) std::abort();
    const capy::DecodedPerformance again = capy::DecodePerformanceCode(code, stage);
    if (!again.recording || !(*again.recording == r)) std::abort();
    return 0;
}

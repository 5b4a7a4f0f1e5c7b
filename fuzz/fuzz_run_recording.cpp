// Any bytes as a --replay file: the reader answers a recording or says why not, never crashes, and a
// recording it answers writes a file that reads back to the same recording.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/resources/json_util.h"
#include "host/run_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<capy::RunRecording> r = capy::RunRecording::FromText(text, error);
    if (!r) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const capy::RecordedEvent& e : r->events)
        if (e.frame < 0 || e.frame >= r->frames()) std::abort();
    const std::string written = eng::json::Dump(r->ToJson());
    const std::optional<capy::RunRecording> again = capy::RunRecording::FromText(written, error);
    if (!again || eng::json::Dump(again->ToJson()) != written) std::abort();
    return 0;
}

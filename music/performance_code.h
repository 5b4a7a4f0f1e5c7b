#pragma once
// PerformanceRecording: a recording as a plain value (what the recorder keeps, with the set it was
// played on), and the share code: a short text that carries one to another player, who plays it
// back with --replay-code.
//
// The code is "CAPY-" and the URL-safe base64 (no padding) of: a version byte (1; 2 when the
// recording holds a stage-wide mute all, which older readers do not know), the set index,
// the length in milliseconds, the beat phase in microseconds + 1 (0: none), the event count, then
// per event the milliseconds since the previous one, one byte of event type (low 3 bits) and
// performer (the rest: its index in the stage's performer list, 31 = its id as text follows), the
// object (its number + 1 when the id is a plain decimal number below 254, 255 = the id as text
// follows, 0 = empty) and the clip index + 1 (0..254); numbers are LEB128 varints, texts a length
// byte and UTF-8; then a CRC-16 (CCITT) of everything before it. Times are rounded to the
// millisecond, which keeps every event in the frame it was recorded in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/audio_record_manager.h"

namespace capy {

struct PerformanceRecording {
    int setIndex = 0;              // the music set it was played on, 0-based
    float totalRecordTime = 0.0f;  // seconds
    double beatPhase = -1.0;       // seconds from the start to the beat clock's next beat; -1: none
    std::vector<AudioRecordManager::AudioEvent> events;
    friend bool operator==(const PerformanceRecording&, const PerformanceRecording&) = default;
};

// Limits a code must keep; a recording or code outside them is refused. They bound what a code can
// make the stage and the WAV export do: the stage records 30 s, a code holds twice that.
inline constexpr size_t kMaxCodeEvents = 1024;
inline constexpr size_t kMaxCodeIdLength = 64;   // bytes of a performer or object id
inline constexpr float kMaxCodeSeconds = 60.0f;  // the recording's length and its events' times
inline constexpr size_t kMaxCodeLength = 8192;   // letters; 1024 events of the stage's own fit
inline constexpr int kMaxCodeClipIndex = 253;

// The code of `recording`; `performers` are the stage's characterIds in order (performers not in
// it travel by name). A recording outside the limits above gets no code: the answer is empty and
// `error` (when given) says why; nothing is cut short.
std::string EncodePerformanceCode(const PerformanceRecording& recording,
                                  const std::vector<std::string>& performers, std::string* error = nullptr);

struct DecodedPerformance {
    std::optional<PerformanceRecording> recording;
    std::string error;  // why the code was refused (empty when it was read)
};
// Reads a code made by EncodePerformanceCode with the same performer list; surrounding spaces are
// ignored. A code that is damaged, too large or of another version is refused with the reason.
DecodedPerformance DecodePerformanceCode(std::string_view code, const std::vector<std::string>& performers);

}  // namespace capy

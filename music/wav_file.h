#pragma once
// 16-bit PCM WAV files of rendered sound (the export of a recording).
#include <cstdint>
#include <string>
#include <vector>

namespace capy {

// Writes `bytes` to a new file beside `path`, syncs it to disk and renames it over `path`, so that a
// crash or a kill at any moment leaves either the old file or the whole new one, never a cut one.
// False, with `error` saying why, when any step fails; the new file is then removed.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// A RIFF/WAVE file of `samples` (interleaved, -1..1; outside is clamped) at `sampleRate` Hz with
// `channels` channels, as 16-bit little-endian PCM.
std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int sampleRate, int channels);
// Writes EncodeWav16 to `path`; false (logged) when the file cannot be written. A file already at
// `path` is replaced whole or not at all (see WriteFileReplacing).
bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels);
// The same without logging, with `error` saying why it failed; safe on any thread.
bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels,
                std::string& error);

}  // namespace capy

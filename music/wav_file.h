#pragma once
// 16-bit PCM WAV files of rendered sound (the export of a recording).
#include <cstdint>
#include <string>
#include <vector>

namespace capy {

// A RIFF/WAVE file of `samples` (interleaved, -1..1; outside is clamped) at `sampleRate` Hz with
// `channels` channels, as 16-bit little-endian PCM.
std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int sampleRate, int channels);
// Writes EncodeWav16 to `path`; false (logged) when the file cannot be written.
bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels);

}  // namespace capy

/*
 * Builds a complete WAV image in memory, a 44-byte header followed by the samples, and writes it
 * to disk in one go. The small helpers append fields byte by byte, so the layout does not depend
 * on the machine's byte order.
 */
#include "music/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"

namespace capy {

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Reads exactly four characters, so a tag must be at least that long; no terminator is written.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<uint8_t> EncodeWav16(const std::vector<float>& samples, int sampleRate, int channels) {
    // The vector already counts the samples of every channel, so the channel count does not enter
    // here.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t ch = static_cast<uint32_t>(std::max(channels, 1));
    const uint32_t rate = static_cast<uint32_t>(std::max(sampleRate, 1));
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size of what follows this field: 100 samples make 200 data bytes and 236 here.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, ch);
    Put32(out, rate);
    Put32(out, rate * ch * 2);  // bytes a second
    Put16(out, ch * 2);         // bytes a frame
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 is symmetric: 1 becomes 32767 and -1 becomes -32767, so the rounded
        // value fits 16 bits.
        const auto v = static_cast<int16_t>(std::lround(c * 32767.0f));
        Put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

bool WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate, int channels) {
    const std::vector<uint8_t> bytes = EncodeWav16(samples, sampleRate, channels);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so it must precede the final check, or a late write error
    // would go unnoticed.
    if (f) f.close();
    if (!f) {
        eng::Log::Error("[WAV] 无法写入 " + path);
        return false;
    }
    return true;
}

}  // namespace capy

/*
 * Turns pictures and sample buffers into files below the output root. Sounds are first encoded
 * whole in memory and then share one write step, while a picture is saved by its canvas. Each
 * failure path clears ok and skips the count, and nothing here sets ok back, so one check after
 * the last call covers the whole run.
 */
#include "tools/asset_gen/output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "tools/asset_gen/canvas.h"
#include "tools/asset_gen/flac_encoder.h"

namespace gen {
namespace {

// Judges by the error code, because create_directories also returns false when the folder already
// exists.
bool MakeParent(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) std::fprintf(stderr, "capy_asset_gen: cannot create %s: %s\n", file.parent_path().c_str(), ec.message().c_str());
    return !ec;
}

// Low byte first, as RIFF needs whatever the host's byte order: 0x1234 becomes 34 12. Bits above
// the low 16 are dropped.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // Counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
    // then the samples. 44100 samples give 88200 data bytes and 88236 here.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);  // PCM format chunk size
    Put16(b, 1);   // PCM
    Put16(b, 1);   // mono
    Put32(b, static_cast<uint32_t>(rate));
    Put32(b, static_cast<uint32_t>(rate) * 2);  // bytes per second
    Put16(b, 2);                                // bytes per frame
    Put16(b, 16);                               // bits per sample
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
    return b;
}

void Output::Png(const std::string& rel, const Canvas& canvas) {
    const std::filesystem::path file = root / rel;
    if (!MakeParent(file) || !canvas.SavePng(file.string())) {
        ok = false;
        return;
    }
    ++written;
}

void Output::Wav(const std::string& rel, const std::vector<int16_t>& samples, int rate) {
    Write(rel, EncodeWav(samples, rate));
}

void Output::Flac(const std::string& rel, const std::vector<int16_t>& samples, int rate) {
    const std::vector<uint8_t> bytes = EncodeFlac(samples, rate);
    // An empty result means the encoding failed, so no file is written.
    if (bytes.empty()) {
        std::fprintf(stderr, "capy_asset_gen: cannot encode %s\n", (root / rel).c_str());
        ok = false;
        return;
    }
    Write(rel, bytes);
    // A build folder made before the sounds were packed still holds the WAV of the same name.
    std::error_code ec;
    // The error code is ignored: a WAV that is absent or cannot be removed leaves ok as it was.
    std::filesystem::remove(std::filesystem::path(root / rel).replace_extension(".wav"), ec);
}

void Output::Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path file = root / rel;
    if (!MakeParent(file)) {
        ok = false;
        return;
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "capy_asset_gen: cannot write %s\n", file.c_str());
        ok = false;
        return;
    }
    ++written;
}

}  // namespace gen

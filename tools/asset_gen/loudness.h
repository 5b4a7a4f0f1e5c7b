#pragma once
// Integrated loudness after ITU-R BS.1770: K-weighted (a high shelf for the head, a high-pass for
// the ear's low end), mean square over 400 ms blocks overlapping by 75 %, gated absolutely at
// -70 LUFS and relatively 10 LU under the ungated mean. Mono or interleaved stereo at any rate.
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

// -inf (as -200) for silence or a sound shorter than one block.
double IntegratedLoudness(const std::vector<float>& interleaved, int channels, int rate);
double IntegratedLoudness(const std::vector<int16_t>& mono, int rate);

// A decoded PCM WAV (16-bit integer or 32-bit float, 1 or 2 channels).
struct WavData {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved, -1..1
};
// False (with `error` set) when the file is missing or not a WAV we read.
bool ReadWav(const std::string& path, WavData& out, std::string& error);
// A 16-bit FLAC file (as the generator packs the music loops), or a WAV file by ReadWav.
bool ReadSound(const std::string& path, WavData& out, std::string& error);
// `stem` + ".flac" when that file exists, else `stem` + ".wav".
std::string SoundFile(const std::string& stem);

// Prints a loudness table of the music stage's sets under an asset folder: every loop's LUFS, the
// spread of each set and of each object's variants, the full band and the lobby music. 0 when every
// file was read. Given a .wav file instead, prints that file's loudness.
int PrintLoudnessTable(const std::string& assetDir);

}  // namespace gen

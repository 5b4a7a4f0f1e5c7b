#pragma once
// Sound files to AudioClips. WAV is read at once (any format SDL reads, kept as 16-bit). FLAC, the
// packed form of the game's longer sounds, is read in two steps: its header at once, so the clip's
// format and length are known, and its samples on a background worker; the first reader of the
// samples waits for them (see AudioClip). A missing or damaged file logs why and gives no clip, or
// for damage found while decoding, a silent clip of the announced length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/resources/resources.h"

namespace eng {

// The clip in a WAV file, or nullptr (logged).
std::shared_ptr<AudioClip> LoadWavClip(const ResourceFile& f);
// The clip in a FLAC file, still decoding in the background, or nullptr (logged) when its header
// cannot be read or describes no sound this engine plays (1 or 2 channels, 8 to 24 bits).
std::shared_ptr<AudioClip> LoadFlacClip(const ResourceFile& f);

// Decodes a whole FLAC file on the calling thread: interleaved 16-bit samples, or an empty vector
// with `error` set.
std::vector<int16_t> DecodeFlacFile(const std::string& file, std::string& error);

}  // namespace eng

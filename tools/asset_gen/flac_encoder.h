#pragma once
// EncodeFlac: 16-bit mono samples packed losslessly (the game reads them back exactly). Kept apart
// from Output so the tests can pack sounds the way the generator does.
#include <cstdint>
#include <vector>

namespace gen {

// The bytes of a FLAC file of `samples` at `rate` Hz, with their count and checksum in its header;
// empty when the encoder fails.
std::vector<uint8_t> EncodeFlac(const std::vector<int16_t>& samples, int rate);

}  // namespace gen

#pragma once
// Output: the folder the generator writes into; counts the files written and remembers failures
// so the program can finish every file it can and still report an error exit.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

class Canvas;

struct Output {
    std::filesystem::path root;
    int written = 0;
    bool ok = true;

    // Writes `canvas` to root/rel (a path such as "Bricks/face_01.png").
    void Png(const std::string& rel, const Canvas& canvas);
    // Writes 16-bit PCM mono samples at `rate` Hz to root/rel.
    void Wav(const std::string& rel, const std::vector<int16_t>& samples, int rate);
    // The same, packed losslessly as FLAC (about a quarter of the size): for the long loops.
    void Flac(const std::string& rel, const std::vector<int16_t>& samples, int rate);

  private:
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes);
};

// The bytes of a RIFF/WAVE file: 16-bit PCM, one channel.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

}  // namespace gen

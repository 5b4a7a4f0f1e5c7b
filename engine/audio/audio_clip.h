#pragma once
// AudioClip: decoded sound, interleaved 16-bit samples at the clip's own rate (half the memory of
// floats; the mixer converts as it reads and resamples to the device rate when it plays).
//
// A clip can be handed out before its samples exist: its format and length are known from the
// file's header while a worker decodes the rest (Resources does this for compressed sounds). The
// first reader of samples() then waits for the decode; the format fields never wait.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
public:
  // Full scale: a sample of s reads as s / 32768 (exact in float).
  static constexpr float kSampleScale = 1.0f / 32768.0f;

  std::string name;
  int channels = 1;       // 1 or 2
  int frequency = 44100;  // samples per second per channel

  AudioClip();
  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);

  // The nearest 16-bit sample to `x` (-1..1, clamped).
  static int16_t FromFloat(float x);

  // Interleaved samples. A clip still decoding is waited for; a clip whose decode failed reads as
  // silence of its announced length, and the first reader logs why.
  const std::vector<int16_t>& samples() const;
  // Sample `i` as -1..1 (waits like samples()).
  float sample(size_t i) const { return static_cast<float>(samples()[i]) * kSampleScale; }
  // Every sample as -1..1 (a copy: for analysis, not for playing).
  std::vector<float> floatSamples() const;
  // Replaces the samples (and ends any wait).
  void SetSamples(std::vector<int16_t> samples);

  int samplesPerChannel() const;
  // Seconds.
  double length() const { return frequency > 0 ? static_cast<double>(samplesPerChannel()) / frequency : 0.0; }
  // False while a worker is still decoding.
  bool isLoaded() const;

  // ---- for loaders ----
  // The shared place a worker decodes into: `frames` per channel are announced before the decode.
  struct Pending {
      std::mutex m;
      std::condition_variable cv;
      bool done = false;
      std::vector<int16_t> samples;
      std::string error;  // set by a failed decode; logged (once) by the first reader
      // Completes the decode (on any thread): wakes every reader.
      void Finish(std::vector<int16_t> decoded, std::string why);
  };
  // A clip of `frames` frames whose samples `pending` will receive.
  static std::shared_ptr<AudioClip> Decoding(std::string name, int channels, int frequency, int64_t frames,
                                             std::shared_ptr<Pending> pending);

private:
  std::shared_ptr<Pending> data_;  // always set; done at once for clips made from samples
  int64_t count_ = 0;              // interleaved samples, known before the decode ends
};

}  // namespace eng

#pragma once
// AudioClip: decoded sound, interleaved float samples in -1..1 at the clip's own rate. The mixer
// resamples to the device rate when it plays.
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
public:
    std::string name;
    int channels = 1;        // 1 or 2
    int frequency = 44100;   // samples per second per channel
    std::vector<float> samples;  // interleaved

    int samplesPerChannel() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    // Seconds.
    double length() const { return frequency > 0 ? static_cast<double>(samplesPerChannel()) / frequency : 0.0; }
};

}  // namespace eng

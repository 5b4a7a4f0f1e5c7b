#pragma once
// AudioListener: the ears of the scene. The mix is heard whether or not a listener exists; the
// component marks where the scene's listener lives and the statics below read and steer the whole
// mix of the current world's AudioSystem (silence and defaults when there is none).
#include "engine/audio/spectrum_analyzer.h"
#include "engine/core/component.h"

namespace eng {

class AudioListener : public Component {
public:
    // The newest `n` (1..2048) frames of the mix on `channel` (0 left, 1 right), after the master
    // volume and the output clamp to -1..1, oldest first.
    static void GetOutputData(float* out, int n, int channel);
    // `n` bins (power of two, 64..1024) of the mix; see spectrum_analyzer.h for the scaling.
    static void GetSpectrumData(float* out, int n, int channel, FFTWindow window);
    // Master gain of the mix (1 = unchanged; above 1 amplifies).
    static float volume();
    static void SetVolume(float volume);
    // Paused: every source holds its place and the mix is silent; the audio clock runs on.
    static bool pause();
    static void SetPause(bool paused);

    // Warns when a second listener becomes active.
    void OnEnable() override;
};

}  // namespace eng

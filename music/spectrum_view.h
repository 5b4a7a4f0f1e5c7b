#pragma once
// SpectrumView: the listener's spectrum (256 bins of channel 0, rectangular window) as four
// diagnostic polylines, linear and logarithmic on each axis: bins by magnitude, bins by decibels,
// log-bins by magnitude, log-bins by decibels, each in a quarter of a panel at the top of the
// screen. They are read and drawn only while the debug view is on (CAPY_DEBUG_VIEW=1 when the stage
// is built); otherwise nothing is read and nothing drawn.
#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {
class UiDrawList;
class World;
}  // namespace eng

namespace capy {

class SpectrumView {
  public:
    static constexpr int kBins = 256;
    static constexpr int kLines = 4;
    static constexpr float kLinearGain = 20.0f;  // magnitude that reaches the top of a linear plot: 1/20
    static constexpr float kFloorDb = -100.0f;   // the bottom of a decibel plot

    // On: the views read the spectrum and draw; off (the default): they do neither.
    static bool& debugView() { return G().debugView; }

    SpectrumView();
    // Reads the listener's spectrum and lays the polylines out (screen pixels, top-left origin).
    void Sample();
    // Lays the polylines out for a given spectrum of kBins magnitudes.
    void Layout(const float* magnitudes);
    // Line `i` (0..3), kBins - 1 points (bins 1.. for the logarithmic ones).
    const std::vector<glm::vec2>& line(int i) const { return lines_[static_cast<size_t>(i)]; }
    // Appends each polyline as thin quads.
    void Paint(eng::UiDrawList& list) const;

    // Draws the view over the interface of `world` while the debug view is on (no-op without a
    // render system); Unhook undoes it.
    void Hook(eng::World& world);
    void Unhook(eng::World& world);

  private:
    std::array<float, kBins> spectrum_{};
    std::array<std::vector<glm::vec2>, kLines> lines_;
    int painter_ = 0;

  private:
    // The shared values, one block in the world's context (a fresh world starts from these).
    struct Globals {
        bool debugView;
    };
    static Globals& G();
};

}  // namespace capy

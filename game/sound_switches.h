#pragma once
// The player's two sound switches, "音乐" (background music) and "音效" (effects), as a labelled
// row each: a caption on the left, an on/off switch on the right. A press flips the switch, tells
// the audio service (which commits it to the store) and, with the effects on, plays the button sound.
// Both show what the service holds when built. Used by the lobby's settings and the puzzle's pause.
#include <glm/vec2.hpp>

namespace eng {
class GameObject;
class Toggle;
class World;
}  // namespace eng

namespace capy {

enum class SoundSwitch { Music, Sound };

// A row of `width` (the switch is 120 x 60) centred at `at` under `parent`, named "MusicSwitch" or
// "SoundSwitch"; answers the switch, whose object is "<name>/Toggle".
eng::Toggle* MakeSoundSwitch(eng::World& w, eng::GameObject* parent, SoundSwitch which, glm::vec2 at,
                             float width);

}  // namespace capy

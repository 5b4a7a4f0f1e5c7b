#pragma once
// AnimatorController: an asset of named states, each playing one clip, for an Animator.
//
// JSON form ("*.controller.json" by habit):
//
//   {
//     "name": "Dancer",
//     "default": "Idle",                 // optional, default: the first state
//     "states": [
//       {"name": "Idle", "clip": "idle.anim.json", "loop": true},
//       {"name": "Jump", "clip": {"length": 0.5, "curves": [...]}, "speed": 1.5, "next": "Idle"}
//     ]
//   }
//
// "clip" is a clip file (relative to the controller file) or a clip in its JSON form
// (see animation_clip.h). "name" defaults to the clip's name. "loop" defaults to the clip's wrap
// mode being "loop". "speed" (default 1) multiplies the animator's speed. "next", optional, is the
// state a non-looping state moves on to when its clip has played; without it the state holds its
// last frame. A clip file that cannot be read leaves its state without a clip (logged).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"

namespace eng {

struct AnimatorStateInfo {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null: the state animates nothing
    bool loop = false;
    float speed = 1.0f;
    std::string next;  // "" = hold the last frame

    float length() const { return clip ? clip->length : 0.0f; }
};

class AnimatorController {
  public:
    std::string name;
    std::string defaultState;  // "" = the first state
    std::vector<AnimatorStateInfo> states;

    // Adds a state named after the clip (or `stateName`); its loop flag follows the clip's wrap mode.
    AnimatorStateInfo& AddState(std::shared_ptr<AnimationClip> clip, std::string stateName = {});
    // Index of the state called `stateName`, or -1.
    int FindState(std::string_view stateName) const;
    // Index of the state entered when the controller is installed (-1 without states).
    int defaultStateIndex() const;

    // Reads the JSON form above; clip paths are relative to `baseDir`. Malformed input (bad types,
    // duplicate state names, an unknown default or next state) logs an error and answers nullptr.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j,
                                                        const std::filesystem::path& baseDir = {});
    static std::shared_ptr<AnimatorController> FromFile(const std::filesystem::path& path);
    // Resources::Load<AnimatorController> reads ".json" files with LoadAnimatorController.
    static std::vector<std::string> ResourceExtensions() { return {".json"}; }
    static std::shared_ptr<AnimatorController> LoadResource(const ResourceFile& f);
    // The JSON form with every clip written inline; FromJson reads it back equal.
    nlohmann::json ToJson() const;
};

// Resource loader for controller files; nullptr (logged) when it cannot be read.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::filesystem::path& path);

}  // namespace eng

#pragma once
// AnimationClip: named, keyframed properties of an object and its children over a length of time.
//
// Each curve drives one property of one target. The target is a path of child names below the
// animated object ("" = the object itself, "Panel/Icon" = the child Icon of its child Panel).
// Properties: local position, local rotation (Euler degrees, applied z, x, y), local scale (each
// axis on its own), the group opacity of the target's CanvasGroup ("alpha"), and the target's
// active flag ("active": on while the value is above 0.5; animate a child's flag, since an
// inactive object does not animate).
//
// JSON form (one clip per file, "*.anim.json" by habit):
//
//   {
//     "name": "Pop",
//     "length": 0.5,                   // seconds; optional, default: the time of the last key
//     "wrap": "once",                  // "once" | "loop" | "clampForever"; optional, default "once"
//     "curves": [
//       {"path": "", "property": "alpha", "keys": [[0, 0], [0.3, 1]]},
//       {"path": "Icon", "property": "scale.x",
//        "keys": [{"t": 0, "v": 1, "in": 0, "out": 4}, {"t": 0.5, "v": 1.5, "in": 0, "out": 0}]},
//       {"path": "Icon", "property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 40, 0]]]},
//       {"path": "Icon/Glow", "property": "active", "keys": [[0, 0], [0.25, 1]]}
//     ]
//   }
//
// Property names: "position.x" "position.y" "position.z" "rotation.x" "rotation.y" "rotation.z"
// "scale.x" "scale.y" "scale.z" "alpha" "active", and the three-axis forms "position", "rotation",
// "scale", whose key values are [x, y, z] (tangents, when given, too) and which load as three curves.
// A key is [t, v] (tangents computed so each segment is a straight line; for "active" every
// segment is a step) or {"t", "v", "in", "out"} with tangents in value per second; a tangent
// "inf" (or "-inf") makes the segment a step. Missing "in"/"out" default to 0 (flat).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_curve.h"

namespace eng {

struct ResourceFile;

// What happens when the play time reaches the clip's length.
enum class WrapMode {
    Once,          // the last frame is applied and the clip stops
    Loop,          // starts over from 0
    ClampForever,  // holds the last frame and keeps playing
};

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Alpha,
    Active,
};
inline constexpr int kAnimatedPropertyCount = 11;

// The JSON name of a property ("position.x", "alpha", ...); parsing answers nullopt for unknown names.
std::string_view AnimatedPropertyName(AnimatedProperty p);
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);
std::string_view WrapModeName(WrapMode w);
std::optional<WrapMode> ParseWrapMode(std::string_view name);

// One animated property of one target.
struct CurveBinding {
    std::string path;  // child names separated by '/', "" = the animated object itself
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;

    friend bool operator==(const CurveBinding&, const CurveBinding&) = default;
};

class AnimationClip {
  public:
    std::string name;
    float length = 0.0f;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<CurveBinding> curves;

    // Sets (replacing one of the same target and property) the curve of a property.
    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    // The curve of a target's property, or nullptr.
    const AnimationCurve* FindCurve(std::string_view path, AnimatedProperty property) const;

    // Reads the JSON form above; malformed input logs an error and answers nullptr.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j);
    // Reads a file in the JSON form; unreadable or malformed files log an error and answer nullptr.
    static std::shared_ptr<AnimationClip> FromFile(const std::filesystem::path& path);
    // Resources::Load<AnimationClip> reads ".json" files with LoadAnimationClip.
    static std::vector<std::string> ResourceExtensions() { return {".json"}; }
    static std::shared_ptr<AnimationClip> LoadResource(const ResourceFile& f);
    // The JSON form, one curve per axis, every key as {"t","v","in","out"}; FromJson reads it back equal.
    nlohmann::json ToJson() const;

    // The standard interface clips: group opacity 0 -> 1 ("UIFadeIn") or 1 -> 0 ("UIFadeOut") on
    // the animated object, straight over `duration` seconds (typically 0.3), played once.
    static std::shared_ptr<AnimationClip> UIFadeIn(float duration = 0.3f);
    static std::shared_ptr<AnimationClip> UIFadeOut(float duration = 0.3f);
};

// Resource loader for clip files (the JSON form above); nullptr (logged) when it cannot be read.
std::shared_ptr<AnimationClip> LoadAnimationClip(const std::filesystem::path& path);

// Reads a JSON file into `out`; logs (with `who` as the prefix) and answers false when the file
// is missing or not valid JSON. Shared by the animation asset loaders.
bool ReadAnimationJsonFile(const std::filesystem::path& path, std::string_view who, nlohmann::json& out);

}  // namespace eng

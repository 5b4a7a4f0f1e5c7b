/*
 * Turns animation clips from JSON into curves and back, and builds two alpha fades in code.
 * FromFile parses a file and hands it to FromJson, which runs ReadKeys and then BuildCurve for
 * each curve, once per axis, so a three-axis property is stored as three scalar curves. Bad input
 * ends in Fail, which logs the reason and yields nullptr, so a caller gets a complete clip or
 * none. ToJson writes the scalar curves with their tangents spelled out, in a form FromJson
 * accepts.
 */
#include "engine/anim/animation_clip.h"

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace eng {

namespace {

using nlohmann::json;

// Indexed by the value of AnimatedProperty, so the order here must match the enum. The x, y and z
// of a group must also stay adjacent, because FromJson reaches an axis by adding 0, 1 or 2 to the
// first one.
constexpr std::array<std::string_view, kAnimatedPropertyCount> kPropertyNames = {
    "position.x", "position.y", "position.z", "rotation.x", "rotation.y", "rotation.z",
    "scale.x",    "scale.y",    "scale.z",    "alpha",      "active",
};

// The first of the three axis properties of a three-axis name, or nullopt.
std::optional<AnimatedProperty> ParseVectorProperty(std::string_view name) {
    if (name == "position") return AnimatedProperty::PositionX;
    if (name == "rotation") return AnimatedProperty::RotationX;
    if (name == "scale") return AnimatedProperty::ScaleX;
    return std::nullopt;
}

// A JSON number, or the strings "inf"/"-inf" for a step tangent.
bool ReadNumber(const json& j, float& out) {
    if (j.is_number()) {
        const double d = j.get<double>();
        // Out-of-range doubles would not survive the cast to float.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    // JSON has no literal for infinity, so step tangents travel as strings.
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "Infinity" || s == "+inf") {
            out = kStepTangent;
            return true;
        }
        if (s == "-inf" || s == "-Infinity") {
            out = -kStepTangent;
            return true;
        }
    }
    return false;
}

// Counterpart of ReadNumber: the JSON library would dump an infinite float as null, which could
// not be read back.
json WriteNumber(float v) {
    if (std::isinf(v)) return v > 0 ? json("inf") : json("-inf");
    return json(v);
}

// Reads component `axis` of a value that is a number (scalar curves) or an array of 3 (vector curves).
bool ReadComponent(const json& j, int axis, bool vector, float& out) {
    // Scalar curves ignore `axis`. For vectors the size is checked before indexing, since reading
    // past the end of a const JSON array is undefined.
    if (!vector) return ReadNumber(j, out);
    return j.is_array() && j.size() == 3 && ReadNumber(j[axis], out);
}

// A key as read, with a note of whether BuildCurve still has to work out its tangents.
struct RawKey {
    Keyframe key;
    bool tangentsGiven = false;
};

// Reads the keys of one curve (one axis of it for vector curves); false with `error` set on bad input.
bool ReadKeys(const json& keys, int axis, bool vector, std::vector<RawKey>& out, std::string& error) {
    // For a vector curve the caller runs this over the same keys three times, taking one component
    // each time.
    for (const json& k : keys) {
        RawKey raw;
        if (k.is_array()) {
            if (k.size() != 2 || !ReadNumber(k[0], raw.key.time) ||
                !ReadComponent(k[1], axis, vector, raw.key.value)) {
                error = "a key must be [t, v]" + std::string(vector ? " with v = [x, y, z]" : "");
                return false;
            }
        } else if (k.is_object()) {
            // The contains() tests must come first: operator[] on a const object requires the key
            // to exist.
            if (!k.contains("t") || !k.contains("v") || !ReadNumber(k["t"], raw.key.time) ||
                !ReadComponent(k["v"], axis, vector, raw.key.value)) {
                error = "a key object needs numbers \"t\" and \"v\"";
                return false;
            }
            // The object form counts as given even without "in" and "out"; an omitted tangent
            // keeps Keyframe's default. So {"t": 0, "v": 1} is not the same as [0, 1], whose
            // tangents are computed.
            raw.tangentsGiven = true;
            if (k.contains("in") && !ReadComponent(k["in"], axis, vector, raw.key.inTangent)) {
                error = "bad \"in\" tangent";
                return false;
            }
            if (k.contains("out") && !ReadComponent(k["out"], axis, vector, raw.key.outTangent)) {
                error = "bad \"out\" tangent";
                return false;
            }
        } else {
            error = "a key must be an array or an object";
            return false;
        }
        out.push_back(raw);
    }
    return true;
}

// Builds the curve; keys written as [t, v] get straight-line (or, for the active flag, step) tangents.
bool BuildCurve(std::vector<RawKey> raw, bool stepped, AnimationCurve& curve, std::string& error) {
    // Keys may be listed in any order; the checks and slopes below compare neighbours and need
    // them sorted by time.
    std::stable_sort(raw.begin(), raw.end(),
                     [](const RawKey& a, const RawKey& b) { return a.key.time < b.key.time; });
    // Equal times are adjacent after the sort. They are refused because slope() would divide by
    // zero. Writing i + 1 < size() also keeps an empty list from wrapping around.
    for (size_t i = 0; i + 1 < raw.size(); ++i) {
        if (raw[i].key.time == raw[i + 1].key.time) {
            error = "two keys at time " + std::to_string(raw[i].key.time);
            return false;
        }
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i].tangentsGiven) continue;
        Keyframe& k = raw[i].key;
        if (stepped) {
            k.inTangent = k.outTangent = kStepTangent;
            continue;
        }
        // Slope of the straight line from key a to key b; only times and values are used, so a
        // neighbour with its own tangents serves as well.
        auto slope = [&](size_t a, size_t b) {
            return (raw[b].key.value - raw[a].key.value) / (raw[b].key.time - raw[a].key.time);
        };
        // Each side takes the slope towards its neighbour, and an end key reuses its only slope.
        // Keys [0, 0], [1, 2], [3, 2] give the middle key in = 2 and out = 0, the first key 2 on
        // both sides and the last 0. A lone key gets 0.
        const bool hasPrev = i > 0, hasNext = i + 1 < raw.size();
        k.inTangent = hasPrev ? slope(i - 1, i) : (hasNext ? slope(i, i + 1) : 0.0f);
        k.outTangent = hasNext ? slope(i, i + 1) : k.inTangent;
    }
    for (const RawKey& r : raw) curve.AddKey(r.key);
    return true;
}

// Returns nullptr so that FromJson can log and leave in one statement.
std::shared_ptr<AnimationClip> Fail(std::string_view clipName, const std::string& why) {
    Log::Error("AnimationClip '" + std::string(clipName) + "': " + why);
    return nullptr;
}

}  // namespace

// No range check: p must be one of the kAnimatedPropertyCount real properties.
std::string_view AnimatedPropertyName(AnimatedProperty p) {
    return kPropertyNames[static_cast<int>(p)];
}

// Matches single-axis names such as "position.x" exactly, including case. Plain "position" is left
// to ParseVectorProperty.
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name) {
    for (int i = 0; i < kAnimatedPropertyCount; ++i) {
        if (kPropertyNames[i] == name) return static_cast<AnimatedProperty>(i);
    }
    return std::nullopt;
}

std::string_view WrapModeName(WrapMode w) {
    switch (w) {
        case WrapMode::Once:
            return "once";
        case WrapMode::Loop:
            return "loop";
        case WrapMode::ClampForever:
            return "clampForever";
    }
    // Reached only by a value outside the enum, which is then written as "once".
    return "once";
}

// Accepts exactly the names WrapModeName produces, so a saved mode reads back.
std::optional<WrapMode> ParseWrapMode(std::string_view name) {
    if (name == "once") return WrapMode::Once;
    if (name == "loop") return WrapMode::Loop;
    if (name == "clampForever") return WrapMode::ClampForever;
    return std::nullopt;
}

// Keeps at most one curve per path and property. A later curve replaces the earlier one in its
// place in the list: "position" followed by "position.x" for the same path changes only the x
// curve.
void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    for (CurveBinding& b : curves) {
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    }
    curves.push_back(CurveBinding{std::move(path), property, std::move(curve)});
}

// The pointer leads into `curves`, so adding a curve or changing the list can leave it dangling.
const AnimationCurve* AnimationClip::FindCurve(std::string_view path, AnimatedProperty property) const {
    for (const CurveBinding& b : curves) {
        if (b.path == path && b.property == property) return &b.curve;
    }
    return nullptr;
}

// Missing fields are allowed and keep the clip's defaults; a field of the wrong type fails the
// whole clip. The name is read first so that later errors can quote it.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return Fail("", "a clip must be a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("name")) {
        if (!j["name"].is_string()) return Fail("", "\"name\" must be a string");
        clip->name = j["name"].get<std::string>();
    }
    if (j.contains("wrap")) {
        // A value that is not a string becomes nullopt here and shares the error for an unknown
        // name.
        const auto w = j["wrap"].is_string() ? ParseWrapMode(j["wrap"].get<std::string>()) : std::nullopt;
        if (!w) return Fail(clip->name, "\"wrap\" must be \"once\", \"loop\" or \"clampForever\"");
        clip->wrapMode = *w;
    }
    if (j.contains("curves") && !j["curves"].is_array())
        return Fail(clip->name, "\"curves\" must be an array");

    float lastKey = 0.0f;
    // Without "curves" the fallback is an empty array, so a clip with no curves is valid.
    for (const json& c : j.value("curves", json::array())) {
        if (!c.is_object()) return Fail(clip->name, "each curve must be an object");
        const std::string path =
            c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
        if (c.contains("path") && !c["path"].is_string())
            return Fail(clip->name, "\"path\" must be a string");
        if (!c.contains("property") || !c["property"].is_string()) {
            return Fail(clip->name, "a curve needs a \"property\" name");
        }
        const std::string prop = c["property"].get<std::string>();
        if (!c.contains("keys") || !c["keys"].is_array()) {
            return Fail(clip->name, "curve '" + path + "' " + prop + " needs a \"keys\" array");
        }
        // At most one of the two matches, because the scalar names of the three-axis groups carry
        // an axis suffix.
        const auto scalar = ParseAnimatedProperty(prop);
        const auto vector = ParseVectorProperty(prop);
        if (!scalar && !vector) return Fail(clip->name, "unknown property \"" + prop + "\"");
        const int axes = vector ? 3 : 1;
        for (int axis = 0; axis < axes; ++axis) {
            // For "scale", axis 1 gives ScaleX + 1, which is ScaleY.
            const auto property =
                vector ? static_cast<AnimatedProperty>(static_cast<int>(*vector) + axis) : *scalar;
            std::vector<RawKey> raw;
            std::string error;
            AnimationCurve curve;
            // Only the active flag is stepped: a slope between on and off would have no meaning.
            if (!ReadKeys(c["keys"], axis, vector.has_value(), raw, error) ||
                !BuildCurve(std::move(raw), property == AnimatedProperty::Active, curve, error)) {
                return Fail(clip->name, "curve '" + path + "' " + prop + ": " + error);
            }
            // Must be read before the curve is moved away on the next line. Across all curves the
            // latest end wins, starting from 0.
            lastKey = std::max(lastKey, curve.endTime());
            clip->SetCurve(path, property, std::move(curve));
        }
    }

    if (j.contains("length")) {
        float len = 0.0f;
        // is_number() is tested first because ReadNumber alone would accept the string "inf" as a
        // length.
        if (!j["length"].is_number() || !ReadNumber(j["length"], len) || len < 0.0f) {
            return Fail(clip->name, "\"length\" must be a number of seconds, 0 or more");
        }
        clip->length = len;
    } else {
        // With no length given, the clip ends at its last key: curves ending at 0.5 and 0.8 give
        // 0.8.
        clip->length = lastKey;
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromFile(const std::filesystem::path& path) {
    json j;
    if (!ReadAnimationJsonFile(path, "AnimationClip", j)) return nullptr;
    auto clip = FromJson(j);
    if (!clip) {
        // FromJson has already logged the reason; this line adds which file it was.
        Log::Error("AnimationClip: '" + path.string() + "' is not a valid clip");
        return nullptr;
    }
    if (clip->name.empty()) {
        // "pop.anim.json" -> "pop": a clip without a name is known by its file.
        std::string stem = path.filename().string();
        // Cuts at the first dot, not the last. With no dot, find() returns npos and the whole file
        // name is kept.
        clip->name = stem.substr(0, stem.find('.'));
    }
    return clip;
}

// Three-axis properties come out as separate curves such as "scale.x", not in the grouped form
// they may have been read from.
nlohmann::json AnimationClip::ToJson() const {
    json out = json::object();
    out["name"] = name;
    out["length"] = length;
    out["wrap"] = WrapModeName(wrapMode);
    json list = json::array();
    for (const CurveBinding& b : curves) {
        json keys = json::array();
        for (const Keyframe& k : b.curve.keys()) {
            // The object form makes ReadKeys mark the tangents as given, so loading does not
            // recompute them.
            keys.push_back({{"t", k.time},
                            {"v", k.value},
                            {"in", WriteNumber(k.inTangent)},
                            {"out", WriteNumber(k.outTangent)}});
        }
        list.push_back({{"path", b.path}, {"property", AnimatedPropertyName(b.property)}, {"keys", keys}});
    }
    out["curves"] = std::move(list);
    return out;
}

namespace {
// Shared by the two fades: one alpha curve with the empty path, running from `from` to `to` over
// `duration` seconds.
std::shared_ptr<AnimationClip> MakeFade(const char* name, float duration, float from, float to) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    // Written as !(duration >= 0) so that NaN, which fails every comparison, is caught too;
    // isfinite() rejects infinity.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        Log::Warning(std::string("AnimationClip::") + name + ": duration must be 0 or more; using 0.3");
        duration = 0.3f;
    }
    clip->length = duration;
    clip->wrapMode = WrapMode::Once;
    clip->SetCurve("", AnimatedProperty::Alpha, AnimationCurve::Linear(0.0f, from, duration, to));
    return clip;
}
}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::UIFadeIn(float duration) {
    return MakeFade("UIFadeIn", duration, 0, 1);
}
std::shared_ptr<AnimationClip> AnimationClip::UIFadeOut(float duration) {
    return MakeFade("UIFadeOut", duration, 1, 0);
}

std::shared_ptr<AnimationClip> LoadAnimationClip(const std::filesystem::path& path) {
    return AnimationClip::FromFile(path);
}

// Only the path of the resource is used, so a resource gets the same checks and default name as a
// clip loaded directly.
std::shared_ptr<AnimationClip> AnimationClip::LoadResource(const ResourceFile& f) {
    return LoadAnimationClip(f.file);
}

}  // namespace eng

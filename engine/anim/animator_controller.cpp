/*
 * Builds a table of named states from JSON or by hand, answers index lookups on it and writes it
 * back to JSON. File loading runs from LoadResource through LoadAnimatorController to FromFile,
 * which parses the text and hands it to FromJson with the file's folder. FromJson adds states one
 * at a time through AddState, then checks the links between them. A malformed description yields
 * nullptr, not a partly filled controller.
 */
#include "engine/anim/animator_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace eng {

namespace {
// Logs and returns nullptr in one expression, so a failed check in FromJson can end the parse with
// a single return.
std::shared_ptr<AnimatorController> Fail(std::string_view controller, const std::string& why) {
    Log::Error("AnimatorController '" + std::string(controller) + "': " + why);
    return nullptr;
}
}  // namespace

// The name and loop flag are read from the clip before it is moved into the state. The returned
// reference is into the states vector, so adding another state may invalidate it.
AnimatorStateInfo& AnimatorController::AddState(std::shared_ptr<AnimationClip> clip, std::string stateName) {
    AnimatorStateInfo s;
    s.name = !stateName.empty() ? std::move(stateName) : (clip ? clip->name : std::string());
    s.loop = clip && clip->wrapMode == WrapMode::Loop;
    s.clip = std::move(clip);
    return states.emplace_back(std::move(s));
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

// A defaultState that matches no state falls back to index 0. FromJson rejects such a name, but
// the public field can be set to anything.
int AnimatorController::defaultStateIndex() const {
    if (states.empty()) return -1;
    if (defaultState.empty()) return 0;
    const int i = FindState(defaultState);
    return i >= 0 ? i : 0;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                 const std::filesystem::path& baseDir) {
    if (!j.is_object()) return Fail("", "a controller must be a JSON object");
    auto c = std::make_shared<AnimatorController>();
    if (j.contains("name")) {
        if (!j["name"].is_string()) return Fail("", "\"name\" must be a string");
        c->name = j["name"].get<std::string>();
    }
    if (!j.contains("states") || !j["states"].is_array()) return Fail(c->name, "needs a \"states\" array");
    for (const auto& sj : j["states"]) {
        if (!sj.is_object()) return Fail(c->name, "each state must be an object");
        std::shared_ptr<AnimationClip> clip;
        if (sj.contains("clip")) {
            const auto& cj = sj["clip"];
            if (cj.is_string()) {
                // Joining with an absolute path drops baseDir, so absolute clip paths work as
                // well.
                const std::filesystem::path p = baseDir / std::filesystem::path(cj.get<std::string>());
                clip = AnimationClip::FromFile(p);
                // An unreadable clip file is not fatal here, unlike a malformed inline clip:
                // parsing goes on with a null clip.
                if (!clip)
                    Log::Error("AnimatorController '" + c->name + "': state without its clip '" + p.string() +
                               "'");
            } else if (cj.is_object()) {
                clip = AnimationClip::FromJson(cj);
                if (!clip) return Fail(c->name, "a state's inline clip is malformed");
            } else {
                return Fail(c->name, "\"clip\" must be a file name or a clip object");
            }
        }
        std::string stateName;
        if (sj.contains("name")) {
            if (!sj["name"].is_string()) return Fail(c->name, "a state's \"name\" must be a string");
            stateName = sj["name"].get<std::string>();
        }
        if (stateName.empty() && clip) stateName = clip->name;
        // A state that relied on its clip for a name ends up here when the clip file could not be
        // read, and then the whole controller is refused.
        if (stateName.empty()) return Fail(c->name, "a state needs a name (or a named clip)");
        // Checked after the clip's name has been filled in, so names taken from clips cannot
        // collide either.
        if (c->FindState(stateName) >= 0) return Fail(c->name, "two states named '" + stateName + "'");
        AnimatorStateInfo& s = c->AddState(std::move(clip), stateName);
        if (sj.contains("loop")) {
            if (!sj["loop"].is_boolean())
                return Fail(c->name, "\"loop\" of '" + stateName + "' must be true or false");
            s.loop = sj["loop"].get<bool>();
        }
        if (sj.contains("speed")) {
            // A non-number becomes NAN, so the finite check below rejects it along with oversized
            // values. Zero and negative speeds pass.
            const double speed = sj["speed"].is_number() ? sj["speed"].get<double>() : NAN;
            if (!std::isfinite(speed) || std::fabs(speed) > 1e6) {
                return Fail(c->name, "\"speed\" of '" + stateName + "' must be a number");
            }
            s.speed = static_cast<float>(speed);
        }
        if (sj.contains("next")) {
            if (!sj["next"].is_string())
                return Fail(c->name, "\"next\" of '" + stateName + "' must be a state name");
            s.next = sj["next"].get<std::string>();
        }
    }
    // Runs after all states are added, so "next" may name a state listed later, such as a first
    // state "Jump" moving on to a second state "Idle".
    for (const AnimatorStateInfo& s : c->states) {
        if (!s.next.empty() && c->FindState(s.next) < 0) {
            return Fail(c->name, "state '" + s.name + "' moves on to unknown state '" + s.next + "'");
        }
    }
    if (j.contains("default")) {
        if (!j["default"].is_string()) return Fail(c->name, "\"default\" must be a state name");
        c->defaultState = j["default"].get<std::string>();
        if (!c->defaultState.empty() && c->FindState(c->defaultState) < 0) {
            return Fail(c->name, "unknown default state '" + c->defaultState + "'");
        }
    }
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::FromFile(const std::filesystem::path& path) {
    nlohmann::json j;
    if (!ReadAnimationJsonFile(path, "AnimatorController", j)) return nullptr;
    auto c = FromJson(j, path.parent_path());
    if (!c) {
        // FromJson's own message lacks the file path, so it is logged here.
        Log::Error("AnimatorController: '" + path.string() + "' is not a valid controller");
        return nullptr;
    }
    if (c->name.empty()) {
        const std::string file = path.filename().string();
        // Cuts at the first dot: "Dancer.controller.json" gives "Dancer". Without a dot, find
        // returns npos and the whole file name is kept.
        c->name = file.substr(0, file.find('.'));
    }
    return c;
}

nlohmann::json AnimatorController::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    out["name"] = name;
    if (!defaultState.empty()) out["default"] = defaultState;
    nlohmann::json list = nlohmann::json::array();
    for (const AnimatorStateInfo& s : states) {
        // The loop flag is always written, since it may differ from the clip's wrap mode, which
        // FromJson would otherwise use.
        nlohmann::json sj = {{"name", s.name}, {"loop", s.loop}, {"speed", s.speed}};
        if (s.clip) sj["clip"] = s.clip->ToJson();
        if (!s.next.empty()) sj["next"] = s.next;
        list.push_back(std::move(sj));
    }
    out["states"] = std::move(list);
    return out;
}

std::shared_ptr<AnimatorController> LoadAnimatorController(const std::filesystem::path& path) {
    return AnimatorController::FromFile(path);
}

std::shared_ptr<AnimatorController> AnimatorController::LoadResource(const ResourceFile& f) {
    return LoadAnimatorController(f.file);
}

}  // namespace eng

// Reading the JSON file of a clip or a controller, within the bounds every outside text gets.
#include <fstream>
#include <sstream>

#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"
#include "engine/resources/json_util.h"

namespace eng {

bool ReadAnimationJsonFile(const std::filesystem::path& path, std::string_view who, nlohmann::json& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(std::string(who) + ": cannot open '" + path.string() + "'");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    json::ParseLimits limits;
    limits.comments = true;  // hand-written clip and controller files may carry notes
    json::ParseResult r = json::TryParse(text.str(), limits);
    if (!r.value) {
        Log::Error(std::string(who) + ": '" + path.string() + "' is not valid JSON: " + r.error);
        return false;
    }
    out = nlohmann::json(*r.value);
    return true;
}

}  // namespace eng

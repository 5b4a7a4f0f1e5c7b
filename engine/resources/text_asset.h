#pragma once
// Assets read as text: a plain text file (.txt, .json) and a JSON configuration asset (.json).
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

struct TextAsset {
    std::string name;  // the resource path it was loaded by
    std::string text;  // the file's bytes (UTF-8), a leading byte-order mark removed
};

struct JsonAsset {
    std::string name;
    nlohmann::ordered_json json;  // never discarded: a malformed file loads as none
};

}  // namespace eng

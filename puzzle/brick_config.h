#pragma once
// BrickConfig: the level asset. Lists the tile types of one level in designer order, with how many
// tiles of each to deal and in which order (spawnWeight), plus the face-down chance.
//
// JSON form ("Levels/level_01"):
//   {"brickTypes":[{"icon":"Bricks/face_01","brickTemplate":"Prefabs/Brick","count":9,"spawnWeight":1},
//                  null, ...],
//    "reversePercent":0, "_iconFolderPath":"Bricks"}
// A null entry is a missing type: it is skipped but keeps its number reserved. Counts and weights
// must be whole numbers (counts 0 to kMaxCount, and at most kMaxCount tiles in all); an asset that
// breaks this is refused as a whole, with a message naming its file.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/templates.h"
#include "engine/render/sprite.h"

namespace capy {

struct BrickType {
    std::string index;                   // "001", "002", ...: position in brickTypes plus one
    std::shared_ptr<eng::Sprite> icon;   // face picture when set in code; else loaded from iconPath
    eng::TemplateBuilder brickTemplate;  // the tile template; carries a Brick
    int count = 0;                       // tiles of this type in the level
    int spawnWeight = 0;                 // lower weights are dealt first (lower layers)
    std::string iconPath;                // resource paths the entry was read from, for log lines
    std::string brickTemplatePath;

    // The face picture: `icon`, else the sprite at `iconPath` (loaded when a level is dealt, not when
    // the level list is read, so start-up decodes only the faces it shows); nullptr when neither.
    std::shared_ptr<eng::Sprite> LoadIcon() const;
};

class BrickConfig {
  public:
    static constexpr int kMaxCount = 10000;  // tiles of one type, and of a whole level

    std::vector<std::optional<BrickType>> brickTypes;
    float reversePercent = 0.0f;  // percent 0..100: chance that a dealt tile is turned face down
    std::string name;             // the resource path it was read from, for messages
    // Why the level cannot be played (the file could not be read); empty for a readable asset.
    std::string problem;

    // Sum of count over the present entries.
    int totalBricks() const;
    const std::string& iconFolderPath() const { return _iconFolderPath; }
    void SetIconFolderPath(std::string path) { _iconFolderPath = std::move(path); }
    // Rewrites every present entry's index to its position plus one, three digits ("001").
    void UpdateBrickIndices();

    // Reads the JSON form; icons load as sprites and templates are looked up by path (missing ones
    // log a warning and stay empty). Indices are computed. Not an object, or a count or weight that
    // is not a whole number in range: error logged (naming `name`), nullptr.
    static std::shared_ptr<BrickConfig> FromJson(const nlohmann::ordered_json& j,
                                                 const std::string& name = {});
    // Stands in for the level file `name` that could not be read: it keeps the level's number in
    // the level list and says why the level cannot be played.
    static std::shared_ptr<BrickConfig> Unreadable(const std::string& name);
    // The level asset at a resource path such as "Levels/level_01", or nullptr (logged).
    static std::shared_ptr<BrickConfig> Load(const std::string& path);

  private:
    std::string _iconFolderPath;  // stored with the asset; nothing in the game reads it
};

}  // namespace capy

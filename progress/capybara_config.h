#pragma once
// CapybaraConfig: the capybara catalogue. Every capybara the game knows, in catalogue order, with
// its picture; the ids are the ones stored in the save data and shown by the collection.
//
// JSON form ("Capybaras/CapybaraConfig"):
//   {"capybaras":[{"id":"capy_01","sprite":"Capybaras/capy_01","name":"小棕"}, ...]}
// "name" is the label the collection shows under a figure; it may be left out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/sprite.h"

namespace capy {

struct CapybaraData {
    std::string id;                       // identity as stored in the save data
    std::shared_ptr<eng::Sprite> sprite;  // the figure; nullptr when its picture is missing
    std::string spritePath;               // resource path of the figure, for log lines and look-alikes
    std::string name;                     // display name (may be empty)
};

class CapybaraConfig {
  public:
    // Where the game's catalogue lives among the resources.
    static constexpr const char* kResourcePath = "Capybaras/CapybaraConfig";

    std::vector<CapybaraData> capybaras;  // catalogue order

    // The ids of all entries, in catalogue order.
    std::vector<std::string> GetAllCapybaraIds() const;
    // The first entry with this id, or nullptr.
    const CapybaraData* GetCapybaraById(const std::string& id) const;
    // The ids, in catalogue order, of the entries the player does not own yet (DataManager decides);
    // empty when there is no save-data service.
    std::vector<std::string> GetUnlockedCapybaraIds() const;

    // Reads the JSON form; pictures load as sprites (a missing one is logged and left empty). Entries
    // that are not objects or carry no id are skipped with a warning. Not an object: error, nullptr.
    static std::shared_ptr<CapybaraConfig> FromJson(const nlohmann::ordered_json& j,
                                                    const std::string& name = {});
    // The catalogue at a resource path, or nullptr (logged).
    static std::shared_ptr<CapybaraConfig> Load(const std::string& path = kResourcePath);
    // Only the ids of the catalogue at `path`, in catalogue order, without loading any picture;
    // nullopt, quietly, when there is no readable catalogue there or it names no capybara (so a
    // broken catalogue never makes every stored id look unknown).
    static std::optional<std::vector<std::string>> LoadIds(const std::string& path = kResourcePath);
};

}  // namespace capy

#pragma once
// InitialData: the shape of the initial-values resource "InitialGameData". The templates have no
// defaults of their own: absent numbers read 0, an absent list or object reads as missing, which
// DataManager treats as a failed load.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/resources/json_util.h"

namespace capy {

struct GameDataTemplate {
    int power = 0;
    int ticket = 0;
    int currentLevel = 0;
    std::optional<std::vector<std::string>> capybaras;

    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("power", &GameDataTemplate::power),
                               eng::json::Field("ticket", &GameDataTemplate::ticket),
                               eng::json::Field("currentLevel", &GameDataTemplate::currentLevel),
                               eng::json::Field("capybaras", &GameDataTemplate::capybaras));
    }
};

struct PlayerDataTemplate {
    std::optional<std::string> playerIconId;
    bool isFirstPlay = false;

    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("playerIconId", &PlayerDataTemplate::playerIconId),
                               eng::json::Field("isFirstPlay", &PlayerDataTemplate::isFirstPlay));
    }
};

struct InitialData {
    std::optional<GameDataTemplate> gameData;
    std::optional<PlayerDataTemplate> playerData;

    static constexpr auto Fields() {
        return std::make_tuple(eng::json::Field("gameData", &InitialData::gameData),
                               eng::json::Field("playerData", &InitialData::playerData));
    }
};

}  // namespace capy

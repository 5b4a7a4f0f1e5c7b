/*
 * Logs the quit request, then passes it to the current world if there is one.
 */
#include "publishing/quit_game.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ORN {

void QuitGame::Quit() {
    eng::Log::Info("[QuitGame] 退出游戏");
    if (eng::World::HasCurrent()) eng::World::Current().Quit();
}

}  // namespace ORN

// capyclub: the Capy Club game. A window where there is a display, else the headless runner.
#include <SDL_main.h>  // on Android, main becomes the SDL_main that SDL's Java activity calls

#include <chrono>
#include <iostream>

#include "app/app_main.h"
#include "tooling/installed_game_hooks.h"

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    return capy::AppMain(argc, argv, capy::InstalledGameHooks(), std::cout, std::cerr, processStart);
}

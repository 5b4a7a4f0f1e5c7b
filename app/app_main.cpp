#include "app/app_main.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_host.h"
#include "app/headless_runner.h"
#include "app/run_recording.h"
#include "app/store_path_check.h"
#include "app/version.h"
#include "app/window_loop.h"
#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/resources/json_util.h"
#include "engine/storage/key_value_store.h"
#include "game/platform/platform.h"

namespace capy {
namespace {

std::string HeadlessNote(const AppOptions& o) {
    // What opens first: --scene, else the stage for a share code, the puzzle at --level, else the start
    // screens.
    std::string note = o.scene                 ? "scene " + std::to_string(*o.scene)
                       : !o.replayCode.empty() ? std::string("the music stage")
                       : o.levelGiven          ? "level " + std::to_string(o.level)
                                               : std::string("the start screens");
    note += ", " + std::to_string(o.FramesFor(true)) + " frames";
    const std::string shot = o.ScreenshotFor(true);
    note += shot.empty() ? ", no screenshot" : ", screenshot " + shot;
    return note;
}

}  // namespace

int AppMain(int argc, const char* const* argv, const GameHooks& hooks, std::ostream& out, std::ostream& err,
            std::chrono::steady_clock::time_point processStart) {
    const ParsedOptions parsed = ParseAppOptions(argc, argv);
    if (!parsed.ok()) {
        err << "capyclub: " << parsed.error << " (see --help)\n";
        return 2;
    }
    AppOptions options = parsed.options;
    if (options.help) {
        out << "Capy Club " << CAPY_VERSION << "\n" << HelpText();
        return 0;
    }
    if (options.version) {
        out << "Capy Club " << CAPY_VERSION << "\n";
        return 0;
    }
    // A store named by the user that is not a save file (a folder, a device) is refused before
    // anything opens or moves it.
    const char* envStore = std::getenv("CAPY_STORE");
    const std::string storeError = !options.store.empty()  ? StorePathError("--store", options.store)
                                   : envStore && *envStore ? StorePathError("$CAPY_STORE", envStore)
                                                           : std::string();
    if (!storeError.empty()) {
        err << "capyclub: " << storeError << "\n";
        return 2;
    }
    if (options.lab) {
        if (!hooks.lab) {
            err << "capyclub: this build has no level lab\n";
            return 2;
        }
        eng::Log::SetPrintLevel(options.LogLevelFor(true));
        return hooks.lab(options, hooks, out, err);
    }
    if (!options.replay.empty()) {
        eng::Log::SetPrintLevel(options.LogLevelFor(true));
        return RunReplay(options, hooks, out, err);
    }

    if (!options.headless) {
        const platform::Display display = platform::FindDisplay();
        if (display == platform::Display::NoSession) {
            out << "no display: running headless (" << HeadlessNote(options) << ")" << std::endl;
            options.headless = true;
        } else if (display == platform::Display::NoRealDriver) {
            out << "no display: running headless, SDL found no display to open a window on ("
                << HeadlessNote(options) << ")" << std::endl;
            options.headless = true;
        } else {
            eng::Log::SetPrintLevel(options.LogLevelFor(false));
            const auto timeSeed = static_cast<uint32_t>(
                std::chrono::system_clock::now().time_since_epoch().count() & 0xffffffffu);
            // A recording starts from the store as it is before the game opens it.
            const nlohmann::ordered_json storeBefore =
                options.record.empty()
                    ? nlohmann::ordered_json::object()
                    : ReadStoreEntries(options.store.empty() ? platform::DefaultStorePath()
                                                             : std::filesystem::path(options.store));
            auto host = std::make_unique<GameHost>(options, HostMode::Window, hooks, timeSeed);
            if (host->windowed() && options.record.empty()) return RunWindowed(*host);
            if (host->windowed()) {
                RunRecorder recorder(options, host->seed(), eng::Clock::Current().Now().ToString(),
                                     storeBefore);
                return RunWindowed(*host, &recorder);
            }
            host.reset();
            out << "no display: running headless, SDL could not open a window (" << HeadlessNote(options)
                << ")" << std::endl;
            options.headless = true;
        }
    }

    // The summary is the output of a headless run; engine chatter stays on stderr, warnings and up
    // unless --log-level says otherwise.
    eng::Log::SetPrintLevel(options.LogLevelFor(true));
    const HeadlessResult r = options.record.empty() ? RunHeadless(options, hooks, processStart)
                                                    : RunHeadlessRecorded(options, hooks, processStart, err);
    // A path given on the command line need not be UTF-8; the line shows such bytes as U+FFFD.
    out << eng::json::Dump(r.summary) << std::endl;
    return r.exitCode;
}

}  // namespace capy

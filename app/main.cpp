// capyclub: the Capy Club game. Until the game content lands, it runs an empty world for a number
// of frames on the real clock and prints the frame loop figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "engine/core/real_clock.h"
#include "engine/core/world.h"

namespace {

void PrintHelp() {
    std::printf(
        "Capy Club %s\n"
        "usage: capyclub [options]\n"
        "  --frames N   run N frames, then exit (default 120)\n"
        "  --version    print the version and exit\n"
        "  --help       this text\n",
        CAPY_VERSION);
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    int frames = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 0;
        }
        if (a == "--version") {
            std::printf("Capy Club %s\n", CAPY_VERSION);
            return 0;
        }
        if (a == "--frames" && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        std::fprintf(stderr, "capyclub: unknown option '%s' (see --help)\n", argv[i]);
        return 2;
    }

    std::printf("Capy Club %s\n", CAPY_VERSION);
    eng::World world;
    eng::RealClock clock;
    std::vector<double> frameMs;
    frameMs.reserve(frames);
    double firstFrameMs = 0.0;
    for (int f = 0; f < frames && !world.quitRequested(); ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Tick(f == 0 ? 1.0f / 60.0f : clock.Lap());
        const auto t1 = std::chrono::steady_clock::now();
        frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (f == 0) firstFrameMs = std::chrono::duration<double, std::milli>(t1 - processStart).count();
    }
    std::sort(frameMs.begin(), frameMs.end());
    const double median = frameMs[frameMs.size() / 2];
    const double p99 = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
    std::printf("frames %zu, frame ms median %.4f, p99 %.4f, first frame after %.2f ms\n", frameMs.size(), median,
                p99, firstFrameMs);
    return 0;
}

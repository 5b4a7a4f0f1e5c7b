// capy_asset_gen: draws the game's pictures and synthesises its sounds into a folder.
//   capy_asset_gen --out <folder> --font <wqy-microhei.ttc>
//   capy_asset_gen --loudness <asset folder>   prints the music stage's loudness table (LUFS)
//   capy_asset_gen --loudness <file.wav/.flac> prints one file's integrated loudness
// Exit code 0 when every file was written, 1 on bad arguments or any failed file.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tools/asset_gen/ad_button_art.h"
#include "tools/asset_gen/art.h"
#include "tools/asset_gen/canvas.h"
#include "tools/asset_gen/capybara_art.h"
#include "tools/asset_gen/loudness.h"
#include "tools/asset_gen/music_art.h"
#include "tools/asset_gen/music_sound.h"
#include "tools/asset_gen/output.h"
#include "tools/asset_gen/pickup_art.h"
#include "tools/asset_gen/sound.h"
#include "tools/asset_gen/start_art.h"

#include "tools/asset_gen/stage_art.h"

int main(int argc, char** argv) {
    std::string outDir, font;
    if (argc == 3 && std::strcmp(argv[1], "--loudness") == 0) return gen::PrintLoudnessTable(argv[2]);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            outDir = argv[++i];
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            font = argv[++i];
        else {
            std::fprintf(stderr, "capy_asset_gen: unknown argument %s\n", argv[i]);
            outDir.clear();
            break;
        }
    }
    if (outDir.empty() || font.empty()) {
        std::fprintf(stderr,
                     "usage: capy_asset_gen --out <folder> --font <font.ttc>\n       capy_asset_gen "
                     "--loudness <asset folder | file.wav | file.flac>\n");
        return 1;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "capy_asset_gen: PNG support missing: %s\n", IMG_GetError());
        return 1;
    }
    if (!gen::InitFont(font)) {
        gen::CloseFont();
        IMG_Quit();
        return 1;
    }
    gen::Output out;
    out.root = outDir;
    gen::MakeArt(out);
    gen::MakeCapybaraArt(out);
    gen::MakePickupArt(out);
    gen::MakeSound(out);
    gen::MakeMusicArt(out);
    gen::MakeMusicSound(out);
    gen::MakeStartArt(out);
    gen::MakeAdButtonArt(out);

    gen::MakeStageArt(out);
    gen::CloseFont();
    IMG_Quit();
    SDL_Quit();
    std::printf("capy_asset_gen: %d files in %s%s\n", out.written, outDir.c_str(),
                out.ok ? "" : " (with errors)");
    return out.ok ? 0 : 1;
}

// What the bounds on outside JSON cost: the bounded reader against the library's own parse of the
// same text, side by side, for a level file and a stored GameData with 40 capybaras.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/resources/json_util.h"

namespace {

std::string Level() {
    std::string s = R"({"brickTypes":[)";
    for (int i = 1; i <= 22; ++i) {
        if (i > 1) s += ",";
        s += R"({"icon":"Bricks/face_)" + std::to_string(i) +
             R"(","brickTemplate":"Prefabs/Brick","count":9,"spawnWeight":1})";
    }
    return s + R"(],"reversePercent":20,"_iconFolderPath":"Bricks"})";
}

std::string GameData() {
    std::string s = R"({"power":5,"ticket":1234,"currentLevel":17,"capybaras":[)";
    for (int i = 0; i < 40; ++i) s += (i ? ",\"capybara_" : "\"capybara_") + std::to_string(i) + "\"";
    return s + "]}";
}

const std::string& Text(int which) {
    static const std::string level = Level(), game = GameData();
    return which == 0 ? level : game;
}

// Argument: 0 a level file (22 tile types), 1 a GameData record with 40 capybaras.
void BM_JsonParseLibraryOnly(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(eng::json::Json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseLibraryOnly)->Arg(0)->Arg(1);

void BM_JsonParseBounded(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(eng::json::TryParse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseBounded)->Arg(0)->Arg(1);

}  // namespace

// Making a text picture: a long screen text (the protocol, 60 lines) against a text from outside that
// is far over the picture's bounds (2,000 lines of 500 bytes), which is cut to what fits. The second
// is what one frame pays when a store reports such a company name.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string Lines(const std::string& body, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "\n" : "") + body;
    return out;
}

void BM_TextPicture(benchmark::State& state) {
    if (!std::filesystem::exists(kFont)) {
        state.SkipWithError("WenQuanYi font not installed");
        return;
    }
    eng::Log::SetQuiet(true);
    eng::Text::SetFontPath(kFont);
    eng::World world;
    eng::GameObject* o = world.CreateObject("Label");
    o->AddComponent<eng::RectTransform>()->SetSizeDelta({700, 1200});
    auto* text = o->AddComponent<eng::Text>();
    text->SetFontSize(24);
    std::string body;
    if (state.range(0) == 0) {
        body = Lines("本游戏由卡皮巴拉工作室开发，客服 QQ：10086。", 60);
    } else {
        std::string line;
        for (int i = 0; i < 41; ++i) line += "卡皮巴拉";
        body = Lines(line + "xx", 2000);
    }
    // Two texts in turn, so every round makes a new picture.
    const std::string texts[2] = {body, body + "。"};
    int turn = 0;
    for (auto _ : state) {
        text->SetText(texts[turn ^= 1]);
        benchmark::DoNotOptimize(text->preferredSize());
    }
    state.SetLabel(state.range(0) == 0 ? "protocol, 60 lines" : "2,000 lines of 500 bytes");
    eng::Text::SetFontPath("");
}
BENCHMARK(BM_TextPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

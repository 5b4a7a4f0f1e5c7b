// The bounds of a text picture: a text of any size from outside (thousands of lines, a line of
// megabytes, a huge font size) makes a picture no larger than the texture limit, drawn through the
// real offscreen renderer, holding exactly the part that fits, with one warning; a real screen text
// is drawn whole without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/sdl_backend.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace capytest {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kSide = eng::Text::kMaxPictureSide;

std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// "line 0\nline 1\n..." with each line `body`.
std::string Lines(const std::string& body, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? "\n" : "") + body;
    return out;
}

// Whether the w x h block at the top left of `a` and `b` holds the same pixels.
::testing::AssertionResult SamePixels(const eng::Texture& a, const eng::Texture& b, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t pa[4], pb[4];
            a.GetPixel(x, y, pa);
            b.GetPixel(x, y, pb);
            if (!std::equal(pa, pa + 4, pb))
                return ::testing::AssertionFailure() << "pixels differ at (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

class TextBoundsTest : public UiTest {
  protected:
    TextBoundsTest() {
        if (std::filesystem::exists(kFont)) eng::Text::SetFontPath(kFont);
        eng::SdlBackend::Options o;
        o.mode = eng::SdlBackend::Mode::Offscreen;
        render = &world().AddSystem<eng::RenderSystem>(std::make_unique<eng::SdlBackend>(o));
        render->AddUiPainter([this](eng::UiDrawList& l) { ui.Paint(l); });
    }
    ~TextBoundsTest() override { eng::Text::SetFontPath(""); }

    eng::Text* Label(const std::string& text, int fontSize) {
        auto* t = Rect(canvasObj, "Label" + std::to_string(++labels_), {0, 0}, kLabelSize)
                      ->gameObject()
                      ->AddComponent<eng::Text>();
        t->SetFontSize(fontSize);
        t->SetText(text);
        return t;
    }
    // A picture made on its own, as a reference; the label goes again.
    std::shared_ptr<eng::Texture> Picture(const std::string& text, int fontSize) {
        eng::Text* t = Label(text, fontSize);
        t->preferredSize();
        auto tex = t->texture();
        world().DestroyImmediate(t->gameObject());
        return tex;
    }

    // Bright pixels of the last frame in the band of one line under the labels' top edge.
    int InkInTopLine(int lineSkip) {
        const std::string path = (tempDir() / "shot.png").string();
        EXPECT_TRUE(render->Screenshot(path));
        const rendertest::Image shot = rendertest::LoadPng(path);
        const int top = static_cast<int>(kCy - kLabelSize.y / 2),
                  left = static_cast<int>(kCx - kLabelSize.x / 2);
        int ink = 0;
        for (int y = top; y < std::min(shot.h, top + lineSkip); ++y)
            for (int x = left; x < shot.w; ++x) {
                const uint8_t* p = &shot.rgba[(static_cast<size_t>(y) * shot.w + x) * 4];
                if (p[0] + p[1] + p[2] > 3 * 128) ++ink;
            }
        return ink;
    }

    static constexpr glm::vec2 kLabelSize{700, 1200};
    eng::RenderSystem* render = nullptr;

  private:
    int labels_ = 0;
};

TEST_F(TextBoundsTest, AnOversizedTextDrawsThePartThatFitsWithinTheTextureLimitWithOneWarning) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "WenQuanYi font not installed";
    // The height of one line at 32 px, from a one-line picture.
    const int lineSkip = Picture("水", 32)->height();
    ASSERT_GT(lineSkip, 0);
    const int linesThatFit = std::min(eng::Text::kMaxLines, kSide / lineSkip);

    struct Case {
        const char* name;
        std::string text;
        const char* over;  // what the warning names
        int lines;         // lines in the picture
        bool wide;         // the picture is cut at the width limit
    };
    const std::string company = "卡皮巴拉互动娱乐有限公司";  // 36 bytes, 12 characters
    const Case cases[] = {
        {"2,000 short lines", Lines(company, 2000), "px high", linesThatFit, false},
        {"one line of 20,000 characters", Repeat("x", 20000), "px wide", 1, true},
        {"2,000 lines of 500 bytes (a 1 MB company name)", Lines(Repeat("卡皮巴拉", 41) + "xx", 2000),
         "over 65536 bytes", linesThatFit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        eng::Text* label = Label(c.text, 32);
        Tick();  // painted and drawn by the offscreen renderer
        const auto tex = label->texture();
        ASSERT_TRUE(tex);
        EXPECT_LE(tex->width(), kSide);
        EXPECT_LE(tex->height(), kSide);
        EXPECT_EQ(tex->height(), c.lines * lineSkip);
        if (c.wide) {
            EXPECT_GT(tex->width(), kSide - 2 * 32) << "the line runs to the edge";
        }
        EXPECT_EQ(log.Count("[Text]"), 1);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.over)) << c.over;

        // What is drawn is the start of the text: its first lines, each from its first character.
        const std::string firstLine = c.text.substr(0, std::min(c.text.find('\n'), size_t{90}));
        const auto head = Picture(firstLine, 32);
        ASSERT_TRUE(head);
        // (Short of the head's last glyph, which the next one in the long line may touch.)
        EXPECT_TRUE(SamePixels(*tex, *head, head->width() - 32, lineSkip));
        if (!c.wide) {
            const auto fitting = Picture(Lines(company, c.lines), 32);
            EXPECT_TRUE(SamePixels(*tex, *fitting, tex->width(), tex->height()));
        }

        // The frame on screen shows it: the label's top line, from its left edge, has ink in it.
        EXPECT_GT(InkInTopLine(lineSkip), 0);
        world().DestroyImmediate(label->gameObject());
    }
}

TEST_F(TextBoundsTest, AFontSizeBeyondTheLimitDrawsNothingAndSaysSo) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "WenQuanYi font not installed";
    for (int size : {kSide + 1, 1 << 20}) {
        SCOPED_TRACE(size);
        log.Clear();
        eng::Text* label = Label("水豚", size);
        Tick();
        EXPECT_FALSE(label->texture());
        EXPECT_EQ(label->preferredSize(), glm::vec2(0.0f));
        EXPECT_EQ(log.Count("[Text]"), 1);
        world().DestroyImmediate(label->gameObject());
    }
}

TEST_F(TextBoundsTest, RealScreenTextsAreDrawnWholeWithoutAWarning) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "WenQuanYi font not installed";
    struct Case {
        const char* name;
        std::string text;
        int fontSize;
        int lines;
    };
    const Case cases[] = {
        {"a level title", "第<color=#E3C421>3</color>关", 40, 1},
        {"a long protocol", Lines("本游戏由卡皮巴拉工作室开发，客服 QQ：10086。", 60), 24, 60},
        {"a wide line just inside the limit", Repeat("x", 180), 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        eng::Text* label = Label(c.text, c.fontSize);
        Tick();
        const auto tex = label->texture();
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->height(), c.lines * Picture("水", c.fontSize)->height());
        EXPECT_FALSE(log.Contains("[Text]"));
        world().DestroyImmediate(label->gameObject());
    }
}

}  // namespace
}  // namespace capytest

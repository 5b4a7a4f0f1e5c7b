#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace capytest {
namespace {

using eng::UiDrawList;

// The colour of each quad in drawing order (every test image gets a distinct red channel).
std::vector<float> Reds(const UiDrawList& list) {
    std::vector<float> out;
    for (size_t v = 0; v < list.vertices.size(); v += 4) out.push_back(list.vertices[v].color.r);
    return out;
}

class UiPaint : public UiTest {
protected:
    eng::Image* Tagged(eng::GameObject* parent, float red, glm::vec2 pos = {}, glm::vec2 size = {10, 10}) {
        std::string name = "r";  // appended: GCC 12 warns falsely on "r" + std::string&& at -O3
        name += std::to_string(red);
        eng::Image* img = Img(parent, name, pos, size);
        img->SetColor({red, 0, 0, 1});
        return img;
    }
    std::vector<float> PaintReds() {
        UiDrawList list;
        ui.Paint(list);
        return Reds(list);
    }
};

TEST_F(UiPaint, CanvasOrderThenParentsBeforeChildrenAndSiblingsInOrder) {
    // A second canvas created first but sorted above the fixture's canvas.
    eng::GameObject* topObj = world().CreateObject("Top");
    topObj->AddComponent<eng::Canvas>()->SetSortingOrder(5);
    Tagged(topObj, 0.9f);

    eng::Image* a = Tagged(canvasObj, 0.1f);
    Tagged(a->gameObject(), 0.2f);
    eng::Image* b = Tagged(canvasObj, 0.3f);
    Tagged(b->gameObject(), 0.4f);
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.9f}));

    // Moving a to the end of its siblings draws it (and its child) over b.
    a->gameObject()->SetAsLastSibling();
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.3f, 0.4f, 0.1f, 0.2f, 0.9f}));

    // Sorting below the fixture's canvas.
    topObj->GetComponent<eng::Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.9f, 0.3f, 0.4f, 0.1f, 0.2f}));
}

TEST_F(UiPaint, InactiveObjectsDisabledGraphicsAndDisabledCanvasesAreSkipped) {
    eng::Image* a = Tagged(canvasObj, 0.1f);
    Tagged(a->gameObject(), 0.2f);
    eng::Image* b = Tagged(canvasObj, 0.3f);
    Tagged(b->gameObject(), 0.4f);
    a->gameObject()->SetActive(false);  // takes its child along
    b->SetEnabled(false);               // only the graphic: its child still draws
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.4f}));
    canvas->SetEnabled(false);
    EXPECT_TRUE(PaintReds().empty());
    canvas->SetEnabled(true);
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.4f}));
    // An image not under any canvas is not drawn.
    Tagged(nullptr, 0.7f);
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.4f}));
}

TEST_F(UiPaint, CanvasGroupAlphaMultipliesDownTheTree) {
    eng::Image* panel = Tagged(canvasObj, 0.1f);
    panel->SetColor({0.1f, 0, 0, 0.5f});
    panel->gameObject()->AddComponent<eng::CanvasGroup>()->SetAlpha(0.5f);
    eng::Image* inner = Tagged(panel->gameObject(), 0.2f);
    inner->gameObject()->AddComponent<eng::CanvasGroup>()->SetAlpha(0.4f);
    Tagged(inner->gameObject(), 0.3f);
    Tagged(canvasObj, 0.4f);  // a sibling outside the groups

    UiDrawList list;
    ui.Paint(list);
    ASSERT_EQ(list.vertices.size(), 16u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.25f);  // own alpha x group
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.2f);
    EXPECT_FLOAT_EQ(list.vertices[8].color.a, 0.2f);
    EXPECT_FLOAT_EQ(list.vertices[12].color.a, 1.0f);

    // A group faded out entirely draws nothing below it; a disabled group does not count.
    panel->gameObject()->GetComponent<eng::CanvasGroup>()->SetAlpha(0.0f);
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.4f}));
    panel->gameObject()->GetComponent<eng::CanvasGroup>()->SetEnabled(false);
    inner->gameObject()->GetComponent<eng::CanvasGroup>()->SetEnabled(false);
    ui.Paint(list = {});
    ASSERT_EQ(list.vertices.size(), 16u);
    EXPECT_FLOAT_EQ(list.vertices[8].color.a, 1.0f);
}

TEST_F(UiPaint, QuadsAreInTopLeftYDownPixelsWithTheSpritesUvs) {
    const std::vector<uint8_t> px(64 * 32 * 4, 255);
    auto tex = eng::Texture::FromPixels(64, 32, px.data(), "atlas");
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->texture = tex;
    sprite->x = 16, sprite->y = 8, sprite->w = 32, sprite->h = 16;

    // 100 x 40 in the lower-left corner, 10 right and 20 up from it.
    eng::Image* img = Img(canvasObj, "Icon", {10, 20}, {100, 40});
    auto* rt = img->GetComponent<eng::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    img->SetSprite(sprite);

    UiDrawList list;
    ui.Paint(list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, tex);
    const auto& v = list.vertices;
    EXPECT_EQ(v[0].position, glm::vec2(10, 1280 - 60));  // top-left
    EXPECT_EQ(v[2].position, glm::vec2(110, 1280 - 20));  // bottom-right
    EXPECT_EQ(v[0].uv, glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(v[2].uv, glm::vec2(0.75f, 0.75f));

    // Filled horizontally to 30 %: the left 30 of the rectangle and of the sprite.
    img->SetType(eng::Image::Type::Filled);
    img->SetFillAmount(0.3f);
    ui.Paint(list = {});
    EXPECT_FLOAT_EQ(list.vertices[2].position.x, 40.0f);
    EXPECT_FLOAT_EQ(list.vertices[2].uv.x, 0.25f + 0.5f * 0.3f);
    // Vertically, from the bottom: the top edge comes down, the bottom one stays.
    img->SetFillMethod(eng::Image::FillMethod::Vertical);
    img->SetFillAmount(0.5f);
    ui.Paint(list = {});
    EXPECT_FLOAT_EQ(list.vertices[0].position.y, 1280.0f - 40.0f);
    EXPECT_FLOAT_EQ(list.vertices[2].position.y, 1280.0f - 20.0f);
    EXPECT_FLOAT_EQ(list.vertices[0].uv.y, 0.5f);
    EXPECT_FLOAT_EQ(list.vertices[2].uv.y, 0.75f);
    img->SetFillAmount(-2.0f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.0f);
    ui.Paint(list = {});
    EXPECT_TRUE(list.empty());
}

TEST_F(UiPaint, TextPictureIsCachedUntilTextSizeOrColourChange) {
    const std::string font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "WenQuanYi font not installed";
    eng::Text::SetFontPath(font);

    auto* label = Rect(canvasObj, "Label", {}, {400, 100})->gameObject()->AddComponent<eng::Text>();
    label->SetText("第<color=#E3C421>3</color>关");
    label->SetFontSize(40);
    label->SetAlignment(eng::TextAnchor::MiddleCenter);
    UiDrawList list;
    ui.Paint(list);
    const auto first = label->texture();
    ASSERT_TRUE(first);
    // Three CJK/digit glyphs at 40 px: wider than tall-ish, drawn centred in the 400 x 100 rect.
    EXPECT_GT(first->width(), 40);
    const glm::vec2 tl = list.vertices[0].position, br = list.vertices[2].position;
    EXPECT_NEAR((tl.x + br.x) * 0.5f, kCx, 0.5f);
    EXPECT_NEAR((tl.y + br.y) * 0.5f, 1280.0f - kCy, 0.5f);

    // The digit carries the tag's colour; some pixel of the picture is that yellow.
    bool yellow = false;
    for (int y = 0; y < first->height() && !yellow; ++y) {
        for (int x = 0; x < first->width(); ++x) {
            uint8_t p[4];
            first->GetPixel(x, y, p);
            if (p[3] == 255 && p[0] == 0xE3 && p[1] == 0xC4 && p[2] == 0x21) {
                yellow = true;
                break;
            }
        }
    }
    EXPECT_TRUE(yellow);

    ui.Paint(list = {});
    EXPECT_EQ(label->texture(), first);  // nothing changed: same picture
    label->SetColor({1, 1, 1, 0.5f});    // alpha only: same picture, fainter quad
    ui.Paint(list = {});
    EXPECT_EQ(label->texture(), first);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);
    label->SetColor({0, 0, 0, 0.5f});
    ui.Paint(list = {});
    const auto recoloured = label->texture();
    EXPECT_NE(recoloured, first);
    label->SetText("第4关");
    ui.Paint(list = {});
    EXPECT_NE(label->texture(), recoloured);
    label->SetText("");
    ui.Paint(list = {});
    EXPECT_TRUE(list.empty());
}

TEST_F(UiPaint, TextWithoutAFontWarnsOnceAndDrawsNothingButLayoutWorks) {
    const std::string missing = (tempDir() / "no-such-font.ttc").string();
    eng::Text::SetFontPath(missing);
    auto* rt = Rect(canvasObj, "Label", {0, 0}, {300, 50});
    auto* label = rt->gameObject()->AddComponent<eng::Text>();
    label->SetText("你好");
    auto* other = Rect(canvasObj, "Other", {0, 0}, {300, 50})->gameObject()->AddComponent<eng::Text>();
    other->SetText("再见");
    UiDrawList list;
    ui.Paint(list);
    ui.Paint(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(log.Count(missing), 1);
    EXPECT_FLOAT_EQ(rt->rect().width, 300.0f);
    EXPECT_EQ(label->preferredSize(), glm::vec2(0.0f));
    eng::Text::SetFontPath("");
}

}  // namespace
}  // namespace capytest

namespace capytest {
namespace {

// The walk finds each object's interface parts once and keeps them until its components change:
// every change after a first paint must show in the next one.
TEST_F(UiPaint, PartsAddedOrRemovedAfterAPaintShowInTheNext) {
    eng::Image* a = Tagged(canvasObj, 0.1f);
    eng::GameObject* holder = world().CreateObject("holder", canvasObj);
    holder->AddComponent<eng::RectTransform>()->SetSizeDelta({10, 10});
    eng::GameObject* plain = world().CreateObject("plain", canvasObj);  // no layout: a point
    plain->AddComponent<eng::Image>()->SetColor({0.7f, 0, 0, 1});
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.1f}));

    // A picture added to an object already walked (it had none).
    eng::Image* late = holder->AddComponent<eng::Image>();
    late->SetColor({0.5f, 0, 0, 1});
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.1f, 0.5f}));

    // A group added later fades what is below it.
    holder->AddComponent<eng::CanvasGroup>()->SetAlpha(0.5f);
    UiDrawList list;
    ui.Paint(list);
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.5f);

    // A layout added later gives the point object its rectangle.
    plain->AddComponent<eng::RectTransform>()->SetSizeDelta({40, 20});
    list.Clear();
    ui.Paint(list);
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_FLOAT_EQ(list.vertices[9].position.x - list.vertices[8].position.x, 40.0f);

    // Destroyed parts and objects are gone at once; new objects, perhaps at their addresses, are
    // walked afresh.
    world().DestroyImmediate(late);
    EXPECT_EQ(PaintReds(), (std::vector<float>{0.1f, 0.7f}));
    world().DestroyImmediate(a->gameObject());
    world().DestroyImmediate(holder);
    world().DestroyImmediate(plain);
    Tick();  // frees the destroyed objects
    for (int i = 0; i < 4; ++i) Tagged(canvasObj, 0.2f + 0.1f * static_cast<float>(i));
    const std::vector<float> expect{0.2f, 0.3f, 0.4f, 0.5f};
    const std::vector<float> got = PaintReds();
    ASSERT_EQ(got.size(), expect.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expect[i]);
}

}  // namespace
}  // namespace capytest

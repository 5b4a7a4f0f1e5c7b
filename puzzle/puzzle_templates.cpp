#include "puzzle/puzzle_templates.h"

#include <cstdio>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/box_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "puzzle/brick.h"
#include "puzzle/brick_config.h"
#include "puzzle/brick_physics.h"
#include "puzzle/flash_effect.h"
#include "puzzle/item_brick.h"

namespace capy {

namespace {

const glm::vec3 kBrickSize{1.0f, 0.3f, 1.0f};
constexpr float kFaceSpriteUnits = 2.56f;  // the generated faces: 256 px at 100 px per unit

std::shared_ptr<eng::AnimationClip> TapClip() {
    static const std::shared_ptr<eng::AnimationClip> clip = [] {
        auto c = std::make_shared<eng::AnimationClip>();
        c->name = "Tap";
        c->length = 0.2f;
        const eng::AnimationCurve pulse(
            {{0.0f, 1.0f, 0.0f, 0.0f}, {0.1f, 1.15f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}});
        for (auto p :
             {eng::AnimatedProperty::ScaleX, eng::AnimatedProperty::ScaleY, eng::AnimatedProperty::ScaleZ})
            c->SetCurve("Visual", p, pulse);
        return c;
    }();
    return clip;
}

std::shared_ptr<eng::AnimationClip> FlashClip() {
    static const std::shared_ptr<eng::AnimationClip> clip = [] {
        auto c = std::make_shared<eng::AnimationClip>();
        c->name = "Flash";
        c->length = 1.0f;
        const float s0 = 1.0f / kFaceSpriteUnits;
        const eng::AnimationCurve grow = eng::AnimationCurve::EaseInOut(0.0f, s0, 1.0f, 1.8f * s0);
        for (auto p :
             {eng::AnimatedProperty::ScaleX, eng::AnimatedProperty::ScaleY, eng::AnimatedProperty::ScaleZ})
            c->SetCurve("Sprite", p, grow);
        return c;
    }();
    return clip;
}

eng::GameObject* BuildBrick(eng::World& w) {
    eng::GameObject* root = w.CreateObject("Brick");
    root->layer = kBrickLayer;
    eng::GameObject* visual = w.CreateObject("Visual", root);
    visual->layer = kBrickLayer;
    auto* box = visual->AddComponent<eng::BoxRenderer>();
    box->size = kBrickSize;
    box->sideColor = {0.96f, 0.90f, 0.78f, 1.0f};
    // A face-down tile shows the tile back (cached after the first load; absent in bare tests).
    box->bottomSprite = eng::Resources::Load<eng::Sprite>("Bricks/back");

    root->AddComponent<eng::BoxCollider>()->SetSize(kBrickSize);
    root->AddComponent<eng::Rigidbody>();
    root->AddComponent<BrickPhysics>();
    auto* anim = root->AddComponent<eng::Animation>();
    anim->playAutomatically = false;
    anim->AddClip(TapClip());
    auto* brick = root->AddComponent<Brick>();
    brick->faceBoxRenderer = box;
    // Looked up when the effect plays, so a template registered later (or replaced) is used.
    brick->eliminateEffectTemplate = [](eng::World& world) -> eng::GameObject* {
        const eng::TemplateBuilder* t = eng::Templates::Find("Prefabs/FlashEffect");
        return t ? (*t)(world) : nullptr;
    };
    return root;
}

// The tool pickup: a gift tile of the same size and physics as a dealt one, so it falls and settles
// among them and is picked by the same pointer ray. Its top shows the generated gift picture
// ("Bricks/pickup"; plain gold where the art is missing).
eng::GameObject* BuildItemBrick(eng::World& w) {
    eng::GameObject* root = w.CreateObject("ItemBrick");
    root->layer = kBrickLayer;
    eng::GameObject* visual = w.CreateObject("Visual", root);
    visual->layer = kBrickLayer;
    auto* box = visual->AddComponent<eng::BoxRenderer>();
    box->size = kBrickSize;
    box->topSprite = eng::Resources::Load<eng::Sprite>("Bricks/pickup");
    box->topColor = box->topSprite ? glm::vec4(1.0f) : glm::vec4(1.0f, 0.78f, 0.25f, 1.0f);
    box->sideColor = {0.96f, 0.72f, 0.30f, 1.0f};
    box->bottomSprite = box->topSprite;  // a pickup that lands upside down still reads as a gift
    root->AddComponent<eng::BoxCollider>()->SetSize(kBrickSize);
    root->AddComponent<eng::Rigidbody>();
    root->AddComponent<BrickPhysics>();
    root->AddComponent<ItemBrick>();
    return root;
}

eng::GameObject* BuildFlashEffect(eng::World& w) {
    eng::GameObject* root = w.CreateObject("FlashEffect");
    eng::GameObject* sprite = w.CreateObject("Sprite", root);
    // Lying flat, face up, like the tile's own face; seen from the camera above the board.
    sprite->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    sprite->transform().SetLocalScale(glm::vec3(1.0f / kFaceSpriteUnits));
    auto* renderer = sprite->AddComponent<eng::SpriteRenderer>();
    renderer->sortingOrder = 10;  // over the tiles it rises from
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    root->AddComponent<FlashEffect>()->spriteRenderer = renderer;
    root->AddComponent<eng::Animation>()->AddClip(FlashClip());
    return root;
}

eng::GameObject* AddBox(eng::World& w, eng::GameObject* parent, const char* name, glm::vec3 center,
                        glm::vec3 size, bool visible) {
    eng::GameObject* o = w.CreateObject(name, parent);
    o->layer = kBoardLayer;
    o->transform().SetLocalPosition(center);
    o->AddComponent<eng::BoxCollider>()->SetSize(size);
    if (visible) {
        auto* r = o->AddComponent<eng::BoxRenderer>();
        r->size = size;
        r->topColor = {0.72f, 0.86f, 0.66f, 1.0f};
        r->sideColor = {0.55f, 0.70f, 0.50f, 1.0f};
    }
    return o;
}

}  // namespace

eng::GameObject* BuildBoard(eng::World& w, glm::vec2 size, glm::vec3 center) {
    eng::GameObject* root = w.CreateObject("Board");
    root->layer = kBoardLayer;
    constexpr float thickness = 1.0f;
    const float innerX = size.x * 0.5f + kBoardWallGap;
    const float innerZ = size.y * 0.5f + kBoardWallGap;
    const float outerX = 2.0f * (innerX + thickness);
    const float outerZ = 2.0f * (innerZ + thickness);
    AddBox(w, root, "Floor", center + glm::vec3(0.0f, kBoardFloorTop - thickness * 0.5f, 0.0f),
           {outerX, thickness, outerZ}, true);
    // The walls are tall so a bouncing tile of the top layer stays in; only their feet are drawn,
    // so they never hide the board from the camera.
    const float wallY = kBoardFloorTop + kBoardWallHeight * 0.5f;
    struct Wall {
        const char* name;
        glm::vec3 at;
        glm::vec3 size;
    };
    const Wall walls[] = {
        {"WallLeft", {-(innerX + thickness * 0.5f), wallY, 0.0f}, {thickness, kBoardWallHeight, outerZ}},
        {"WallRight", {innerX + thickness * 0.5f, wallY, 0.0f}, {thickness, kBoardWallHeight, outerZ}},
        {"WallBack", {0.0f, wallY, innerZ + thickness * 0.5f}, {outerX, kBoardWallHeight, thickness}},
        {"WallFront", {0.0f, wallY, -(innerZ + thickness * 0.5f)}, {outerX, kBoardWallHeight, thickness}},
    };
    for (const Wall& wall : walls) {
        eng::GameObject* o = AddBox(w, root, wall.name, center + wall.at, wall.size, false);
        constexpr float rim = 0.4f;
        eng::GameObject* foot = w.CreateObject("Rim", o);
        foot->layer = kBoardLayer;
        foot->transform().SetLocalPosition({0.0f, -kBoardWallHeight * 0.5f + rim * 0.5f, 0.0f});
        auto* r = foot->AddComponent<eng::BoxRenderer>();
        r->size = {wall.size.x, rim, wall.size.z};
        r->topColor = {0.62f, 0.78f, 0.56f, 1.0f};
        r->sideColor = {0.50f, 0.64f, 0.45f, 1.0f};
    }
    return root;
}

void RegisterPuzzleTemplates() {
    if (eng::Layers::NameToLayer("Brick") < 0) eng::Layers::Define(kBrickLayer, "Brick");
    if (eng::Layers::NameToLayer("Board") < 0) eng::Layers::Define(kBoardLayer, "Board");
    eng::Templates::Register("Prefabs/Brick", BuildBrick);
    eng::Templates::Register("Prefabs/FlashEffect", BuildFlashEffect);
    eng::Templates::Register("Prefabs/ItemBrick", BuildItemBrick);
    eng::Templates::Register("Prefabs/Board", [](eng::World& w) { return BuildBoard(w); });
    eng::Resources::RegisterLoader<BrickConfig>(
        {".json"}, [](const eng::ResourceFile& f) -> std::shared_ptr<BrickConfig> {
            auto asset = eng::Resources::Load<eng::JsonAsset>(f.path);
            return asset ? BrickConfig::FromJson(asset->json, f.path) : nullptr;
        });
}

namespace {
constexpr int kMaxLevels = 999;
// "Levels/level_07" for level 7.
std::string LevelPath(int n) {
    char path[32];
    std::snprintf(path, sizeof path, "Levels/level_%02d", n);
    return path;
}
}  // namespace

std::vector<std::shared_ptr<BrickConfig>> LoadBrickConfigs() {
    std::vector<std::shared_ptr<BrickConfig>> configs;
    const int count = ShippedLevelCount();
    for (int n = 1; n <= count; ++n) {
        const std::string path = LevelPath(n);
        // A file that cannot be read keeps its level number, so the levels after it stay where they
        // are and playing it reports the file instead of dealing nothing.
        std::shared_ptr<BrickConfig> config = eng::Resources::Load<BrickConfig>(path);
        configs.push_back(config ? config : BrickConfig::Unreadable(path));
    }
    return configs;
}

BrickConfigList ShippedLevelList() {
    std::vector<std::string> paths;
    const int count = ShippedLevelCount();
    for (int n = 1; n <= count; ++n) paths.push_back(LevelPath(n));
    return BrickConfigList::FromPaths(std::move(paths));
}

int ShippedLevelCount() {
    int n = 0;
    while (n < kMaxLevels && eng::Resources::Resolve(LevelPath(n + 1), {".json"})) ++n;
    return n;
}

}  // namespace capy

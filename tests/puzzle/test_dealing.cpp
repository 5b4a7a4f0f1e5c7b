// Level assets and dealing: indices, the layer split, the order by weight, the position search,
// the pace of the deal, restart during a deal, level selection, and a real deal settling on the board.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <glm/geometric.hpp>

#include "engine/physics/physics_world.h"
#include "engine/resources/resources.h"
#include "engine/storage/key_value_store.h"
#include "progress/data_manager.h"
#include "puzzle/brick_config.h"
#include "puzzle/brick_physics.h"
#include "puzzle/puzzle_templates.h"
#include "tests/puzzle/board_fixture.h"

namespace {

// One entry of a test level. Its place in the list given to MakeLevel sets the tile's index, so
// the first entry becomes "001" and shows as 'A' in Codes().
struct TypeSpec {
    int count;
    int weight;
};

// A level of plain tiles (no body), so dealing can be checked without physics.
std::shared_ptr<capy::BrickConfig> MakeLevel(std::initializer_list<TypeSpec> types,
                                             float reversePercent = 0.0f,
                                             const char* templatePath = "Test/PlainBrick") {
    // The level is built as JSON and goes through FromJson, so test levels meet the same count and
    // weight checks as level files, and a refused level comes back as null. The icon path stays
    // empty because these tiles need no picture.
    nlohmann::ordered_json j;
    j["brickTypes"] = nlohmann::ordered_json::array();
    for (const TypeSpec& t : types)
        j["brickTypes"].push_back(
            {{"icon", ""}, {"brickTemplate", templatePath}, {"count", t.count}, {"spawnWeight", t.weight}});
    j["reversePercent"] = reversePercent;
    return capy::BrickConfig::FromJson(j, "test");
}

// Deals on the board fixture with two stand-alone test templates. A test picks a level with Use,
// starts the deal, lets FinishDeal run it out, and then reads the result from the board's list or
// through Codes.
class DealTest : public capytest::BoardTest {
  protected:
    DealTest() {
        capy::RegisterPuzzleTemplates();
        // A tile with the Brick component but no body or collider, so it stays where it was dealt
        // and the deal can be checked without a physics system.
        eng::Templates::Register("Test/PlainBrick", [](eng::World& w) {
            eng::GameObject* o = w.CreateObject("PlainBrick");
            o->AddComponent<capy::Brick>();
            return o;
        });
        // An object without a Brick component, for the case where a template yields something that
        // cannot go into the tile list.
        eng::Templates::Register("Test/NoBrick", [](eng::World& w) { return w.CreateObject("Decoration"); });
    }
    // Sets both the list and the asset in play, because the board deals from brickConfig while
    // level changes pick from brickConfigs.
    void Use(std::shared_ptr<capy::BrickConfig> config) {
        board->brickConfigs = {config};
        board->brickConfig = config;
    }
    // One letter per live tile, in list order: index "001" gives 'A' + 1 - 1 = 'A', and "003"
    // gives 'C'. The order tests rely on tiles being listed in the order they were dealt.
    std::string Codes() const {
        std::string s;
        for (capy::Brick* b : board->GetAllActiveBricks())
            s += static_cast<char>('A' + std::stoi(b->index) - 1);
        return s;
    }
    // The loop stops after 3600 ticks, so a deal that hangs fails the assertion instead of
    // blocking the run. A fatal assertion in a helper leaves only the helper; the calling test
    // goes on to its own checks.
    void FinishDeal() {
        for (int i = 0; i < 60 * 60 && board->IsDealing(); ++i) Tick();
        ASSERT_FALSE(board->IsDealing());
    }
};

TEST_F(DealTest, IndicesFollowTheListAndMissingEntriesKeepTheirNumbers) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(R"({"brickTypes":[
        {"icon":"Bricks/face_01","brickTemplate":"Prefabs/Brick","count":3,"spawnWeight":1},
        null,
        {"icon":"Bricks/face_02","brickTemplate":"Prefabs/Brick","count":6,"spawnWeight":2}],
        "reversePercent":10,"_iconFolderPath":"Bricks"})");
    auto config = capy::BrickConfig::FromJson(j, "inline");
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->brickTypes.size(), 3u);
    EXPECT_EQ(config->brickTypes[0]->index, "001");
    // The null entry stays as an empty optional, so the entry after it is still "003" and not
    // "002". It adds nothing to the total, which is 3 + 6 = 9.
    EXPECT_FALSE(config->brickTypes[1].has_value());
    EXPECT_EQ(config->brickTypes[2]->index, "003");
    EXPECT_EQ(config->totalBricks(), 9);
    EXPECT_FLOAT_EQ(config->reversePercent, 10.0f);
    EXPECT_EQ(config->iconFolderPath(), "Bricks");
    EXPECT_EQ(config->brickTypes[0]->icon, nullptr);  // loaded when dealt
    EXPECT_NE(config->brickTypes[0]->LoadIcon(), nullptr);
    EXPECT_TRUE(static_cast<bool>(config->brickTypes[2]->brickTemplate));

    // Growing the list leaves the new places empty, and only the last one is filled. The index
    // comes from the position plus one, padded to three digits: position 11 gives "012".
    config->brickTypes.resize(12);
    config->brickTypes[11] = capy::BrickType{};
    config->UpdateBrickIndices();
    EXPECT_EQ(config->brickTypes[11]->index, "012");

    // The top level must be an object; an array gives null instead of an empty level.
    EXPECT_EQ(capy::BrickConfig::FromJson(nlohmann::ordered_json::array(), "bad"), nullptr);
    EXPECT_EQ(capy::BrickConfig().totalBricks(), 0);
}

// Counts are whole numbers from 0 to 10,000 (and 10,000 tiles at most in all), weights whole numbers
// in the int range: converting 1e10 or 3.7 would be undefined or silently wrong, and a huge count
// would make the deal fail. Anything else refuses the whole level, naming its file.
TEST_F(DealTest, CountsAndWeightsMustBeWholeNumbersInRange) {
    // The first entry is always valid and holds 3 tiles, so the second entry alone decides whether
    // the level is accepted, and the total is 3 plus its count.
    auto level = [](const char* second) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(
            std::string(R"({"brickTypes":[{"brickTemplate":"Test/PlainBrick","count":3},)") + second + "]}");
        return capy::BrickConfig::FromJson(j, "Levels/level_09");
    };
    // Several values sit just past a limit. 4294967299 is 2^32 + 3 and would turn into 3 if cut to
    // 32 bits; 9999 is a valid count by itself, but with the first entry's 3 it makes 10,002
    // tiles; 2147483648 is one above the largest int. Numbers written as strings are refused too.
    for (const char* refused :
         {R"({"count":1e10})", R"({"count":4294967299})", R"({"count":3.7})", R"({"count":-3})",
          R"({"count":"9"})", R"({"count":10001})", R"({"count":9999})", R"({"count":3,"spawnWeight":1e10})",
          R"({"count":3,"spawnWeight":2147483648})", R"({"count":3,"spawnWeight":"1"})"}) {
        SCOPED_TRACE(refused);
        // Cleared for each value, so the error found below belongs to this level and not to the
        // one before it.
        log.Clear();
        EXPECT_EQ(level(refused), nullptr);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Levels/level_09"));
    }
    // The accepted side of the same limits: 9997 + 3 is exactly 10,000. A missing or null count
    // reads as 0, a missing weight reads as 0, and weights may be negative.
    const struct {
        const char* entry;
        int count, weight;
    } accepted[] = {
        {R"({"count":9997})", 9997, 0},  // 10,000 tiles in all
        {R"({"count":0,"spawnWeight":-5})", 0, -5},
        {R"({"count":null})", 0, 0},
        {R"({})", 0, 0},
    };
    for (const auto& a : accepted) {
        SCOPED_TRACE(a.entry);
        const auto config = level(a.entry);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->brickTypes[1]->count, a.count);
        EXPECT_EQ(config->brickTypes[1]->spawnWeight, a.weight);
        EXPECT_EQ(config->totalBricks(), 3 + a.count);
        EXPECT_EQ(config->name, "Levels/level_09");
    }
}

// Level files that cannot be read keep their place in the list (the levels after them keep their
// numbers), and the board names the file when such a level comes up. The board's own list reads a
// file only when its level is asked for, and gives the same entries.
TEST_F(DealTest, HostileLevelFilesKeepTheirNumberAndAreNamedWhenPlayed) {
    const std::filesystem::path levels = tempDir() / "assets" / "Levels";
    std::filesystem::create_directories(levels);
    const std::string good = R"({"brickTypes":[{"brickTemplate":"Test/PlainBrick","count":3}]})";
    const std::string files[] = {
        good,
        R"({"brickTypes":[{"count":3})",                                         // cut short
        "",                                                                      // empty
        std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12),                        // binary
        "[1,2,3]",                                                               // not an object
        R"({"brickTypes":[{"brickTemplate":"Test/PlainBrick","count":1e10}]})",  // a count out of range
        good,
    };
    // The files are named level_01 to level_07 in array order. Binary mode writes the bytes
    // unchanged, without newline translation on platforms that do it.
    for (size_t i = 0; i < std::size(files); ++i) {
        std::ofstream out(levels / ("level_0" + std::to_string(i + 1) + ".json"), std::ios::binary);
        out << files[i];
    }
    const std::filesystem::path root = eng::Resources::Root();
    eng::Resources::SetRoot(tempDir() / "assets");
    capy::BrickConfigList lazy = capy::ShippedLevelList();
    // The list knows its length without having read a level: level_01 is still not loaded here.
    // Asking for entry 3 reads that level alone, and the entry is not null although its file is
    // unreadable.
    ASSERT_EQ(lazy.size(), std::size(files));
    EXPECT_FALSE(eng::Resources::IsLoaded<capy::BrickConfig>("Levels/level_01"));
    ASSERT_NE(lazy[3], nullptr);
    EXPECT_FALSE(eng::Resources::IsLoaded<capy::BrickConfig>("Levels/level_01"));
    // This loads the whole list at once, to be compared entry by entry with the lazy one,
    // including the problem text of the unreadable files.
    const auto configs = capy::LoadBrickConfigs();
    for (size_t i = 0; i < configs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_NE(lazy[i], nullptr);
        EXPECT_EQ(lazy[i]->name, configs[i]->name);
        EXPECT_EQ(lazy[i]->problem, configs[i]->problem);
        EXPECT_EQ(lazy[i]->totalBricks(), configs[i]->totalBricks());
    }
    eng::Resources::SetRoot(root);

    ASSERT_EQ(configs.size(), std::size(files));
    for (size_t i = 0; i < configs.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_NE(configs[i], nullptr);
        EXPECT_EQ(configs[i]->name, "Levels/level_0" + std::to_string(i + 1));
        // Only the first and last files hold a valid level, with 3 tiles. The five between them
        // get an object with a problem text and no tiles, which is what keeps level_07 at position
        // 6.
        const bool readable = i == 0 || i + 1 == configs.size();
        EXPECT_EQ(configs[i]->problem.empty(), readable);
        EXPECT_EQ(configs[i]->totalBricks(), readable ? 3 : 0);
    }
    board->brickConfigs = configs;
    // currentLevel counts from 0, so 3 stands for level_04.
    board->currentLevel = 3;
    board->brickConfig = configs[3];
    EXPECT_NE(board->LevelProblem().find("Levels/level_04"), std::string::npos) << board->LevelProblem();
    // Only the asset changes here; currentLevel stays 3. The empty answer shows that the problem
    // is read from the asset in play, not looked up by level number.
    board->brickConfig = configs[6];
    EXPECT_EQ(board->LevelProblem(), "");
}

TEST_F(DealTest, TheShippedLevelsLoadByResourcePath) {
    const auto levels = capy::LoadBrickConfigs();
    ASSERT_EQ(levels.size(), 30u);
    EXPECT_EQ(levels[6]->totalBricks(), 45);
    EXPECT_EQ(levels[19]->totalBricks(), 150);
    EXPECT_EQ(levels[29]->totalBricks(), 240);
    // Compares pointers: loading by path gives the same shared object that the list holds, not a
    // second copy.
    EXPECT_EQ(eng::Resources::Load<capy::BrickConfig>("Levels/level_07"), levels[6]);
    for (const auto& level : levels)
        for (const auto& type : level->brickTypes) {
            ASSERT_TRUE(type.has_value());
            EXPECT_NE(type->LoadIcon(), nullptr) << type->iconPath;
            EXPECT_TRUE(static_cast<bool>(type->brickTemplate));
        }
}

// Inputs of one split and the tiles expected in each layer. The shares may be more or fewer than
// the layers.
struct SplitCase {
    int tiles;
    int layers;
    std::vector<float> shares;
    std::vector<int> expected;
};

TEST_F(DealTest, LayerSplitRoundsSinglePrecisionSharesHalfToEvenAndGivesTheLastLayerTheRest) {
    // Traced for 18 tiles: 18 x 0.5 = 9, 18 x 0.3 = 5.4 gives 5, and the last layer takes the
    // remaining 4. The last layer is set by the layer count, so with two layers and three shares
    // the second takes all 5 left over, not its 0.3. It needs a share of its own to take the rest.
    // With shares of 0.6 and 0.6 the second layer would want 6 but gets the 4 that remain.
    const SplitCase cases[] = {
        {18, 3, {0.5f, 0.3f, 0.2f}, {9, 5, 4}},   {30, 3, {0.5f, 0.3f, 0.2f}, {15, 9, 6}},
        {45, 3, {0.5f, 0.3f, 0.2f}, {22, 14, 9}},  // 22.5 goes to 22; the 0.3f product is above 13.5
        {30, 3, {0.5f, 0.3f}, {15, 9, 0}},         // two shares over three layers: six are never dealt
        {10, 3, {0.6f, 0.6f, 0.2f}, {6, 4, 0}},    // shares above the whole never exceed the tiles
        {10, 2, {0.5f, 0.3f, 0.2f}, {5, 5}},      {0, 3, {0.5f, 0.3f, 0.2f}, {0, 0, 0}},
    };
    for (const SplitCase& c : cases) {
        board->layerCount = c.layers;
        board->layerBrickPercentages = c.shares;
        EXPECT_EQ(board->SplitIntoLayers(c.tiles), c.expected)
            << c.tiles << " tiles, " << c.shares.size() << " shares";
    }
}

TEST_F(DealTest, LowerWeightsAreDealtFirstInAFreshRandomOrderEachDeal) {
    // B and C share weight 1 and make up 6 + 3 = 9 tiles, so they must fill the first nine places
    // in a mixed order. A has weight 2 and must come after them, although it stands first in the
    // list.
    Use(MakeLevel({{9, 2}, {6, 1}, {3, 1}}));
    board->StartGame();
    FinishDeal();
    const std::string first = Codes();
    ASSERT_EQ(first.size(), 18u);
    EXPECT_TRUE(log.Contains("bricksToSpawn: 18"));
    EXPECT_TRUE(log.Contains("sortedBricks: 18"));
    EXPECT_TRUE(log.Contains("actualCount: 18"));
    const std::string light = first.substr(0, 9);
    EXPECT_EQ(std::count(light.begin(), light.end(), 'B'), 6);
    EXPECT_EQ(std::count(light.begin(), light.end(), 'C'), 3);
    EXPECT_EQ(first.substr(9), "AAAAAAAAA");

    board->RestartGame();
    FinishDeal();
    const std::string second = Codes();
    EXPECT_EQ(second.substr(9), "AAAAAAAAA");
    EXPECT_NE(second.substr(0, 9), light);  // 84 orders of six B and three C: a repeat is unlikely
}

TEST_F(DealTest, PositionSearchTakesTheBestOfItsCandidatesOnATinyRectangle) {
    board->spawnAreaSize = {0.5f, 0.5f};
    board->spawnAreaCenter = {1.0f, 0.0f, 2.0f};
    board->transform().SetPosition({10.0f, 0.0f, 0.0f});
    // The rectangle's diagonal is about 0.71, so no two points in it can be 2 apart. This forces
    // the search past its distance test and into choosing the best candidate it has seen.
    board->minBrickDistance = 2.0f;
    board->heightRandomness = 0.2f;

    // First of a layer: its first candidate.
    eng::RandomSource replay = world().random();
    // The replay is a copy of the world's generator, so it gives the numbers the search is about
    // to draw without using them up. The draws must be made in the search's own order, x, height,
    // z; any other order would pair the numbers with the wrong axes. The x and z limits are half
    // the rectangle's sides.
    const float x0 = replay.Range(-0.25f, 0.25f);
    const float j0 = replay.Range(-0.2f, 0.2f);
    const float z0 = replay.Range(-0.25f, 0.25f);
    const glm::vec3 first = board->FindValidSpawnPosition(3.0f);
    // The centre is the board's position plus the area's offset, 10 + 1 = 11 in x and 0 + 2 = 2 in
    // z. The height passed in is varied by at most 0.2.
    EXPECT_EQ(first, glm::vec3(11.0f + x0, 3.0f + j0, 2.0f + z0));

    // Later ones: nothing reaches 2 units, so the largest clearance of the ten candidates wins.
    board->currentLayerPositions = {first, {11.2f, 3.0f, 2.2f}};
    // The first search moved the world's generator on, so the copy has to be taken again.
    replay = world().random();
    glm::vec3 expected(0.0f);
    float bestClearance = 0.0f;
    // Ten must match the board's maxPositionAttempts, which this test has not changed up to here.
    for (int i = 0; i < 10; ++i) {
        const float x = replay.Range(-0.25f, 0.25f);
        const float jitter = replay.Range(-0.2f, 0.2f);
        const float z = replay.Range(-0.25f, 0.25f);
        const glm::vec3 c(11.0f + x, 3.0f + jitter, 2.0f + z);
        // The clearance is the distance to the nearest tile of the layer, measured in x and z
        // only; the height variation does not count.
        float clearance = 1e30f;
        for (const glm::vec3& p : board->currentLayerPositions)
            clearance = std::min(clearance, glm::length(glm::vec2(c.x - p.x, c.z - p.z)));
        // The strict comparison keeps the earlier of two equally good candidates, as the search
        // has to do for the positions to match exactly.
        if (clearance > bestClearance) {
            bestClearance = clearance;
            expected = c;
        }
    }
    const glm::vec3 chosen = board->FindValidSpawnPosition(3.0f);
    EXPECT_EQ(chosen, expected);
    EXPECT_LE(std::abs(chosen.x - 11.0f), 0.25f);
    EXPECT_LE(std::abs(chosen.z - 2.0f), 0.25f);
    EXPECT_LE(std::abs(chosen.y - 3.0f), 0.2f);

    // With no attempts there is no candidate, and the result is the world origin, without the
    // board's offset or the layer height.
    board->maxPositionAttempts = 0;
    EXPECT_EQ(board->FindValidSpawnPosition(3.0f), glm::vec3(0.0f));
}

TEST_F(DealTest, ThePaceFollowsTheSpeedCurveWithPausesBetweenLayers) {
    // The 45 tiles split into layers of 22, 14 and 9, so the pauses fall after the 22nd and the
    // 36th tile. The wait after tile i, counted from 0, is 3 / 45 s divided by the curve's value
    // at i / 45: about 0.067 s at speed 1 and 0.033 s at speed 2.
    Use(MakeLevel({{15, 1}, {15, 1}, {15, 1}}));
    std::vector<double> dealtAt;
    board->StartGame();  // the first tile is dealt at once
    dealtAt.push_back(world().time().time);
    // A step of 1/600 s is about a twentieth of the shortest wait, so dealing times are seen to
    // within one frame, which is what the tolerance below allows.
    const float dt = 1.0f / 600.0f;
    while (board->IsDealing()) {
        const size_t before = board->allBricks.size();
        Tick(dt);
        ASSERT_LE(board->allBricks.size(), before + 1);  // never two tiles in one frame
        if (board->allBricks.size() > before) dealtAt.push_back(world().time().time);
    }
    ASSERT_EQ(dealtAt.size(), 45u);
    auto gap = [&](int i) { return dealtAt[i + 1] - dealtAt[i]; };
    const double tol = dt + 1e-6;
    EXPECT_NEAR(gap(0), 3.0 / 45.0, tol);                 // speed 1 at the start
    EXPECT_NEAR(gap(22), 3.0 / 45.0 / 2.0, 0.001 + tol);  // about speed 2 in the middle
    // The pause of 1 s comes on top of the normal wait after tile 21, the last of the first layer;
    // it does not replace it.
    EXPECT_NEAR(gap(21), 1.0 + 3.0 / 45.0 / board->spawnSpeedCurve.Evaluate(21.0f / 45.0f),
                tol);         // layer 0 -> 1
    EXPECT_GT(gap(35), 1.0);  // layer 1 (14 tiles) -> layer 2
    EXPECT_LT(gap(34), 0.1);
    EXPECT_NEAR(gap(43), 3.0 / 45.0 / board->spawnSpeedCurve.Evaluate(43.0f / 45.0f), tol);  // slowing again
    EXPECT_GT(gap(43), gap(23));
}

TEST_F(DealTest, RestartDuringADealStopsItDestroysItsTilesAndDealsAfresh) {
    Use(MakeLevel({{15, 1}, {15, 1}}));
    board->StartGame();
    TickSeconds(0.5);
    const size_t dealtBefore = board->allBricks.size();
    ASSERT_GT(dealtBefore, 3u);
    ASSERT_LT(dealtBefore, 30u);
    // These references do not keep the tiles alive; they turn false once a tile is destroyed, so
    // they can tell the old tiles from the new deal's.
    std::vector<eng::Ref<capy::Brick>> old;
    for (capy::Brick* b : board->GetAllActiveBricks()) old.emplace_back(b);

    board->RestartGame();
    for (const auto& r : old) EXPECT_FALSE(r);
    // Checked without a tick in between: the old tiles must be gone, and the new first tile dealt,
    // by the time RestartGame returns.
    EXPECT_EQ(bricksParent->childCount(), 1);  // the new deal's first tile
    EXPECT_EQ(board->allBricks.size(), 1u);
    EXPECT_EQ(board->clickCount, 0);
    EXPECT_FLOAT_EQ(board->nextDropTime, static_cast<float>(world().time().time) + 30.0f);
    FinishDeal();
    EXPECT_EQ(board->allBricks.size(), 30u);  // one deal's worth: the stopped one did not go on
    EXPECT_EQ(bricksParent->childCount(), 30);
}

TEST_F(DealTest, DealingEdgeCases) {
    // No tiles: nothing dealt, but the two layer pauses still pass.
    Use(MakeLevel({}));
    // Three layers have two pauses of 1 s between them, so an empty deal lasts about 2 s: still
    // running at 1.9 s and over at 2.1 s.
    board->StartGame();
    TickSeconds(1.9);
    EXPECT_TRUE(board->IsDealing());
    TickSeconds(0.2);
    EXPECT_FALSE(board->IsDealing());
    EXPECT_TRUE(board->allBricks.empty());

    // Templates without a tile take their place but stay out of the list.
    Use(MakeLevel({{3, 1}}, 0.0f, "Test/NoBrick"));
    board->StartGame();
    FinishDeal();
    EXPECT_TRUE(board->allBricks.empty());
    // The three objects are created under the parent although none of them enters the list.
    EXPECT_EQ(bricksParent->childCount(), 3);
    board->ClearAllBricks();

    // Two shares over three layers: the rest of the tiles are not dealt.
    board->layerBrickPercentages = {0.5f, 0.3f};
    Use(MakeLevel({{30, 1}}));
    board->StartGame();
    FinishDeal();
    // 30 x 0.5 = 15 and 30 x 0.3 = 9 make 24; the third layer has no share, so 6 tiles stay
    // undealt.
    EXPECT_EQ(board->allBricks.size(), 24u);
    board->layerBrickPercentages = {0.5f, 0.3f, 0.2f};

    // No asset at all.
    board->brickConfig.reset();
    log.Clear();
    board->StartGame();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "未设置砖块配置！"));
}

TEST_F(DealTest, ReversePercentTurnsNoneOrPracticallyAllTilesFaceDown) {
    // Only the two ends of the range are tested, because there the count is predictable; a
    // percentage between them would give a random number of reversed tiles.
    for (float percent : {0.0f, 100.0f}) {
        SCOPED_TRACE(percent);
        board->ClearAllBricks();
        Use(MakeLevel({{30, 1}}, percent));
        board->StartGame();
        FinishDeal();
        int down = 0;
        for (capy::Brick* b : board->GetAllActiveBricks()) down += b->IsReversed() ? 1 : 0;
        EXPECT_EQ(down, percent == 0.0f ? 0 : 30);
    }
}

// The stored level counts from 1, as the level store keeps it; the expected index counts from 0,
// as brickConfigs does.
struct StoredLevelCase {
    int stored;
    int expectedIndex;
};

TEST_F(DealTest, TheStoredLevelPicksTheAssetAndOutOfRangeValuesAreClamped) {
    const auto a = MakeLevel({{3, 1}}), b = MakeLevel({{6, 1}}), c = MakeLevel({{9, 1}});
    // Stored 2 means index 1. 99 falls back to the last asset, index 2, while 0 and -5 go to the
    // first and are the cases that also log a warning.
    const StoredLevelCase cases[] = {{1, 0}, {2, 1}, {3, 2}, {99, 2}, {0, 0}, {-5, 0}};
    for (const StoredLevelCase& k : cases) {
        SCOPED_TRACE(k.stored);
        ResetWorld();
        eng::GameObject* o = world().CreateObject("BrickManager");
        int fired = 0, saves = 0;
        capy::BrickManager* m = nullptr;
        {
            // The list, the store functions and the listener are set inside the scope and before
            // the first tick, because start-up is when the board reads the level, raises the event
            // and saves.
            eng::BuildScope scope(world());
            m = o->AddComponent<capy::BrickManager>();
            m->brickConfigs = {a, b, c};
            m->levelStore.GetCurrentLevel = [&] { return k.stored; };
            m->levelStore.SaveData = [&] { ++saves; };
            m->OnCurrentLevelChange.AddListener([&] { ++fired; });
        }
        Tick();
        EXPECT_EQ(m->currentLevel, k.expectedIndex);
        EXPECT_EQ(m->brickConfig, m->brickConfigs[k.expectedIndex]);
        // One event and one save are expected for every case, also when the stored level was
        // already in range.
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, "小于 1"), k.stored < 1);
    }
}

TEST_F(DealTest, WinningAdvancesTheLevelAndTheLastOneRepeats) {
    board->brickConfigs = {MakeLevel({{3, 1}}), MakeLevel({{6, 1}})};
    int stored = -1, saves = 0, fired = 0;
    board->levelStore.SetCurrentLevel = [&](int level) { stored = level; };
    board->levelStore.SaveData = [&] { ++saves; };
    board->OnCurrentLevelChange.AddListener([&] { ++fired; });
    board->currentLevel = 0;
    // Index 0 moves to 1 and is stored as 2, since the store counts from 1. The second call finds
    // no later level, so index and stored number stay the same, yet the event still fires, which
    // brings the count to 2.
    board->LoadNextLevel();
    EXPECT_EQ(board->currentLevel, 1);
    EXPECT_EQ(board->brickConfig, board->brickConfigs[1]);
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(board->GetTotalBricksCount(), 6);
    board->LoadNextLevel();
    EXPECT_EQ(board->currentLevel, 1);
    EXPECT_EQ(stored, 2);  // the number of level assets
    EXPECT_EQ(fired, 2);

    board->NextLevel();
    FinishDeal();
    EXPECT_EQ(board->allBricks.size(), 6u);
}

TEST_F(DealTest, ListWarningsForMissingAndRepeatedTiles) {
    // MakeBrick already puts the tile on the list, so adding it again below is a repeat: it is
    // refused with a warning and the list stays at one entry. Null arguments are logged as errors
    // instead.
    capy::Brick* b = MakeBrick('A');
    board->AddBrickToList(nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "尝试添加空砖块到列表"));
    board->AddBrickToList(b);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "砖块已存在于列表中: 001"));
    EXPECT_EQ(board->allBricks.size(), 1u);
    board->RemoveBrickFromList(b);
    board->RemoveBrickFromList(b);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "尝试移除不存在的砖块: 001"));
    board->RemoveBrickFromList(nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "尝试移除空砖块"));
    // Destroyed tiles drop out of the live list.
    capy::Brick* gone = MakeBrick('B');
    world().DestroyImmediate(gone->gameObject());
    EXPECT_TRUE(board->GetAllActiveBricks().empty());
}

// A whole level on real bodies: the tiles fall, stay inside the walls and come to rest.
TEST_F(DealTest, AFullDealOf45TilesSettlesInsideTheWalls) {
    // This deal uses tiles with real bodies, so it needs the physics system and the board prefab
    // with its floor and walls, both in place before the first tile falls.
    world().AddSystem<eng::PhysicsWorld>();
    eng::Instantiate("Prefabs/Board", board->transform().position(), glm::quat(1, 0, 0, 0));
    Use(eng::Resources::Load<capy::BrickConfig>("Levels/level_07"));
    ASSERT_EQ(board->GetTotalBricksCount(), 45);
    board->StartGame();
    FinishDeal();
    TickSeconds(6.0);
    const auto tiles = board->GetAllActiveBricks();
    ASSERT_EQ(tiles.size(), 45u);
    // Half the inner width and depth. The checks use absolute values, so they hold for a board
    // centred on the world's origin in x and z.
    const float innerX = 5.0f + capy::kBoardWallGap, innerZ = 3.0f + capy::kBoardWallGap;
    int resting = 0;
    for (capy::Brick* t : tiles) {
        const glm::vec3 p = t->transform().position();
        EXPECT_LT(std::abs(p.x), innerX) << p.x;
        EXPECT_LT(std::abs(p.z), innerZ) << p.z;
        EXPECT_GT(p.y, capy::kBoardFloorTop);
        EXPECT_LT(p.y, 2.0f);  // fallen: no tile is left hanging at its layer's height
        eng::Rigidbody* rb = t->brickPhysics->body();
        // A slow tile counts as resting too, because the tile's own sleep check can be held off
        // for as long as a neighbour touches its centre, which is common in a pile.
        if (rb->IsSleeping() || glm::length(rb->velocity()) < 0.05f) ++resting;
    }
    EXPECT_EQ(resting, 45);
}

}  // namespace

namespace {

// With no level functions set, the board keeps the player's level in the save data.
class DealWithSaveDataTest : public DealTest {};

TEST_F(DealWithSaveDataTest, TheBoardReadsAndStoresTheLevelThroughTheSaveData) {
    // The store is added before the data manager, whose saved text is read back from it at the end
    // of the test.
    world().AddSystem<eng::KeyValueStore>(tempDir() / "prefs.db");
    auto* dm = world().CreateObject("DataManager")->AddComponent<capy::DataManager>();
    dm->SetCurrentLevel(2);
    board->brickConfigs = {MakeLevel({{3, 1}}), MakeLevel({{6, 1}}), MakeLevel({{9, 1}})};
    board->levelStore = {};
    // A fresh board reads the stored level at start-up.
    eng::GameObject* again = world().CreateObject("Board2");
    // This board is given no level functions, so it must find the level through the data manager.
    // Its list has to be filled before the tick, when the stored 2 is turned into index 1, the
    // level with 6 tiles.
    auto* fresh = again->AddComponent<capy::BrickManager>();
    fresh->brickConfigs = board->brickConfigs;
    Tick();
    EXPECT_EQ(fresh->currentLevel, 1);
    EXPECT_EQ(fresh->GetTotalBricksCount(), 6);
    fresh->LoadNextLevel();
    EXPECT_EQ(dm->GetCurrentLevel(), 3);
    // Looks at the saved text itself, so the new level is known to have been written to the store
    // and not just kept in the data manager's memory.
    EXPECT_NE(eng::Prefs::GetString("GameData").find("\"currentLevel\":3"), std::string::npos);
}

}  // namespace

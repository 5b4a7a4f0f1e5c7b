// Needs the engine's Button and Text widgets; compiled once they are in the tree.
#include "progress/power_use_button.h"

#include <optional>

#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "progress/power_manager.h"
#include "tests/progress/progress_fixture.h"

namespace {

using capy::PowerAdOffer;
using capy::PowerManager;
using capy::PowerUseButton;

// Drives the click path from a Button through PowerUseButton to PowerManager and records what
// comes back. The fixture counts the success and failure events of the button and the offers sent
// to the dialog hook, while the label and the key-value store show what was really spent.
class PowerUseButtonTest : public capytest::ProgressTest {
  protected:
    PowerUseButtonTest() {
        PowerManager::showDialog() = [this](PowerAdOffer) { ++offers; };
        OpenStore();
    }

    // A PowerManager showing its counter in a label.
    PowerManager* CreateManager() {
        // The scope holds back creation until it closes, so the manager already has its label when
        // it starts and can show the counter without a Tick.
        eng::BuildScope scope(world());
        auto* pm = world().CreateObject("PowerManager")->AddComponent<PowerManager>();
        label = world().CreateObject("label")->AddComponent<eng::Text>();
        pm->powerText = label.get();
        return pm;
    }
    // A button with a PowerUseButton, wired after its first frame; events counted.
    PowerUseButton* CreateButton(int cost, bool withButton = true) {
        eng::GameObject* o = world().CreateObject("StartBtn");
        // Without a button the member keeps its earlier value, so a later click would still go to
        // the previous one.
        if (withButton) button = o->AddComponent<eng::Button>();
        auto* pub = o->AddComponent<PowerUseButton>();
        pub->powerCost = cost;
        pub->onPowerUseSuccess.AddListener([this] { ++successes; });
        pub->onPowerUseFail.AddListener([this] { ++failures; });
        Tick();
        return pub;
    }
    // Writes past the manager. With 5 shown and 1 stored, a click costing 1 must give 0/10; a
    // manager spending from a remembered 5 would show 4/10.
    void SetStored(int power) { world().GetSystem<eng::KeyValueStore>()->SetInt("CurrentPower", power); }

    eng::Ref<eng::Text> label;
    eng::Ref<eng::Button> button;
    int offers = 0, successes = 0, failures = 0;
};

TEST_F(PowerUseButtonTest, ClicksSpendPowerOrOfferTheVideo) {
    CreateManager();
    EXPECT_EQ(label->text(), "5/10") << "first start stores half of maxPower";
    CreateButton(1);
    SetStored(1);
    button->onClick.Invoke();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(label->text(), "0/10");
    EXPECT_TRUE(log.Contains("[PowerUseButton] 成功消耗 1 点体力"));

    button->onClick.Invoke();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(log.Contains("[PowerUseButton] 体力不足"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(world().GetSystem<eng::KeyValueStore>()->GetInt("CurrentPower", -1), 0);
}

TEST_F(PowerUseButtonTest, MissingPartsAreLoggedAndNothingFires) {
    CreateButton(1);
    button->onClick.Invoke();  // no PowerManager
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[PowerUseButton] PowerManager实例不存在!"));
    EXPECT_EQ(successes + failures, 0);

    // The error comes from the Tick inside CreateButton, so no click is needed.
    CreateButton(1, /*withButton=*/false);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[PowerUseButton] StartBtn 没有找到Button组件!"));
}

TEST_F(PowerUseButtonTest, ADestroyedPowerUseButtonNoLongerHearsClicks) {
    CreateManager();
    PowerUseButton* pub = CreateButton(1);
    // Destroys the component alone; the Button stays and can still be invoked.
    world().DestroyImmediate(pub);
    button->onClick.Invoke();
    EXPECT_EQ(successes + failures, 0);
    EXPECT_EQ(world().GetSystem<eng::KeyValueStore>()->GetInt("CurrentPower", -1), 5);
}

}  // namespace

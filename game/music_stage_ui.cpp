/*
 * Creates the stage's controls under a given canvas and hands them over for wiring: the top
 * buttons and the tray come back in structs, while the recorder's widgets go straight into the
 * recorder's fields. No button gets a press handler here; only tray items carry click components
 * of their own, which read the lock state of the drag handler beside them. Places on the canvas
 * are screen points passed through FromCentre, whereas children take offsets from their parent's
 * centre.
 */
#include "game/music_stage_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/music_scene.h"
#include "game/ui_builder.h"
#include "music/audio_record_manager.h"
#include "music/drag_handler.h"
#include "music/music_game_manager.h"
#include "music/music_object_data.h"
#include "publishing/ad_mgr.h"

namespace capy::music_ui {

namespace {

using ui::kWhite;

constexpr float kButton = 88.0f;
constexpr float kIcon = 108.0f;
const glm::vec4 kPill{0.1f, 0.08f, 0.16f, 0.7f};

using ui::FromCentre;

// The stage's buttons make no click sound: the stage's own music is what is heard.
eng::Button* Round(eng::World& w, eng::GameObject* parent, const char* name, const char* art, glm::vec2 at) {
    return ui::MakeButton(w, parent, name, art, "", {kButton, kButton}, at);
}

eng::Button* Captioned(eng::World& w, eng::GameObject* parent, const char* name, const char* art,
                       const char* caption, glm::vec2 at) {
    return ui::MakeButton(w, parent, name, art, caption, {126.0f, 64.0f}, at, 34);
}

// A press on a locked item offers a video; watching it unlocks the item for this visit.
class LockedItemOffer : public eng::Component, public eng::IPointerClickHandler {
  public:
    void OnPointerClick(const eng::PointerEventData&) override {
        DragHandler* item = GetComponent<DragHandler>();
        // Every tray item carries this component, so a tap on an unlocked one has to end here
        // without offering a video.
        if (!item || !item->isLock) return;
        // The reward may arrive after the item is gone, for instance when the player has left the
        // stage, so the callback holds a Ref and checks it instead of keeping the raw pointer.
        eng::Ref<DragHandler> ref(item);
        ORN::ADFrame::ADMgr::Instance()->ShowReward([ref] {
            if (DragHandler* d = ref.get()) d->UpdateLock(false);
        });
    }
};

// A tap on the night-sky item does what dropping it does: dark mode on, or off again.
class DarkModeTap : public eng::Component, public eng::IPointerClickHandler {
  public:
    void OnPointerClick(const eng::PointerEventData&) override {
        const DragHandler* item = GetComponent<DragHandler>();
        // While the item is locked the tap belongs to LockedItemOffer on the same object.
        if (!item || item->isLock) return;
        if (MusicGameManager* stage = MusicGameManager::Instance()) stage->DarkMode();
    }
};

eng::GameObject* Card(eng::World& w, eng::GameObject* canvas, const char* name, glm::vec2 size) {
    // All cards share this centre, so two active at once would overlap. The widest, 430, spans x
    // 225 to 655 and clears the give-back-all button, which ends at 204.
    eng::Image* card = ui::Picture(w, canvas, name, "UI/panel_dark", size,
                                   FromCentre(440.0f, MusicLayout::kPanelY), kWhite, true);
    return card->gameObject();
}

}  // namespace

const std::vector<std::string>& TrayIds() {
    // Order decides the place in the tray: the first five fill the upper row. An eleventh id would
    // land on top of the sixth, because BuildTray knows only two rows.
    static const std::vector<std::string> ids = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "20"};
    return ids;
}

bool StartsLocked(const std::string& id) {
    // This is the starting state only; an unlock changes the item's isLock, so a newly built tray
    // is locked again.
    return id == "6" || id == "9";
}

TopButtons BuildTopButtons(eng::World& w, eng::GameObject* canvas) {
    TopButtons t;
    t.banner =
        ui::Picture(w, canvas, "Banner", "", {400.0f, 100.0f}, FromCentre(360.0f, MusicLayout::kTopBarY));
    t.back = Round(w, canvas, "BackBtn", "Music/UI/btn_back", FromCentre(60.0f, MusicLayout::kTopBarY));
    t.pause = Round(w, canvas, "PauseBtn", "Music/UI/btn_pause", FromCentre(660.0f, MusicLayout::kTopBarY));
    t.muteAll =
        Round(w, canvas, "MuteAllBtn", "Music/UI/btn_mute_all", FromCentre(60.0f, MusicLayout::kSecondRowY));
    t.pushAll =
        Round(w, canvas, "PushAllBtn", "Music/UI/btn_push_all", FromCentre(160.0f, MusicLayout::kSecondRowY));
    return t;
}

Tray BuildTray(eng::World& w, eng::GameObject* canvas, const std::string& targetTag) {
    Tray tray;
    const float trayY = MusicLayout::kTrayHeight * 0.5f;
    tray.picture = ui::Picture(w, canvas, "Tray", "", {ui::kFullScreen.x, MusicLayout::kTrayHeight},
                               FromCentre(360.0f, trayY));
    const std::vector<std::string>& ids = TrayIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        // Five columns, 138 apart: index 7 gives column 2, x = 84 + 276 = 360, in the lower row.
        const float x = 84.0f + 138.0f * static_cast<float>(i % 5);
        const float y = i < 5 ? 195.0f : 75.0f;
        // Subtracting the tray's centre turns screen points into child offsets: the first item, at
        // (84, 195), becomes (-276, 63).
        eng::Image* icon = ui::Picture(w, tray.picture->gameObject(), "Item_" + ids[i], "", {kIcon, kIcon},
                                       {x - 360.0f, y - trayY}, kWhite, true);
        eng::GameObject* obj = icon->gameObject();
        ui::Picture(w, obj, "Lock", "Icons/lock", {46.0f, 46.0f}, {34.0f, -34.0f});
        auto* item = obj->AddComponent<DragHandler>();
        item->id = ids[i];
        item->targetTagName = targetTag;
        item->isLock = StartsLocked(ids[i]);
        obj->AddComponent<LockedItemOffer>();
        if (ids[i] == MusicObjectData::kDarkModeId) obj->AddComponent<DarkModeTap>();
        tray.items.push_back(item);
    }
    return tray;
}

eng::Button* BuildRecorderPanels(eng::World& w, eng::GameObject* canvas, AudioRecordManager& rec) {
    const float row = MusicLayout::kSecondRowY;
    eng::GameObject* recordPanel =
        ui::Element(w, canvas, "RecordPanel", {220.0f, 100.0f}, FromCentre(610.0f, row));
    rec.recordPanel = recordPanel;
    rec.startRecordBtn = Round(w, recordPanel, "RecordBtn", "Music/UI/btn_record", {55.0f, 0.0f});
    eng::Button* idleReplay = Round(w, recordPanel, "IdleReplayBtn", "Music/UI/btn_replay", {-55.0f, 0.0f});
    // There is nothing to replay yet; the button is returned so that the caller can show it later.
    idleReplay->gameObject()->SetActive(false);

    // Same spot as the record button (610 + 55 = 665), so stop takes its place; move the two
    // together.
    rec.stopRecordBtn = Round(w, canvas, "StopRecordBtn", "Music/UI/btn_stop", FromCentre(665.0f, row));
    eng::Image* timer = ui::Picture(w, canvas, "Timer", "", {130.0f, 56.0f}, FromCentre(540.0f, row), kPill);
    rec.timerObject = timer->gameObject();
    rec.timerText = ui::Label(w, timer->gameObject(), "Text", "", {130.0f, 56.0f}, {0.0f, 2.0f}, 38, kWhite);

    eng::GameObject* countdown = Card(w, canvas, "CountdownPanel", {360.0f, 110.0f});
    rec.countdownPanel = countdown;
    rec.countdownText = ui::Label(w, countdown, "Text", "", {330.0f, 90.0f}, {0.0f, 2.0f}, 48, kWhite);

    eng::GameObject* result = Card(w, canvas, "ResultPanel", {430.0f, 110.0f});
    rec.resultPanel = result;
    rec.replayBtn = Captioned(w, result, "ReplayBtn", "UI/button_green", "重放", {-135.0f, 0.0f});
    rec.returnBtn = Captioned(w, result, "ReturnBtn", "UI/button_gray", "返回", {0.0f, 0.0f});
    rec.restartBtn = Captioned(w, result, "RestartBtn", "UI/button_orange", "重录", {135.0f, 0.0f});

    // The label ends at x 25 and the button starts at 62, both measured from the card's centre.
    eng::GameObject* replay = Card(w, canvas, "ReplayPanel", {430.0f, 110.0f});
    rec.replayPanel = replay;
    ui::Label(w, replay, "Text", "重放中…", {220.0f, 70.0f}, {-85.0f, 2.0f}, 40, kWhite);
    rec.stopReplayBtn = Captioned(w, replay, "StopReplayBtn", "UI/button_orange", "停止", {125.0f, 0.0f});
    return idleReplay;
}

}  // namespace capy::music_ui

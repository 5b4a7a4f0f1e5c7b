/*
 * Shows the stage's current share code and moves codes to and from the clipboard. BuildSharePanel
 * makes the widgets and links the component to the scene and the recorder; from then on Update
 * reads the state of both on each call, so neither has to notify the panel. Copy sends the scene's
 * full code out, while Paste hands the clipboard text to Play, which decodes it and passes a
 * re-encoded code to playCode. That callback is not set here and has to be assigned on the
 * returned panel.
 */
#include "game/share_code_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/clipboard.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/music_scene.h"
#include "game/ui_builder.h"
#include "music/audio_record_manager.h"
#include "music/performance_code.h"
#include "ui/toast.h"

namespace capy {

namespace {

// Both lengths count bytes, so the cut relies on codes made of single-byte characters.
constexpr size_t kShownHead = 12, kShownTail = 6;
const glm::vec4 kStrip{0.1f, 0.08f, 0.16f, 0.75f};

// An object under an inactive parent counts as hidden, and so does an empty reference.
bool Shown(const eng::Ref<eng::GameObject>& o) {
    return o && o->activeInHierarchy();
}

void SetShown(eng::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

void Say(const char* text) {
    Toast::MakeToast({.text = text, .duration = 1.2f, .pos = ToastPos::CENTER});
}

}  // namespace

std::string ShareCodePanel::Shortened(const std::string& code) {
    // 19 characters come back whole, since an ellipsis in place of one character would save
    // nothing; 20 become 12 + ellipsis + 6, hiding two.
    if (code.size() <= kShownHead + kShownTail + 1) return code;
    std::string s = code.substr(0, kShownHead);
    s += "…";
    s += code.substr(code.size() - kShownTail);
    return s;
}

void ShareCodePanel::Update() {
    const MusicScene* s = scene.get();
    const AudioRecordManager* rec = recorder.get();
    if (!s || !rec) return;
    const bool idle = Shown(rec->recordPanel) && !rec->isRecording && !rec->isReplaying;
    const bool result = Shown(rec->resultPanel);
    const std::string& code = s->shareCode();
    SetShown(strip.get(), !code.empty() && (idle || result));
    // The label is rebuilt only when the code differs from the one last shown.
    if (eng::Text* t = codeText.get(); t && code != shownCode_) {
        shownCode_ = code;
        t->SetText(Shortened(code));
    }
    if (eng::Button* b = pasteButton.get()) SetShown(b->gameObject(), idle);
}

void ShareCodePanel::Copy() {
    const MusicScene* s = scene.get();
    // With no code there is nothing to copy, and no toast appears either.
    if (!s || s->shareCode().empty()) return;
    Say(eng::SetClipboardText(s->shareCode()) ? kCopiedToast : kNotCopiedToast);
}

void ShareCodePanel::Paste() {
    Play(eng::GetClipboardText());
}

bool ShareCodePanel::Play(std::string_view code) {
    const DecodedPerformance read = DecodePerformanceCode(code, MusicStagePerformerIds());
    if (!read.recording) {
        std::string line = "[MusicScene] 粘贴的分享码无法读取: ";
        line += read.error.empty() ? std::string("空") : read.error;
        eng::Log::Warning(line);
        Say(kBadCodeToast);
        return false;
    }
    eng::Log::Info("[MusicScene] 播放粘贴的分享码");
    // The callback gets a code encoded afresh from the decoded recording, not the raw pasted text.
    if (playCode) playCode(EncodePerformanceCode(*read.recording, MusicStagePerformerIds()));
    return true;
}

ShareCodePanel* BuildSharePanel(eng::World& w, eng::GameObject* canvas, MusicScene& scene,
                                AudioRecordManager& recorder) {
    auto* panel = canvas->AddComponent<ShareCodePanel>();
    panel->scene = &scene;
    panel->recorder = &recorder;
    eng::Image* strip = ui::Picture(w, canvas, "ShareStrip", "", {430.0f, 64.0f},
                                    ui::FromCentre(440.0f, MusicLayout::kShareStripY), kStrip, true);
    panel->strip = strip->gameObject();
    panel->codeText =
        ui::Label(w, strip->gameObject(), "Code", "", {300.0f, 56.0f}, {-62.0f, 2.0f}, 24, ui::kWhite);
    panel->copyButton = ui::MakeButton(w, strip->gameObject(), "CopyBtn", "UI/button_green", "复制",
                                       {110.0f, 52.0f}, {155.0f, 0.0f}, 30);
    panel->pasteButton = ui::MakeButton(w, canvas, "PasteBtn", "UI/button_orange", "粘贴", {126.0f, 64.0f},
                                        ui::FromCentre(MusicLayout::kPasteX, MusicLayout::kSecondRowY), 32);
    strip->gameObject()->SetActive(false);
    // The handlers hold a Ref instead of the raw pointer, so a click after the panel is gone does
    // nothing.
    eng::Ref<ShareCodePanel> ref(panel);
    panel->copyButton->onClick.AddListener([ref] {
        if (ShareCodePanel* p = ref.get()) p->Copy();
    });
    panel->pasteButton->onClick.AddListener([ref] {
        if (ShareCodePanel* p = ref.get()) p->Paste();
    });
    return panel;
}

}  // namespace capy

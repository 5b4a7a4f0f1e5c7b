/*
 * Builds the small music stage the tests play on and drives it frame by frame. The constructor
 * starts the audio system, makes sprites, tilts and sine clips in code and hands the set to a
 * stage manager. Performers and items then name entries of that set by id. The run helpers tick
 * until a game time or transport frame is reached, after which the loudness helpers can sum recent
 * output.
 */
#include "tests/music/music_fixture.h"

#include <cmath>
#include <numbers>

#include "engine/audio/audio_listener.h"
#include "engine/ui/rect_transform.h"

namespace musictest {

namespace {

std::shared_ptr<eng::Sprite> NamedSprite(const std::string& name) {
    auto s = std::make_shared<eng::Sprite>();
    s->name = name;
    return s;
}

// Tilts the performer by `degrees` and back over `length` seconds.
std::shared_ptr<eng::AnimationClip> Tilt(const std::string& name, float length, float degrees) {
    auto c = std::make_shared<eng::AnimationClip>();
    c->name = name;
    c->length = length;
    // Keys sit at the start, middle and end: a 0.3 s clip of 8 degrees starts at 0, reaches 8 at
    // 0.15 s and is back at 0 at 0.3 s.
    c->SetCurve("", eng::AnimatedProperty::RotationZ,
                eng::AnimationCurve({{0, 0, 0, 0}, {length / 2, degrees, 0, 0}, {length, 0, 0, 0}}));
    return c;
}

// A looping rest state, then one state per clip that goes back to it.
std::shared_ptr<eng::AnimatorController> Controller(
    const std::string& name, const std::vector<std::shared_ptr<eng::AnimationClip>>& clips) {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = name;
    auto rest = Tilt("Rest", 1.0f, 0.0f);
    rest->wrapMode = eng::WrapMode::Loop;
    c->AddState(rest);
    // The return state is given by name, so this string has to match the rest clip's name.
    for (const auto& clip : clips) c->AddState(clip).next = "Rest";
    return c;
}

capy::MusicObjectData MakeEntry(const std::string& id, std::vector<std::shared_ptr<eng::AudioClip>> clips,
                                float threshold) {
    capy::MusicObjectData d;
    d.id = id;
    d.sprite_normal = NamedSprite("body_" + id);
    d.icon_normal = NamedSprite("icon_" + id);
    d.icon_selected = NamedSprite("icon_on_" + id);
    d.audioClips = std::move(clips);
    d.threshold = threshold;
    d.duration = 0.5f;
    d.animationClips = {Tilt("Bounce_" + id, 0.3f, 8.0f), Tilt("Sway_" + id, 0.4f, -8.0f)};
    // Built from the list just filled, so the entry and its controller share the same clip
    // objects.
    d.animatorController = Controller("Perf_" + id, d.animationClips);
    return d;
}

}  // namespace

MusicWorld::MusicWorld()
    : audio(world().AddSystem<eng::AudioSystem>(eng::AudioDeviceKind::Null, kRate, 512)),
      set(std::make_shared<capy::MusicObjectDataSO>()) {
    set->name = "test";
    set->sprite_selected = NamedSprite("selected");
    set->uiSprites = {{"background", NamedSprite("bg")}, {"panel", NamedSprite("panel")}};
    capy::MusicObjectData empty;
    // Id 0 is what Performer gives by default. This entry gets no audio clips, no icons and no
    // threshold of its own.
    empty.id = "0";
    empty.sprite_normal = NamedSprite("body_0");
    empty.animationClips = {Tilt("Look", 0.3f, 5.0f), Tilt("Hop", 0.3f, -5.0f)};
    empty.animatorController = Controller("Empty", empty.animationClips);
    set->musicObjectDataList.push_back(empty);
    set->musicObjectDataList.push_back(MakeEntry(kHigh, {Tone(18000, 0.5f, 1.0, "high")}, kSetThreshold));
    set->musicObjectDataList.push_back(MakeEntry(kSilent, {Tone(0, 0.0f, 1.0, "silent")}, kSetThreshold));
    set->musicObjectDataList.push_back(MakeEntry(kAuto, {Tone(18000, 0.5f, 1.0, "auto")}, -1.0f));
    set->musicObjectDataList.push_back(MakeEntry(kNoClips, {}, kSetThreshold));
    set->musicObjectDataList.push_back(MakeEntry(kLow, {Tone(1000, 0.5f, 1.0, "low")}, kSetThreshold));
    set->musicObjectDataList.push_back(MakeEntry(
        kTwoClips, {Tone(18000, 0.4f, 1.0, "two_a"), Tone(19500, 0.4f, 1.0, "two_b")}, kSetThreshold));

    eng::GameObject* obj = world().CreateObject("MusicGameManager");
    stage = obj->AddComponent<capy::MusicGameManager>();
    stage->MusicObjectDatas = {set};
    stage->MusicObjectData = set;
}

capy::Character* MusicWorld::Performer(const std::string& name, const std::string& id, glm::vec3 position,
                                       float sensitivity) {
    eng::BuildScope scope(world());
    eng::GameObject* obj = world().CreateObject(name);
    obj->transform().SetPosition(position);
    obj->AddComponent<eng::Animator>();
    obj->AddComponent<eng::SpriteRenderer>();
    obj->AddComponent<eng::AudioSource>();
    auto* c = obj->AddComponent<capy::Character>();
    c->id = id;
    c->sensitivity = sensitivity;
    world().CreateObject("TipMenu", obj);
    return c;
}

capy::DragHandler* MusicWorld::Item(const std::string& id, bool selected) {
    eng::BuildScope scope(world());
    eng::GameObject* o = world().CreateObject("Item_" + id);
    o->AddComponent<eng::RectTransform>();
    auto* d = o->AddComponent<capy::DragHandler>();
    d->id = id;
    d->isSelected = selected;
    return d;
}

TestRecorder* MusicWorld::Recorder() {
    return world().CreateObject("Recorder")->AddComponent<TestRecorder>();
}

std::shared_ptr<eng::AudioClip> MusicWorld::Tone(double hz, float amplitude, double seconds,
                                                 const std::string& name) {
    return capytest::MakeClip(
        kRate, 1, static_cast<int>(std::lround(seconds * kRate)),
        [=](int, int i) {
            // The phase comes from the frame index alone, so 0 Hz is silent at any amplitude. One
            // second of 1000 Hz holds exactly 1000 cycles and loops without a jump.
            return amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / kRate));
        },
        name);
}

// The margin absorbs rounding in the summed frame times, which could otherwise cost an extra
// frame. The loop ends only if ticks advance game time.
void MusicWorld::RunUntil(double seconds) {
    while (world().time().time < seconds - 1e-6) Tick();
}

void MusicWorld::RunPastNextBar() {
    // Read once, before any tick: asked again after the line had passed, it would name a later
    // bar. The extra 1024 frames are two blocks of 512.
    const uint64_t line = capy::NextBarFrame(world());
    while (audio.transportFrames() < line + 1024) Tick();
}

double MusicWorld::Loudness(const capy::Character& c, int n) {
    std::vector<float> out(static_cast<size_t>(n));
    c.audioSource->GetOutputData(out.data(), n, 0);
    // Absolute values keep the two halves of a wave from cancelling. The sum grows with n, so
    // compare readings of equal length.
    double sum = 0;
    for (float v : out) sum += std::fabs(v);
    return sum;
}

double MusicWorld::MixLoudness(int n) const {
    std::vector<float> out(static_cast<size_t>(n));
    // The same sum, taken from the listener instead of one performer's source.
    eng::AudioListener::GetOutputData(out.data(), n, 0);
    double sum = 0;
    for (float v : out) sum += std::fabs(v);
    return sum;
}

}  // namespace musictest

// The stage controller's commands on the real clock and mixer: the spinning decoration, pause and
// resume, mute all (with performers muted one by one before), give back all and the dark backdrop.
#include <glm/gtc/quaternion.hpp>

#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::Character;

constexpr float kFrame = 1.0f / 60.0f;

class StageTest : public MusicWorld {
  protected:
    // Performers holding `ids` ("0" for an empty one), playing once the start-up wait is over.
    std::vector<Character*> Stage(const std::vector<std::string>& ids) {
        std::vector<Character*> cast;
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] != "0") Item(ids[i]);
            cast.push_back(Performer(Numbered("P", i), ids[i]));
        }
        stage->Collect();
        TickSeconds(Character::kInitDelay + stage->waitTime + 3 * kFrame);
        RunPastNextBar();  // the loops start on the bar line after the wait
        return cast;
    }
    // Degrees the decoration turned (about its depth axis) over `frames` frames.
    float Turned(eng::GameObject* deco, int frames) {
        const glm::quat before = deco->transform().localRotation();
        TickFrames(frames);
        const glm::quat step = glm::inverse(before) * deco->transform().localRotation();
        return glm::degrees(glm::angle(step)) * (glm::axis(step).z < 0.0f ? -1.0f : 1.0f);
    }
};

TEST_F(StageTest, TheDecorationTurnsClockwiseOnlyWhileAPlayingPerformerIsHeard) {
    std::vector<Character*> cast = Stage({kHigh, "0"});
    eng::GameObject* deco = world().CreateObject("Disc");
    stage->rotateTf = deco;
    EXPECT_NEAR(Turned(deco, 30), -stage->rotationSpeed * 30 * kFrame, 0.05f);  // -25 degrees: clockwise
    cast[0]->Mute();
    EXPECT_NEAR(Turned(deco, 10), 0.0f, 1e-4f);
    cast[0]->MuteCancel();
    stage->MuteAll();  // stage-wide mute stops it too
    EXPECT_NEAR(Turned(deco, 10), 0.0f, 1e-4f);
    stage->MuteAll();
    EXPECT_LT(Turned(deco, 10), -1.0f);
    stage->PushAll();
    TickSeconds(0.6);
    EXPECT_NEAR(Turned(deco, 10), 0.0f, 1e-4f);  // nobody holds an object
}

TEST_F(StageTest, TogglePauseFreezesTimeAndHoldsThePerformersSound) {
    std::vector<Character*> cast = Stage({kHigh, kLow});
    stage->TogglePause();
    EXPECT_TRUE(stage->isPaused);
    EXPECT_EQ(world().time().timeScale, 0.0f);
    const float held = cast[0]->audioSource->time();
    TickSeconds(0.5);
    EXPECT_FALSE(cast[0]->audioSource->isPlaying());
    EXPECT_EQ(MixLoudness(), 0.0);
    EXPECT_FLOAT_EQ(cast[0]->audioSource->time(), held);
    stage->TogglePause();
    EXPECT_FALSE(stage->isPaused);
    EXPECT_EQ(world().time().timeScale, 1.0f);
    TickFrames(2);
    EXPECT_TRUE(cast[0]->audioSource->isPlaying());
    EXPECT_GT(Loudness(*cast[0]), 1.0);

    // PauseGame leaves the sound alone; the toggle then resumes the clock and un-pauses nothing.
    stage->PauseGame();
    EXPECT_EQ(world().time().timeScale, 0.0f);
    TickFrames(2);
    EXPECT_GT(MixLoudness(), 1.0);
    stage->TogglePause();
    EXPECT_EQ(world().time().timeScale, 1.0f);
    EXPECT_FALSE(stage->isPaused);
    TickFrames(2);
    EXPECT_TRUE(cast[1]->audioSource->isPlaying());
    stage->ResumeGame();
    EXPECT_FALSE(stage->isPaused);
}

TEST_F(StageTest, MuteAllMutesEveryoneThenUnmutesEveryone) {
    TestRecorder* rec = Recorder();
    std::vector<Character*> cast = Stage({kHigh, kLow, "0"});
    cast[1]->Mute();  // muted on its own before
    rec->reports.clear();
    stage->MuteAll();
    EXPECT_TRUE(stage->isMute);
    for (Character* c : cast) EXPECT_FALSE(c->isAudible()) << c->characterId;
    // An UnMute for the one muted on its own, then a Mute for everyone, in performer order.
    const std::vector<Report> first = {{"P0", kHigh, EventType::Mute},
                                       {"P1", kLow, EventType::UnMute},
                                       {"P1", kLow, EventType::Mute},
                                       {"P2", "0", EventType::Mute},
                                       {"", "1", EventType::MuteAll}};
    EXPECT_EQ(rec->reports, first);
    TickFrames(2);
    EXPECT_EQ(MixLoudness(), 0.0);

    stage->MuteAll();
    EXPECT_FALSE(stage->isMute);
    for (Character* c : cast) EXPECT_TRUE(c->isAudible()) << c->characterId;
    TickFrames(2);
    EXPECT_GT(Loudness(*cast[0]), 1.0);
    EXPECT_GT(Loudness(*cast[1]), 1.0);
}

TEST_F(StageTest, PushAllGivesEveryObjectBackAndTheDarkBackdropStays) {
    std::vector<Character*> cast = Stage({kHigh, "0", kLow});
    std::vector<capy::DragHandler*> items = world().FindObjectsOfType<capy::DragHandler>();
    stage->PushAll();
    TickSeconds(0.6);
    for (Character* c : cast) EXPECT_EQ(c->id, "0") << c->characterId;
    for (capy::DragHandler* d : items) EXPECT_FALSE(d->isSelected) << d->id;
    EXPECT_EQ(stage->activeCharacters.size(), 0u);
    // Again on an empty stage: nothing moves.
    const glm::vec3 before = cast[0]->transform().position();
    stage->PushAll();
    TickFrames(10);
    EXPECT_EQ(cast[0]->transform().position(), before);

    auto* backdrop = world().CreateObject("Backdrop")->AddComponent<eng::SpriteRenderer>();
    const auto normal = set->GetUISprite("background");
    backdrop->sprite = normal;
    stage->background = backdrop;
    stage->darkBg = std::make_shared<eng::Sprite>();
    stage->DarkMode();
    EXPECT_EQ(backdrop->sprite, stage->darkBg);
    stage->MuteAll();
    stage->PushAll();
    TickSeconds(1.0);
    EXPECT_EQ(backdrop->sprite, stage->darkBg);  // the other commands leave it dark
    EXPECT_TRUE(stage->isDark);
    stage->DarkMode();  // and doing it again brings the day back
    EXPECT_EQ(backdrop->sprite, normal);
    EXPECT_FALSE(stage->isDark);
    stage->DarkMode();
    EXPECT_EQ(backdrop->sprite, stage->darkBg);
}

TEST_F(StageTest, SyncRestartsPlayingListPerformersThatStopped) {
    std::vector<Character*> cast = Stage({kHigh, kLow});
    ASSERT_EQ(stage->activeCharacters.size(), 2u);
    cast[0]->audioSource->Stop();
    stage->SyncAudioPlayback();
    EXPECT_TRUE(cast[0]->audioSource->isPlaying());
    cast[1]->Mute();  // a muted one stays silent
    stage->SyncAudioPlayback();
    TickFrames(2);
    EXPECT_EQ(Loudness(*cast[1]), 0.0);
}

}  // namespace
}  // namespace musictest

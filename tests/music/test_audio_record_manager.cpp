// The recorder on the real clock: the count-in and the timer, the panels through a recording's life,
// the duplicate filter, the replay's schedule, refusals and failures, and pause suspending it all.
#include <algorithm>
#include <set>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "music/audio_record_manager.h"
#include "music/performance_code.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using capy::AudioRecordManager;
using capy::Character;
using Event = AudioRecordManager::AudioEvent;

// An action due at some time runs in the first frame at or after it, so it can come up to one
// frame late. The timing checks below allow for that with this value.
constexpr float kFrame = 1.0f / 60.0f;

class RecorderTest : public MusicWorld {
  protected:
    // The recorder with its panels, texts and buttons, as the stage builds it.
    AudioRecordManager* MakeRecorder() {
        // The scope stays open until the return, so every panel, text and button is assigned
        // inside it. Tests that press buttons tick once first, because the handlers are bound when
        // the recorder is first active.
        eng::BuildScope scope(world());
        auto* r = world().CreateObject("AudioRecordManager")->AddComponent<AudioRecordManager>();
        auto panel = [this](const char* name) { return world().CreateObject(name); };
        auto button = [this](const char* name) {
            return world().CreateObject(name)->AddComponent<eng::Button>();
        };
        r->recordPanel = panel("RecordPanel");
        r->countdownPanel = panel("CountdownPanel");
        r->resultPanel = panel("ResultPanel");
        r->replayPanel = panel("ReplayPanel");
        r->timerObject = panel("Timer");
        r->countdownText = world().CreateObject("CountdownText")->AddComponent<eng::Text>();
        r->timerText = world().CreateObject("TimerText")->AddComponent<eng::Text>();
        r->startRecordBtn = button("Record");
        r->stopRecordBtn = button("Stop");
        r->stopReplayBtn = button("StopReplay");
        r->returnBtn = button("Return");
        r->restartBtn = button("Restart");
        r->replayBtn = button("Replay");
        return r;
    }
    // Which of the recorder's panels and controls show, in a fixed order.
    static std::string Shown(const AudioRecordManager& r) {
        std::string s;
        auto add = [&s](const char* name, const eng::GameObject* o) {
            // A null or inactive object is left out and the names are joined with single spaces,
            // so a running recording gives "timer stop".
            if (o && o->activeSelf()) s += s.empty() ? name : std::string(" ") + name;
        };
        add("record", r.recordPanel.get());
        add("countdown", r.countdownPanel.get());
        add("result", r.resultPanel.get());
        add("replay", r.replayPanel.get());
        add("timer", r.timerObject.get());
        // Unlike the panels, the two buttons are dereferenced without a null check, so this needs
        // a recorder wired by MakeRecorder.
        add("stop", r.stopRecordBtn->gameObject());
        add("stopReplay", r.stopReplayBtn->gameObject());
        return s;
    }
    // Runs the count-in to its end.
    void CountIn(AudioRecordManager* r) {
        // The loop below ends when isRecording turns true, so call this only where a start is
        // accepted. It returns in the frame the recording begins, which lets callers count their
        // seconds from zero.
        r->StartRecordProcess();
        while (!r->isRecording) Tick();
    }
    // The default clip of -1 means that no clip is known, as for a placement whose start-up has
    // not yet picked one.
    static Event E(float t, const char* who, const char* what, EventType type, int clip = -1) {
        return {t, who, what, type, clip};
    }
};

TEST_F(RecorderTest, CountInThreeTwoOneThenATimerThatStopsAtThirtySeconds) {
    AudioRecordManager* r = MakeRecorder();
    Tick();
    EXPECT_EQ(Shown(*r), "record");
    EXPECT_EQ(r->timerText->text(), "");
    r->startRecordBtn->onClick.Invoke();  // bound when first active
    EXPECT_EQ(Shown(*r), "countdown");
    std::vector<std::string> countdown;
    while (!r->isRecording) {
        // A text is stored when it differs from the one before, so the many frames showing the
        // same second leave one entry. Reading before the tick also proves that the press itself
        // sets the first text.
        if (countdown.empty() || countdown.back() != r->countdownText->text())
            countdown.push_back(r->countdownText->text());
        Tick();
    }
    EXPECT_EQ(countdown, (std::vector<std::string>{"准备中: 3s", "准备中: 2s", "准备中: 1s"}));
    EXPECT_EQ(Shown(*r), "timer stop");
    const double started = r->recordStartTime;
    std::set<std::string> seconds;
    while (r->isRecording) {
        // Sampling before each tick keeps out the empty text that follows the stop. It also means
        // the timer must already show a second in the frame the recording starts, or "" would
        // become a 31st entry.
        seconds.insert(r->timerText->text());
        Tick();
    }
    EXPECT_EQ(seconds.size(), 30u);
    EXPECT_TRUE(seconds.count(" 30s") && seconds.count(" 1s"));
    // The stop falls on the first frame at or past 30 s, so the length may reach about 30.017. The
    // extra 1e-4 covers float rounding.
    EXPECT_NEAR(r->totalRecordTime, 30.0f, kFrame + 1e-4f);
    EXPECT_NEAR(world().time().time - started, 30.0, kFrame + 1e-4);
    EXPECT_TRUE(log.Contains("[录制结束] 总时长: 30.0"));
    EXPECT_EQ(Shown(*r), "result");
    EXPECT_EQ(r->timerText->text(), "");
    EXPECT_EQ(r->recordingsMade, 1);

    r->returnBtn->onClick.Invoke();
    EXPECT_EQ(Shown(*r), "record");
    r->StartRecordProcess();
    r->StartRecordProcess();  // a second press during the count-in starts nothing more
    EXPECT_EQ(log.Count("忽略开始录制"), 1);
    // One second in, the three-second count-in is still running when restart is pressed.
    TickSeconds(1.0);
    r->restartBtn->onClick.Invoke();  // also ignored: the count-in runs
    while (!r->isRecording) Tick();
    // Stop is pressed in the very frame the recording began, so the length is near zero, yet the
    // result panel still appears. From there restart is accepted, since no count-in is running any
    // more.
    r->stopRecordBtn->onClick.Invoke();
    EXPECT_EQ(Shown(*r), "result");
    EXPECT_NEAR(r->totalRecordTime, 0.0f, kFrame);
    r->restartBtn->onClick.Invoke();
    EXPECT_EQ(Shown(*r), "countdown");
}

TEST_F(RecorderTest, TheRecordingClearsTheStageAndKeepsWhatHappensWithTheClipHeard) {
    // A performer can give an object back only if an item carries its id, so both objects used
    // here need one.
    Item(kHigh);
    Item(kTwoClips);
    Character* a = Performer("A", kHigh);
    Character* b = Performer("B");
    AudioRecordManager* r = MakeRecorder();
    // Init assigns A's authored object after kInitDelay and the clip starts waitTime later. The
    // last 0.1 s is margin, so A is really playing before the count-in.
    TickSeconds(Character::kInitDelay + stage->waitTime + 0.1);
    ASSERT_TRUE(a->audioSource->isPlaying());
    CountIn(r);
    EXPECT_EQ(a->id, "0");  // given back during the count-in, and not recorded
    EXPECT_TRUE(r->audioEvents.empty());

    TickSeconds(1.0);
    b->UpdateCharacter(kTwoClips);
    TickSeconds(stage->waitTime + 0.1);  // the start-up starts a clip: the placement learns which
    b->Mute();
    r->StopRecording();
    // The start-up reports the placement a second time, now with its clip. That report fills in
    // the stored event instead of adding one, so the placement and the mute make two.
    ASSERT_EQ(r->audioEvents.size(), 2u);
    const Event& place = r->audioEvents[0];
    EXPECT_EQ(place.characterId, "B");
    EXPECT_EQ(place.eventType, EventType::PlaceMusicBox);
    EXPECT_NEAR(place.playTime, 1.0f, kFrame + 1e-4f);
    const auto& clips = Entry(kTwoClips).audioClips;
    // This must stop the test on -1, which would become a huge index in the cast below.
    ASSERT_GE(place.clipIndex, 0);
    EXPECT_EQ(clips[static_cast<size_t>(place.clipIndex)], b->audioSource->clip);
    // A mute records the clip playing at the time.
    EXPECT_EQ(r->audioEvents[1],
              (Event{r->audioEvents[1].playTime, "B", kTwoClips, EventType::Mute, place.clipIndex}));
    EXPECT_TRUE(log.Contains("[录制事件] 时间: 1.0"));
    // The line is logged at the moment of placement, before a clip is chosen, so it shows -1
    // although the stored event later holds the real index.
    EXPECT_TRUE(log.Contains("Character ID: B, 音乐盒ID: 6, 事件类型: PlaceMusicBox, 音频索引: -1"));
    // The stop gives everything back.
    TickSeconds(0.6);
    EXPECT_EQ(b->id, "0");
    // The removals caused by the give-back arrive after the stop, so they are not recorded.
    EXPECT_EQ(r->audioEvents.size(), 2u);
}

// What the player did during the count-in is part of the take: it starts from the stage as it is
// when the recording begins, with the clip each performer plays.
TEST_F(RecorderTest, ADropDuringTheCountInIsRecordedAtTheStart) {
    Item(kHigh);
    Item(kLow);
    Character* a = Performer("A");
    Character* b = Performer("B");
    Performer("C");
    AudioRecordManager* r = MakeRecorder();
    TickSeconds(0.3);
    r->StartRecordProcess();
    TickSeconds(0.5);
    a->UpdateCharacter(kHigh);  // dropped during the count-in
    TickSeconds(stage->waitTime + 0.1);
    a->Mute();
    b->UpdateCharacter(kLow);  // too late for its start-up to end before the count-in does
    while (!r->isRecording) Tick();
    TickSeconds(stage->waitTime + 1.0);
    r->StopRecording();
    ASSERT_EQ(r->audioEvents.size(), 3u);
    EXPECT_EQ(r->audioEvents[0], (Event{0.0f, "A", kHigh, EventType::PlaceMusicBox, 0}));
    EXPECT_EQ(r->audioEvents[1], (Event{0.0f, "A", kHigh, EventType::Mute, 0}));
    EXPECT_EQ(r->audioEvents[2], (Event{0.0f, "B", kLow, EventType::PlaceMusicBox, 0}))
        << "the clip it started";

    TickSeconds(0.6);
    r->StartReplay();
    TickSeconds(AudioRecordManager::kReplayLead + stage->waitTime + 0.1);
    EXPECT_EQ(a->id, kHigh);
    EXPECT_FALSE(a->isAudible());
    EXPECT_EQ(b->id, kLow);
    EXPECT_TRUE(b->audioSource->isPlaying());
}

// Mute all is part of the take: the replay puts the stage's mute all where the press left it, so
// the control and the spinning record show it too.
TEST_F(RecorderTest, MuteAllIsRecordedAndReplayed) {
    Item(kHigh);
    Character* a = Performer("A");
    AudioRecordManager* r = MakeRecorder();
    stage->Collect();
    TickSeconds(0.3);
    CountIn(r);
    a->UpdateCharacter(kHigh);
    TickSeconds(1.0);
    stage->MuteAll();
    TickSeconds(1.0);
    r->StopRecording();
    ASSERT_FALSE(r->audioEvents.empty());
    EXPECT_EQ(r->audioEvents.back(), (Event{r->audioEvents.back().playTime, "", "1", EventType::MuteAll}));
    EXPECT_FALSE(log.Contains(eng::LogLevel::Warning, "[警告] 未找到Character: "));
    stage->MuteAll();  // after the take: mute all off again
    ASSERT_FALSE(stage->isMute);

    TickSeconds(0.6);
    r->StartReplay();
    TickSeconds(AudioRecordManager::kReplayLead + 0.2);
    EXPECT_FALSE(stage->isMute);
    TickSeconds(0.6);
    EXPECT_TRUE(stage->isMute);
    EXPECT_FALSE(a->isAudible());
    EXPECT_TRUE(log.Contains("[全部静音] 开"));
}

// A code may name an object the set lacks: no item could ever take it back, so the replay does
// not place it, and the performer is free when the replay ends.
TEST_F(RecorderTest, AReplayedObjectTheSetLacksIsNotPlaced) {
    Item(kHigh);
    Character* a = Performer("A");
    AudioRecordManager* r = MakeRecorder();
    TickSeconds(0.3);
    capy::PerformanceRecording take;
    take.totalRecordTime = 2.0f;
    take.events = {E(0.6f, "A", "99", EventType::PlaceMusicBox, 0)};
    ASSERT_TRUE(r->LoadRecording(take));
    r->StartReplay();
    TickSeconds(1.0);
    EXPECT_EQ(a->id, "0");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "音乐配置中没有音乐盒 99"));
    TickSeconds(2.0);
    EXPECT_FALSE(r->isReplaying);
    EXPECT_EQ(a->id, "0");
    EXPECT_FALSE(a->tipMenu->activeSelf());
}

struct DuplicateCase {
    const char* name;
    std::vector<std::pair<float, Report>> reports;  // seconds after the previous, the report
    size_t stored;
    // GoogleTest finds this through argument-dependent lookup and prints the case's name instead
    // of its raw bytes.
    friend void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }
};

class RecorderDuplicates : public RecorderTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(RecorderDuplicates, ARepeatWithinATenthOfASecondIsStoredOnce) {
    AudioRecordManager* r = MakeRecorder();
    Tick();
    CountIn(r);
    for (const auto& [after, rep] : GetParam().reports) {
        // Zero means no tick at all, which puts both reports in the same frame. Any other gap is
        // one long frame, so 0.05 s is not rounded to sixtieths.
        if (after > 0.0f) Tick(after);
        // The recorder takes plain ids here, so no performers are needed on the stage.
        r->RecordEvent(rep.characterId, rep.musicBoxId, rep.type);
    }
    EXPECT_EQ(r->audioEvents.size(), GetParam().stored);
}

const Report kSoloA{"A", "1", EventType::MuteOthers};
const Report kSoloB{"B", "5", EventType::MuteOthers};
// A report is dropped when it equals the last stored one and comes less than 0.1 s after it. In
// OnlyTheLastCounts, A returns 0.04 s after its first report, but B was stored in between, so all
// three stay. A gap of 0.1 s is already enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderDuplicates,
    ::testing::Values(
        DuplicateCase{"WithinATenth", {{0.0f, kSoloA}, {0.05f, kSoloA}}, 1},
        DuplicateCase{"SameFrame", {{0.0f, kSoloA}, {0.0f, kSoloA}, {0.0f, kSoloA}}, 1},
        DuplicateCase{"ATenthApart", {{0.0f, kSoloA}, {0.1f, kSoloA}}, 2},
        DuplicateCase{"OnlyTheLastCounts", {{0.0f, kSoloA}, {0.02f, kSoloB}, {0.02f, kSoloA}}, 3},
        DuplicateCase{"AnotherTypeIsNoRepeat", {{0.0f, kSoloA}, {0.02f, {"A", "1", EventType::Mute}}}, 2}),
    [](const ::testing::TestParamInfo<DuplicateCase>& i) { return std::string(i.param.name); });

TEST_F(RecorderTest, ReplayRunsOnTheRecordedScheduleForTheRecordingsLength) {
    Item(kHigh);
    Item(kLow);
    Character* a = Performer("A");
    Character* b = Performer("B");
    AudioRecordManager* r = MakeRecorder();
    // This passes Init, which assigns the authored id and would otherwise do so during the replay.
    TickSeconds(0.3);
    capy::PerformanceRecording rec;
    rec.totalRecordTime = 12.34f;
    // The list is out of order on purpose: the events at 3.0 stand before those at 2.0, so the
    // replay has to sort by time while keeping equal times in their recorded order.
    rec.events = {E(0.2f, "A", kHigh, EventType::PlaceMusicBox),
                  E(0.3f, "ghost", kLow, EventType::PlaceMusicBox),
                  E(3.0f, "B", kLow, EventType::PlaceMusicBox),
                  E(3.0f, "A", kHigh, EventType::Mute),
                  E(2.0f, "B", "0", EventType::Mute),
                  E(2.0f, "B", "0", EventType::UnMute)};
    ASSERT_TRUE(r->LoadRecording(rec));
    r->StartReplay();
    const double start = world().time().time;
    EXPECT_TRUE(r->isReplaying);
    EXPECT_EQ(Shown(*r), "replay stopReplay");
    EXPECT_TRUE(log.Contains("[开始重放] 总事件数: 6, 总时长: 12.34s"));
    // The event at 0.2 s is overdue here but still waits, because nothing runs before the lead is
    // over.
    RunUntil(start + capy::AudioRecordManager::kReplayLead - kFrame);
    EXPECT_EQ(a->id, "0");
    // Events of the first half second run together right after it; a missing performer is skipped.
    RunUntil(start + capy::AudioRecordManager::kReplayLead + kFrame);
    EXPECT_EQ(a->id, kHigh);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "[警告] 未找到Character: ghost"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[错误] 未找到Character: ghost"));
    // The wait counts from the end of the 0.5 s lead, 2.0 - 0.5 = 1.50, and not from the last
    // event's own time of 0.3, which would give 1.70.
    EXPECT_TRUE(log.Contains("[等待] 1.50s 后执行下一个事件"));
    // Equal times keep the recorded order: B is muted, then unmuted.
    RunUntil(start + 2.0 + kFrame);
    EXPECT_TRUE(b->isAudible());
    EXPECT_EQ(b->id, "0");
    RunUntil(start + 3.0 + kFrame);
    EXPECT_EQ(b->id, kLow);
    EXPECT_TRUE(log.Contains("[执行事件] 时间: 3.00s, Character ID: A, 音乐盒ID: 1, 事件类型: Mute"));
    EXPECT_TRUE(log.Contains("[执行] Character=A, 当前ID=1, 目标事件类型=Mute"));
    EXPECT_TRUE(log.Contains("[静音] Character=A"));
    EXPECT_TRUE(log.Contains("[放置音乐盒] Character=B, MusicBoxID=5"));
    EXPECT_TRUE(log.Contains("[开始放置] Character=B, MusicBoxID=5"));
    EXPECT_TRUE(log.Contains("[等待初始化] Character=B, 等待时间=2s"));
    EXPECT_FALSE(a->isAudible());
    // Six events were loaded, and the one for the missing performer is not counted.
    EXPECT_EQ(r->eventsReplayed, 5);
    // It lasts as long as the recording did, then gives everything back.
    RunUntil(start + 12.34 - 2 * kFrame);
    EXPECT_TRUE(r->isReplaying);
    // The last event is at 3.0 s, which leaves 12.34 - 3.0 = 9.34 s of silence to keep before the
    // end.
    EXPECT_TRUE(log.Contains("[等待结束] 剩余时间: 9.34s"));
    RunUntil(start + 12.34 + 2 * kFrame);
    EXPECT_FALSE(r->isReplaying);
    EXPECT_TRUE(log.Contains("[重放结束]"));
    EXPECT_EQ(Shown(*r), "record");
    TickSeconds(0.6);
    EXPECT_EQ(a->id, "0");
    EXPECT_EQ(b->id, "0");
}

TEST_F(RecorderTest, EqualTimesReplayInTheOrderTheyWereRecorded) {
    Performer("A", kHigh);
    AudioRecordManager* r = MakeRecorder();
    TickSeconds(0.3);
    capy::PerformanceRecording rec;
    rec.totalRecordTime = 2.0f;
    rec.events.push_back(E(1.5f, "A", "last", EventType::Mute));
    for (int i = 0; i < 40; ++i)  // enough equal keys for an unstable sort to shuffle them
        rec.events.push_back(
            E(1.0f, "A", Numbered("m", i).c_str(), i % 2 ? EventType::UnMute : EventType::Mute));
    r->LoadRecording(rec);
    r->StartReplay();
    TickSeconds(2.6);
    const std::string key = "音乐盒ID: ";
    std::vector<std::string> order;
    for (const eng::LogLine& l : log.lines()) {
        const size_t at = l.text.find(key);
        if (!l.text.starts_with("[执行事件]") || at == std::string::npos) continue;
        const size_t from = at + key.size();
        order.push_back(l.text.substr(from, l.text.find(',', from) - from));
    }
    ASSERT_EQ(order.size(), 41u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], Numbered("m", i));
    EXPECT_EQ(order.back(), "last");
}

TEST_F(RecorderTest, ReplayRestartsTheRecordedClipEachTime) {
    Item(kTwoClips);
    Character* a = Performer("A");
    AudioRecordManager* r = MakeRecorder();
    TickSeconds(0.3);
    const auto& clips = Entry(kTwoClips).audioClips;
    // A placement otherwise picks its clip at random. With two equally likely clips, eight rounds
    // would all match by luck about once in 256 runs.
    for (int round = 0; round < 8; ++round) {
        const int clip = round % 2;
        capy::PerformanceRecording rec;
        rec.totalRecordTime = 3.0f;
        rec.events = {E(0.6f, "A", kTwoClips, EventType::PlaceMusicBox, clip)};
        r->LoadRecording(rec);
        r->StartReplay();
        // The recording's 3.0 s must outlast this wait, because the end of a replay gives the
        // object back.
        TickSeconds(0.6 + stage->waitTime + 0.1);
        ASSERT_EQ(a->audioSource->clip, clips[static_cast<size_t>(clip)]) << "round " << round;
        EXPECT_TRUE(log.Contains("[播放音频] Character=A, 音频索引=" + std::to_string(clip)));
        r->StopReplay();
        // The give-back sinks, empties and rises in under 0.6 s, so the next round starts with an
        // empty performer at rest.
        TickSeconds(0.6);
    }
}

TEST_F(RecorderTest, ReplayIsRefusedWithoutARecordingWhileRecordingAndWhileReplaying) {
    Performer("A");
    AudioRecordManager* r = MakeRecorder();
    Tick();
    r->StartReplay();
    EXPECT_FALSE(r->isReplaying);  // nothing recorded
    CountIn(r);
    // With one event stored, the refusal below can come only from the running recording and not
    // from an empty list.
    r->RecordEvent("A", "1", EventType::Mute);
    r->StartReplay();
    EXPECT_FALSE(r->isReplaying);
    r->StopRecording();
    r->StartReplay();
    ASSERT_TRUE(r->isReplaying);
    r->StartReplay();
    EXPECT_EQ(log.Count("[开始重放]"), 1);
    // A load during a replay is refused and leaves the stored events alone, as the count at the
    // end confirms.
    EXPECT_FALSE(r->LoadRecording({}));
    r->stopReplayBtn->onClick.Invoke();
    EXPECT_FALSE(r->isReplaying);
    EXPECT_EQ(Shown(*r), "record");
    EXPECT_EQ(r->audioEvents.size(), 1u);  // the recording stays for the next replay
}

TEST_F(RecorderTest, PauseSuspendsTheCountInTheTimerAndTheReplay) {
    Item(kHigh);
    Character* a = Performer("A");
    AudioRecordManager* r = MakeRecorder();
    Tick();
    // Answers the text shown after the first paused frame and after 5 s more of pause.
    auto pauseFor = [this](const eng::Text& text) {
        stage->PauseGame();
        Tick();
        const std::string first = text.text();
        // Five seconds is longer than what remains of the count-in or of the wait for the replayed
        // event, so a clock that ignored the pause would be caught.
        TickSeconds(5.0);
        stage->ResumeGame();
        // No frame runs after the resume, so this is still the text from the pause.
        return std::make_pair(first, text.text());
    };
    r->StartRecordProcess();
    TickSeconds(1.0);
    const auto countIn = pauseFor(*r->countdownText);
    EXPECT_EQ(countIn.first, countIn.second);
    EXPECT_FALSE(r->isRecording);
    while (!r->isRecording) Tick();
    TickSeconds(1.0);
    const auto timer = pauseFor(*r->timerText);
    EXPECT_EQ(timer.first, timer.second);
    a->UpdateCharacter(kHigh);
    EXPECT_NEAR(r->audioEvents.back().playTime, 1.0f, 2 * kFrame);  // paused time does not count
    TickSeconds(1.0);
    r->StopRecording();
    // One second before the pause and one after it make 2.0. Counting the pause would give 7.0.
    EXPECT_NEAR(r->totalRecordTime, 2.0f, 2 * kFrame);

    TickSeconds(0.6);
    r->StartReplay();
    // At 0.6 s the lead is over but the placement recorded at 1.0 is not yet due, so the pause
    // falls within the wait for it.
    TickSeconds(0.6);
    pauseFor(*r->timerText);
    EXPECT_EQ(a->id, "0");  // due at 1.0 s of game time
    // Game time is now 0.6 + 0.5 = 1.1 s, just past the event.
    TickSeconds(0.5);
    EXPECT_EQ(a->id, kHigh);
}

}  // namespace
}  // namespace musictest

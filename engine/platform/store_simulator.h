#pragma once
// StoreSimulator: an in-process Android side for desktop builds and tests. It reports the platform
// information of one store channel (0 none, 1 OPPO, 2 vivo, 3 Huawei, 4 Ohayoo, 5 Xiaomi) and answers
// the game's messages the way that store's SDK would: some frames later, through the same inbox the
// JNI binding uses, with {"iMsgId":N,"iPararm1":code}.
//
// Without a script, the store of the channel answers success (1) to the messages its SDK answers:
// ad initialisation (base + 1), game-centre initialisation (+2), rewarded video (+5), log-in (+7:
// Huawei, Ohayoo, Xiaomi) and interstitial video (+8: OPPO, vivo, Huawei); banners, interstitials,
// splash and icons get no answer, nor do messages of other stores. A script (StoreScript) changes
// the answer of any message number: a list of outcomes used in turn, the last one repeating.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/android_activity.h"

namespace eng {

class PlatformInbox;

// What the simulated store does with one message.
struct StoreOutcome {
    bool answers = true;  // false: never answers
    int code = 1;         // "iPararm1" of the answer; 1 means success

    static StoreOutcome Code(int c) { return {true, c}; }
    static StoreOutcome Never() { return {false, 0}; }
    friend bool operator==(const StoreOutcome&, const StoreOutcome&) = default;
};

// The simulator's script, usually read from a JSON file:
//   {"mServertype": "public_server", "mCompany": "...", "mQQ": "...",
//    "delayFrames": 30, "videoDelayFrames": 90,
//    "answers": {"301": 1, "305": [1, 0, "never"]},   // a code, "never", or a list of them
//    "delays": {"302": 5}}                             // frames, per message number
// Every member is optional; a member of the wrong type is reported and keeps its default.
struct StoreScript {
    std::optional<std::string> servertype;  // default: "dev_server" for channel 0, else "public_server"
    std::string company = "Capy Club Studio";
    std::string qq;
    int delayFrames = 30;       // frame ends between a message and its answer
    int videoDelayFrames = 90;  // the same for rewarded videos (1.5 s at 60 frames a second)
    std::map<int, std::vector<StoreOutcome>> answers;
    std::map<int, int> delays;

    static constexpr int kMaxDelayFrames = 36000;  // ten minutes at 60 frames a second

    // Reads a script from JSON text; nullopt (with one error line) unless it is a JSON object.
    static std::optional<StoreScript> Parse(std::string_view text);
    // Reads the script file at `path`; nullopt (with one error line) when it is missing or bad.
    static std::optional<StoreScript> Load(const std::filesystem::path& path);
};

class StoreSimulator : public AndroidActivity {
  public:
    // The Android side of store `channel` (0..5; others act as 0), answering into `inbox`.
    StoreSimulator(int channel, StoreScript script, std::shared_ptr<PlatformInbox> inbox);

    // The object and method every answer goes to, as on a phone.
    static constexpr const char* kReceiverObject = "VeloGameObject4Platform";
    static constexpr const char* kReceiverMethod = "OnMessageFromPlatform2Velo";

    void SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param) override;
    std::string getInfo() override;
    void OnFrameEnd() override;

    struct Received {
        int msgId;
        std::optional<std::string> param;
        friend bool operator==(const Received&, const Received&) = default;
    };
    // Every message received, oldest first.
    const std::vector<Received>& received() const { return received_; }
    // Answers scheduled and not yet delivered.
    size_t pendingAnswers() const { return pending_.size(); }
    int channel() const { return channel_; }

    // The outcome of `msgId` when the script says nothing about it.
    StoreOutcome DefaultOutcome(int msgId) const;

  private:
    struct Pending {
        uint64_t dueFrame;
        int msgId;
        int code;
    };
    StoreOutcome NextOutcome(int msgId);
    int DelayFor(int msgId) const;

    int channel_;
    StoreScript script_;
    std::shared_ptr<PlatformInbox> inbox_;
    std::map<int, size_t> turns_;  // outcomes used so far, per message number
    std::vector<Received> received_;
    std::vector<Pending> pending_;  // in delivery order
    uint64_t frame_ = 0;            // frame ends seen
};

}  // namespace eng

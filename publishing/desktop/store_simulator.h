#pragma once
// StoreSimulator: an in-process Android side for desktop builds and tests, read from the store
// protocol table (publishing/store_protocol.h). It reports the platform
// information of one store channel (0 none, 1 OPPO, 2 vivo, 3 Huawei, 4 Ohayoo, 5 Xiaomi) and answers
// the game's messages the way that store's SDK would: some frames later, through the same inbox the
// JNI binding uses, with {"iMsgId":N,"iPararm1":code}.
//
// Without a script, the store of the channel answers success (1) to the messages its SDK answers:
// ad initialisation (base + 1), game-centre initialisation (+2), rewarded video (+5), log-in (+7:
// Huawei, Ohayoo, Xiaomi) and interstitial video (+8: OPPO, vivo, Huawei); banners, interstitials,
// splash and icons get no answer, nor do messages of other stores. A script (StoreScript) changes
// the answer of any message number: a list of outcomes used in turn, the last one repeating.
//
// Like a store SDK it also shows the adverts it is asked for, for StoreSimulatorView to draw: a
// banner (base + 3) as a strip at the bottom of the screen, an interstitial (base + 4) or a native
// format (OPPO 9, 10; vivo 9, 10; Xiaomi 8, 9) as a card with a close button. Each shows its unit id,
// the simulated Android side's own ("<store>-banner-303" unless the script names one).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/android_activity.h"
#include "publishing/store_protocol.h"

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
//    "delays": {"302": 5},                             // frames, per message number
//    "units": {"303": "hw-banner-7"}}                   // unit ids of shown adverts
// Every member is optional; a member of the wrong type is reported and keeps its default. The texts
// are reported by getInfo as given, however long, so a script can also play an Android side whose
// platform information the game cannot read.
struct StoreScript {
    std::optional<std::string> servertype;  // default: "dev_server" for channel 0, else "public_server"
    std::string company = "Capy Club Studio";
    std::string qq;
    int delayFrames = 30;       // frame ends between a message and its answer
    int videoDelayFrames = 90;  // the same for rewarded videos (1.5 s at 60 frames a second)
    std::map<int, std::vector<StoreOutcome>> answers;
    std::map<int, int> delays;
    std::map<int, std::string> units;

    static constexpr int kMaxDelayFrames = 36000;  // ten minutes at 60 frames a second
    static constexpr size_t kMaxUnitIdBytes = 128;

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
    static constexpr const char* kReceiverObject = ORN::StoreProtocol::kReceiverObject.data();
    static constexpr const char* kReceiverMethod = ORN::StoreProtocol::kReceiverMethod.data();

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

    // An advert the simulated store shows.
    struct ShownAd {
        enum class Format { Banner, Interstitial, Native };
        Format format = Format::Banner;
        int msgId = 0;        // the message that asked for it
        std::string unitId;   // the unit id it shows
        uint64_t serial = 0;  // counts up with every advert shown, so a view sees a new one
    };
    // The banner strip and the card now showing (nullopt: none). A new banner replaces the strip, a
    // new interstitial or native the card.
    const std::optional<ShownAd>& banner() const { return banner_; }
    const std::optional<ShownAd>& card() const { return card_; }
    // The card's close button; the banner has none (the next banner replaces it).
    void CloseCard();
    // What `msgId` shows on this store (nullopt: no advert).
    std::optional<ShownAd::Format> FormatOf(int msgId) const;
    // "Banner", "Interstitial" or "Native".
    static const char* FormatName(ShownAd::Format f);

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
    std::optional<ShownAd> banner_;
    std::optional<ShownAd> card_;
    uint64_t shown_ = 0;
};

}  // namespace eng

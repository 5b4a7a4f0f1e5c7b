#pragma once
// StoreSDKComponent: what the five store components share. Each store has one message-number base
// (OPPO 100, vivo 200, Huawei 300, Ohayoo 400, Xiaomi 500); an operation sends base + event to the
// Android side through GameEntry::CommonSDK and keeps its callback in the slot of that kind, and the
// answer with that message number runs the slot with the answer's result code ("iPararm1", 1 means
// success). A new request replaces the slot's callback; slots are not cleared after they run.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/resources/json_util.h"

namespace ORN {

// A callback taking the integer result code of the Android side.
using ResultCallback = std::function<void(int)>;

class StoreSDKComponent : public eng::Component {
  public:
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;

    // The message number of `event`: base + event (the Huawei video message is 305).
    int GetMessageId(int event) const { return base_ + event; }
    // Runs the slot of `event` with the "iPararm1" of `message`. An event the store handles no answer
    // for writes "PlatformMessage.PLATFORM_<X> No EventId:<event>"; a message without an integer
    // "iPararm1" is dropped with one warning; an empty slot ignores the answer.
    void HandlerCallBack(int event, const eng::json::Json& message);

    int messageBase() const { return base_; }
    // The store's name in the error line: "OPPO", "VIVO", "HUAWEI", "Ohayoo" or "XiaoMi".
    const char* platformName() const { return platformName_; }

  protected:
    StoreSDKComponent(int base, const char* platformName) : base_(base), platformName_(platformName) {}

    // The slot answers of `event` run, or null when the store handles none for it. The base knows
    // events 1 (ad initialisation), 2 (game centre) and 5 (rewarded video).
    virtual ResultCallback* SlotFor(int event);
    // Logs `logText` + the event number and sends base + event with no parameter.
    void Common(const char* logText, int event);
    // Logs `logText` + the parameter text, puts `callback` into `slot` and sends base + event.
    void Request(const char* logText, int event, const std::optional<std::string>& param,
                 ResultCallback& slot, ResultCallback callback);
    // Runs `slot` with `code` when it is set. A copy runs, so the callback may replace its own slot.
    static void Run(const ResultCallback& slot, int code);

  private:
    void Send(int event, const std::optional<std::string>& param);

    int base_;
    const char* platformName_;
};

}  // namespace ORN

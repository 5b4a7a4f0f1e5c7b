#pragma once
// StoreSDKComponent: what the five store components share, driven by the store's row of the protocol
// table (publishing/store_protocol.h). Each store has one message-number base (OPPO 100, vivo 200,
// Huawei 300, Ohayoo 400, Xiaomi 500); an operation sends base + event to the Android side through
// GameEntry::CommonSDK and keeps its callback in the slot the table names for the event, and the
// answer with that message number runs the slot with the answer's result code ("iPararm1", 1 means
// success). A new request replaces the slot's callback; slots are not cleared after they run.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/resources/json_util.h"
#include "publishing/store_protocol.h"

namespace ORN {

// A callback taking the integer result code of the Android side.
using ResultCallback = std::function<void(int)>;

class StoreSDKComponent : public eng::Component {
  public:
    ResultCallback ADInitCallback;
    ResultCallback GameCenterCallback;
    ResultCallback ADVideoCallback;
    ResultCallback ADInsterVideoCallback;
    // The log-in slot; it keeps this name on every store that has a log-in (Huawei, Ohayoo, Xiaomi).
    ResultCallback HWLoginCallback;

    // The message number of `event`: base + event (the Huawei video message is 305).
    int GetMessageId(int event) const { return store_.base + event; }
    // Runs the slot of `event` with the "iPararm1" of `message`. An event the store handles no answer
    // for writes "PlatformMessage.PLATFORM_<X> No EventId:<event>"; a message without an integer
    // "iPararm1" is dropped with one warning; an empty slot ignores the answer.
    void HandlerCallBack(int event, const eng::json::Json& message);

    int messageBase() const { return store_.base; }
    // The store's name in the error line: "OPPO", "VIVO", "HUAWEI", "Ohayoo" or "XiaoMi".
    const char* platformName() const { return store_.name.data(); }
    const StoreProtocol::Store& store() const { return store_; }

    // Logs the store's common text + the event number and sends base + event with no parameter.
    void Common(int event);
    // Logs the event's request text + the parameter text, puts `callback` into the event's slot and
    // sends base + event. An event without a slot in the table is a programmer's mistake: it is
    // logged and nothing is sent.
    void Request(int event, const std::optional<std::string>& param, ResultCallback callback);

    // The component of store `channel` under GameEntry (1..5), or null.
    static StoreSDKComponent* OfChannel(int channel);

  protected:
    explicit StoreSDKComponent(const StoreProtocol::Store& store) : store_(store) {}

    // Runs `slot` with `code` when it is set. A copy runs, so the callback may replace its own slot.
    static void Run(const ResultCallback& slot, int code);

  private:
    // The slot answers of `event` run, or null when the table gives it none.
    ResultCallback* SlotFor(int event);
    void Send(int event, const std::optional<std::string>& param);

    const StoreProtocol::Store& store_;
};

}  // namespace ORN

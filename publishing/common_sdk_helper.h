#pragma once
// CommonSDKHelper: the receiver of the Android side's answers, on the object
// "VeloGameObject4Platform". OnMessageFromPlatform2Velo parses an answer and queues it; every frame
// the pump hands the queued answers, oldest first, to the store the message number belongs to
// (100-199 OPPO, 200-299 vivo, 300-399 Huawei, 400-499 Ohayoo, 500-599 Xiaomi) with event = number
// mod 100. Any other number is dropped without a word.
//
// Answers reach OnMessageFromPlatform2Velo on the main thread (the platform inbox delivers them at
// step 6 of a frame), so the queue needs no lock and every callback runs inside a frame.
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/platform/message_receiver.h"
#include "engine/resources/json_util.h"
#include "publishing/store_protocol.h"

namespace ORN {

class CommonSDKHelper : public eng::Component, public eng::MessageReceiver {
  public:
    static constexpr const char* kMethodName = StoreProtocol::kReceiverMethod.data();

    // Parsed answers waiting for the pump, oldest first.
    std::deque<eng::json::Json> msgQueue;

    // Parses `text` and queues it; a text that is not a JSON object is dropped with one log line.
    void OnMessageFromPlatform2Velo(const std::string& text);
    // The pump: handles the answers queued before this frame's pump began.
    void Update() override;
    // Hands one answer to its store; false when it was dropped.
    bool Dispatch(const eng::json::Json& message);

    bool ReceiveMessage(std::string_view method, const std::string& text) override;
};

}  // namespace ORN

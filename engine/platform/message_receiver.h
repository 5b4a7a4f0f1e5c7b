#pragma once
// MessageReceiver: a component that takes text messages by method name, the way the Android side
// addresses the game ("VeloGameObject4Platform", method "OnMessageFromPlatform2Velo"). PlatformBridge
// finds the scene object by name and offers the message to each of its receivers.
#include <string>
#include <string_view>

namespace eng {

class MessageReceiver {
  public:
    virtual ~MessageReceiver() = default;
    // Runs the method called `method` with `text`; false when this receiver has no such method.
    virtual bool ReceiveMessage(std::string_view method, const std::string& text) = 0;
};

}  // namespace eng

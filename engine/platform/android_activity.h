#pragma once
// AndroidActivity: the Android side of the application as the game sees it. The game sends numbered
// messages with one text parameter and reads the platform information; answers come back as JSON
// texts delivered to a named scene object and method (PlatformBridge::inbox()).
//
// Implementations: JniActivity (the current Java activity, through JNI) and StoreSimulator (desktop
// builds and tests: an in-process Android side that answers like a store SDK).
#include <optional>
#include <string>

namespace eng {

class AndroidActivity {
  public:
    virtual ~AndroidActivity() = default;

    // The activity's SendVeloMessageToPlatform(int, String): a message number and a parameter text,
    // which may be null (nullopt). Main thread.
    virtual void SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param) = 0;
    // The activity's getInfo(): the platform information JSON text ("" when it answers null).
    virtual std::string getInfo() = 0;
    // Once per frame, after the frame's destroys: the desktop simulator counts its answer delays here;
    // a real activity answers on its own threads and has nothing to do.
    virtual void OnFrameEnd() {}
};

}  // namespace eng

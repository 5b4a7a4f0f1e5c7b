#pragma once
// ORN::Debug: the publishing framework's log wrapper. Log writes any value to the engine log as
// text; it logs whatever ShowORN_Debug says (the flag is there for callers that want to check it).
//
//   ORN::Debug::Log("ad loaded");  ORN::Debug::Log(42);  ORN::Debug::Log(true);  // "True"
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ORN {

class Debug {
  public:
    // Kept in the world's context; on by default.
    static bool& ShowORN_Debug() { return eng::World::Current().context().Get<Globals>().ShowORN_Debug; }

    // Writes `text` to the log (info).
    static void Log(std::string_view text) { eng::Log::Info(text); }
    static void Log(const char* text) { eng::Log::Info(text ? text : "Null"); }
    // Switches as "True" / "False", like the rest of the game's log lines.
    static void Log(bool value) { eng::Log::Info(value ? "True" : "False"); }
    // Any value that can be streamed, e.g. a number (42, 0.5).
    template <class T>
    static void Log(const T& value) {
        std::ostringstream s;
        s << value;
        eng::Log::Info(s.str());
    }

  private:
    struct Globals {
        bool ShowORN_Debug = true;
    };
};

}  // namespace ORN

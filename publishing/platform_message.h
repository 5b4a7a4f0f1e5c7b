#pragma once
// PlatformMessage: the store channels and constants of the bridge to the Android side, the platform
// information read from it at start-up, and the remote switch fetched after it.
//
// The run-time values are filled once by GameEntry when it first becomes active; everything that
// branches on the store reads mChannel afterwards. Reset() puts every value and setting back (the
// GameEntry does so when it goes, so a fresh world starts clean).
#include <cstddef>
#include <string>
#include <string_view>

namespace ORN {

class PlatformMessage {
  public:
    static constexpr int PLATFORM_EDITOR = 0;  // no store (development)
    static constexpr int PLATFORM_OPPO = 1;
    static constexpr int PLATFORM_VIVO = 2;
    static constexpr int PLATFORM_HUAWEI = 3;
    static constexpr int PLATFORM_Ohayoo = 4;
    static constexpr int PLATFORM_XiaoMi = 5;
    static constexpr const char* SERVER_DEV = "dev_server";
    static constexpr const char* SERVER_PUBLIC = "public_server";
    static constexpr int PROTOCOL_TEXTONE = 1;
    static constexpr int PROTOCOL_TEXTTWO = 2;
    static constexpr const char* SCENE_STARE = "Start";
    static constexpr const char* SCENE_GAME = "Game";
    // Where the remote switch file lies on the publisher's file server.
    static constexpr const char* kSwitchFilePath = "VeloAD/tkvmrqpz.txt";

    // ---- settings ----
    // Base address of the publisher's file server, e.g. "https://files.example.com/" (empty: none
    // configured, and the fetch fails with a log line).
    static std::string& fileServer() { return G().fileServer; }
    // Seconds the remote switch fetch may take before it counts as failed (0: no limit).
    static float& switchTimeout() { return G().switchTimeout; }
    // The address of the remote switch file: fileServer joined with kSwitchFilePath.
    static std::string url();

    // ---- run-time values from the Android side ----
    static int& mChannel() { return G().mChannel; }                // the store channel, 0..5
    static std::string& mServertype() { return G().mServertype; }  // "dev_server" or "public_server"
    static std::string& mCompany() { return G().mCompany; }        // display texts of the start-up screen
    static std::string& mQQ() { return G().mQQ; }
    static bool& mNetSwitch() { return G().mNetSwitch; }  // the remote switch of the current channel

    // Longest text kept of "mServertype", "mCompany" and "mQQ": they are a server name and two short
    // display lines, so anything longer is cut (whole characters) rather than drawn or logged whole.
    static constexpr size_t kMaxInfoTextBytes = 256;

    // Stores "mServertype", "mChannel", "mCompany" and "mQQ" of the platform information text.
    // A text that cannot be read as a JSON object (malformed, over the 1 MiB parse limit, not an
    // object) changes nothing, so the start-up goes on as a build without a store; a member of the
    // wrong type keeps its value; a channel outside 0..5 reads as 0; a text over kMaxInfoTextBytes
    // is cut. Each fault writes one log line. False when nothing was read.
    static bool ReadPlatformInfo(std::string_view text);
    // Sets mNetSwitch from the remote switch file: "oppo" on channel 1, "vivo" on 2, "hw" otherwise.
    // A text that is not an object, or a member that is missing or not a boolean, leaves it false.
    static void ReadRemoteSwitch(std::string_view text);
    // The member of the remote switch file read for `channel`.
    static const char* SwitchMember(int channel);

    // Every value and setting back to its default.
    static void Reset();

  private:
    // The shared values, one block in the world's context (a fresh world starts from these).
    struct Globals {
        std::string fileServer;
        float switchTimeout = 10.0f;
        int mChannel = PLATFORM_EDITOR;
        std::string mServertype;
        std::string mCompany;
        std::string mQQ;
        bool mNetSwitch = false;
    };
    static Globals& G();
};

}  // namespace ORN

#pragma once
// StoreProtocol: the numbers and names the game and the Android side agree on, in one table. Each
// store owns the message numbers base .. base + 99 (OPPO 100, vivo 200, Huawei 300, Ohayoo 400,
// Xiaomi 500); a message is base + event. For every event the table says which answer slot its answer
// runs (none: the store's SDK does not answer it), what the store shows for it and the log text of a
// request. The store components, the answer pump, the ad manager, the desktop store simulator and the
// Java side (android/.../StoreProtocol.java, checked against this table by a test) all read it.
#include <span>
#include <string_view>

namespace ORN::StoreProtocol {

// The answer slot an event's answer runs.
enum class Slot { None, ADInit, GameCenter, ADVideo, ADInsterVideo, Login };
// What a store shows on the screen for an event.
enum class Shows { Nothing, Banner, Interstitial, Native };

struct Event {
    int number;                     // added to the store's base
    std::string_view name;          // "EVENT_INITAD"
    Slot answers = Slot::None;      // the slot its answer runs; None: never answered
    Shows shows = Shows::Nothing;   // what the store shows for it
    std::string_view logText = {};  // logged before a request, followed by its parameter
};

struct Store {
    int channel;                 // "mChannel" of the platform information (1..5)
    int base;                    // its first message number
    std::string_view name;       // as in "PlatformMessage.PLATFORM_<name> No EventId:<event>"
    std::string_view component;  // its object under "GameEntry", e.g. "OPPOSDK"
    std::string_view commonLog;  // logged before an event sent without a parameter
    bool adRoute;                // the ad manager sends adverts and rewarded videos through it
    int nativeEvent;             // what the ad manager sends to show a native advert
    std::span<const Event> events;
};

// Where every answer goes on the game's side.
inline constexpr std::string_view kReceiverObject = "VeloGameObject4Platform";
inline constexpr std::string_view kReceiverMethod = "OnMessageFromPlatform2Velo";
// The message that opens the privacy policy (no store owns it).
inline constexpr int kOpenPrivacyMessage = -2;
// Message numbers a store owns: base .. base + kBaseStride - 1.
inline constexpr int kBaseStride = 100;
// The events every store shares.
inline constexpr int kInitAd = 1;
inline constexpr int kInitGameCenter = 2;
inline constexpr int kBanner = 3;
inline constexpr int kInsert = 4;
inline constexpr int kVideo = 5;
inline constexpr int kSplash = 6;

inline constexpr Event kOppoEvents[] = {
    {1, "EVENT_INITAD", Slot::ADInit, Shows::Nothing, "OPPO AD init =>"},
    {2, "EVENT_INITGAMECENTER", Slot::GameCenter, Shows::Nothing, "OPPO GameCenter Init =>"},
    {3, "EVENT_ADBANNER", Slot::None, Shows::Banner},
    {4, "EVENT_ADINSERT", Slot::None, Shows::Interstitial},
    {5, "EVENT_ADVIDEO", Slot::ADVideo, Shows::Nothing, "OPPO video play =>"},
    {6, "EVENT_ADKAIPING"},
    {7, "EVENT_OPPOLOGIN"},
    {8, "EVENT_ADINSERTVIDEO", Slot::ADInsterVideo, Shows::Nothing, "OPPO inster video play =>"},
    {9, "EVENT_ADNATIVEADVERSE", Slot::None, Shows::Native},
    {10, "EVENT_ADNATIVEBANNER", Slot::None, Shows::Native},
    {11, "EVENT_ADICON"},
    {12, "EVENT_MORE"},
};
inline constexpr Event kVivoEvents[] = {
    {1, "EVENT_INITAD", Slot::ADInit, Shows::Nothing, "VIVO AD init =>"},
    {2, "EVENT_INITGAMECENTER", Slot::GameCenter, Shows::Nothing, "VIVO GameCenter Init =>"},
    {3, "EVENT_ADBANNER", Slot::None, Shows::Banner},
    {4, "EVENT_ADINSERT", Slot::None, Shows::Interstitial},
    {5, "EVENT_ADVIDEO", Slot::ADVideo, Shows::Nothing, "VIVO video play =>"},
    {6, "EVENT_ADKAIPING"},
    {8, "EVENT_ADINSERTVIDEO", Slot::ADInsterVideo, Shows::Nothing, "VIVO inster video play =>"},
    {9, "EVENT_ADINSERTIMAGE", Slot::None, Shows::Native},
    {10, "EVENT_ADMODELVIEW", Slot::None, Shows::Native},
    {11, "EVENT_ADICON"},
};
inline constexpr Event kHuaweiEvents[] = {
    {1, "EVENT_INITAD", Slot::ADInit, Shows::Nothing, "HUAWEI AD init =>"},
    {2, "EVENT_INITGAMECENTER", Slot::GameCenter, Shows::Nothing, "HUAWEI GameCenter Init =>"},
    {3, "EVENT_ADBANNER", Slot::None, Shows::Banner},
    {4, "EVENT_ADINSERT", Slot::None, Shows::Interstitial},
    {5, "EVENT_ADVIDEO", Slot::ADVideo, Shows::Nothing, "HUAWEI video play  =>"},
    {6, "EVENT_ADKAIPING"},
    {7, "EVENT_HWLOGIN", Slot::Login, Shows::Nothing, "HUAWEI Login =>"},
    {8, "EVENT_ADINSERTVIDEO", Slot::ADInsterVideo, Shows::Nothing, "HUAWEI inster video play  =>"},
};
inline constexpr Event kOhayooEvents[] = {
    {1, "EVENT_INITAD", Slot::ADInit, Shows::Nothing, "Ohayoo AD init =>"},
    {2, "EVENT_INITGAMECENTER", Slot::GameCenter, Shows::Nothing, "Ohayoo GameCenter Init =>"},
    {3, "EVENT_ADBANNER", Slot::None, Shows::Banner},
    {4, "EVENT_ADINSERT", Slot::None, Shows::Interstitial},
    {5, "EVENT_ADVIDEO", Slot::ADVideo, Shows::Nothing, "Ohayoo video play =>"},
    {6, "EVENT_ADKAIPING"},
    {7, "EVENT_OYLOGIN", Slot::Login, Shows::Nothing, "Ohayoo Login =>"},
    {8, "EVENT_SwitchAccount"},
    {9, "EVENT_SwitchBindAccount"},
    {10, "EVENT_OPENPRIVACY"},
};
inline constexpr Event kXiaoMiEvents[] = {
    {1, "EVENT_INITAD", Slot::ADInit, Shows::Nothing, "XiaoMi AD init =>"},
    {2, "EVENT_INITGAMECENTER", Slot::GameCenter, Shows::Nothing, "XiaoMi GameCenter Init =>"},
    {3, "EVENT_ADBANNER", Slot::None, Shows::Banner},
    {4, "EVENT_ADINSERT", Slot::None, Shows::Interstitial},
    {5, "EVENT_ADVIDEO", Slot::ADVideo, Shows::Nothing, "XiaoMi video play =>"},
    {6, "EVENT_ADKAIPING"},
    {7, "EVENT_OYLOGIN", Slot::Login, Shows::Nothing, "XiaoMi Login =>"},
    {8, "EVENT_NATIVE", Slot::None, Shows::Native},
    {9, "EVENT_ADNATIVEADVERSE", Slot::None, Shows::Native},
};

inline constexpr Store kOppo{1, 100, "OPPO", "OPPOSDK", "OPPO OPPOCommon =>", true, 4, kOppoEvents};
inline constexpr Store kVivo{2, 200, "VIVO", "VIVOSDK", "VIVO VIVOCommon =>", true, 10, kVivoEvents};
inline constexpr Store kHuawei{3,    300, "HUAWEI",     "HUAWEISDK", "HUAWEI HUAWEICommon =>",
                               true, 4,   kHuaweiEvents};
inline constexpr Store kOhayoo{4,     400, "Ohayoo",     "OhayooSDK", "Ohayoo OhayooCommon =>",
                               false, 4,   kOhayooEvents};
inline constexpr Store kXiaoMi{5,    500, "XiaoMi",     "XiaoMiSDK", "XiaoMi XiaoMiCommon =>",
                               true, 4,   kXiaoMiEvents};

// Every store, by channel (kStores[channel - 1]).
inline constexpr const Store* kStores[] = {&kOppo, &kVivo, &kHuawei, &kOhayoo, &kXiaoMi};

// The number of the event named `name` of `store`; a name the table lacks does not compile where a
// constant is needed.
consteval int EventNumber(const Store& store, std::string_view name) {
    for (const Event& e : store.events)
        if (e.name == name) return e.number;
    throw "the store protocol has no such event";
}

// The store of `channel` (1..5), or null.
constexpr const Store* ForChannel(int channel) {
    for (const Store* s : kStores)
        if (s->channel == channel) return s;
    return nullptr;
}

// The store that owns message number `msgId`, or null.
constexpr const Store* ForMessage(int msgId) {
    for (const Store* s : kStores)
        if (msgId >= s->base && msgId < s->base + kBaseStride) return s;
    return nullptr;
}

// Event `number` of `store`, or null when the store has no such event.
constexpr const Event* Find(const Store& store, int number) {
    for (const Event& e : store.events)
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace ORN::StoreProtocol

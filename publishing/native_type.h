#pragma once
// Kinds of native advert the game asks for.

namespace ORN::ADFrame {

enum class NativeType : int { Other = 0, Pause = 1, Result = 2 };

inline const char* NativeTypeName(NativeType t) {
    switch (t) {
        case NativeType::Other: return "Other";
        case NativeType::Pause: return "Pause";
        case NativeType::Result: return "Result";
    }
    return "Other";
}

}  // namespace ORN::ADFrame

/*
 * Keeps the current world's recorder reachable through a per-world singleton, and names event
 * types for the logs. A component claims the place with Register, reporters ask Instance, and
 * Unregister gives the place up. Instance can be null, so callers must test it before they report.
 */
#include "music/performance_recorder.h"

#include "engine/core/component.h"
#include "engine/core/world_singleton.h"

namespace capy {

PerformanceRecorder* PerformanceRecorder::Instance() {
    return eng::WorldSingleton<PerformanceRecorder>::Get();
}

bool PerformanceRecorder::Register(eng::Component* owner, PerformanceRecorder* recorder) {
    return eng::WorldSingleton<PerformanceRecorder>::Claim(owner, recorder);
}

void PerformanceRecorder::Unregister(eng::Component* owner, const PerformanceRecorder* recorder) {
    eng::WorldSingleton<PerformanceRecorder>::Release(owner, recorder);
}

std::string_view EventTypeName(PerformanceRecorder::EventType type) {
    switch (type) {
        case PerformanceRecorder::EventType::PlaceMusicBox:
            return "PlaceMusicBox";
        case PerformanceRecorder::EventType::RemoveMusicBox:
            return "RemoveMusicBox";
        case PerformanceRecorder::EventType::Mute:
            return "Mute";
        case PerformanceRecorder::EventType::UnMute:
            return "UnMute";
        case PerformanceRecorder::EventType::MuteOthers:
            return "MuteOthers";
        case PerformanceRecorder::EventType::MuteAll:
            return "MuteAll";
    }
    // Reached by a number cast to the enum that matches no case. A new event type needs its own
    // case above, or it is printed as this.
    return "Unknown";
}

}  // namespace capy

#include "music/performance_recorder.h"

#include "engine/core/component.h"
#include "music/world_instance.h"

namespace capy {

namespace {
WorldInstance<PerformanceRecorder> gRecorder;
}  // namespace

PerformanceRecorder* PerformanceRecorder::Instance() {
    return gRecorder.Get();
}

bool PerformanceRecorder::Register(eng::Component* owner, PerformanceRecorder* recorder) {
    return gRecorder.Claim(owner, recorder);
}

void PerformanceRecorder::Unregister(const PerformanceRecorder* recorder) {
    gRecorder.Release(recorder);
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
    return "Unknown";
}

}  // namespace capy

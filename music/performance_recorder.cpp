#include "music/performance_recorder.h"

#include "engine/core/component.h"

namespace capy {

namespace {
eng::Ref<eng::Component> gOwner;
PerformanceRecorder* gRecorder = nullptr;
}  // namespace

PerformanceRecorder* PerformanceRecorder::Instance() {
    return gOwner ? gRecorder : nullptr;
}

bool PerformanceRecorder::Register(eng::Component* owner, PerformanceRecorder* recorder) {
    if (!owner || !recorder) return false;
    if (Instance() && gRecorder != recorder) return false;
    gOwner = owner;
    gRecorder = recorder;
    return true;
}

void PerformanceRecorder::Unregister(const PerformanceRecorder* recorder) {
    if (gRecorder != recorder) return;
    gOwner.reset();
    gRecorder = nullptr;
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
    }
    return "Unknown";
}

}  // namespace capy

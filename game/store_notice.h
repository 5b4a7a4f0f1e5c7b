#pragma once
// The on-screen word that this run's progress is not being saved: when the world's store plays from
// memory (read-only, locked, no room, ...), a toast says so once per run, over the first scene.
//
//   capy::ShowStoreNotice(world);  // after the first scene is loaded
#include "engine/core/world.h"

namespace capy {

inline constexpr const char* kStoreNoticeText = "进度无法保存：存档无法写入";
inline constexpr float kStoreNoticeSeconds = 4.0f;

// Shows the notice when the world's store is not persistent; at most once per world. True when shown.
bool ShowStoreNotice(eng::World& world);

}  // namespace capy

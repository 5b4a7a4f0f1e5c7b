#include "game/store_notice.h"

#include "engine/core/engine_system.h"
#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "ui/toast.h"

namespace capy {
namespace {

// Marks a world that has shown the notice, so a later call (a reloaded first scene) stays quiet.
struct StoreNoticeShown : eng::EngineSystem {};

}  // namespace

bool ShowStoreNotice(eng::World& world) {
    const eng::KeyValueStore* store = world.GetSystem<eng::KeyValueStore>();
    if (!store || store->persistent() || world.GetSystem<StoreNoticeShown>()) return false;
    world.AddSystem<StoreNoticeShown>();
    eng::Log::Info("[Game] progress is not saved this run (" + store->memoryOnlyReason() +
                   "); the player is told");
    Toast::MakeToast({.text = kStoreNoticeText,
                      .duration = kStoreNoticeSeconds,
                      .pos = ToastPos::TOP,
                      .length = ToastLength::LENGTH_LONG});
    return true;
}

}  // namespace capy

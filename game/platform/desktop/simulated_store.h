#pragma once
// The store simulator as the store of a platform without one (the desktop and the page): made from
// the command line's channel and script, drawn over everything, with the desktop video adapter
// playing the videos no simulated store plays. The caller decides who answers the bridge.
#include <memory>

#include "game/platform/platform.h"

namespace eng {
class StoreSimulator;
class World;
}  // namespace eng

namespace capy::platform {

std::shared_ptr<eng::StoreSimulator> StartSimulatedStore(eng::World& world, const StoreSide& side);

}  // namespace capy::platform

#pragma once
// The Android side of this build and the publishing root, set up once per run before the first
// scene loads:
//
//   capy::SetUpPlatform(world, options);
//
// The platform binds the Android side (game/platform/platform.h): on a phone the current Java
// activity through JNI; on desktop the store simulator stands in for it, as the store of --channel
// (0 to 5, default 0) and answering as --store-script says; the banners and cards it shows are drawn
// by a StoreSimulatorView, and the ad manager's Android adapter is the DesktopVideoSDK, which also
// plays a local video where no simulated store plays one.
// Then the root object "GameEntry" is built, kept across scene changes, with its children
// "CommonSDK", "VIVOSDK", "OPPOSDK", "HUAWEISDK", "OhayooSDK", "XiaoMiSDK" and "SceneMgr"; when
// first active it reads the platform information and fetches the remote switch. Last comes the ad
// manager, which survives scene changes too.
#include "app/app_options.h"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace ORN::ADFrame {
class ADMgr;
}  // namespace ORN::ADFrame

namespace capy {

void SetUpPlatform(eng::World& world, const AppOptions& options);
// The ad manager "ADMgr" with its configuration and special dates (unless one exists), as the last
// step of SetUpPlatform; answers it.
ORN::ADFrame::ADMgr* BuildAdManager(eng::World& world);
// The "GameEntry" tree alone (kept across scene changes); answers its root.
eng::GameObject* BuildGameEntry(eng::World& world);

}  // namespace capy

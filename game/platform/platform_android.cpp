// The Android platform: see game/platform/platform.h. SDL's Java activity (android/) loads the game
// as libmain.so and calls its main on the SDL thread.
#include <SDL_system.h>

#include <jni.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/jni_activity.h"
#include "engine/platform/platform_bridge.h"
#include "game/platform/platform.h"

namespace capy::platform {
namespace {

constexpr const char* kTag = "[Platform] ";

// The activity SDL runs in, bound to `inbox`; null (logged) when SDL has none.
std::shared_ptr<eng::JniActivity> ActivityFromSdl(std::shared_ptr<eng::PlatformInbox> inbox) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) {
        eng::Log::Error(std::string(kTag) + "SDL has no activity; the Android side is off");
        return nullptr;
    }
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    auto binding = std::make_shared<eng::JniActivity>(vm, activity, std::move(inbox));
    env->DeleteLocalRef(activity);
    return binding;
}

}  // namespace

std::string_view Name() {
    return "android";
}

Display FindDisplay() {
    // A phone always has its screen; there is no desktop session to look for.
    return Display::Window;
}

std::filesystem::path DefaultStorePath() {
    // The app's private files folder: kept across runs and updates, removed with the app.
    const char* files = SDL_AndroidGetInternalStoragePath();
    if (!files || !*files) {
        eng::Log::Error(std::string(kTag) + "no files folder (" + SDL_GetError() +
                        "); the store is kept in memory this run");
        return ":memory:";
    }
    return std::filesystem::path(files) / "prefs.db";
}

void KeepStore(eng::KeyValueStore&) {
    // The store file is on a real disk: every commit lasts as it is.
}

RenderBackend ChooseRenderBackend(bool headless, bool drawing) {
    if (!headless) return RenderBackend::SdlWindow;
    return drawing ? RenderBackend::SdlOffscreen : RenderBackend::Null;
}

std::string_view HttpBackend() {
    return "libcurl";
}

void BindAndroidSide(eng::World& world, const StoreSide& side) {
    (void)side;  // the store is the one this app was built for; it reports itself in getInfo
    eng::PlatformBridge& bridge = eng::PlatformBridge::Of(world);
    bridge.SetActivity(ActivityFromSdl(bridge.inbox()));
}

void InstallFallbackAdAdapter() {
    // The ad manager builds the adapter of the configured store platform itself.
}

}  // namespace capy::platform

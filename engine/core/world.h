#pragma once
// World: every scene object, the clock, step routines, timed calls and the frame loop.
//
// One frame (Tick), in this order:
//   1. pointer events of the frame are dispatched (systems' DispatchInput);
//   2. the fixed steps that are due (accumulated scaled time / 0.02 s, at most
//      maxFixedStepsPerFrame): every FixedUpdate, then each system's FixedStep (physics + contacts);
//   3. components enabled since the last frame get Start;
//   4. every enabled component's Update, in creation order;
//   5. timed calls that have fallen due, then step routines whose wait has ended (a routine never
//      resumes in the frame in which it waited);
//   6. work posted from other threads (HTTP completions, the Android side) runs;
//   7. drawing (systems' Draw);
//   8. destroys requested during the frame are carried out (references now read absent), then a
//      requested scene change; then systems' EndFrame.
// Objects added while a list is walked wait for the next walk; removed ones are skipped.
//
// Inside steps 1, 2, 7 and after 8, systems run in the order they were added, and that order is part
// of the contract. The game host adds: the store, physics, the UI system, audio, the renderer, then
// the run hooks (the HTTP client and the platform bridge join when first used). So:
//   - step 1: physics first puts back the poses it interpolated for the last drawing, so the UI's
//     pointer events (and the picker's raycasts) see simulated poses, never drawn ones;
//   - step 7: physics interpolates the poses for drawing before the renderer draws them;
//   - after 8: audio mixes the frame once its destroys have stopped their sources.
// Add PhysicsWorld before UiSystem and RenderSystem in any new host.
//
// Shared state that outlives one object lives in the world's context (context()), never in static
// members: it goes with the world, so a fresh world starts clean.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/world_context.h"

namespace eng {

// The answer of an asynchronous scene load.
struct AsyncOperation {
    float progress = 0.0f;  // stops at 0.9 while activation is held back
    bool isDone = false;
    bool allowSceneActivation = true;
};

using SceneBuilder = std::function<void(World&)>;
// Work a scene can do before it is built, while an asynchronous load of it is under way (the old
// scene still showing): loading what its first frames need, so they do not wait for it. Each step
// is one piece of work of about the same size (a file read, a picture handed to its decoder).
using ScenePreparation = std::function<std::vector<std::function<void()>>(World&)>;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to; the newest live world.
    static World& Current();
    static bool HasCurrent();
    // Makes `world` (or none) the current one until the scope ends, then the one before again: a
    // world kept alive across another's frames (an offline render run a little each frame) is
    // current only while it runs.
    class CurrentScope {
      public:
        explicit CurrentScope(World* world) : previous_(current_) { current_ = world; }
        ~CurrentScope() { current_ = previous_; }
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

      private:
        World* previous_;
    };

    // ---- objects ----
    // A new active object, a root of the active scene unless `parent` is given.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys at the end of this frame (or after `delay` seconds of game time).
    void Destroy(GameObject* obj, float delay = 0.0f);
    void Destroy(Component* c);
    // Destroys now: callbacks run and references read absent at once; memory goes at frame end.
    void DestroyImmediate(GameObject* obj);
    void DestroyImmediate(Component* c);
    // Moves the object's root out of the scenes, so it survives scene changes.
    void DontDestroyOnLoad(GameObject* obj);

    // While a build scope is open, new components wait with Awake/OnEnable until it closes, so a
    // template or scene builder can wire fields before creation runs.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    const std::vector<GameObject*>& roots() const { return roots_; }
    // First active object with this name, searched over all loaded scenes.
    GameObject* FindObject(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    size_t objectCount() const;

    // ---- time ----
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RandomSource& random() { return random_; }
    // Runs one frame of `dt` seconds of real time (see the order above).
    void Tick(float dt);
    // Runs `frames` frames of `dt` each.
    void TickFrames(int frames, float dt = 1.0f / 60.0f);
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void TickSeconds(double seconds, float dt = 1.0f / 60.0f);
    bool inFrame() const { return inFrame_; }

    // ---- systems ----
    template <class T, class... A>
    T& AddSystem(A&&... args);
    template <class T>
    T* GetSystem() const;

    // ---- shared state ----
    // The subsystems' shared state and singletons (see world_context.h); dropped with the world.
    WorldContext& context() { return context_; }
    // Drops every block of the context now: the shared state and singletons go back to their
    // defaults, as in a fresh world. Objects stay.
    void ResetContext() { context_.Clear(); }

    // ---- threads ----
    // Queues `fn` to run on the main thread at step 6 of the next frame. Thread-safe.
    void PostToMainThread(std::function<void()> fn);

    // ---- scenes ----
    void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
    // Switches scene at the end of the current frame, or at once when called between frames.
    // Unknown scenes log an error and change nothing.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Loads over a few frames; with allowSceneActivation false the progress holds at 0.9.
    // While it runs, the scene's preparation (if any) does kPreparationStepsPerFrame steps a frame,
    // a fixed amount so a run's frames never depend on the machine; steps still left when the scene
    // is built are dropped (the builder loads what it needs itself).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    // -1 when there is no scene of that name.
    int SceneIndexByName(std::string_view name) const;
    // Sets (or with an empty function clears) what an asynchronous load of scene `buildIndex`
    // prepares; the steps are asked for when the load starts.
    void SetScenePreparation(int buildIndex, ScenePreparation prepare);
    static constexpr int kPreparationStepsPerFrame = 1;
    // Starts scene `buildIndex`'s preparation now, ahead of any load of it (a scene that knows which
    // comes next, while the player is busy with it): its steps run one a frame while no load is
    // under way, and a later asynchronous load of the scene goes on from where they are. Building
    // the scene ends it; so does preparing another. False when the scene has no preparation.
    bool PrepareScene(int buildIndex);
    // Preparation steps run since the world was made.
    uint64_t preparationStepsRun() const { return preparationStepsRun_; }

    // ---- application ----
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Real seconds until the next timed thing falls due (a timed call, a delayed destroy, a routine
    // waiting for seconds), 0 when a routine waits for the next frame or polls a condition, and
    // infinity when nothing is waiting. A loop with a still screen may rest this long.
    double SecondsUntilNextTimed() const;

    // ---- used by Component and the routine awaitables ----
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineHandle h);
    void StopRoutines(Component* owner);
    bool RoutineFinished(uint64_t id) const;
    size_t runningRoutines() const { return liveRoutines_.size(); }
    void ScheduleInvoke(Component* owner, std::string name, std::function<void()> fn, float delay);
    void CancelInvokes(Component* owner, std::string_view name, bool all);
    bool IsInvoking(const Component* owner, std::string_view name) const;

  private:
    friend class GameObject;
    friend class Component;

    struct RoutineEntry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    struct TimedCall {
        uint64_t id;
        Component* owner;
        std::string name;
        std::function<void()> fn;
        double due;
        unsigned long long afterFrame;
    };
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double due;
    };

    void RegisterComponent(Component* c);
    void RunCreation(Component* c);  // Awake then OnEnable, as the object's state allows
    void ActivateSubtree(GameObject* o);
    void DeactivateSubtree(GameObject* o);
    void QueueStart(Component* c);
    void DestroyObjectNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    void RemoveFromParentOrRoots(GameObject* o);
    void ResumeRoutine(RoutineEntry& e);
    bool WaitOver(const RoutineEntry& e) const;
    void RunStarts();
    void RunTimedCalls();
    void RunRoutines();
    void RunPosted();
    void RunDestroys();
    void FreeGraveyard();
    void PerformSceneLoad(int buildIndex);
    void AdvanceAsyncLoads();
    void CompactComponents();
    void UnlistComponent(Component* c);  // O(1): its slot in the list reads empty until compaction

    static World* current_;
    World* previous_ = nullptr;

    TimeState time_;
    RandomSource random_;
    WorldContext context_;

    std::vector<std::unique_ptr<GameObject>> objects_;  // owning table, swap-removed
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // creation order; nullptr marks a removed entry
    bool componentsDirty_ = false;
    std::vector<Component*> pendingCreation_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    int buildDepth_ = 0;
    size_t nextComponentOrder_ = 0;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::unordered_map<uint64_t, RoutineEntry*> liveRoutines_;
    uint64_t nextRoutineId_ = 1;
    bool routinesDirty_ = false;

    std::vector<TimedCall> timedCalls_;
    uint64_t nextTimedCallId_ = 1;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> postedRunning_;

    struct SceneInfo {
        int buildIndex;
        std::string name;
        SceneBuilder build;
        ScenePreparation prepare;
    };
    std::vector<SceneInfo> scenes_;
    int activeScene_ = -1;
    int sceneHandle_ = 0;  // bumps on each load; objects of older handles belong to unloaded scenes
    int pendingScene_ = -1;
    struct AsyncLoad {
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
        bool prepared = false;                     // the steps have been asked for
        std::vector<std::function<void()>> steps;  // still to run, in order
        size_t nextStep = 0;
    };
    std::vector<AsyncLoad> asyncLoads_;
    struct Preparing {
        int buildIndex = -1;
        std::vector<std::function<void()>> steps;
        size_t nextStep = 0;
    };
    Preparing ahead_;  // PrepareScene's, while buildIndex >= 0
    uint64_t preparationStepsRun_ = 0;

    bool inFrame_ = false;
    bool quitRequested_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_) {
        if (!c || !c->IsAlive()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : components_) {
        if (!c || !c->IsAlive()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
}

template <class T, class... A>
T& World::AddSystem(A&&... args) {
    auto sys = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *sys;
    systemsByType_[std::type_index(typeid(T))] = sys.get();
    systems_.push_back(std::move(sys));
    return ref;
}

template <class T>
T* World::GetSystem() const {
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
}

// Free functions in the style game code expects.
inline GameObject* CreateObject(std::string name, GameObject* parent = nullptr) {
    return World::Current().CreateObject(std::move(name), parent);
}
inline void Destroy(GameObject* obj, float delay = 0.0f) {
    World::Current().Destroy(obj, delay);
}
inline void Destroy(Component* c) {
    World::Current().Destroy(c);
}
inline void DestroyImmediate(GameObject* obj) {
    World::Current().DestroyImmediate(obj);
}
inline void DontDestroyOnLoad(GameObject* obj) {
    World::Current().DontDestroyOnLoad(obj);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

// Opens a build scope for its lifetime (see World::BeginBuild).
class BuildScope {
  public:
    explicit BuildScope(World& w = World::Current()) : w_(w) { w_.BeginBuild(); }
    ~BuildScope() { w_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

  private:
    World& w_;
};

}  // namespace eng

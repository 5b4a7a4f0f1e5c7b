#pragma once
// Component: the unit of behaviour on a scene object. The world calls the lifecycle moments:
//   Awake      at creation (on an inactive object: at its first activation)
//   OnEnable   whenever it becomes enabled and its object active in the hierarchy
//   Start      once, before its first Update (step 3 of the frame after it was enabled)
//   Update     every frame while enabled and active
//   FixedUpdate every physics step while enabled and active
//   OnCollisionEnter / OnCollisionStay  contacts reported by the physics system
//   OnDisable  when disabled or its object deactivated; also before OnDestroy
//   OnDestroy  when destroyed (only if Awake ran)
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/collision.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle moments; see the table above.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    // The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Starts a step routine owned by this component; it runs up to its first wait at once.
    // Refused (with a warning) while the object is inactive.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    int runningRoutines() const { return routineCount_; }

    // Runs `fn` once after `delay` seconds of game time; `name` identifies it for cancelling.
    void Invoke(std::string name, std::function<void()> fn, float delay);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyQueued_ = false;
    bool startQueued_ = false;
    int routineCount_ = 0;
    int invokeCount_ = 0;
    size_t order_ = 0;      // creation order in the world's list
    size_t listIndex_ = 0;  // where it stands in that list (kept up to date by compaction)
};

}  // namespace eng

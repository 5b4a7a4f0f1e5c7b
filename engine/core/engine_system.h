#pragma once
// An engine service plugged into the frame loop (input, physics, audio, drawing). Each hook runs at
// its step of the frame; see world.h for the order.
namespace eng {

class Component;
class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Step 1: deliver the frame's pointer events.
    virtual void DispatchInput() {}
    // Step 2, once per fixed step after every FixedUpdate: advance the simulation by `dt` seconds
    // and report contacts.
    virtual void FixedStep(float /*dt*/) {}
    // Step 7.
    virtual void Draw() {}
    // After step 8: per-frame bookkeeping once the frame's destroys are done (audio mixing in step).
    virtual void EndFrame() {}
    // A component is being destroyed: drop every pointer to it.
    virtual void OnComponentDestroyed(Component*) {}
};

}  // namespace eng

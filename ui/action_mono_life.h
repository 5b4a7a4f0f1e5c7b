#pragma once
// ActionMonoLife: forwards the lifecycle moments of its scene object to designer-bound event lists.
// An empty list is an absent one: nothing fires.
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace capy {

class ActionMonoLife : public eng::Component {
  public:
    eng::EventList<> awakeEvent;    // at creation
    eng::EventList<> enableEvent;   // each time it becomes active
    eng::EventList<> startEvent;    // when first active
    eng::EventList<> disableEvent;  // each time it is deactivated (also before destruction)
    eng::EventList<> destroyEvent;  // at destruction

    void Awake() override { awakeEvent.Invoke(); }
    void OnEnable() override { enableEvent.Invoke(); }
    void Start() override { startEvent.Invoke(); }
    void OnDisable() override { disableEvent.Invoke(); }
    void OnDestroy() override { destroyEvent.Invoke(); }
};

}  // namespace capy

#pragma once
// Button: fires onClick when pressed and released on it (not after a drag), while pressable both
// when the press began and when it ended.
#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler {
public:
    EventList<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace eng

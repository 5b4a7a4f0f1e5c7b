// Character: giving the held object back, with the sink-and-rise motion.
#include <algorithm>

#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "music/character.h"
#include "music/drag_handler.h"

namespace capy {

void Character::PushThis() {
    // One give-back at a time: a second one would empty the performer again after the player had
    // handed it the freed item anew, leaving that item in use on nobody.
    if (id == MusicObjectData::kEmptyId || isGivingBack()) return;
    bool freed = false;
    for (DragHandler* item : world().FindObjectsOfType<DragHandler>(true)) {
        if (item->id != id) continue;
        item->isSelected = false;
        freed = true;
    }
    if (freed) giveBack_ = StartCoroutine(SinkAndRise());
}

bool Character::isGivingBack() const {
    return giveBack_ && !world().RoutineFinished(giveBack_.id);
}

void Character::OnPointerDown(const eng::PointerEventData&) {
    PushThis();
}

eng::Routine Character::SinkAndRise() {
    eng::Transform& t = transform();
    const glm::vec3 start = t.position();
    const glm::vec3 low = start - glm::vec3(0.0f, kSinkDepth, 0.0f);
    float elapsed = 0.0f;
    while (elapsed < kSinkTime) {
        t.SetPosition(glm::mix(start, low, elapsed / kSinkTime));
        // Time advances after the move, so the first pass still places the performer at its
        // starting height.
        elapsed += world().time().deltaTime;
        co_await eng::NextFrame();
    }
    elapsed = 0.0f;
    // The object is dropped at the lowest point, between the two motions, so the performer rises
    // already empty.
    UpdateCharacter(MusicObjectData::kEmptyId);
    while (elapsed < kRiseTime) {
        t.SetPosition(glm::mix(low, start, elapsed / kRiseTime));
        elapsed += world().time().deltaTime;
        co_await eng::NextFrame();
    }
    // The random offset varies the resting height, and the clamp keeps repeated give-backs from
    // drifting out of the allowed band, because the next call starts from this height.
    const float height =
        std::clamp(start.y + eng::Random::Range(-kRestJitter, kRestJitter), kRestHeightMin, kRestHeightMax);
    t.SetPosition({start.x, height, start.z});
}

}  // namespace capy

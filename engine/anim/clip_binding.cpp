/*
 * Connects the curves of a clip to live objects and writes the sampled values to them. Bind groups
 * the curves by path into targets with one slot per property, and Resolve finds each target's
 * object and, for opacity, its CanvasGroup. Sample then evaluates the filled slots and looks a
 * path up again only when its object is absent. Targets point straight into the clip's curve list,
 * so the binding holds on to the clip, and Sample binds again when the list's address or size has
 * changed.
 */
#include "engine/anim/clip_binding.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"

namespace eng {

namespace {
// The enum value doubles as the slot number, so the X, Y and Z entries of a property must stay
// adjacent and in that order. RotationX is 3, and Sample reaches RotationZ as 3 + 2.
int Index(AnimatedProperty p) {
    return static_cast<int>(p);
}
}  // namespace

void ClipBinding::Bind(GameObject* root, std::shared_ptr<const AnimationClip> clip) {
    root_ = root;
    clip_ = std::move(clip);
    targets_.clear();
    curvesData_ = nullptr;
    curvesSize_ = 0;
    if (!root_ || !clip_) return;
    curvesData_ = clip_->curves.data();
    curvesSize_ = clip_->curves.size();
    for (const CurveBinding& b : clip_->curves) {
        Target* t = nullptr;
        for (Target& existing : targets_) {
            // One target per path lets Sample write all three axes of a property in a single call.
            if (*existing.path == b.path) t = &existing;
        }
        if (!t) {
            t = &targets_.emplace_back();
            t->path = &b.path;
        }
        // If the list holds two curves for the same path and property, the later one takes the
        // slot.
        t->channels[Index(b.property)] = &b.curve;
        switch (b.property) {
            case AnimatedProperty::PositionX:
            case AnimatedProperty::PositionY:
            case AnimatedProperty::PositionZ:
                t->hasPosition = true;
                break;
            case AnimatedProperty::RotationX:
            case AnimatedProperty::RotationY:
            case AnimatedProperty::RotationZ:
                t->hasRotation = true;
                break;
            case AnimatedProperty::ScaleX:
            case AnimatedProperty::ScaleY:
            case AnimatedProperty::ScaleZ:
                t->hasScale = true;
                break;
            default:
                break;
        }
    }
    // Resolving comes after the grouping because it reads hasRotation and the opacity slot to
    // decide what to fetch.
    for (Target& t : targets_) Resolve(t);
}

void ClipBinding::Refresh() {
    if (!root_ || !clip_) return;
    for (Target& t : targets_) Resolve(t);
}

void ClipBinding::Unbind() {
    root_ = nullptr;
    clip_.reset();
    targets_.clear();
}

bool ClipBinding::Resolve(Target& t) {
    GameObject* obj = t.path->empty() ? root_ : root_->Find(*t.path);
    if (!obj) {
        // Sample retries a missing target on each call, so a child added later starts to animate.
        // The flag keeps those retries from logging again until the object has been found.
        if (!t.warned) {
            t.warned = true;
            Log::Warning("Animation: clip '" + clip_->name + "' animates '" + *t.path + "', which '" +
                         root_->name + "' does not have");
        }
        t.object.reset();
        t.group.reset();
        return false;
    }
    t.object = obj;
    t.warned = false;
    // Sample starts from these stored angles, not the current ones, so a rotation axis without a
    // curve returns to its value from the last Resolve.
    if (t.hasRotation) t.baseEuler = obj->transform().localEulerAngles();
    if (t.channels[Index(AnimatedProperty::Alpha)]) {
        CanvasGroup* g = obj->GetComponent<CanvasGroup>();
        // An opacity curve needs a group to act on; adding it keeps a fade working on a bare object.
        if (!g) g = obj->AddComponent<CanvasGroup>();
        t.group = g;
    }
    return true;
}

void ClipBinding::Sample(float time) {
    if (!root_ || !clip_) return;
    // Bind takes the clip by value, so passing its own member is fine while it resets the rest.
    if (clip_->curves.data() != curvesData_ || clip_->curves.size() != curvesSize_) Bind(root_, clip_);
    // By index: activating a child can run its creation code, which may play another clip here.
    for (size_t i = 0; i < targets_.size(); ++i) {
        Target& t = targets_[i];
        GameObject* obj = t.object.get();
        if (!obj && !Resolve(t)) continue;
        obj = t.object.get();
        Transform& tr = obj->transform();
        const auto& ch = t.channels;
        // Replaces only the axes that have a curve. A position of (5, 7, 0) with just a y curve at
        // 40 becomes (5, 40, 0).
        auto apply = [&](glm::vec3 v, AnimatedProperty first) {
            for (int axis = 0; axis < 3; ++axis) {
                if (const AnimationCurve* c = ch[Index(first) + axis]) v[axis] = c->Evaluate(time);
            }
            return v;
        };
        if (t.hasPosition) tr.SetLocalPosition(apply(tr.localPosition(), AnimatedProperty::PositionX));
        if (t.hasRotation) tr.SetLocalEulerAngles(apply(t.baseEuler, AnimatedProperty::RotationX));
        if (t.hasScale) tr.SetLocalScale(apply(tr.localScale(), AnimatedProperty::ScaleX));
        if (const AnimationCurve* c = ch[Index(AnimatedProperty::Alpha)]) {
            CanvasGroup* g = t.group.get();
            // The group can be absent while the object is still there, so it is fetched or added
            // again.
            if (!g) {
                g = obj->GetComponent<CanvasGroup>();
                if (!g) g = obj->AddComponent<CanvasGroup>();
                t.group = g;
            }
            g->SetAlpha(c->Evaluate(time));
        }
        if (const AnimationCurve* c = ch[Index(AnimatedProperty::Active)]) {
            // Exactly 0.5 counts as off.
            const bool on = c->Evaluate(time) > 0.5f;
            // Deactivating the animated object itself ends its own updates; the clip is left as is.
            // Nothing of `t` is touched after this call.
            if (obj->activeSelf() != on) obj->SetActive(on);
        }
    }
}

}  // namespace eng

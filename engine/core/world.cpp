/*
 * Runs a game world: it owns the objects, calls their components' callbacks in a fixed order, and
 * drives time, coroutines, timed calls and scene changes from one frame loop. Creation goes from
 * RegisterComponent or ActivateSubtree through RunCreation (Awake, OnEnable) to a queue that
 * RunStarts empties in the next frame. Destroy requests queue up until RunDestroys, while the
 * immediate forms go straight to DestroyObjectNow or DestroyComponentNow. Destroyed memory rests
 * in a graveyard until Tick ends, so raw pointers held by callbacks, routines and timed calls stay
 * readable for that frame. Lists that game code can change are walked by index, by copy or by id.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/core/log.h"

namespace eng {

// Head of a chain of worlds linked through previous_: constructing a world pushes it, and
// destroying the current one puts its predecessor back.
World* World::current_ = nullptr;

namespace {
// Slack in seconds for comparing clock values, so a due time reached by adding up many frame
// deltas is not missed by one frame through rounding.
constexpr double kTimeEpsilon = 1e-9;
}

World::World() : previous_(current_) {
    current_ = this;
}

World::~World() {
    // Destroy every object while the systems still exist, so components can unregister from them.
    while (!roots_.empty()) DestroyObjectNow(roots_.back());
    // Coroutine handles do not free their frames, so a frame still suspended has to be destroyed
    // by hand before its entry goes.
    for (auto& e : routines_)
        if (e->handle) e->handle.destroy();
    routines_.clear();
    liveRoutines_.clear();
    timedCalls_.clear();
    graveyard_.clear();
    componentGraveyard_.clear();
    objects_.clear();
    // This map holds raw pointers into systems_, so it empties first: GetSystem answers null while
    // the systems are taken down, last added first.
    systemsByType_.clear();
    while (!systems_.empty()) systems_.pop_back();
    // Last, while this is still the current world: a block's destructor may read another block.
    context_.Clear();
    if (current_ == this) current_ = previous_;
}

// Aborts instead of returning null, so callers can use the reference unchecked. Code that may run
// without a world asks HasCurrent first.
World& World::Current() {
    if (!current_) {
        std::fprintf(stderr, "eng::World::Current(): no world exists\n");
        std::abort();
    }
    return *current_;
}

bool World::HasCurrent() {
    return current_ != nullptr;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = obj.get();
    // The index the object is about to get in objects_, kept so that DestroyObjectNow finds its
    // entry without a search.
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent && parent->IsAlive()) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        // Roots created here are stamped with the scene now loaded. A dead parent counts as no
        // parent, so such an object becomes a root too.
        raw->scene_ = sceneHandle_;
        roots_.push_back(raw);
    }
    return raw;
}

size_t World::objectCount() const {
    return objects_.size();
}

GameObject* World::FindObject(std::string_view name) const {
    // Breadth over roots, then depth: the first active match.
    for (GameObject* r : roots_) {
        if (!r->IsAlive() || !r->activeSelf()) continue;
        if (r->name == name) return r;
        // Children go on the stack in reverse so that they come off in their own order: for
        // children A, B the stack holds B, A and A is looked at first. An inactive object is
        // dropped before its children are pushed, which hides its whole subtree.
        std::vector<GameObject*> stack(r->children_.rbegin(), r->children_.rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->IsAlive() || !o->activeSelf()) continue;
            if (o->name == name) return o;
            stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
        }
    }
    return nullptr;
}

void World::RegisterComponent(Component* c) {
    // order_ stays with the component for life, while listIndex_ is its present place in
    // components_ and changes when CompactComponents closes gaps.
    c->order_ = nextComponentOrder_++;
    c->listIndex_ = components_.size();
    components_.push_back(c);
    if (buildDepth_ > 0)
        pendingCreation_.push_back(c);
    else
        RunCreation(c);
}

void World::EndBuild() {
    if (buildDepth_ <= 0) {
        Log::Error("World::EndBuild without BeginBuild");
        return;
    }
    // Build scopes nest; just the outermost one to close runs the waiting creations.
    if (--buildDepth_ > 0) return;
    std::vector<Component*> pending;
    // Swapped out first because an Awake may open a build scope of its own, which would add to
    // pendingCreation_ during the walk.
    pending.swap(pendingCreation_);
    for (Component* c : pending) RunCreation(c);
}

// Safe to call repeatedly for one component: awoken_ and enabledCalled_ let each callback through
// once per life or per enabling. This matters because a component can be queued both when it is
// registered and when its object is activated within the same build scope.
void World::RunCreation(Component* c) {
    if (!c->IsAlive() || !c->gameObject_->IsAlive()) return;
    if (!c->gameObject_->activeInHierarchy()) return;  // waits for the first activation
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    // Everything is tested again because Awake may have destroyed or disabled the component or
    // switched its object off.
    if (c->IsAlive() && c->enabled_ && !c->enabledCalled_ && c->gameObject_->activeInHierarchy()) {
        // Set before the call, so that an OnEnable which deactivates its own object still gets the
        // matching OnDisable from DeactivateSubtree.
        c->enabledCalled_ = true;
        c->OnEnable();
        QueueStart(c);
    }
}

// Start runs once in a component's life. startQueued_ keeps a component that is switched off and
// on again within a frame from being queued twice.
void World::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.emplace_back(c);
}

void World::ActivateSubtree(GameObject* o) {
    if (!o->IsAlive()) return;
    const size_t n = o->components_.size();
    // The count is taken beforehand because components added by a callback go through
    // RegisterComponent themselves; the second test covers a list that a callback has shortened.
    for (size_t i = 0; i < n && i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (buildDepth_ > 0)
            pendingCreation_.push_back(c);
        else
            RunCreation(c);
        if (!o->activeInHierarchy()) return;  // a callback switched it off again
    }
    // A copy, since callbacks may add, move or destroy children. Destroyed ones are still in the
    // graveyard, so IsAlive can be asked of them.
    const std::vector<GameObject*> kids = o->children_;
    for (GameObject* k : kids)
        if (k->IsAlive() && k->activeSelf_) ActivateSubtree(k);
}

// Undoes ActivateSubtree: stops each component's routines, then sends OnDisable to those that had
// OnEnable. Timed calls are left in place, so they still run while the object is inactive.
// Children whose own switch is off are passed over, as they were not active before.
void World::DeactivateSubtree(GameObject* o) {
    if (!o->IsAlive()) return;
    const size_t n = o->components_.size();
    for (size_t i = 0; i < n && i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->routineCount_ > 0) StopRoutines(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    const std::vector<GameObject*> kids = o->children_;
    for (GameObject* k : kids)
        if (k->IsAlive() && k->activeSelf_) DeactivateSubtree(k);
}

void World::Destroy(GameObject* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    if (delay > 0.0f) {
        // The due time is in scaled game time: at time 10 with a delay of 2.5 it is 12.5.
        // destroyQueued_ stays unset, so a plain Destroy may still take the object earlier; the
        // Ref then reads absent and RunDestroys drops the entry.
        delayedDestroys_.push_back({Ref<GameObject>(obj), time_.time + delay});
        return;
    }
    if (obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    destroyQueue_.emplace_back(obj);
}

void World::Destroy(Component* c) {
    if (!c || !c->IsAlive() || c->destroyQueued_) return;
    c->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void World::DestroyImmediate(GameObject* obj) {
    if (obj && obj->IsAlive()) DestroyObjectNow(obj);
}

void World::DestroyImmediate(Component* c) {
    if (c && c->IsAlive()) DestroyComponentNow(c);
}

void World::DontDestroyOnLoad(GameObject* obj) {
    if (!obj || !obj->IsAlive()) return;
    // -1 is the mark PerformSceneLoad spares. It is set on the root because scene changes unload
    // whole trees, judged by their roots.
    obj->root()->scene_ = -1;
}

void World::RemoveFromParentOrRoots(GameObject* o) {
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    auto it = std::find(list.begin(), list.end(), o);
    if (it != list.end()) list.erase(it);
}

// Works in four stages: switch the subtree off so OnDisable runs, collect it, detach its top from
// the hierarchy, then send OnDestroy and move the memory to the graveyard. Callbacks may re-enter
// this method for parts of the same tree, hence the repeated IsAlive tests.
void World::DestroyObjectNow(GameObject* o) {
    if (!o->IsAlive()) return;
    if (o->activeInHierarchy()) DeactivateSubtree(o);
    // Depth first, children before their parent, so a parent's OnDestroy sees its children gone.
    std::vector<GameObject*> order;
    // Parents are recorded before their children and the list is later walked backwards. For A
    // with children B and C it becomes A, C, B, so the callbacks run on B, C, A.
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        for (GameObject* k : g->children_) stack.push_back(k);
    }
    RemoveFromParentOrRoots(o);
    o->parent_ = nullptr;
    o->transform_.Touch();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        if (!g->IsAlive()) continue;
        // The size is read again on each turn, so a component appended by an OnDestroy here is
        // destroyed as well.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (!c->IsAlive()) continue;
            if (c->routineCount_ > 0) StopRoutines(c);
            if (c->invokeCount_ > 0) CancelInvokes(c, {}, true);
            if (c->awoken_) c->OnDestroy();
            // Marked after OnDestroy, so the component still counts as alive inside its own
            // callback, but before the systems hear of it.
            c->MarkDestroyed();
            for (auto& s : systems_) s->OnComponentDestroyed(c);
            UnlistComponent(c);
        }
        g->MarkDestroyed();
    }
    // Hand the memory to the graveyard; it is freed once the frame is over.
    for (GameObject* g : order) {
        const size_t slot = g->slot_;
        // A nested destroy may already have moved this object out, leaving slot_ out of date.
        // Comparing the pointer keeps another object's entry from being taken.
        if (slot < objects_.size() && objects_[slot].get() == g) {
            graveyard_.push_back(std::move(objects_[slot]));
            // Swap-removal: with five objects and slot 1 leaving, the one in slot 4 moves to slot
            // 1, has its slot_ set to 1, and the table shrinks to four. The order of objects_
            // therefore means nothing; hierarchy order lives in roots_ and children_.
            if (slot != objects_.size() - 1) {
                objects_[slot] = std::move(objects_.back());
                objects_[slot]->slot_ = slot;
            }
            objects_.pop_back();
        }
    }
}

void World::DestroyComponentNow(Component* c) {
    if (c->routineCount_ > 0) StopRoutines(c);
    if (c->invokeCount_ > 0) CancelInvokes(c, {}, true);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->MarkDestroyed();
    for (auto& s : systems_) s->OnComponentDestroyed(c);
    UnlistComponent(c);
    auto& owned = c->gameObject_->components_;
    for (auto it = owned.begin(); it != owned.end(); ++it) {
        if (it->get() == c) {
            // Kept instead of freed because the component may be destroying itself from one of its
            // own methods, which must still be able to return.
            componentGraveyard_.push_back(std::move(*it));
            owned.erase(it);
            c->gameObject_->ComponentsChanged();
            break;
        }
    }
}

// Empties the slot without erasing it, so the index loops in Tick that may be running keep their
// place.
void World::UnlistComponent(Component* c) {
    if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c)
        components_[c->listIndex_] = nullptr;
    componentsDirty_ = true;
}

void World::CompactComponents() {
    if (!componentsDirty_) return;
    // Keeps creation order but shifts later entries: in [a, null, b], b moves from index 2 to 1,
    // so listIndex_ must be renumbered before UnlistComponent next relies on it.
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->listIndex_ = i;
    componentsDirty_ = false;
}

void World::FreeGraveyard() {
    // Freeing may run destructors that destroy more; loop until quiet.
    while (!graveyard_.empty() || !componentGraveyard_.empty()) {
        // The memory is freed when these locals leave scope, by which time the members are empty
        // and can take whatever the destructors add.
        auto g = std::move(graveyard_);
        auto c = std::move(componentGraveyard_);
        graveyard_.clear();
        componentGraveyard_.clear();
    }
}

void World::RunDestroys() {
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_) {
            if (d.obj && time_.time + kTimeEpsilon >= d.due) {
                // With no delay given this appends to destroyQueue_, not to the list being walked,
                // and the loop below carries it out in the same pass.
                Destroy(d.obj.get());
                d.obj.reset();
            }
        }
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.obj; });
    }
    // OnDestroy may ask for more destroys; they are carried out in this same pass.
    for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        // Both queues are taken whole, so callbacks fill fresh ones for the next round. Entries
        // already destroyed by an earlier one read absent and are skipped. Requests left after 64
        // rounds wait for the next frame.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& c : comps)
            if (c) DestroyComponentNow(c.get());
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& o : objs)
            if (o) DestroyObjectNow(o.get());
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
    if (!owner || !owner->IsAlive()) return {};
    if (!owner->gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + owner->gameObject_->name +
                     "' is inactive!");
        return {};
    }
    // From here on the entry is responsible for destroying the frame; the earlier returns leave it
    // with `routine`.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().owner = owner;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = owner;
    entry->handle = h;
    RoutineEntry* e = entry.get();
    // Entries are held by pointer, so the reference passed to ResumeRoutine survives this vector
    // growing when the routine starts others.
    routines_.push_back(std::move(entry));
    liveRoutines_[e->id] = e;
    ++owner->routineCount_;
    const RoutineHandle result{e->id};
    // The first stretch runs inside this call, up to the first suspension. A routine that finishes
    // there is already out of liveRoutines_, and its handle reads as finished.
    ResumeRoutine(*e);
    return result;
}

// A running frame cannot be destroyed from within, so StopRoutine then just sets `stopped` and the
// cleanup happens here once control is back. The owner may have been destroyed meanwhile, but it
// is in the graveyard and its count can still be lowered.
void World::ResumeRoutine(RoutineEntry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.stopped || e.handle.done()) {
        e.handle.destroy();
        e.handle = {};
        liveRoutines_.erase(e.id);
        --e.owner->routineCount_;
        routinesDirty_ = true;
    }
}

void World::StopRoutine(Component* owner, RoutineHandle h) {
    auto it = liveRoutines_.find(h.id);
    // Finished or unknown ids are not in the map, and a component cannot stop a routine that
    // belongs to another.
    if (it == liveRoutines_.end() || it->second->owner != owner) return;
    RoutineEntry& e = *it->second;
    if (e.stopped) return;
    e.stopped = true;
    if (e.running) return;  // ends when it next suspends
    e.handle.destroy();
    e.handle = {};
    liveRoutines_.erase(it);
    --owner->routineCount_;
    routinesDirty_ = true;
}

void World::StopRoutines(Component* owner) {
    if (owner->routineCount_ == 0) return;
    // Collect first: stopping edits the live map.
    std::vector<uint64_t> ids;
    for (auto& e : routines_)
        if (e->handle && !e->stopped && e->owner == owner) ids.push_back(e->id);
    for (uint64_t id : ids) StopRoutine(owner, RoutineHandle{id});
}

bool World::RoutineFinished(uint64_t id) const {
    // Id 0, which a failed start returns, and ids not yet handed out count as finished, so waiting
    // on them does not hang.
    if (id == 0 || id >= nextRoutineId_) return true;
    auto it = liveRoutines_.find(id);
    return it == liveRoutines_.end() || it->second->stopped;
}

bool World::WaitOver(const RoutineEntry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    // A wait with afterFrame 120 can pass in frame 121 at the earliest, even if its time is
    // already up.
    const bool laterFrame = time_.frameCount > w.afterFrame;
    switch (w.kind) {
        case WaitKind::None:
            return laterFrame;
        case WaitKind::Frame:
            return laterFrame;
        case WaitKind::Seconds:
            return laterFrame && time_.time + kTimeEpsilon >= w.until;
        case WaitKind::SecondsRealtime:
            return laterFrame && time_.unscaledTime + kTimeEpsilon >= w.until;
        case WaitKind::Until:
            // Without a predicate this is a plain wait for a later frame. The frame test comes
            // first, so the predicate is not called before then.
            return laterFrame && (!w.pred || w.pred());
        case WaitKind::Routine:
            // No frame test here: the waiter goes on in this same pass if the awaited routine has
            // ended earlier in it, otherwise in a later one.
            return RoutineFinished(w.routine);
    }
    return true;
}

double World::SecondsUntilNextTimed() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // Scaled waits pass at the time scale; frozen time never brings them nearer.
    const double scale = time_.timeScale;
    // Turns game time into real time: 3 s of game time left at scale 0.5 are 6 real seconds.
    // Overdue items give 0, and a scale of 0 gives infinity.
    auto scaled = [&](double due) { return scale > 0.0 ? std::max(0.0, due - time_.time) / scale : kNever; };
    double next = kNever;
    for (const auto& t : timedCalls_)
        if (t.id != 0) next = std::min(next, scaled(t.due));
    for (const auto& d : delayedDestroys_)
        if (d.obj) next = std::min(next, scaled(d.due));
    for (const auto& e : routines_) {
        if (!e->handle || e->stopped) continue;
        const RoutineWait& w = e->handle.promise().wait;
        switch (w.kind) {
            case WaitKind::Seconds:
                next = std::min(next, scaled(w.until));
                break;
            case WaitKind::SecondsRealtime:
                next = std::min(next, std::max(0.0, w.until - time_.unscaledTime));
                break;
            case WaitKind::Routine:
                break;  // ends when that routine does, which is counted itself
            default:
                return 0.0;
        }
    }
    return next;
}

void World::RunRoutines() {
    // Routines started during the pass have already run their first stretch, so they stay out of
    // it. Finished entries are swept after the loop, which keeps the indices valid.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (!e->handle || e->stopped || e->running) continue;
        if (WaitOver(*e)) ResumeRoutine(*e);
    }
    if (routinesDirty_) {
        std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return !e->handle; });
        routinesDirty_ = false;
    }
}

void World::ScheduleInvoke(Component* owner, std::string name, std::function<void()> fn, float delay) {
    if (!owner || !owner->IsAlive()) return;
    // A negative delay counts as zero. Recording the current frame means a call scheduled with no
    // delay in frame 200 runs in frame 201 at the earliest, so a call that reschedules itself
    // cannot loop within one frame.
    timedCalls_.push_back({nextTimedCallId_++, owner, std::move(name), std::move(fn),
                           time_.time + std::max(0.0f, delay), time_.frameCount});
    ++owner->invokeCount_;
}

void World::CancelInvokes(Component* owner, std::string_view name, bool all) {
    for (auto& t : timedCalls_) {
        if (t.id != 0 && t.owner == owner && (all || t.name == name)) {
            // 0 marks a dead entry, since ids count up from 1. RunTimedCalls sweeps these out.
            t.id = 0;
            --owner->invokeCount_;
        }
    }
}

bool World::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(timedCalls_.begin(), timedCalls_.end(),
                       [&](const TimedCall& t) { return t.id != 0 && t.owner == owner && t.name == name; });
}

void World::RunTimedCalls() {
    if (timedCalls_.empty()) return;
    // Due calls run in order of their due time; each slot is cleared before its call runs, so a
    // call may schedule itself again.
    std::vector<std::pair<double, uint64_t>> due;
    // Ids are collected instead of pointers or indices because a call may schedule others and make
    // timedCalls_ reallocate.
    for (const auto& t : timedCalls_)
        if (t.id != 0 && time_.frameCount > t.afterFrame && time_.time + kTimeEpsilon >= t.due)
            due.emplace_back(t.due, t.id);
    if (!due.empty()) {
        // Stable, so calls due at the same moment run in the order they were scheduled.
        std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [when, id] : due) {
            auto it = std::find_if(timedCalls_.begin(), timedCalls_.end(),
                                   [id = id](const TimedCall& t) { return t.id == id; });
            if (it == timedCalls_.end()) continue;  // cancelled by an earlier call
            // Moved out before it runs, because the call may grow timedCalls_ and invalidate `it`.
            std::function<void()> fn = std::move(it->fn);
            Component* owner = it->owner;
            it->id = 0;
            --owner->invokeCount_;
            if (owner->IsAlive() && fn) fn();
        }
    }
    std::erase_if(timedCalls_, [](const TimedCall& t) { return t.id == 0; });
}

// ---------------------------------------------------------------- frame

void World::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Ref<Component>> batch;
    // Components enabled by a Start land in the emptied queue and get their own Start in the next
    // frame.
    batch.swap(pendingStart_);
    for (auto& r : batch) {
        Component* c = r.get();
        if (!c) continue;
        // Cleared even when Start is not sent; otherwise QueueStart would turn the component away
        // at its next enabling.
        c->startQueued_ = false;
        if (c->started_) continue;
        if (c->enabledCalled_) {
            c->started_ = true;
            c->Start();
        }
        // A component disabled before its Start is queued again by its next OnEnable.
    }
}

// Holds the lock just for the swap. The functions run without it, so they may post more work,
// which a non-recursive mutex would otherwise block; that work waits for the next frame.
void World::RunPosted() {
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        if (posted_.empty()) return;
        postedRunning_.swap(posted_);
    }
    for (auto& fn : postedRunning_) fn();
    postedRunning_.clear();
}

void World::PostToMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void World::Tick(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    inFrame_ = true;
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    // The cap and the scale touch game time alone. With a maximum of 0.1 and a scale of 2, a dt of
    // 0.5 moves `time` by 0.2 and unscaledTime by the full 0.5.
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    // 1. input
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->DispatchInput();

    // 2. fixed steps
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // With steps of 0.02 an accumulated 0.05 gives two steps and leaves 0.01 for the next frame.
    // The small slack counts a step that rounding left just short of full.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime && steps < t.maxFixedStepsPerFrame) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
        t.inFixedStep = true;
        const size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->enabledCalled_ && c->IsAlive()) c->FixedUpdate();
        }
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
    }
    // Too far behind: drop the backlog rather than spiral.
    if (t.fixedAccumulator >= t.fixedDeltaTime) t.fixedAccumulator = 0.0;
    // That slack can take the accumulator slightly below zero.
    if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;

    // 3. first-active calls
    RunStarts();

    // 4. per-frame calls
    {
        // Components created during these updates lie beyond n, and they have not had Start yet
        // either.
        const size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->enabledCalled_ && c->IsAlive()) c->Update();
        }
    }

    // 5. timed calls, then step routines
    RunTimedCalls();
    RunRoutines();

    // 6. work from other threads
    RunPosted();

    // 7. drawing
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Draw();

    // 8. destroys, then scene changes
    RunDestroys();
    if (pendingScene_ >= 0) {
        const int s = pendingScene_;
        // Cleared before the load, so a LoadScene called by the builder is kept for the next frame
        // instead of being wiped.
        pendingScene_ = -1;
        PerformSceneLoad(s);
    }
    AdvanceAsyncLoads();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();

    // Done last, when no loop of this frame is still using indices into components_ or pointers to
    // destroyed objects.
    CompactComponents();
    FreeGraveyard();
    inFrame_ = false;
}

void World::TickFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Tick(dt);
}

void World::TickSeconds(double seconds, float dt) {
    // Measured in unscaled time, so it also ends while the time scale is 0. dt has to be above
    // zero for the end to be reached. The small margin avoids an extra frame caused by rounding.
    const double end = time_.unscaledTime + seconds - 1e-9;
    while (time_.unscaledTime < end) Tick(dt);
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
    for (auto& s : scenes_) {
        if (s.buildIndex == buildIndex) {
            // Registering an index again replaces its name and builder but keeps its preparation.
            s.name = std::move(name);
            s.build = std::move(build);
            return;
        }
    }
    scenes_.push_back({buildIndex, std::move(name), std::move(build), {}});
}

int World::SceneIndexByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return s.buildIndex;
    return -1;
}

std::string World::activeSceneName() const {
    for (const auto& s : scenes_)
        if (s.buildIndex == activeScene_) return s.name;
    return {};
}

bool World::LoadScene(int buildIndex) {
    const bool known = std::any_of(scenes_.begin(), scenes_.end(),
                                   [&](const SceneInfo& s) { return s.buildIndex == buildIndex; });
    if (!known) {
        Log::Error("Scene " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been registered");
        return false;
    }
    // Within a frame the request is only noted, since objects may be in the middle of callbacks. A
    // later request in the same frame replaces it.
    if (inFrame_)
        pendingScene_ = buildIndex;
    else
        PerformSceneLoad(buildIndex);
    return true;
}

bool World::LoadScene(std::string_view name) {
    const int idx = SceneIndexByName(name);
    if (idx < 0) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return false;
    }
    return LoadScene(idx);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex) {
    const bool known = std::any_of(scenes_.begin(), scenes_.end(),
                                   [&](const SceneInfo& s) { return s.buildIndex == buildIndex; });
    if (!known) {
        Log::Error("Scene " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // The caller and the queue share the operation: the caller reads the progress and may hold
    // activation back, and AdvanceAsyncLoads does the rest.
    asyncLoads_.push_back({buildIndex, op, false, {}, 0});
    return op;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(std::string_view name) {
    const int idx = SceneIndexByName(name);
    if (idx < 0) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    return LoadSceneAsync(idx);
}

void World::SetScenePreparation(int buildIndex, ScenePreparation prepare) {
    for (auto& s : scenes_) {
        if (s.buildIndex == buildIndex) {
            s.prepare = std::move(prepare);
            return;
        }
    }
    Log::Error("Scene " + std::to_string(buildIndex) + " has no preparation: it has not been registered");
}

bool World::PrepareScene(int buildIndex) {
    ScenePreparation prepare;  // a copy: the call may register scenes
    for (const auto& s : scenes_)
        if (s.buildIndex == buildIndex) prepare = s.prepare;
    if (!prepare) return false;
    std::vector<std::function<void()>> steps = prepare(*this);
    ahead_ = Preparing{buildIndex, std::move(steps), 0};
    return true;
}

void World::AdvanceAsyncLoads() {
    if (asyncLoads_.empty()) {
        for (int n = 0; n < kPreparationStepsPerFrame && ahead_.nextStep < ahead_.steps.size(); ++n) {
            // The step is moved out and the index advanced before it runs, because the step may
            // call PrepareScene and replace ahead_.
            std::function<void()> step = std::move(ahead_.steps[ahead_.nextStep++]);
            ++preparationStepsRun_;
            if (step) step();
        }
        return;
    }
    // Loads complete in order; only the first one progresses. The entry is looked up again after
    // each piece of game code: preparing may queue another load, which can move the entries.
    if (!asyncLoads_.front().prepared) {
        asyncLoads_.front().prepared = true;
        const int index = asyncLoads_.front().buildIndex;
        if (ahead_.buildIndex == index) {
            // Prepared ahead: the load goes on with the steps still left.
            Preparing taken = std::exchange(ahead_, Preparing{});
            // Drops the steps already run: with five steps and nextStep 2, three remain, matching
            // the load's own nextStep of 0.
            taken.steps.erase(taken.steps.begin(),
                              taken.steps.begin() + static_cast<std::ptrdiff_t>(taken.nextStep));
            asyncLoads_.front().steps = std::move(taken.steps);
        } else {
            ScenePreparation prepare;  // a copy: the call may register scenes
            for (const auto& s : scenes_)
                if (s.buildIndex == index) prepare = s.prepare;
            if (prepare) {
                std::vector<std::function<void()>> steps = prepare(*this);
                asyncLoads_.front().steps = std::move(steps);
            }
        }
    }
    for (int n = 0; n < kPreparationStepsPerFrame; ++n) {
        AsyncLoad& a = asyncLoads_.front();
        if (a.nextStep >= a.steps.size()) break;
        std::function<void()> step = std::move(a.steps[a.nextStep++]);
        ++preparationStepsRun_;
        if (step) step();
    }
    AsyncLoad& a = asyncLoads_.front();
    // Goes 0, 0.45, 0.9, so a load is built on its second call here at the earliest. At one step
    // per frame, five steps with activation allowed means two are run and three dropped; holding
    // activation back gives the rest time to run.
    a.op->progress = std::min(0.9f, a.op->progress + 0.45f);
    if (a.op->progress >= 0.9f && a.op->allowSceneActivation) {
        // Taken off the queue before building, since the builder may queue further loads and move
        // the entries. The caller sees isDone after the builder has returned and its build scope
        // has closed.
        AsyncLoad done = std::move(a);
        asyncLoads_.erase(asyncLoads_.begin());
        PerformSceneLoad(done.buildIndex);
        done.op->progress = 1.0f;
        done.op->isDone = true;
    }
}

void World::PerformSceneLoad(int buildIndex) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneInfo& s) { return s.buildIndex == buildIndex; });
    if (it == scenes_.end()) return;
    if (ahead_.buildIndex == buildIndex) ahead_ = Preparing{};  // the builder loads what is left
    // Unload: every root that does not survive scene changes goes now.
    const std::vector<GameObject*> rootsNow = roots_;
    for (GameObject* r : rootsNow)
        if (r->IsAlive() && r->scene_ != -1) DestroyObjectNow(r);
    // Raised before the builder runs, so that the new roots carry the new handle.
    ++sceneHandle_;
    activeScene_ = buildIndex;
    // Copied because registering a scene may reallocate scenes_ and leave `it` dangling.
    SceneBuilder build = it->build;  // the builder may register scenes
    // Holds back Awake and OnEnable until the builder has returned, so they find the scene's
    // objects in place. If a scope is already open outside, they wait for that one.
    BuildScope scope(*this);
    if (build) build(*this);
}

// ---------------------------------------------------------------- application

void World::SendApplicationPause(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Disabled components are told too, as long as they have had Awake. Called between frames
        // or from a callback, the list may contain empty slots.
        if (c && c->IsAlive() && c->awoken_) c->OnApplicationPause(paused);
    }
}

void World::SendApplicationQuit() {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->IsAlive() && c->awoken_) c->OnApplicationQuit();
    }
}

}  // namespace eng

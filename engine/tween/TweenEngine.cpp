/*
 * Holds the list of running tweens and steps it once per frame, and implements sequences and the
 * factory functions. A factory builds a tween and registers it, and the frame pass advances it
 * until it ends and is removed. A sequence takes tweens out of that list and drives them from its
 * own clock instead. The raw owner pointers in each tween record which of the two runs it, so
 * every change of list or sequence must update them too.
 */
#include "engine/tween/TweenEngine.h"

#include <algorithm>

namespace engine {

TweenEngine& TweenEngine::Of(World& world) {
    if (auto* e = world.GetSystem<TweenEngine>()) return *e;
    return world.AddSystem<TweenEngine>(world);
}

TweenEngine::~TweenEngine() {
    // Handles may outlive the world; they must not point back at a freed engine.
    for (const TweenHandle& t : tweens_)
        if (t) t->ownerEngine_ = nullptr;
}

void TweenEngine::Register(TweenHandle tween) {
    if (!tween || tween->ownerEngine_ || tween->ownerSequence_) return;
    tween->ownerEngine_ = this;
    tweens_.push_back(std::move(tween));
}

void TweenEngine::AfterRoutines() {
    const float scaled = world_.time().deltaTime();
    const float real = world_.time().unscaledDeltaTime();
    // Index loop: callbacks may add tweens, which first run next frame.
    const std::size_t count = tweens_.size();
    walking_ = true;
    for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
        // A copy of the handle, since a callback may grow the list or empty this slot while the
        // tween is running.
        TweenHandle t = tweens_[i];
        if (!t || !t->active()) continue;
        // Checked before advancing, so that nothing is applied for a destroyed object.
        if (t->linkGone()) {
            t->Kill(false);
            continue;
        }
        t->Advance(t->realTime() ? real : scaled);
    }
    walking_ = false;
    // Removal waits until the walk is over, so indices stay valid during it. Slots emptied by
    // Forget go here as well.
    std::erase_if(tweens_, [](const TweenHandle& t) {
        if (t && t->active()) return false;
        if (t) t->ownerEngine_ = nullptr;
        return true;
    });
}

int TweenEngine::Kill(const Object& target, bool complete) {
    int n = 0;
    const auto token = target.lifeToken();
    // The size is read again each time because a complete callback may register more tweens.
    // Killed ones stay listed until the next pass removes them.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenHandle t = tweens_[i];
        if (t && t->active() && t->link() == token) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

void TweenEngine::KillAll(bool complete) {
    // Walks a copy, because complete callbacks may add to the list and move its storage.
    auto all = tweens_;
    for (auto& t : all)
        if (t) t->Kill(complete);
    // While the list is being walked, the walk itself drops the killed tweens.
    if (walking_) return;
    for (const TweenHandle& t : tweens_)
        if (t) t->ownerEngine_ = nullptr;
    tweens_.clear();
}

std::size_t TweenEngine::activeCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                                  [](const TweenHandle& t) { return t && t->active(); }));
}

void TweenEngine::Forget(Tween& tween) {
    // Empties the slot rather than erasing it, because a sequence may be filled from a callback
    // during the walk, and erasing would shift the tweens still to run.
    for (auto& t : tweens_)
        if (t.get() == &tween) t.reset();
    tween.ownerEngine_ = nullptr;
}

// ---- Sequence --------------------------------------------------------------------------------

void Sequence::Grow(float end) {
    if (end > length_) length_ = end;
    // Duration and length stay equal, which is what lets Apply turn a linear fraction back into
    // seconds.
    SetDuration(length_);
}

// Steps whose handles are held elsewhere outlive the sequence; clearing their owner lets them be
// registered again.
Sequence::~Sequence() {
    for (const Item& item : items_)
        if (item.tween && item.tween->ownerSequence_ == this) item.tween->ownerSequence_ = nullptr;
}

Sequence& Sequence::Insert(float at, TweenHandle tween) {
    if (!tween || tween->ownerSequence_) return *this;
    // Climbs from this sequence through those that hold it. Accepting one of them would make a
    // loop of owners that keep each other alive and drive each other without end.
    for (const Tween* s = this; s; s = s->ownerSequence_)
        if (s == tween.get()) return *this;
    if (tween->ownerEngine_) tween->ownerEngine_->Forget(*tween);
    tween->ownerSequence_ = this;
    // The step's own delay and loops count: at 1 s, a delay of 0.5 and one loop of 2 s reach 3.5
    // s.
    Grow(at + tween->fullDuration());
    items_.push_back({at, std::move(tween), {}});
    return *this;
}

Sequence& Sequence::Append(TweenHandle tween) {
    // Noted before the timeline grows, for Join. After appending 2 s and then 1 s, a joined tween
    // starts at 2, beside the second one. Intervals and callbacks do not move this mark.
    lastStart_ = length_;
    return Insert(length_, std::move(tween));
}

Sequence& Sequence::Join(TweenHandle tween) { return Insert(lastStart_, std::move(tween)); }

Sequence& Sequence::AppendInterval(float seconds) {
    Grow(length_ + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) { return InsertCallback(length_, std::move(f)); }

Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
    Grow(at);
    items_.push_back({at, nullptr, std::move(f)});
    return *this;
}

void Sequence::Apply(float eased, int) {
    // Stays fixed for the whole pass, even if a callback makes the sequence longer.
    const float now = eased * length_;
    // Copies, not references: a callback may append to this sequence.
    for (std::size_t i = 0; i < items_.size() && active(); ++i) {
        const float at = items_[i].at;
        if (TweenHandle tween = items_[i].tween) {
            // As in the engine's own list: a step whose linked object is gone ends uncompleted.
            if (tween->linkGone()) tween->Kill(false);
            else if (now >= at) tween->GotoElapsed(now - at);
        } else if (at <= now && (at > played_ || (played_ < 0 && at == 0))) {
            // Copied because the callback may add items, which can move the storage it is called
            // from.
            const auto callback = items_[i].callback;
            callback();
        }
    }
    played_ = now;
}

// ---- factories -------------------------------------------------------------------------------

namespace tweens {

// The wait is the tween's duration and the callback its completion, so there is nothing to apply.
// Zero seconds still means the next pass, not an immediate call.
TweenHandle DelayedCall(World& world, float seconds, std::function<void()> callback, bool realTime) {
    class Delay final : public Tween {
    public:
        using Tween::Tween;

    protected:
        void Apply(float, int) override {}
    };
    auto t = std::make_shared<Delay>(seconds);
    t->SetRealTime(realTime).OnComplete(std::move(callback));
    return TweenEngine::Of(world).Add<Tween>(t);
}

TweenHandle To(World& world, std::function<float()> get, std::function<void(const float&)> set, float end, float duration) {
    return TweenEngine::Of(world).Add<Tween>(std::make_shared<ValueTween<float>>(std::move(get), std::move(set), end, duration));
}

TweenHandle To(World& world, std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end, float duration) {
    return TweenEngine::Of(world).Add<Tween>(std::make_shared<ValueTween<Vec3>>(std::move(get), std::move(set), end, duration));
}

namespace {
// A position tween on a transform, linked to its object.
TweenHandle MoveBy(World& world, Transform& target, Vec3 end, float duration, Vec3 (*get)(const Transform&),
                   void (*set)(Transform&, const Vec3&)) {
    // The lambdas hold a Ref and test it on each use, so they never reach for the transform of an
    // object that is gone.
    Ref<SceneObject> obj(&target.sceneObject());
    auto t = To(
        world, [obj, get] { return obj ? get(obj->transform()) : Vec3(0); },
        [obj, set](const Vec3& v) {
            if (obj) set(obj->transform(), v);
        },
        end, duration);
    // To knows nothing of the object, so the link is added here; with it the engine drops the
    // tween and Kill can find it by target.
    t->SetLink(target.sceneObject());
    return t;
}
}  // namespace

// This and the two factories below differ only in the getter and setter they pass; lambdas without
// captures convert to the plain function pointers MoveBy takes.
TweenHandle MoveLocal(World& world, Transform& target, Vec3 end, float duration) {
    return MoveBy(
        world, target, end, duration, [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); });
}

TweenHandle Move(World& world, Transform& target, Vec3 end, float duration) {
    return MoveBy(
        world, target, end, duration, [](const Transform& t) { return t.position(); },
        [](Transform& t, const Vec3& v) { t.SetPosition(v); });
}

TweenHandle ScaleLocal(World& world, Transform& target, Vec3 end, float duration) {
    return MoveBy(
        world, target, end, duration, [](const Transform& t) { return t.localScale(); },
        [](Transform& t, const Vec3& v) { t.SetLocalScale(v); });
}

std::shared_ptr<Sequence> NewSequence(World& world) {
    // Registered while still empty; as it first runs in a later pass, the caller can add its steps
    // right after this returns.
    return TweenEngine::Of(world).Add(std::make_shared<Sequence>());
}

}  // namespace tweens
}  // namespace engine

#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"

namespace engine {

class Sequence;

// Runs every tween of a world once per frame, after routines and before LateUpdate.
class TweenEngine final : public WorldSystem {
public:
    explicit TweenEngine(World& world) : world_(world) {}
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;
    // The world's tween engine, made on first use.
    static TweenEngine& Of(World& world);

    // Runs `tween` from the next pass. Ignored for a tween that already has an owner (this or
    // another engine, or a sequence): registering twice never makes a tween run twice as fast.
    template <class T>
    std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
        Register(tween);
        return tween;
    }
    // Kills every tween linked to `target`; returns how many.
    int Kill(const Object& target, bool complete = false);
    void KillAll(bool complete = false);
    void Reserve(std::size_t capacity) { tweens_.reserve(capacity); }
    std::size_t activeCount() const;

    void AfterRoutines() override;

private:
    friend class Sequence;
    void Register(TweenHandle tween);
    void Forget(Tween& tween);  // the tween now belongs to a sequence
    World& world_;
    std::vector<TweenHandle> tweens_;
    bool walking_ = false;
};

// A tween that sets a value from a start (read when it starts) to an end, which it ends on exactly.
template <class V>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<V()> get, std::function<void(const V&)> set, V end, float duration)
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end) {}

protected:
    void Begin() override { start_ = get_(); }
    void Apply(float eased, int loop) override {
        // Blended rather than start + change, so that the last frame lands on the end to the bit.
        const V change = end_ - start_;
        set_(start_ * (1 - eased) + end_ * eased + change * static_cast<float>(loop));
    }

private:
    std::function<V()> get_;
    std::function<void(const V&)> set_;
    V start_{}, end_;
};

// A timeline of tweens and callbacks. Its own ease is linear; its children keep theirs.
// A tween put in a sequence leaves its engine and runs on the sequence's clock alone. Putting in
// a tween that a sequence already runs (this one or another), this sequence itself or a sequence
// that holds it is ignored: the timeline stays as it was. A step linked to an object that is
// destroyed is killed without completing; the timeline runs on without it.
class Sequence final : public Tween {
public:
    Sequence() : Tween(0) { SetEase(Ease::Linear); }
    ~Sequence() override;

    Sequence& Append(TweenHandle tween);               // after everything so far
    Sequence& Join(TweenHandle tween);                 // with the last appended
    Sequence& Insert(float at, TweenHandle tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float at, std::function<void()> f);
    float length() const { return length_; }

protected:
    void Apply(float eased, int loop) override;

private:
    struct Item {
        float at;
        TweenHandle tween;
        std::function<void()> callback;
    };
    void Grow(float end);
    std::vector<Item> items_;
    float length_ = 0;
    float lastStart_ = 0;
    float played_ = -1;  // local time already played; -1 before the first frame
};

// Factories; the tween runs from the next tween pass.
namespace tweens {
// Calls `callback` after `seconds`, in real time unless `realTime` is false.
TweenHandle DelayedCall(World& world, float seconds, std::function<void()> callback, bool realTime = true);
TweenHandle To(World& world, std::function<float()> get, std::function<void(const float&)> set, float end, float duration);
TweenHandle To(World& world, std::function<Vec3()> get, std::function<void(const Vec3&)> set, Vec3 end, float duration);
TweenHandle MoveLocal(World& world, Transform& target, Vec3 end, float duration);
TweenHandle Move(World& world, Transform& target, Vec3 end, float duration);
// The object's own scale (a panel that grows into place), linked to its object.
TweenHandle ScaleLocal(World& world, Transform& target, Vec3 end, float duration);
std::shared_ptr<Sequence> NewSequence(World& world);
}  // namespace tweens

}  // namespace engine

/*
 * Plays controller states, one per layer, and poses the objects below the animator. The layer
 * records are built on demand: methods that need them call EnsureLayers first, which compares the
 * controller with the one they were built for. Update advances the layers that have a state, sends
 * the clip events passed on the way to this object's components, and applies the poses after the
 * last layer. Event handlers run in the middle of that pass and may call Play or SetController, so
 * a generation count per layer tells the pass when its layer has moved on.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

// Only hashes are compared, so either form of the name matches: "Run" through shortNameHash, "Base
// Layer.Run" through fullPathHash.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const std::int32_t h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

void Animator::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("controller", &Animator::controller).Add("speed", &Animator::speed);
}

// The multiplication wraps modulo 2^32, which unsigned arithmetic defines, and bytes are read
// unsigned so that text beyond ASCII hashes alike on every platform. "a" gives 3826002220,
// returned as -468965076.
std::int32_t Animator::StringToHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

// Clearing the layers makes even the same controller start over in its default states on the next
// use.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    controller = std::move(c);
    builtFor_ = nullptr;
    layers_.clear();
}

void Animator::EnsureLayers() const {
    // The controller is a public field and can be assigned without SetController, so the pointer
    // is compared on each call.
    if (builtFor_ == controller.get() && layers_.size() == static_cast<std::size_t>(layerCount())) return;
    builtFor_ = controller.get();
    layers_.assign(static_cast<std::size_t>(layerCount()), {});
    for (int i = 0; i < layerCount(); ++i) {
        const AnimatorLayer& l = controller->layers[static_cast<std::size_t>(i)];
        // A layer without states keeps state -1, which Advance and GetCurrentStateInfo take as
        // nothing to play.
        if (l.states.empty()) continue;
        layers_[static_cast<std::size_t>(i)].state = l.defaultState;
        layers_[static_cast<std::size_t>(i)].playback.Start(l.states[static_cast<std::size_t>(l.defaultState)].clip, 0);
    }
}

bool Animator::PlayOn(int layer, int state, float normalizedTime, std::string_view) {
    LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    const AnimatorState& st = controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    // Minus infinity (kKeepTime) asks for no particular time. A state already playing then goes on
    // with its generation unchanged, so its events keep coming; another state starts at 0.
    const bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    if (keep && ls.state == state) return true;
    const float length = st.clip ? st.clip->length : 0;
    ls.state = state;
    // Plays are turned into seconds: 0.5 in a clip of 0.8 s starts at 0.4 s. Negative times start
    // at 0.
    ls.playback.Start(st.clip, keep ? 0 : std::max(normalizedTime, 0.0f) * length);
    ++ls.generation;
    return true;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    EnsureLayers();
    bool played = false;
    for (int i = 0; i < layerCount(); ++i) {
        // Any negative layer means all of them. An index past the last layer matches nothing, and
        // neither does a missing controller; both end in the warning below.
        if (layer >= 0 && i != layer) continue;
        const int s = controller->layers[static_cast<std::size_t>(i)].Find(state);
        if (s >= 0) played |= PlayOn(i, s, normalizedTime, state);
    }
    if (!played)
        Log::Warning("Animator on '" + sceneObject().name() + "': no state '" + std::string(state) + "'" +
                     (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
}

void Animator::Play(std::int32_t stateHash, int layer, float normalizedTime) {
    EnsureLayers();
    bool played = false;
    for (int i = 0; i < layerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        const int s = controller->layers[static_cast<std::size_t>(i)].Find(stateHash);
        if (s >= 0) played |= PlayOn(i, s, normalizedTime, {});
    }
    if (!played)
        Log::Warning("Animator on '" + sceneObject().name() + "': no state with hash " + std::to_string(stateHash) +
                     (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
}

std::string Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return controller->layers[static_cast<std::size_t>(layer)].name;
}

bool Animator::HasState(int layer, std::int32_t stateHash) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return controller->layers[static_cast<std::size_t>(layer)].Find(stateHash) >= 0;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    EnsureLayers();
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    if (ls.state < 0) return {};
    const AnimatorState& st = controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.state)];
    AnimatorStateInfo info;
    info.fullPathHash = st.fullPathHash;
    info.shortNameHash = st.nameHash;
    info.normalizedTime = ls.playback.normalizedTime();
    info.length = st.clip ? st.clip->length : 0;
    // The state's own speed: the animator's `speed` is not multiplied in, though Advance applies
    // both.
    info.speed = st.speed;
    info.loop = st.clip && st.clip->loop;
    return info;
}

const AnimationClip* Animator::CurrentClip(int layer) const {
    EnsureLayers();
    if (layer < 0 || layer >= layerCount()) return nullptr;
    return layers_[static_cast<std::size_t>(layer)].playback.clip();
}

std::vector<std::string> Animator::CurrentClipNames(int layer) const {
    const AnimationClip* c = CurrentClip(layer);
    if (!c) return {};
    return {c->name};
}

void Animator::Advance(float dt) {
    EnsureLayers();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const int state = layers_[i].state;
        if (state < 0) continue;
        const float stateSpeed = controller->layers[i].states[static_cast<std::size_t>(state)].speed;
        // Taken before any handler runs: a Play that starts a state on this layer bumps the count,
        // and the mismatch makes the sink return false, which ends delivery of the old clip's
        // remaining events.
        const std::uint64_t generation = layers_[i].generation;
        const Ref<Animator> self(this);
        // The handler reaches what it checks through one reference, small enough for the event
        // sink to hold without a block of its own on every advance.
        const struct {
            Animator* animator;
            const Ref<Animator>& self;
            std::size_t layer;
            std::uint64_t generation;
        } watch{this, self, i, generation};
        // Both speeds scale the step: 0.02 s at speed 2 in a state of speed 0.5 moves 0.02 s. A
        // product of 0 or less leaves the layer where it stands. Playback stores its new time
        // before calling the sink, so the start time set by a handler's Play is not overwritten.
        layers_[i].playback.Advance(dt * speed * stateSpeed, [&watch](const AnimationEvent& e) {
            Animator& a = *watch.animator;
            ClipPlayback::SendEvent(a.sceneObject(), e.functionName);
            // A handler may have played another state, swapped the controller or destroyed us.
            return watch.self && a.builtFor_ == a.controller.get() && watch.layer < a.layers_.size() &&
                   a.layers_[watch.layer].generation == watch.generation;
        });
        // self is tested first because a handler may have destroyed this animator, after which its
        // members must not be read. After a swap of controller the rest of the pass is dropped,
        // and the next EnsureLayers builds the new layers.
        if (!self || builtFor_ != controller.get()) return;
    }
    ApplyPoses();
}

void Animator::ApplyPoses() {
    for (auto& l : layers_) l.playback.ApplyPose(sceneObject());
}

// Layers are kept while disabled, so an animator enabled again with the same controller poses at
// the time it had reached, not at the start.
void Animator::OnEnable() {
    EnsureLayers();
    ApplyPoses();
}

void Animator::Update() { Advance(time().deltaTime()); }

}  // namespace engine

SPLAT_COMPONENT(engine::Animator)

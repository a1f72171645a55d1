/*
 * Turns named animation events into a callback call or a footprint at a foot point. A step first
 * tries to take over the longest-standing print, and only when that one is not finished does it
 * instantiate the template. Prints carrying a Footprint live in a vector used as a ring, whose
 * start index moves on with each insertion or reuse. Left and right steps share this path; a right
 * step then mirrors the result.
 */
#include "game/characters/CharacterAnimationEventController.h"

#include "engine/core/Log.h"
#include "engine/scene/TreePrinter.h"
#include "game/characters/Footprint.h"

namespace game {

void CharacterAnimationEventController::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("rotateRoot", &CharacterAnimationEventController::rotateRoot)
        .Add("footprint", &CharacterAnimationEventController::footprint)
        .Add("leftFootPrintPosition", &CharacterAnimationEventController::leftFootPrintPosition)
        .Add("rightFootPrintPosition", &CharacterAnimationEventController::rightFootPrintPosition);
}

// Names are matched exactly; any other event is ignored.
void CharacterAnimationEventController::OnAnimationEvent(const std::string& name) {
    if (name == "OnReleaseBall") OnReleaseBall();
    else if (name == "OnMakeLeftFootprint") OnMakeLeftFootprint();
    else if (name == "OnMakeRightFootprint") OnMakeRightFootprint();
}

// Destroys only finished prints; one still showing is left in the world.
void CharacterAnimationEventController::OnDestroy() {
    for (const engine::Ref<engine::SceneObject>& p : prints_)
        if (engine::SceneObject* print = p.Get()) {
            const Footprint* f = print->GetComponent<Footprint>();
            if (f && f->finished()) world().Destroy(*print);
        }
    prints_.clear();
}

void CharacterAnimationEventController::OnReleaseBall() {
    // Init may not have run, and calling an empty std::function would throw.
    if (callbackReleaseBall_) callbackReleaseBall_();
}

void CharacterAnimationEventController::ReportOnce(Missing part, engine::LogLevel level, const std::string& what) {
    // One bit per part: RightFoot has value 2, so its bit is 4.
    const unsigned bit = 1u << static_cast<unsigned>(part);
    if (reported_ & bit) return;
    // Steps come several times a second: one report per model is enough to find the data.
    reported_ |= bit;
    engine::Log::Write(level, type().name + " on '" + engine::ObjectPath(sceneObject()) + "': " + what);
}

// Returns null when the template or the foot point is missing, so callers must check before
// touching the print.
engine::SceneObject* CharacterAnimationEventController::MakeFootprint(const engine::Ref<engine::SceneObject>& at, bool left) {
    if (!footprint) {
        ReportOnce(Missing::Template, engine::LogLevel::Warning, "no footprint template; its steps leave no footprints");
        return nullptr;
    }
    if (!at) {
        ReportOnce(left ? Missing::LeftFoot : Missing::RightFoot, engine::LogLevel::Warning,
                   left ? "no left foot point; its left steps leave no footprints"
                        : "no right foot point; its right steps leave no footprints");
        return nullptr;
    }
    const engine::Quat rotation = rotateRoot ? rotateRoot->transform().rotation() : engine::Quat(1, 0, 0, 0);
    const engine::Vec3 position = at->transform().position();
    if (engine::SceneObject* print = ReuseFootprint(position, rotation)) return print;
    engine::SceneObject& print = world().Instantiate(*footprint, position, rotation);
    // A print without this component is still returned, but stays out of the ring and is never
    // reused.
    if (Footprint* f = print.GetComponent<Footprint>()) {
        f->KeepWhenDone(*this);
        // The newest goes just before the oldest. With [A, B, C] and oldest index 1 (B), inserting
        // D gives [A, D, B, C] and index 2, still B. The modulo matters for the first print, where
        // 1 % 1 gives 0.
        prints_.insert(prints_.begin() + static_cast<std::ptrdiff_t>(oldestPrint_), engine::Ref<engine::SceneObject>(print));
        oldestPrint_ = (oldestPrint_ + 1) % prints_.size();
    }
    return &print;
}

// Needs a set template, which MakeFootprint has checked. Returns null when a new print must be
// made.
engine::SceneObject* CharacterAnimationEventController::ReuseFootprint(const engine::Vec3& position,
                                                                       const engine::Quat& rotation) {
    while (!prints_.empty()) {
        engine::SceneObject* oldest = prints_[oldestPrint_].Get();
        if (!oldest) {  // gone with its scene
            prints_.erase(prints_.begin() + static_cast<std::ptrdiff_t>(oldestPrint_));
            // After an erase the index already points at the next oldest, except past the end,
            // where it wraps.
            if (oldestPrint_ == prints_.size()) oldestPrint_ = 0;
            continue;
        }
        Footprint* f = oldest->GetComponent<Footprint>();
        if (!f || !f->finished()) return nullptr;  // still shown: a new one is needed
        // Stepping past the reused print makes it the newest.
        oldestPrint_ = (oldestPrint_ + 1) % prints_.size();
        // As a new copy of the template: where the step is, the mirrored child back as it was.
        oldest->transform().SetPosition(position);
        oldest->transform().SetRotation(rotation);
        // Without this reset, a right print reused for a right step would flip twice: x from 1 to
        // -1 and back to 1.
        if (oldest->childCount() > 0 && footprint->childCount() > 0)
            oldest->child(0).transform().SetLocalScale(footprint->child(0).transform().localScale());
        f->Restart();
        oldest->SetActive(true);
        return oldest;
    }
    return nullptr;
}

void CharacterAnimationEventController::OnMakeLeftFootprint() { MakeFootprint(leftFootPrintPosition, true); }

void CharacterAnimationEventController::OnMakeRightFootprint() {
    engine::SceneObject* print = MakeFootprint(rightFootPrintPosition, false);
    if (!print) return;
    // A childless print stays in place, unmirrored.
    if (print->childCount() == 0) {
        ReportOnce(Missing::MirrorChild, engine::LogLevel::Error,
                   "the footprint template '" + footprint->name() + "' has no child to mirror");
        return;
    }
    engine::Transform& mirrored = print->child(0).transform();
    engine::Vec3 scale = mirrored.localScale();
    scale.x = -scale.x;
    mirrored.SetLocalScale(scale);
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterAnimationEventController)

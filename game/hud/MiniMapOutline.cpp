/*
 * Redraws the stage as flat rectangles once per attempt and fits the result into the map.
 * LateUpdate watches the shared model for a change, waits until a stage exists and calls Build,
 * which replaces the old pieces with new ones made from world bounds. FitTrack then measures their
 * combined extent and KeepTrackInMap scales and moves the whole drawing through its root. The
 * pieces share one parent and a centred anchor, so their offsets can be compared directly.
 */
#include "game/hud/MiniMapOutline.h"

#include <algorithm>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIRect.h"
#include "game/hud/MiniMapUiView.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"

namespace game {

void MiniMapOutline::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("miniMap", &MiniMapOutline::miniMap).Required()
        .Add("root", &MiniMapOutline::root).Required()
        .Add("floorTemplate", &MiniMapOutline::floorTemplate).Required()
        .Add("goalTemplate", &MiniMapOutline::goalTemplate).Required()
        .Add("minPieceSize", &MiniMapOutline::minPieceSize)
        .Add("track", &MiniMapOutline::track)
        .Add("trackMargin", &MiniMapOutline::trackMargin);
}

void MiniMapOutline::LateUpdate() {
    GameVariant* registry = GameVariant::Instance();
    if (!registry) return;
    const auto variant = registry->Get<InGameVariant>();
    if (variant->inGameModel != model_) {
        model_ = variant->inGameModel;
        built_ = false;
    }
    // Testing built_ first means the scene is searched only until the stage has been drawn.
    if (built_ || !model_) return;
    const StageController* stages = world().FindObjectOfType<StageController>();
    if (!stages || !stages->Stage()) return;  // not built yet: the next frame looks again
    Build(*stages->Stage());
}

void MiniMapOutline::Clear() {
    for (const auto& list : {&floors_, &goals_}) {
        for (const auto& piece : *list)
            if (piece) world().Destroy(piece->sceneObject());
        list->clear();
    }
}

// World x becomes width and world z height; y is ignored. At scale 10, a floor 4 wide and 10 deep
// centred on z = 20 becomes 40 by 100 at (0, 200), while a depth of 0.1 would give 1 and is raised
// to a minPieceSize of 2.
engine::UIRect* MiniMapOutline::Piece(const engine::UIRect& original, const engine::Vec3& center, const engine::Vec3& size,
                                      float scale) {
    engine::SceneObject& copy = world().Instantiate(original.sceneObject(), root.Get());
    auto* rect = copy.GetComponent<engine::UIRect>();
    if (!rect) return nullptr;
    rect->anchorMin = rect->anchorMax = rect->pivot = engine::Vec2(0.5f);
    rect->sizeDelta = {std::max(size.x * scale, minPieceSize), std::max(size.z * scale, minPieceSize)};
    rect->SetAnchoredPosition({center.x * scale, center.z * scale});
    copy.SetActive(true);
    return rect;
}

void MiniMapOutline::Build(const Stage& stage) {
    Clear();
    // Set before the reference check, so an incomplete setup is tried once per attempt instead of
    // every frame.
    built_ = true;
    if (!miniMap || !root || !floorTemplate || !goalTemplate) return;
    // Read once per build: a later change of the minimap's scale does not resize pieces already
    // laid out.
    const float scale = miniMap->mapScale;
    const auto paint = world().project().LayerIndex("Paint");
    for (const engine::MeshRenderer* r : stage.sceneObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::SceneObject& o = r->sceneObject();
        // If the project has no "Paint" layer, no floor is drawn, though goals still are.
        if (o.tag() != "Stage" || !paint || o.layer() != *paint) continue;
        const engine::Bounds b = r->bounds();
        if (engine::UIRect* piece = Piece(*floorTemplate, b.center, b.size(), scale)) floors_.emplace_back(piece);
    }
    for (const engine::Collider* c : stage.sceneObject().GetComponentsInChildren<engine::Collider>()) {
        if (c->sceneObject().tag() != "Goal") continue;
        const engine::Bounds b = c->bounds();
        if (engine::UIRect* piece = Piece(*goalTemplate, b.center, b.size(), scale)) goals_.emplace_back(piece);
    }
    FitTrack();
}

void MiniMapOutline::FitTrack() {
    if (!track) return;
    // Starting from inverted extremes lets the first piece set both corners, and leaves lo above
    // hi when there are none.
    engine::Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& list : {&floors_, &goals_})
        for (const auto& piece : *list) {
            if (!piece) continue;
            lo = glm::min(lo, piece->offsetMin());
            hi = glm::max(hi, piece->offsetMax());
        }
    if (lo.x > hi.x) return;  // no pieces: the track stays as laid out
    track->anchorMin = track->anchorMax = track->pivot = engine::Vec2(0.5f);
    const float margin = std::max(0.0f, trackMargin);
    // The width never drops below what the track already has, while the length is set anew. Pieces
    // from y = -20 to 300 with a margin of 14 give a length of 348, centred on 140.
    track->sizeDelta = {std::max(track->sizeDelta.x, hi.x - lo.x + 2 * margin), hi.y - lo.y + 2 * margin};
    track->SetAnchoredPosition((lo + hi) * 0.5f);
    KeepTrackInMap(lo.y - margin, hi.y + margin);
}

// A stage longer than the map's own rectangle would run out of it (into the bar above): the
// pieces and the icons are shrunk together, about the map's origin, and moved along the map
// until the track fits. Shorter stages keep the layout's origin and scale.
void MiniMapOutline::KeepTrackInMap(float bottom, float top) {
    auto* self = root ? root->GetComponent<engine::UIRect>() : nullptr;
    auto* map = miniMap ? miniMap->sceneObject().GetComponent<engine::UIRect>() : nullptr;
    auto* icons = miniMap && miniMap->root ? miniMap->root->GetComponent<engine::UIRect>() : nullptr;
    if (!self || !map || top <= bottom) return;
    // Captured once, before the first shift is written, so every rebuild starts from the layout's
    // position and not from the last stage's.
    if (!origin_) origin_ = self->anchoredPosition();
    const float half = map->rect().height * 0.5f;
    // For a map 400 high and a track from -100 to 700 the scale is 0.5. With an origin of 0 the
    // top would reach 350, so y becomes -150 and the track spans -200 to 200.
    const float scale = std::min(1.0f, 2 * half / (top - bottom));
    float y = origin_->y;
    // Correcting one end is enough: the scaled track is no taller than the map, so the other end
    // stays inside.
    if (y + scale * top > half) y = half - scale * top;
    else if (y + scale * bottom < -half) y = -half - scale * bottom;
    // Measured from the current position, so the pieces' root lands on y and the icons' parent,
    // moved by the same amount, stays aligned with it.
    const engine::Vec2 shift(0, y - self->anchoredPosition().y);
    for (engine::UIRect* r : {self, icons}) {
        if (!r) continue;
        // The scale is assigned, not multiplied, so repeated builds do not shrink the map further.
        r->transform().SetLocalScale(engine::Vec3(scale, scale, 1));
        r->SetAnchoredPosition(r->anchoredPosition() + shift);
    }
}

}  // namespace game

SPLAT_COMPONENT(game::MiniMapOutline)

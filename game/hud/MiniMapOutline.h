#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/World.h"
#include "game/match/InGameModel.h"

namespace engine {
class UIRect;
}

namespace game {

class MiniMapUiView;
class Stage;

// Draws the stage under the minimap's icons, from the stage itself: every floor piece (an
// object tagged "Stage" on the "Paint" layer) as a rectangle of its top-down extent, so holes
// and narrow parts read as they are, and the goal (the object tagged "Goal") as a line across.
// It uses the minimap's own scale and origin: the pieces' parent sits where the icons' parent
// does. Rebuilt for every attempt, as the stage is. The track (optional) is laid under the
// pieces, as long as they are plus a margin at each end and at least as wide as they are, so
// the map is a slim rounded strip just the stage's length.
class MiniMapOutline : public engine::Component {
public:
    engine::Ref<MiniMapUiView> miniMap;
    engine::Ref<engine::SceneObject> root;          // parent of the pieces
    engine::Ref<engine::UIRect> floorTemplate;      // one floor piece
    engine::Ref<engine::UIRect> goalTemplate;       // the goal line
    float minPieceSize = 2;                         // UI units: a thin piece still shows
    engine::Ref<engine::UIRect> track;              // under the pieces, in the root; none: no track
    float trackMargin = 14;                         // UI units beyond the pieces' ends

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void LateUpdate() override;

    // Lays the pieces of this stage out again.
    void Build(const Stage& stage);
    const std::vector<engine::Ref<engine::UIRect>>& Floors() const { return floors_; }
    const std::vector<engine::Ref<engine::UIRect>>& Goals() const { return goals_; }

private:
    void Clear();
    void FitTrack();
    void KeepTrackInMap(float bottom, float top);
    engine::UIRect* Piece(const engine::UIRect& original, const engine::Vec3& center, const engine::Vec3& size, float scale);

    std::shared_ptr<const InGameModel> model_;
    bool built_ = false;
    std::optional<engine::Vec2> origin_;  // where the layout put the pieces' parent
    std::vector<engine::Ref<engine::UIRect>> floors_;
    std::vector<engine::Ref<engine::UIRect>> goals_;
};

}  // namespace game

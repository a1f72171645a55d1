#pragma once
#include <memory>

#include "game/hud/PlayerLineRenderer.h"
#include "game/match/InGameModel.h"

namespace game {

class InGameVariant;

// Lays the player's trail: while the match is being played it hands the line the body's
// position each time the body has gone `pointSpacing` from the last point (the first at the
// start point), a little above the feet so the ribbon lies on the floor without sinking into
// it. A new attempt (a new match model) starts a new trail.
class PlayerLineFeeder : public engine::Component {
public:
    engine::Ref<PlayerLineRenderer> line;
    engine::Ref<engine::SceneObject> target;  // the player's body
    float pointSpacing = 0.25f;               // metres between points
    float height = 0.03f;                     // above the body's position

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<InGameVariant> variant_;
    std::shared_ptr<const InGameModel> model_;  // the attempt the trail belongs to
};

}  // namespace game

#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/match/StartPoint.h"

namespace game {

// The root of a stage template: its start points, its navigation data number and how the
// characters draw their start points.
class Stage : public engine::Component {
public:
    std::vector<StartPoint> startPointList;
    int navMeshId = 0;  // 0 or less: no navigation data
    bool isRandomStartPosition = true;

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        Component::DeclareFields(f);
        f.Add("startPointList", &Stage::startPointList).Add("navMeshId", &Stage::navMeshId)
            .Add("isRandomStartPosition", &Stage::isRandomStartPosition);
    }

    int StartPointCount() const { return static_cast<int>(startPointList.size()); }
    int NavMeshId() const { return navMeshId; }
    bool IsRandomStartPosition() const { return isRandomStartPosition; }

    void Initialize() {}
    // Throws std::out_of_range naming the stage when there is no such start point.
    const StartPoint& GetStartPoint(int index) const;
};

}  // namespace game

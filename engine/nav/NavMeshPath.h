#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus { Complete, Partial, Invalid };

// A path over the navigation mesh: the corners to walk through, start and end included. A
// partial path ends at the reachable point nearest to the requested end.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    std::vector<Vec3> corners;

    float Length() const {
        float l = 0;
        for (std::size_t i = 1; i < corners.size(); ++i) l += glm::distance(corners[i - 1], corners[i]);
        return l;
    }
};

// Identifies one set of navigation data added to a world; empty (0) means none.
struct NavMeshHandle {
    int id = 0;
    bool valid() const { return id > 0; }
    explicit operator bool() const { return valid(); }
    bool operator==(const NavMeshHandle&) const = default;
};

}  // namespace engine

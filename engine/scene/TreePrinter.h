#pragma once
#include <ostream>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class World;
class SceneObject;

// Writes the object tree, one object a line, indented by depth, with each object's world
// position:
//   Name [tag=Untagged layer=Default active=true position=(1.00, 0.00, -2.50)] Spinner, Spawner
void PrintTree(const World& world, std::ostream& out);
void PrintTree(const SceneObject& object, const World& world, std::ostream& out, int depth = 0);

// The names from the object's root down to it, "Thrower/Body": how messages name an object.
std::string ObjectPath(const SceneObject& object);
// "(1.00, 0.00, -2.50)": two decimals, never "-0.00"; how the tree and messages show a position.
std::string PositionText(const Vec3& position);

}  // namespace engine

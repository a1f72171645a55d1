#pragma once
#include <ostream>

namespace engine {

class World;
class SceneObject;

// Writes the object tree, one object a line, indented by depth:
//   Name [tag=Untagged layer=Default active=true] Spinner, Spawner
void PrintTree(const World& world, std::ostream& out);
void PrintTree(const SceneObject& object, const World& world, std::ostream& out, int depth = 0);

}  // namespace engine

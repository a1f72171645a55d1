#include "engine/scene/TreePrinter.h"

#include "engine/scene/World.h"

namespace engine {

void PrintTree(const SceneObject& object, const World& world, std::ostream& out, int depth) {
    for (int i = 0; i < depth; ++i) out << "  ";
    const std::string& layer = world.project().LayerName(object.layer());
    out << object.name() << " [tag=" << object.tag() << " layer=" << (layer.empty() ? std::to_string(object.layer()) : layer)
        << " active=" << (object.activeSelf() ? "true" : "false");
    if (object.activeSelf() != object.activeInHierarchy()) out << " (inactive parent)";
    out << "]";
    bool first = true;
    for (const auto& c : object.components()) {
        if (!c->alive()) continue;
        out << (first ? " " : ", ") << c->type().name;
        if (!c->enabled()) out << " (disabled)";
        first = false;
    }
    out << "\n";
    for (std::size_t i = 0; i < object.childCount(); ++i) PrintTree(object.child(i), world, out, depth + 1);
}

void PrintTree(const World& world, std::ostream& out) {
    for (const auto& r : world.roots()) PrintTree(*r, world, out, 0);
}

}  // namespace engine

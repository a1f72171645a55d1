/*
 * Turns live scene objects into text. The world overload of PrintTree hands each root to the
 * object overload, which writes one line and then recurses into the children, while ObjectPath
 * climbs the other way, from an object up to its root.
 */
#include "engine/scene/TreePrinter.h"

#include <cstdio>

#include "engine/scene/World.h"

namespace engine {
namespace {
// Two decimals, and no "-0.00" for a coordinate that is only a rounding error below zero.
std::string Coordinate(float v) {
    // The largest float prints 39 digits before the point, so sign, point, decimals and terminator
    // still fit.
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    const std::string s = text;
    // Compared after rounding: -0.004 prints as "-0.00" and loses its sign, -0.006 prints as
    // "-0.01" and keeps it.
    return s == "-0.00" ? "0.00" : s;
}

}  // namespace

std::string PositionText(const Vec3& p) {
    return "(" + Coordinate(p.x) + ", " + Coordinate(p.y) + ", " + Coordinate(p.z) + ")";
}

void PrintTree(const SceneObject& object, const World& world, std::ostream& out, int depth) {
    for (int i = 0; i < depth; ++i) out << "  ";
    const std::string& layer = world.project().LayerName(object.layer());
    out << object.name() << " [tag=" << object.tag() << " layer=" << (layer.empty() ? std::to_string(object.layer()) : layer)
        << " active=" << (object.activeSelf() ? "true" : "false");
    // An object that is switched off itself gets no note, even when its parent is off too.
    if (object.activeSelf() != object.activeInHierarchy()) out << " (inactive parent)";
    out << " position=" << PositionText(object.transform().position()) << "]";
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

std::string ObjectPath(const SceneObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->sceneObject().name() + "/" + path;
    return path;
}

void PrintTree(const World& world, std::ostream& out) {
    for (const auto& r : world.roots()) PrintTree(*r, world, out, 0);
}

}  // namespace engine

#pragma once
#include <vector>

namespace engine {

class Button;
class Canvas;
class UIGraphic;

// The order in which a canvas's graphics draw, back to front: its tree depth first, an object
// before its children and children in sibling order, so later siblings draw over earlier ones
// and over their parent. Only active objects and enabled graphics take part.
class UIDrawList {
public:
    struct Item {
        UIGraphic* graphic;
        float alpha;       // the groups' alphas above and on the graphic's object, multiplied
        bool blocksRays;   // no group on the way switches rays off
        bool interactable;  // no group on the way switches interaction off
        const Button* heldButton = nullptr;  // a held button on or above the graphic's object (its look)
    };

    // Appends the graphics of `canvas`'s tree (with the groups above the canvas counted).
    static void Collect(const Canvas& canvas, std::vector<Item>& out);
};

}  // namespace engine

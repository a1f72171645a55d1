#pragma once
#include "engine/core/Enum.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasFit;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

template <>
struct EnumTable<CanvasRenderMode> {
    static constexpr EnumEntry<CanvasRenderMode> entries[] = {
        {"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
        {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
        {"WorldSpace", CanvasRenderMode::WorldSpace},
    };
};

// The root of a UI tree. On the screen, the canvas covers the whole screen: its object sits
// at the screen's centre in pixels with a scale of scaleFactor, so the positions of the
// elements below are in canvas units and their world positions are screen pixels from the
// bottom-left. In the world, the canvas is an ordinary object placed by its transform.
//
// Screen canvases draw in rising sortingOrder (equal ones in the order of the scene's tree),
// each over the ones before; only they take pointers (see UISystem). A canvas inside another
// is laid out and drawn as one of its parent's elements.
class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    float scaleFactor = 1;  // pixels per canvas unit on the screen; a CanvasFit sets it
    int sortingOrder = 0;
    Ref<Camera> worldCamera;  // the camera of a ScreenSpaceCamera or WorldSpace canvas

    static void DeclareFields(FieldList<Component>& f);

    bool isScreenSpace() const { return renderMode != CanvasRenderMode::WorldSpace; }
    bool isRootCanvas() const;  // no canvas above it
    bool isScreenRoot() const { return isScreenSpace() && isRootCanvas(); }
    // The size of the canvas in its own units: the screen over scaleFactor for a screen canvas
    // at the top of its tree, otherwise its UIRect's size (zero without one).
    Vec2 size() const;
    // Places a screen-space canvas over the screen again, with its CanvasFit's scale if it has
    // one. When its size changes, the elements below keep their anchored positions (they stay
    // where their anchors pin them).
    void Refresh();
    // Refresh, when the screen or the scale has changed since the last one. Every frame starts
    // with this, so a new screen size is taken up by the next frame.
    void FollowScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const CanvasFit* fit() const;  // an enabled one on this object
    float TargetScale() const;
    Vec2 placedScreen_{0};  // the screen and scale of the last Refresh; zero: never placed
    float placedScale_ = 0;
};

}  // namespace engine

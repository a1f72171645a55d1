#pragma once
#include "engine/core/Enum.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {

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
class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    float scaleFactor = 1;  // pixels per canvas unit on the screen
    int sortingOrder = 0;
    Ref<Camera> worldCamera;  // the camera of a ScreenSpaceCamera or WorldSpace canvas

    static void DeclareFields(FieldList<Component>& f);

    bool isScreenSpace() const { return renderMode != CanvasRenderMode::WorldSpace; }
    bool isRootCanvas() const;  // no canvas above it
    // The size of the canvas in its own units: the screen over scaleFactor for a screen canvas
    // at the top of its tree, otherwise its UIRect's size (zero without one).
    Vec2 size() const;
    // Places a screen-space canvas over the screen again (after a change of screen or scale).
    void Refresh();

    void Awake() override;
    void OnEnable() override { Refresh(); }
};

}  // namespace engine

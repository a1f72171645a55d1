#pragma once
#include <cstdint>

#include "engine/core/Enum.h"
#include "engine/scene/Component.h"

namespace engine {

// What a camera that draws first shows behind everything: its background colour, or a sky
// (a gradient from overhead to the horizon and on down, with far hills and clouds below).
enum class CameraClearFlags { SolidColor, Sky };

template <>
struct EnumTable<CameraClearFlags> {
    static constexpr EnumEntry<CameraClearFlags> entries[] = {{"SolidColor", CameraClearFlags::SolidColor},
                                                              {"Sky", CameraClearFlags::Sky}};
};

// A perspective view along the object's forward axis (+z), x to the right and y up, over the
// whole screen. fieldOfView is the vertical angle in degrees.
class Camera : public Component {
public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    std::int32_t cullingMask = -1;  // a bit per layer; -1 sees every layer
    int depth = 0;                  // cameras draw in rising depth
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // The sky (clearFlags Sky): a pale gradient from overhead to the horizon, the haze far
    // below, and the low hills on the horizon and the clouds under the stage in between.
    Color skyTopColor{0.60f, 0.78f, 0.92f, 1};      // #99C7EB
    Color skyHorizonColor{0.90f, 0.94f, 0.97f, 1};  // #E6F0F7
    Color skyBottomColor{0.72f, 0.83f, 0.91f, 1};   // #B8D4E8
    Color backdropColor{0.68f, 0.76f, 0.80f, 1};    // #ADC2CC, hazy blue-grey hills

    static void DeclareFields(FieldList<Component>& f);

    // The first enabled camera on an active object tagged "MainCamera"; none if there is none.
    static Camera* Main(World& world);

    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels from the bottom-left corner; z is the distance in front of the camera
    // (negative behind it, where x and y come out mirrored through the centre).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The point at screen position (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;  // 0..1 across the screen
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }
    // Adds a layer to the culling mask or takes it out; numbers outside 0..31 change nothing.
    void SetSeesLayer(int layer, bool sees);

    float aspect() const;  // of the world's screen
    Mat4 viewMatrix() const;        // world to camera space (x right, y up, z forward)
    Mat4 projectionMatrix() const;  // camera space to clip space, depth -1..1
};

}  // namespace engine

#pragma once
#include "engine/core/Math.h"
#include "engine/gl/GlObject.h"

namespace engine::gl {

// A depth picture of the scene seen from the light, so surfaces can tell whether something
// stands between them and the sun. It covers the part of the camera's view nearer than a
// distance, and moves in whole texels so shadow edges do not crawl as the camera moves.
class ShadowMap {
public:
    explicit ShadowMap(int size);

    // Fits the light's view around the camera's view up to `distance` metres.
    // `cameraToWorld` is the camera's pose, `lightDirection` the way the light travels.
    void Fit(const Mat4& cameraToWorld, float fieldOfView, float aspect, float nearPlane, float distance,
             const Vec3& lightDirection);

    // Binds the depth framebuffer and clears it; the caller draws the casters.
    void BeginCasters() const;
    const Mat4& lightViewProjection() const { return lightViewProjection_; }
    unsigned depthTexture() const { return depth_.id(); }
    int size() const { return size_; }
    float texelWorldSize() const { return texelWorld_; }

private:
    int size_;
    GlObject framebuffer_, depth_;
    Mat4 lightViewProjection_{1};
    float texelWorld_ = 0;
};

}  // namespace engine::gl

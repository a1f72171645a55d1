#pragma once
#include <span>

#include "engine/core/Math.h"
#include "engine/gl/GlObject.h"

namespace engine::gl {

// A depth picture of the scene seen from the light, so surfaces can tell whether something
// stands between them and the sun. It covers what the camera sees of the scene nearer than a
// distance (fitted to it, so its texels are spent on what shows), its sides grow and shrink in
// whole steps and it moves in whole texels, so shadow edges do not crawl as the camera moves.
class ShadowMap {
public:
    explicit ShadowMap(int size);

    // Fits the light's view around `covered` (world points whose hull is what must be
    // shadowed); `lightDirection` is the way the light travels, and the map's rows run along
    // `forward` (the camera's way) as far as the light lets them.
    void Fit(std::span<const Vec3> covered, const Vec3& lightDirection, const Vec3& forward);

    // Binds the depth framebuffer and clears it; the caller draws the casters.
    void BeginCasters() const;
    const Mat4& lightViewProjection() const { return lightViewProjection_; }
    unsigned depthTexture() const { return depth_.id(); }
    int size() const { return size_; }
    float texelWorldSize() const { return texelWorld_; }  // the larger side of a texel, metres

private:
    int size_;
    GlObject framebuffer_, depth_;
    Mat4 lightViewProjection_{1};
    float texelWorld_ = 0;
};

}  // namespace engine::gl

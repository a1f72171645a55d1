#include "engine/gl/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::gl {

namespace {

// How far behind the covered part casters may stand (tall walls, a character on a ledge).
constexpr float kCasterReach = 60;
constexpr float kSideStep = 1;  // metres: the covered box's sides grow and shrink in these

}  // namespace

ShadowMap::ShadowMap(int size) : size_(std::clamp(size, 256, 8192)) {
    depth_ = GlObject::Make(GlObject::Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, depth_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifdef __EMSCRIPTEN__  // no border in WebGL: the lit shader says what lies outside
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farthest[4] = {1, 1, 1, 1};  // outside the map nothing casts
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    framebuffer_ = GlObject::Make(GlObject::Kind::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.id(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map's framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::Fit(std::span<const Vec3> covered, const Vec3& lightDirection, const Vec3& forward) {
    const Vec3 dir = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : Vec3(0, -1, 0);
    // The map's up is the camera's way across the light, so a view down a long stage fills it.
    Vec3 up = forward - dir * glm::dot(forward, dir);
    if (glm::length(up) < 1e-3f) up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAtRH(Vec3(0), dir, glm::normalize(up));
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vec3& p : covered) {
        const Vec3 q = Vec3(view * Vec4(p, 1));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    if (covered.empty()) lo = hi = Vec3(0);
    // Each side a whole number of steps with room for the snapping below, the corner on whole
    // texels: the same texels cover the same ground from frame to frame.
    const auto side = [](float extent) { return kSideStep * (std::floor(extent / kSideStep + 0.5f) + 1); };
    const float width = side(hi.x - lo.x), height = side(hi.y - lo.y);
    const float texelX = width / static_cast<float>(size_), texelY = height / static_cast<float>(size_);
    const float left = std::floor(lo.x / texelX) * texelX, bottom = std::floor(lo.y / texelY) * texelY;
    texelWorld_ = std::max(texelX, texelY);
    // In the light's view the light looks down -z: depth runs from the casters before the
    // covered part (up to kCasterReach nearer the light) to its far side.
    const Mat4 projection =
        glm::orthoRH_NO(left, left + width, bottom, bottom + height, -hi.z - kCasterReach, -lo.z + kSideStep);
    lightViewProjection_ = projection * view;
}

void ShadowMap::BeginCasters() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine::gl

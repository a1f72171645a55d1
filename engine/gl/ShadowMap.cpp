#include "engine/gl/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::gl {

namespace {

// How far behind the covered part casters may stand (tall walls, a character on a ledge).
constexpr float kCasterReach = 60;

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

void ShadowMap::Fit(const Mat4& cameraToWorld, float fieldOfView, float aspect, float nearPlane, float distance,
                    const Vec3& lightDirection) {
    // A sphere around the covered slice of the view: its size does not change as the camera
    // turns, so the texels keep their world size.
    const float tanY = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float tanX = tanY * aspect;
    const float n = std::max(nearPlane, 0.01f), f = std::max(distance, n + 0.1f);
    const float mid = (n + f) * 0.5f;
    const Vec3 centreLocal(0, 0, mid);
    const Vec3 farCorner(tanX * f, tanY * f, f);
    const Vec3 nearCorner(tanX * n, tanY * n, n);
    const float radius = std::ceil(std::max(glm::length(farCorner - centreLocal), glm::length(nearCorner - centreLocal)));
    const Vec3 centre = Vec3(cameraToWorld * Vec4(centreLocal, 1));

    Vec3 dir = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : Vec3(0, -1, 0);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 view = glm::lookAtRH(Vec3(0), dir, up);
    // Snap the centre, in the light's view, to whole texels.
    texelWorld_ = 2 * radius / static_cast<float>(size_);
    Vec3 c = Vec3(view * Vec4(centre, 1));
    c.x = std::floor(c.x / texelWorld_) * texelWorld_;
    c.y = std::floor(c.y / texelWorld_) * texelWorld_;
    // In the light's view the light looks down -z: depth runs from the near side (casters
    // behind the covered sphere) to its far side.
    const Mat4 projection = glm::orthoRH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                            -c.z - radius - kCasterReach, -c.z + radius);
    lightViewProjection_ = projection * view;
}

void ShadowMap::BeginCasters() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace engine::gl

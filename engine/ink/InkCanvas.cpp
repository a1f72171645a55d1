/*
 * Turns a world point into a texel of a paint texture laid over a mesh, then blends, clears or
 * reads colour there. Painting and reading both go through the same uv search, which tests each
 * triangle of the mesh in world space and keeps the closest. The world-space vertices are kept
 * between searches and shared by them, while the texture is made once, by whichever call needs it
 * first. A point that yields no uv leaves the texture alone.
 */
#include "engine/ink/InkCanvas.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Closest point on triangle abc to p, as barycentric weights (Ericson, Real-Time Collision
// Detection, 5.1.5).
Vec3 ClosestBarycentric(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Dot products place p against the corners and edges first; the first region that holds it
    // decides the weights. They sum to 1 and none is negative, so the result stays on the
    // triangle.
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return {1, 0, 0};
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return {0, 1, 0};
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        // With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-1,0), d1 is 4 and d3 is -12, so v is 4/16
        // and the weights are 0.75, 0.25, 0.
        const float v = d1 / (d1 - d3);
        return {1 - v, v, 0};
    }
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return {0, 0, 1};
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const float w = d2 / (d2 - d6);
        return {1 - w, 0, w};
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return {0, 1 - w, w};
    }
    // Only a p whose projection lies inside the triangle gets this far; the three area terms,
    // divided by their sum, are its weights.
    const float denom = va + vb + vc;
    if (std::abs(denom) < 1e-20f) return {1, 0, 0};  // a degenerate triangle: its first corner
    const float v = vb / denom, w = vc / denom;
    return {1 - v - w, v, w};
}

}  // namespace

void InkCanvas::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("maxBrushScale", &InkCanvas::maxBrushScale)
        .Add("textureWidth", &InkCanvas::textureWidth)
        .Add("textureHeight", &InkCanvas::textureHeight)
        .Add("clearColor", &InkCanvas::clearColor);
}

void InkCanvas::Awake() { EnsureTexture(); }

void InkCanvas::EnsureTexture() {
    // The size and clear colour are read once; changing the size fields later does not resize an
    // existing texture.
    if (texture_) return;
    int w = textureWidth, h = textureHeight;
    if (w < 1 || h < 1 || w > 4096 || h > 4096) {
        Log::Error("InkCanvas on '" + sceneObject().name() + "': texture size " + std::to_string(w) + "x" +
                   std::to_string(h) + " is not within 1..4096; using 256x256");
        // Both sides are replaced even if one was fine: 512x5000 becomes 256x256.
        w = h = 256;
    }
    texture_ = std::make_shared<Texture>(w, h, clearColor);
    texture_->name = sceneObject().name() + " paint";
    // The renderer shows the paint; its material becomes this object's own.
    if (auto* r = GetComponent<Renderer>()) r->material().texture = texture_;
}

const Texture& InkCanvas::texture() {
    EnsureTexture();
    return *texture_;
}

std::shared_ptr<Texture> InkCanvas::textureHandle() {
    EnsureTexture();
    return texture_;
}

const Mesh* InkCanvas::FindMesh() const {
    if (const auto* f = GetComponent<MeshFilter>(); f && f->mesh) return f->mesh.get();
    if (const auto* s = GetComponent<SkinnedMeshRenderer>(); s && s->sharedMesh) return s->sharedMesh.get();
    return nullptr;
}

std::optional<Vec2> InkCanvas::UVAt(const Vec3& worldPoint) const {
    const Mesh* mesh = FindMesh();
    // One index picks both a vertex and its uv, so the two arrays must be equally long.
    if (!mesh || mesh->uv.size() != mesh->vertices.size() || mesh->indices.size() < 3) return std::nullopt;
    const std::uint64_t version = transform().version();
    // Transforming every vertex is the costly part, so repeated strokes on an unmoved object reuse
    // the last result.
    if (mesh != cachedMesh_ || version != cachedVersion_) {
        const Mat4& m = transform().localToWorld();
        worldVertices_.resize(mesh->vertices.size());
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i) worldVertices_[i] = Vec3(m * Vec4(mesh->vertices[i], 1));
        cachedMesh_ = mesh;
        cachedVersion_ = version;
    }
    float best = std::numeric_limits<float>::max();
    Vec2 uv{0};
    // One or two indices left over at the end form no triangle and are ignored.
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const std::uint32_t i0 = mesh->indices[t], i1 = mesh->indices[t + 1], i2 = mesh->indices[t + 2];
        if (i0 >= worldVertices_.size() || i1 >= worldVertices_.size() || i2 >= worldVertices_.size()) continue;
        const Vec3 w = ClosestBarycentric(worldPoint, worldVertices_[i0], worldVertices_[i1], worldVertices_[i2]);
        const Vec3 q = worldVertices_[i0] * w.x + worldVertices_[i1] * w.y + worldVertices_[i2] * w.z;
        const Vec3 d = q - worldPoint;
        // The squared distance orders triangles just as well and saves a root. On a tie the
        // earlier triangle wins.
        const float dist = glm::dot(d, d);
        if (dist < best) {
            best = dist;
            uv = mesh->uv[i0] * w.x + mesh->uv[i1] * w.y + mesh->uv[i2] * w.z;
        }
    }
    // Still at its starting value when every triangle was skipped for a bad index.
    if (best == std::numeric_limits<float>::max()) return std::nullopt;
    return uv;
}

bool InkCanvas::Paint(const Brush& brush, const Vec3& worldPoint) {
    const auto uv = UVAt(worldPoint);
    if (!uv) return false;
    EnsureTexture();
    const int w = texture_->width(), h = texture_->height();
    const float radius = brush.scale() * std::max(maxBrushScale, 0.0f);
    // At uv 0.5 on 256 texels cx is 128; a radius of 0.01 gives rx 2.56, so columns 125 to 131 are
    // tested and 125 to 130 can be filled.
    const float cx = uv->x * static_cast<float>(w), cy = uv->y * static_cast<float>(h);
    // At least the texel under the point, however small the brush.
    const float rx = std::max(radius * static_cast<float>(w), 0.5f);
    const float ry = std::max(radius * static_cast<float>(h), 0.5f);
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - rx))), x1 = std::min(w - 1, static_cast<int>(std::ceil(cx + rx)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry))), y1 = std::min(h - 1, static_cast<int>(std::ceil(cy + ry)));
    // A uv of exactly 1 lands one past the last texel, hence the clamp.
    const int underX = std::clamp(static_cast<int>(cx), 0, w - 1), underY = std::clamp(static_cast<int>(cy), 0, h - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Measured from texel centres and scaled per axis, so on a texture that is not square
            // the disc is an ellipse in texels.
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f || (x == underX && y == underY)) texture_->BlendPixel(x, y, brush.color);
        }
    return true;
}

void InkCanvas::ResetPaint() {
    EnsureTexture();
    texture_->Fill(clearColor);
}

Color InkCanvas::ColorAt(const Vec3& worldPoint) {
    const auto uv = UVAt(worldPoint);
    if (!uv) return clearColor;
    EnsureTexture();
    // The same mapping as in Paint, so this reads the texel a stroke at that point covers.
    const int x = std::clamp(static_cast<int>(uv->x * static_cast<float>(texture_->width())), 0, texture_->width() - 1);
    const int y = std::clamp(static_cast<int>(uv->y * static_cast<float>(texture_->height())), 0, texture_->height() - 1);
    return texture_->GetPixel(x, y);
}

}  // namespace engine

SPLAT_COMPONENT(engine::InkCanvas)

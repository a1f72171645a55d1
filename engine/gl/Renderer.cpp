/*
 * Turns a world into one frame of GL calls and can read that frame back. Draw has CollectScene
 * walk the scene tree once into a flat FrameScene, then runs DrawCamera over that same list for
 * the cameras in turn. The list holds raw pointers into the world, so it is good only while the
 * world stays unchanged and until the next Draw clears it. The passes share the GL context's
 * global state, which is why the order of the steps and the resetting of framebuffer, blending and
 * depth writes matter. ReadPixels depends on the target that the last Draw remembered.
 */
#include "engine/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <map>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnPoses.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/gl/CameraView.h"
#include "engine/gl/DirectionalLight.h"
#include "engine/gl/DrawnCamera.h"
#include "engine/gl/EffectPass.h"
#include "engine/gl/FontAtlas.h"
#include "engine/gl/FrameScene.h"
#include "engine/gl/GlObject.h"
#include "engine/gl/MeshCache.h"
#include "engine/gl/OutlinePass.h"
#include "engine/gl/ScenePass.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/SkyPass.h"
#include "engine/gl/SpriteCache.h"
#include "engine/gl/TextureCache.h"
#include "engine/gl/UIPass.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine::gl {

namespace {

// The default sun: high (about 58 degrees), from behind the left shoulder of a camera that
// looks along +z, so shadows fall ahead of the characters and a little to the right.
const Vec3 kDefaultLightDirection = glm::normalize(Vec3(0.3f, -0.85f, 0.45f));
constexpr Color kNoCameraColor{0.08f, 0.08f, 0.1f, 1};
constexpr std::uint64_t kTrimEvery = 120;  // frames between lettings-go of unused GPU copies

// The scene drawn at a smaller size, stretched over the whole target: one triangle past the
// corners, its texture filtered.
constexpr const char* kUpscaleVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kUpscaleFragment = R"(in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// NaN and the infinities become 1; std::clamp would hand a NaN straight back. Finite values are
// brought into range: 0.1 gives 0.25, 0.5 stays, 3 gives 1. The constructor and SetRenderScale
// both go through here, so the stored scale can be used without another check.
float ClampedScale(float scale) {
    return std::isfinite(scale) ? std::clamp(scale, Renderer::kSmallestRenderScale, 1.0f) : 1.0f;
}

}  // namespace

// Members are built in the order they stand here, whatever the constructor's list says. The passes
// are constructed from options, the caches and the font, so those must stay declared above them;
// destruction then runs the other way, passes first. The vectors are scratch space, refilled on
// each use and kept as members so their memory serves the next frame.
struct Renderer::State {
    RendererOptions options;
    MeshCache meshes;
    TextureCache textures;
    SpriteCache sprites;
    FontAtlas font;
    ScenePass scene;
    OutlinePass outlines;
    SkyPass sky;
    EffectPass effects;
    UIPass ui;
    FrameScene frame;
    DrawnPoses poses;
    // From a sorting layer's name to its place in options.sortingLayers; a higher rank is drawn
    // later, so it ends up in front.
    std::map<std::string, int, std::less<>> layerRanks;
    // The names RankOf has already warned about, so that a wrong name does not fill the log on
    // each frame.
    std::set<std::string, std::less<>> reportedLayers;
    std::string caption;
    std::string deviceName;
    Stats stats;
    // Kept for ReadPixels, and meaningful once drawn is true. It holds the framebuffer's number
    // without owning it, so that framebuffer must still exist when the pixels are read.
    RenderTarget lastTarget;
    bool drawn = false;
    bool sunFound = false;
    // Counts the frames really drawn, starting at 1. The passes get it with their draws and the
    // caches with Trim, so both must see the same count.
    std::uint64_t frameNumber = 0;

    // One entry of the mixed list of blended things. The index points into frame.meshes,
    // frame.lines or frame.particles according to kind, so it says nothing without its kind, nor
    // once the frame has been cleared.
    struct Blended {
        enum Kind { kMesh, kLine, kParticles } kind;
        std::size_t index;
        int rank, order;
        float distance;
    };
    std::vector<Blended> blended;
    // Distance from the eye, then the index into frame.meshes. Pairs compare their first member
    // first, so a plain sort puts the nearest in front, and equal distances fall back to the
    // index, which keeps their order steady.
    std::vector<std::pair<float, std::size_t>> opaque;
    std::vector<std::size_t> opaqueOrder;
    std::vector<UIDrawList::Item> canvasItems;
    std::filesystem::path assetsRoot;

    // The smaller target of a render scale below 1, made when first needed.
    float renderScale = 1;
    // SceneTarget makes all four. When the scene goes back to full size, Draw releases the
    // framebuffer, colour and depth, but leaves the vertex array, which takes next to no memory.
    GlObject sceneFramebuffer, sceneColor, sceneDepth, upscaleArray;
    std::unique_ptr<ShaderProgram> upscale;
    int sceneWidth = 0, sceneHeight = 0;
    RenderTarget SceneTarget(const RenderTarget& target);
    void Upscale(const RenderTarget& target);

    explicit State(RendererOptions o)
        : options(std::move(o)),
          font(options.fontFile),
          scene(meshes, textures, options.shadowMapSize, options.shadowDistance),
          outlines(meshes),
          effects(textures),
          ui(font, sprites),
          renderScale(ClampedScale(options.renderScale)) {
        // A list of "Back", "Default", "Front" gets the ranks 0, 1 and 2. emplace leaves an
        // existing entry alone, so a name listed twice keeps its first rank.
        for (std::size_t i = 0; i < options.sortingLayers.size(); ++i)
            layerRanks.emplace(options.sortingLayers[i], static_cast<int>(i));
        // glGetString returns null on an error, and a std::string must not be assigned from null;
        // the name then stays empty.
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) deviceName = name;
    }

    // An unknown layer takes the rank of "Default", or 0 when the list has no such name. insert
    // reports whether the name was new, and that alone decides whether to warn.
    int RankOf(const std::string& layer) {
        if (auto it = layerRanks.find(layer); it != layerRanks.end()) return it->second;
        if (reportedLayers.insert(layer).second)
            Log::Warning("the sorting layer '" + layer + "' is not one of the renderer's; it draws as 'Default'");
        auto fallback = layerRanks.find("Default");
        return fallback != layerRanks.end() ? fallback->second : 0;
    }

    void Collect(const SceneObject& object);
    void CollectScene(World& world);
    CameraView ViewOf(const Camera& camera, const RenderTarget& target);
    void DrawCamera(const Camera& camera, const RenderTarget& target, bool first);
};

// Adds one object's drawable components to the frame, then goes down to its children. It does not
// test whether the object itself is active; both callers do that first. The casts form one chain,
// so a component is taken by the first type that fits.
void Renderer::State::Collect(const SceneObject& o) {
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        if (!c->alive() || !c->enabled()) continue;
        if (auto* mr = dynamic_cast<const MeshRenderer*>(c)) {
            const MeshFilter* filter = o.GetComponent<MeshFilter>();
            if (filter && filter->mesh)
                frame.meshes.push_back({&filter->mesh, poses.LocalToWorld(o.transform()), mr->sharedMaterial().get(), o.layer(),
                                        RankOf(mr->sortingLayerName), mr->sortingOrder});
        } else if (auto* sk = dynamic_cast<const SkinnedMeshRenderer*>(c)) {
            const Material* m = sk->sharedMaterial().get();
            const int rank = RankOf(sk->sortingLayerName);
            if (sk->sharedMesh) {
                // The shared mesh is drawn rigidly at the root bone, or at the object itself when
                // there is none.
                const Transform& root = sk->rootBone ? sk->rootBone->transform() : o.transform();
                frame.meshes.push_back({&sk->sharedMesh, poses.LocalToWorld(root), m, o.layer(), rank, sk->sortingOrder});
            }
            // Each active bone that has a mesh of its own becomes a separate item placed by that
            // bone. Layer, material and sorting still come from the renderer's object, so culling
            // masks treat the whole figure as one.
            for (std::size_t b = 0; b < sk->bones.size(); ++b)
                if (const Ref<SceneObject>& bone = sk->bones[b]; bone && bone->activeInHierarchy() && sk->MeshOfBone(b))
                    frame.meshes.push_back(
                        {&sk->MeshOfBone(b), poses.LocalToWorld(bone->transform()), m, o.layer(), rank, sk->sortingOrder});
        } else if (auto* line = dynamic_cast<const LineRenderer*>(c)) {
            frame.lines.push_back({line, o.layer(), RankOf(line->sortingLayerName), line->sortingOrder});
        } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
            if (ps->particleCount() > 0)
                frame.particles.push_back({ps, o.layer(), RankOf(ps->sortingLayerName), ps->sortingOrder});
        } else if (auto* camera = dynamic_cast<const Camera*>(c)) {
            frame.cameras.push_back(camera);
        } else if (auto* light = dynamic_cast<const DirectionalLight*>(c)) {
            // The first sun met wins and later ones are ignored. Parents come before children and
            // roots go in the world's order, so that order decides between several lights.
            if (!sunFound) {
                sunFound = true;
                frame.lightDirection = o.transform().forward();
                frame.lightColor = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
                frame.ambient = light->ambient;
                frame.shadowStrength = light->shadowStrength;
                frame.shadows = light->castShadows;
            }
        } else if (auto* canvas = dynamic_cast<const Canvas*>(c)) {
            // Only root canvases that stand in the world are listed here; Draw gets the screen's
            // UI from the UISystem instead.
            if (!canvas->isScreenSpace() && canvas->isRootCanvas()) frame.worldCanvases.push_back({canvas, o.layer()});
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        const SceneObject& child = o.child(i);
        // Skipping an inactive child skips everything below it as well.
        if (child.alive() && child.activeInHierarchy()) Collect(child);
    }
}

void Renderer::State::CollectScene(World& world) {
    frame.Clear();
    // Must come before Collect, which asks poses for the matrix of each mesh it lists.
    poses.Begin(world);
    sunFound = false;
    // These defaults hold for a world without a sun: white light, full shadows. They have to be
    // set again for each frame, since Collect overwrites them when it finds a light.
    frame.lightDirection = kDefaultLightDirection;
    frame.lightColor = Vec3(1);
    frame.ambient = 0.45f;
    frame.shadowStrength = 1;
    frame.shadows = true;
    for (const auto& root : world.roots())
        if (root->alive() && root->activeInHierarchy()) Collect(*root);
    // Stable, so cameras of equal depth keep the order of the scene tree. Otherwise the one that
    // comes first, and so clears the picture, could change from frame to frame.
    std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// Returns the smaller target, making its objects on first use and its storage when the size
// changes. 1280 by 720 at a scale of 0.5 gives 640 by 360. One pixel at 0.25 would round to 0,
// hence the lower bound of 1: a framebuffer needs some area.
RenderTarget Renderer::State::SceneTarget(const RenderTarget& target) {
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(target.width) * renderScale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(target.height) * renderScale)));
    if (!sceneFramebuffer) {
        sceneFramebuffer = GlObject::Make(GlObject::Kind::Framebuffer);
        sceneColor = GlObject::Make(GlObject::Kind::Texture);
        sceneDepth = GlObject::Make(GlObject::Kind::Renderbuffer);
        upscaleArray = GlObject::Make(GlObject::Kind::VertexArray);
        upscale = std::make_unique<ShaderProgram>("scene upscale", kUpscaleVertex, kUpscaleFragment);
    }
    // Draw sets both sizes to 0 when it releases the objects. As w and h are at least 1, newly
    // made objects always pass this test and get their storage.
    if (w != sceneWidth || h != sceneHeight) {
        sceneWidth = w;
        sceneHeight = h;
        glBindTexture(GL_TEXTURE_2D, sceneColor.id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and with level 0 alone the texture would
        // be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Without clamping, filtering at the border would mix in colour from the opposite edge of
        // the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor.id(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth.id());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the scene's framebuffer at the render scale is incomplete");
    }
    return {sceneFramebuffer.id(), w, h};
}

void Renderer::State::Upscale(const RenderTarget& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // The triangle covers the whole target, so nothing has to be cleared first, and neither depth
    // nor blending may hold back a pixel.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    upscale->Use();
    ShaderProgram::Set(upscale->Uniform("uScene"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor.id());
    // The vertices come from gl_VertexID and there are no attributes, but a core profile still
    // refuses to draw without a vertex array bound.
    glBindVertexArray(upscaleArray.id());
    // Vertex numbers 0, 1 and 2 give vUv (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and
    // (-1,3). The part inside the -1 to 1 square is the whole screen, where vUv runs from 0 to 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
    // The UI's depth test is off; later cameras' depth does not matter after the scene.
    glDepthMask(GL_TRUE);
}

// Builds the camera's matrices from its drawn pose, not straight from its transform, so that it
// moves in step with the meshes placed through the same poses.
CameraView Renderer::State::ViewOf(const Camera& camera, const RenderTarget& target) {
    CameraView v;
    const DrawnCamera placed = DrawnCamera::Of(camera, poses);
    const Quat rotation = placed.rotation;
    v.eye = placed.position;
    v.right = rotation * math::kRight;
    v.up = rotation * math::kUp;
    v.forward = rotation * math::kForward;
    // Made of translation and rotation only, so a scaled camera object does not distort the
    // picture.
    v.cameraToWorld = glm::translate(Mat4(1), v.eye) * glm::mat4_cast(rotation);
    v.view = glm::inverse(v.cameraToWorld);
    // The limits keep the projection finite. A field of 180 degrees has an infinite tangent, a
    // near plane of 0 ruins the depth values, and far equal to near divides by zero. With near and
    // far both 0 the planes become 0.001 and 0.00101.
    v.fieldOfView = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
    v.aspect = static_cast<float>(target.width) / static_cast<float>(std::max(target.height, 1));
    v.nearPlane = std::max(camera.nearClipPlane, 1e-3f);
    v.farPlane = std::max(camera.farClipPlane, v.nearPlane * 1.01f);
    // The camera's own projection, over the shape of the target (the world's screen is that
    // shape whenever the window or the off-screen size sets it).
    v.projection = glm::perspectiveLH_NO(glm::radians(v.fieldOfView), v.aspect, v.nearPlane, v.farPlane);
    v.viewProjection = v.projection * v.view;
    v.cullingMask = camera.cullingMask;
    v.planes = CameraView::PlanesOf(v.viewProjection);
    return v;
}

// Draws the collected frame through one camera. The order is shadow map, opaque meshes, sky,
// outlines, blended things, world canvases; each later step is tested against the depth the opaque
// meshes left. first is true for the lowest camera, which alone clears the colour.
void Renderer::State::DrawCamera(const Camera& camera, const RenderTarget& target, bool first) {
    const CameraView view = ViewOf(camera, target);
    ScenePass::Counters counters;
    scene.DrawShadows(frame, view, frameNumber, counters);

    // Set after DrawShadows, because the shadow map is drawn into a target of its own.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, so depth writes must be on before the clears below or the old
    // depth would stay.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (first) {
        const Color bg = camera.clearFlags == CameraClearFlags::Sky ? SkyPass::ClearColor(camera) : camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // A later camera keeps the colours already drawn and clears the depth, so its things lie
        // over the earlier picture however far away they are.
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    // Opaque meshes, then everything blended from back to front within its sorting place.
    // Opaque ones nearest first, so the depth test spares the shading of what they hide.
    blended.clear();
    opaque.clear();
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        const FrameScene::MeshItem& m = frame.meshes[i];
        if (!view.SeesLayer(m.layer)) continue;
        // Measured to the mesh's origin, the translation column of its matrix, not to its nearest
        // point. For large meshes the order is therefore approximate.
        const float distance = glm::distance(view.eye, Vec3(m.model[3]));
        if (ScenePass::IsTransparent(m)) blended.push_back({Blended::kMesh, i, m.sortRank, m.sortOrder, distance});
        else opaque.emplace_back(distance, i);
    }
    std::sort(opaque.begin(), opaque.end());
    opaqueOrder.clear();
    for (const auto& [distance, i] : opaque) opaqueOrder.push_back(i);
    scene.DrawOpaque(frame, opaqueOrder, view, frameNumber, counters);
    // Tells whether the GL state for lit meshes, left by DrawOpaque, still stands. Anything drawn
    // with another shader clears it, and the loop below calls BeginLit before the next mesh, so a
    // run of blended meshes pays for it once.
    bool litReady = true;
    if (first && camera.clearFlags == CameraClearFlags::Sky) {  // what the opaque meshes left uncovered
        sky.Draw(camera, view);
        ++counters.drawCalls;
        litReady = false;
    }
    const int outlineDraws = outlines.Draw(frame, view, target.height, frameNumber);  // the characters' dark edges
    counters.drawCalls += outlineDraws;
    for (std::size_t i = 0; i < frame.lines.size(); ++i) {
        const FrameScene::LineItem& l = frame.lines[i];
        if (view.SeesLayer(l.layer))
            blended.push_back({Blended::kLine, i, l.sortRank, l.sortOrder, glm::distance(view.eye, l.line->bounds().center)});
    }
    for (std::size_t i = 0; i < frame.particles.size(); ++i) {
        const FrameScene::ParticleItem& p = frame.particles[i];
        if (view.SeesLayer(p.layer))
            blended.push_back({Blended::kParticles, i, p.sortRank, p.sortOrder,
                               glm::distance(view.eye, p.system->transform().position())});
    }
    // Sorting layer beats order, and order beats distance: something at 2 metres in rank 0 is
    // drawn before something at 50 metres in rank 1. Within one place the farther comes first.
    // Full ties stay as they were added: meshes, lines, particles.
    std::stable_sort(blended.begin(), blended.end(), [](const Blended& a, const Blended& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.order != b.order) return a.order < b.order;
        return a.distance > b.distance;
    });
    glEnable(GL_BLEND);
    // Colour is mixed by the source's alpha, while alpha itself adds up as coverage. A source of
    // 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1; using the source's alpha as the factor
    // there too would give 0.75 and leave a hole in the target's alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended things are still hidden by opaque ones, but do not write depth, so they cannot cut
    // each other out.
    glDepthMask(GL_FALSE);
    if (outlineDraws > 0) litReady = false;
    for (const Blended& b : blended) {
        switch (b.kind) {
            case Blended::kMesh:
                if (!litReady) scene.BeginLit(frame, view);
                litReady = true;
                scene.DrawMesh(frame.meshes[b.index], view, frameNumber, counters);
                break;
            case Blended::kLine:
                litReady = false;
                counters.drawCalls += effects.DrawLine(frame.lines[b.index], view);
                ++stats.lines;
                break;
            case Blended::kParticles:
                litReady = false;
                counters.drawCalls += effects.DrawParticles(frame.particles[b.index], view, frameNumber);
                ++stats.particleSystems;
                break;
        }
    }

    // Canvases placed in the world (labels over characters' heads) go through this camera.
    canvasItems.clear();
    // Drawn with blending still on and depth writes still off from the step above.
    for (const FrameScene::CanvasItem& c : frame.worldCanvases)
        if (view.SeesLayer(c.layer)) UIDrawList::Collect(*c.canvas, canvasItems);
    if (!canvasItems.empty()) counters.drawCalls += ui.Draw(canvasItems, view.viewProjection, assetsRoot, &poses);
    glDepthMask(GL_TRUE);

    // Added, not assigned, because several cameras share one frame's stats; a mesh seen by two
    // cameras counts twice.
    stats.drawCalls += counters.drawCalls;
    stats.meshesDrawn += counters.meshesDrawn;
    stats.shadowCasters += counters.shadowCasters;
}

Renderer::Renderer(RendererOptions options) {
#ifndef __EMSCRIPTEN__  // a browser's context is WebGL 2 (OpenGL ES 3.0) or none
    // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33, and a 32
    // is reported as "3.2". The test comes before State is made, since building the passes already
    // needs these features.
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0)
        throw std::runtime_error("the renderer needs OpenGL 3.3 core; the context has " +
                                 std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10));
#endif
    state_ = std::make_unique<State>(std::move(options));
}

Renderer::~Renderer() = default;

void Renderer::SetCaption(std::string caption) { state_->caption = std::move(caption); }
const std::string& Renderer::caption() const { return state_->caption; }
const Renderer::Stats& Renderer::stats() const { return state_->stats; }
const std::string& Renderer::deviceName() const { return state_->deviceName; }
void Renderer::SetRenderScale(float scale) { state_->renderScale = ClampedScale(scale); }
float Renderer::renderScale() const { return state_->renderScale; }

// Draws one frame into the target. A target without area, such as a minimised window may give,
// returns at once: the frame is not counted, and stats and the remembered target stay those of the
// frame before.
void Renderer::Draw(World& world, const RenderTarget& target) {
    State& s = *state_;
    if (target.width <= 0 || target.height <= 0) return;
    ++s.frameNumber;
    s.stats = {};
    s.textures.ResetCounters();
    s.ui.ResetCounters();
    s.assetsRoot = world.resources().root();

    glDisable(GL_CULL_FACE);  // the shapes are not all wound alike; closed shapes hide their backs anyway
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    s.CollectScene(world);
    s.stats.cameras = static_cast<int>(s.frame.cameras.size());
    // Clearing is otherwise the first camera's work, so without cameras it is done here, and the
    // UI does not land on the previous picture.
    if (s.frame.cameras.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
        glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Below a render scale of 1 the cameras draw into a smaller picture, scaled up under the UI.
    const bool scaled = s.renderScale < 1 && !s.frame.cameras.empty();
    const RenderTarget sceneTarget = scaled ? s.SceneTarget(target) : target;
    s.stats.sceneWidth = sceneTarget.width;
    s.stats.sceneHeight = sceneTarget.height;
    for (std::size_t i = 0; i < s.frame.cameras.size(); ++i) s.DrawCamera(*s.frame.cameras[i], sceneTarget, i == 0);
    if (scaled) {
        s.Upscale(target);
    } else if (s.sceneFramebuffer) {  // back at the full size: the smaller picture is let go
        s.sceneFramebuffer.Reset();
        s.sceneColor.Reset();
        s.sceneDepth.Reset();
        // Zeroed so that SceneTarget allocates storage again if the scale drops later. This branch
        // also runs when no camera is left, whatever the scale.
        s.sceneWidth = s.sceneHeight = 0;
    }

    // The screen's UI over everything, in the screen's pixels.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (const UISystem* system = world.GetSystem<UISystem>()) {
        s.canvasItems = system->DrawList();
        // The UI is laid out in the world's screen size, with 0 at the bottom left. The projection
        // stretches that over the target, even if the two differ in size.
        const Vec2 screen = Screen::SizeOf(&world);
        s.stats.drawCalls += s.ui.Draw(s.canvasItems, glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1000.0f, 1000.0f),
                                       s.assetsRoot);
    }
    s.stats.drawCalls += s.ui.DrawCaption(s.caption, target.width, target.height);
    glDepthMask(GL_TRUE);
    // The counters were reset at the start of the frame, so they are read only after the last pass
    // that adds to them.
    s.stats.uiQuads = s.ui.quadsDrawn();
    s.stats.texelsUploaded = s.textures.uploadedTexels();

    if (s.frameNumber % kTrimEvery == 0) {
        s.meshes.Trim(s.frameNumber);
        s.textures.Trim(s.frameNumber);
    }
    s.lastTarget = target;
    s.drawn = true;
}

// Reads the last target back, resolving samples where needed. Needs the same context current, and
// leaves the read framebuffer bound to 0.
ImageBuffer Renderer::ReadPixels() const {
    const State& s = *state_;
    if (!s.drawn) return {};
    ImageBuffer image(s.lastTarget.width, s.lastTarget.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.lastTarget.framebuffer);
    // The window's picture is in the back buffer only until the buffers are swapped, so a read
    // must come before the swap.
    if (s.lastTarget.framebuffer == 0) glReadBuffer(GL_BACK);
    // A multisampled target is resolved into a plain one first: pixels cannot be read from
    // samples.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    GlObject resolveFramebuffer, resolveColor;
    if (sampleBuffers > 0) {
        resolveFramebuffer = GlObject::Make(GlObject::Kind::Framebuffer);
        resolveColor = GlObject::Make(GlObject::Kind::Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor.id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, image.width(), image.height());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer.id());
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor.id());
        // A multisampled source allows no scaling, so both rectangles have the same size.
        glBlitFramebuffer(0, 0, image.width(), image.height(), 0, 0, image.width(), image.height(), GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer.id());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Blending can leave any alpha in the target. Bytes 3, 7, 11 and so on are the alphas, and 255
    // makes the picture opaque.
    for (std::size_t i = 3; i < image.pixels().size(); i += 4) image.pixels()[i] = 255;
    // GL gives the bottom row first, while the picture's row 0 is its top.
    image.FlipRows();
    return image;
}

}  // namespace engine::gl

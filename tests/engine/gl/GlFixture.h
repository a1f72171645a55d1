/*
 * The context and renderer are built once per suite and reused, while every test gets a fresh
 * world. A test fills the world through MakeCamera and MakeShape, calls Render to draw it and copy
 * the pixels out, and then asks for colours in that copy. ColorAt projects through the camera made
 * last, so a camera has to exist before it is called. A derived fixture with its own SetUp must
 * call this one first.
 */
#pragma once
// Off-screen drawing of tiny worlds built in code: one GL context and renderer for the suite,
// a small portrait target, and helpers to place a camera, shapes and UI, and to read colours
// back where a world point or a screen rectangle lands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/OffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/gl/Renderer.h"
#include "support/TestWorld.h"

namespace gl_testing {

// Takes 0xRRGGBB and gives an opaque colour: 0x009E73 becomes (0, 158/255, 115/255, 1), about (0,
// 0.62, 0.45, 1).
inline engine::Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1};
}

// The Rec. 709 weights, which add up to 1, so white gives 1. They are applied to the channels as
// stored.
inline float Luma(const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Within `tolerance` on each of red, green and blue.
inline ::testing::AssertionResult Near(const engine::Color& actual, const engine::Color& expected, float tolerance) {
    // The largest difference of the three decides, so one channel that is off is enough to fail.
    // Alpha is not compared.
    const float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                              std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not within " << tolerance << " of (" << expected.r << ", "
                                         << expected.g << ", " << expected.b << ")";
}

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 320;
    static inline std::unique_ptr<engine::OffscreenContext> context;
    static inline std::unique_ptr<engine::gl::Renderer> renderer;

    // The renderer's GL objects need a living context, so the context is made first here and
    // released last below.
    static void SetUpTestSuite() {
        context = std::make_unique<engine::OffscreenContext>(kWidth, kHeight);
        engine::gl::RendererOptions options;
        options.shadowMapSize = 1024;
        renderer = std::make_unique<engine::gl::Renderer>(options);
    }
    static void TearDownTestSuite() {
        renderer.reset();
        context.reset();
    }

    engine::World world{testing_support::TestOptions()};
    engine::Camera* camera = nullptr;

    // The renderer outlives each test, so a caption set by the one before is cleared; the world is
    // new and has to be told the size of the target.
    void SetUp() override {
        context->MakeCurrent();
        renderer->SetCaption("");
        engine::Screen::Of(world).SetSize(kWidth, kHeight);
    }

    // Remembers the camera for ColorAt; a second call replaces it there.
    engine::Camera& MakeCamera(const engine::Vec3& at, const engine::Vec3& lookAt, const engine::Color& background) {
        engine::SceneObject& o = world.CreateObject("Camera");
        o.SetTag("MainCamera");
        o.transform().SetPosition(at);
        o.transform().LookAt(lookAt);
        camera = &o.AddComponent<engine::Camera>();
        camera->backgroundColor = background;
        return *camera;
    }
    engine::SceneObject& MakeShape(const char* name, engine::Mesh mesh, const engine::Color& color,
                                   const engine::Vec3& position, const engine::Vec3& scale = engine::Vec3(1)) {
        engine::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        o.AddComponent<engine::MeshFilter>().SetMesh(std::move(mesh));
        engine::Material m;
        m.color = color;
        o.AddComponent<engine::MeshRenderer>().SetMaterial(m);
        return o;
    }

    // The pixels are read straight after drawing, so the image shows the world as it is now;
    // changes made later need another Render().
    engine::ImageBuffer Render() {
        renderer->Draw(world, context->target());
        return renderer->ReadPixels();
    }
    // The colour where a world point shows.
    engine::Color ColorAt(const engine::ImageBuffer& image, const engine::Vec3& point) const {
        // Needs a point that lands inside the picture, and gives whatever was drawn there, which
        // may be something in front of the point. Screen y counts up from the bottom and image
        // rows down from the top: with a height of 320, y = 100.7 is cut to 100 and read from row
        // 219.
        const engine::Vec3 s = camera->WorldToScreenPoint(point);
        return image.GetPixel(static_cast<int>(s.x), image.height() - 1 - static_cast<int>(s.y));
    }
    // The colour at screen pixel (x, y) counted from the bottom-left.
    static engine::Color ScreenPixel(const engine::ImageBuffer& image, int x, int y) {
        // The bottom row, y = 0, is image row 319.
        return image.GetPixel(x, image.height() - 1 - y);
    }
};

}  // namespace gl_testing

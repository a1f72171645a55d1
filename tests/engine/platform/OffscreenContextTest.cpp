/*
 * Checks that an OffscreenContext gives a renderer something to draw on without a window, at the
 * size asked for, and that several contexts can exist at once. Each test draws a world that shows
 * only its green background, reads the pixels back and compares size and colour. A context has to
 * be current before a renderer is made and used, so the contexts are created first and, being
 * locals, destroyed last.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/OffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/gl/Renderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A world with nothing but a camera: the picture is its background colour.
struct EmptyView {
    World world{testing_support::TestOptions()};
    EmptyView() {
        SceneObject& o = world.CreateObject("Camera");
        o.AddComponent<Camera>().backgroundColor = {0, 1, 0, 1};
    }
};

TEST(OffscreenContextTest, DrawsAtItsSizeMultisampledOrNotAndAfterAResize) {
    struct Case {
        int samples;
        int width, height;
    };
    // One sample a pixel and four: a multisampled picture has to be resolved to single pixels
    // before it can be read, so both ways are drawn.
    for (const Case c : {Case{1, 36, 64}, Case{4, 36, 64}}) {
        SCOPED_TRACE(c.samples);
        OffscreenContext context(c.width, c.height, c.samples);
        EXPECT_EQ(context.target().width, c.width);
        EXPECT_EQ(context.target().height, c.height);
        gl::Renderer renderer;
        EmptyView view;
        renderer.Draw(view.world, context.target());
        ImageBuffer image = renderer.ReadPixels();
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        EXPECT_EQ(image.GetPixel(c.width / 2, c.height / 2), (Color{0, 1, 0, 1}));

        context.Resize(20, 0);  // a side below 1 counts as 1
        EXPECT_EQ(context.width(), 20);
        EXPECT_EQ(context.height(), 1);
        // The target is asked for again, since its size changed with the resize.
        renderer.Draw(view.world, context.target());
        image = renderer.ReadPixels();
        EXPECT_EQ(image.width(), 20);
        EXPECT_EQ(image.height(), 1);
        // The last pixel of the 20 x 1 picture, so the background must reach the far end of the
        // new width.
        EXPECT_EQ(image.GetPixel(19, 0), (Color{0, 1, 0, 1}));
    }
}

TEST(OffscreenContextTest, ContextsLiveSideBySideAndDestroyingOneLeavesTheCurrentOneCurrent) {
    OffscreenContext first(8, 8);
    {
        OffscreenContext second(4, 4);
        gl::Renderer renderer;
        EmptyView view;
        renderer.Draw(view.world, second.target());
        EXPECT_EQ(renderer.ReadPixels().width(), 4);
    }
    auto other = std::make_unique<OffscreenContext>(2, 2);
    // Makes the first current again before the other goes, so that what is destroyed is not the
    // context in use.
    first.MakeCurrent();
    other.reset();
    // The display they all shared is still there, and the first's context is still current.
    gl::Renderer renderer;
    EmptyView view;
    renderer.Draw(view.world, first.target());
    EXPECT_EQ(renderer.ReadPixels().GetPixel(7, 7), (Color{0, 1, 0, 1}));
}

}  // namespace

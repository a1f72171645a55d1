/*
 * Draws the GUI on top of a finished renderer frame and checks the pixels, the value Draw returns
 * and the GL state it leaves. A component issues its button in OnGUI while the world steps a
 * frame; then the renderer draws the world and the GUI pass draws over it into the same target.
 * That order matters: without a stepped frame there is no button to draw, and a later renderer
 * frame would cover it.
 */
#include <gtest/gtest.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "engine/gui/GuiSystem.h"
#include "engine/gl/GuiPass.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

const Color kBackground = Hex(0x203040);

// Issues one button a call, with fields a test sets before stepping the world; `draw` off keeps
// the component alive but the GUI empty.
class OneButton : public Component {
public:
    Rect area{20, 20, 60, 40};
    float scale = 1;
    bool draw = true;
    void Awake() override { GuiSystem::Of(world()); }
    void OnGUI() override {
        if (!draw) return;
        GuiSystem& gui = GuiSystem::Of(world());
        // The scale multiplies position and size alike: {20, 20, 60, 40} at 2 lands at {40, 40,
        // 120, 80}.
        gui.SetScale(scale);
        // No caption, so the inside of the button is one flat colour that can be counted.
        gui.Button("", area);
        // Puts the scale back, so it does not carry over to GUI calls made after this one.
        gui.ResetTransform();
    }
};

// The GUI drawn after the renderer's frame, as the renderer does after its UI.
class GuiPassTest : public GlFixture {
protected:
    static inline std::unique_ptr<gl::GuiPass> pass;
    static void SetUpTestSuite() {
        GlFixture::SetUpTestSuite();
        pass = std::make_unique<gl::GuiPass>();
    }
    static void TearDownTestSuite() {
        // The pass goes before the fixture's own tear-down, the reverse of set-up; being static,
        // it would otherwise live on until the program ends.
        pass.reset();
        GlFixture::TearDownTestSuite();
    }
    void SetUp() override {
        GlFixture::SetUp();
        MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
    }
    // Pixels of a rectangle (GUI pixels, from the top-left) near `c`.
    static int Count(const ImageBuffer& image, const Rect& r, const Color& c, float tolerance) {
        int n = 0;
        // Rows run from the top here and GetPixel is read directly, without the lower-left origin
        // of screen rectangles.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                n += Near(image.GetPixel(x, y), c, tolerance) ? 1 : 0;
        return n;
    }
};

TEST_F(GuiPassTest, AButtonIsDrawnOverTheFrameAtItsScaledPlace) {
    struct Case {
        float scale;
        Rect drawn;  // GUI pixels
    };
    for (const Case& c : {Case{1, {20, 20, 60, 40}}, Case{2, {40, 40, 120, 80}}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        World w{testing_support::TestOptions()};
        Screen::Of(w).SetSize(kWidth, kHeight);
        OneButton& button = w.CreateObject("Button").AddComponent<OneButton>();
        button.scale = c.scale;
        w.StepFrames(1);
        renderer->Draw(w, context->target());
        EXPECT_GT(pass->Draw(w, context->target()), 0);
        const ImageBuffer image = renderer->ReadPixels();
        const Color inside = image.GetPixel(static_cast<int>(c.drawn.center().x), static_cast<int>(c.drawn.center().y));
        // Eight pixels off each side leave out the border and its soft edge: 44 x 24 pixels remain
        // at scale 1.
        const Rect inner{c.drawn.x + 8, c.drawn.y + 8, c.drawn.width - 16, c.drawn.height - 16};
        EXPECT_EQ(Count(image, inner, inside, 0.02f), static_cast<int>(inner.width * inner.height)) << "one flat fill";
        const Color outside = image.GetPixel(2, 2);
        EXPECT_FALSE(Near(outside, inside, 0.05f)) << "the button shows over the frame";
        // Strips above, below, left and right of the button, each two pixels clear of its edge;
        // they overlap in the corners, which does no harm as each is counted on its own.
        const Rect ring[] = {{0, 0, kWidth, c.drawn.y - 2},
                             {0, c.drawn.y + c.drawn.height + 2, kWidth, kHeight - c.drawn.y - c.drawn.height - 2},
                             {0, 0, c.drawn.x - 2, kHeight},
                             {c.drawn.x + c.drawn.width + 2, 0, kWidth - c.drawn.x - c.drawn.width - 2, kHeight}};
        for (const Rect& r : ring)
            EXPECT_EQ(Count(image, r, outside, 0.01f), static_cast<int>(r.width) * static_cast<int>(r.height))
                << "nothing outside it";
    }
}

TEST_F(GuiPassTest, WithNothingInTheGuiTheFrameIsLeftAsTheRendererDrewIt) {
    OneButton& button = world.CreateObject("Button").AddComponent<OneButton>();
    button.draw = false;
    world.StepFrames(1);
    renderer->Draw(world, context->target());
    const ImageBuffer before = renderer->ReadPixels();
    EXPECT_EQ(pass->Draw(world, context->target()), 0);
    EXPECT_EQ(renderer->ReadPixels().pixels(), before.pixels());

    // A world with no objects, where no component has asked for the GUI system, must draw nothing
    // either.
    World noGui{testing_support::TestOptions()};
    EXPECT_EQ(pass->Draw(noGui, context->target()), 0);
}

TEST_F(GuiPassTest, TheGlStateItChangesIsPutBack) {
    world.CreateObject("Button").AddComponent<OneButton>();
    world.StepFrames(1);
    renderer->Draw(world, context->target());
    // Set after the renderer's draw, and the opposite of what blended, clipped drawing over a
    // frame needs, so a setting left behind shows up below.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    // Something must really be drawn, or the checks that follow would pass without the pass having
    // changed any state.
    EXPECT_GT(pass->Draw(world, context->target()), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    EXPECT_EQ(src, GL_ONE);
    // Undoes the test's own setting, so depth testing does not stay on in the context.
    glDisable(GL_DEPTH_TEST);
}

}  // namespace

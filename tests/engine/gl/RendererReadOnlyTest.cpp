#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/TreePrinter.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

// The Sandbox scene's throws, hits, paint and knock-outs, with or without drawing every frame:
// the world's tree and the log must not tell the two runs apart.
std::string PlaySandbox(gl::Renderer* renderer, const OffscreenContext* context, int frames) {
    World world{testing_support::TestOptions(1)};
    Screen::Of(world).SetSize(context->width(), context->height());
    std::ostringstream out;
    const LogCapture log;
    world.LoadScene("Sandbox");
    for (int i = 0; i < frames; ++i) {
        world.StepFrames(1);
        if (renderer) renderer->Draw(world, context->target());
    }
    PrintTree(world, out);
    for (const auto& e : log.entries()) out << ToString(e.level) << ": " << e.text << "\n";
    return out.str();
}

class RendererReadOnlyTest : public GlFixture {};

TEST_F(RendererReadOnlyTest, DrawingEveryFrameChangesNothingInTheWorld) {
    const int frames = 150;  // a throw, its hit and the knock-out
    const std::string headless = PlaySandbox(nullptr, context.get(), frames);
    const std::string drawn = PlaySandbox(renderer.get(), context.get(), frames);
    EXPECT_NE(headless.find("hit"), std::string::npos) << "the run has something happen in it";
    EXPECT_EQ(drawn, headless);
    EXPECT_GT(renderer->stats().meshesDrawn, 5) << "the scene was drawn";
}

}  // namespace

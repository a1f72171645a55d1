// Drawn motion: with 50 fixed steps a second and 60 frames, what moves in the steps (a body, the
// follow camera's shot) still moves on in every drawn frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/vcam/CameraDirector.h"
#include "engine/vcam/VirtualCamera.h"
#include "tests/engine/render/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace renderer_motion_testing {

// Each case builds a small scene in a fresh world, moves something sideways at 1.5 units a second
// and draws 14 frames. After each step of the world the picture is read back, and the tracked
// colour's mean column is compared with that of the frame before. Sixty frames share 50 steps, so
// about one frame in six runs no step, and a renderer that drew only stepped poses would repeat
// its picture there.
constexpr float kFrame = 1.0f / 60;

// Moves its object by `velocity` in every fixed step.
class StepMover : public Component {
public:
    Vec3 velocity{0};
    // The position changes only here, by 1.5 * 0.02 = 0.03 units a step at the speed used below,
    // so it stands still in a frame that runs no step.
    void FixedUpdate() override { transform().SetPosition(transform().position() + velocity * Time::kFixedStep); }
};

class RendererMotionTest : public GlFixture {
protected:
    // The mean column of the red pixels (the box on the screen), or of the magenta ones (its label).
    static float ColumnOf(const ImageBuffer& image, bool magenta) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Color c = image.GetPixel(x, y);
                // Ratios rather than fixed levels keep the box red when shading darkens it:
                // 0xD55E00 has red 2.27 times its green and no blue. The pale floor and sky have
                // too much blue to pass, and so has the magenta label.
                const bool red = c.r > 0.4f && c.r > 2.5f * c.b && c.r > 1.6f * c.g;
                const bool pink = c.r > 0.8f && c.b > 0.8f && c.g < 0.2f;
                if (magenta ? pink : red) {
                    sum += x;
                    ++n;
                }
            }
        // A mean over many pixels can move by less than a whole column. No match gives -1, which
        // no real column can be, so the caller can tell that the object is out of view.
        return n ? static_cast<float>(sum / n) : -1;
    }
};

TEST_F(RendererMotionTest, EveryDrawnFrameOfASteadyMotionDiffersFromTheOneBefore) {
    struct Case {
        const char* what;
        bool bodyMoves;  // otherwise the camera's shot moves, past a box at rest
        bool label;      // a world canvas rides on the box, and it is what is followed
    } cases[] = {{"a body at a constant velocity before a still camera", true, false},
                 {"a follow camera's shot moved in the steps past a box at rest", false, false},
                 {"a label over a moving body", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w(testing_support::TestOptions());
        Screen::Of(w).SetSize(kWidth, kHeight);
        SceneObject& cam = w.CreateObject("Camera");
        cam.transform().SetPosition({0, 3, -8});
        cam.transform().LookAt({0, 0.5f, 0});
        cam.AddComponent<Camera>().backgroundColor = Hex(0xBFD8EA);
        SceneObject& floor = w.CreateObject("Floor");
        floor.AddComponent<MeshFilter>().SetMesh(Mesh::Plane(Vec2(40), 8));
        floor.AddComponent<MeshRenderer>().material().color = Hex(0xD9D4CC);
        SceneObject& box = w.CreateObject("Box");
        box.transform().SetPosition({-1, 0.5f, 0});
        box.AddComponent<MeshFilter>().SetMesh(Mesh::Box());
        box.AddComponent<MeshRenderer>().material().color = Hex(0xD55E00);
        if (c.label) {
            SceneObject& board = w.CreateObject("Label", &box);
            // The label is a child of the box and has no mover of its own, so it can only advance
            // on the screen if the drawn pose of its parent reaches it.
            board.SetActive(false);
            // Kept inactive while it is put together, so that the canvas comes to life with its
            // mode, size and image already set.
            board.transform().SetLocalPosition({0, 1.2f, 0});
            board.transform().SetLocalScale(Vec3(0.005f));
            board.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
            // 100 canvas units at a scale of 0.005 make a label half a unit wide.
            board.AddComponent<UIRect>().sizeDelta = Vec2(100);
            board.AddComponent<Image>().color = {1, 0, 1, 1};
            board.SetActive(true);
        }
        if (c.bodyMoves) {
            box.AddComponent<BoxCollider>();
            auto& rb = box.AddComponent<Rigidbody>();
            // The floor is only a mesh without a collider, so with gravity the box would fall
            // through it instead of moving straight sideways.
            rb.useGravity = false;
            rb.ApplySettings();
            rb.SetVelocity({1.5f, 0, 0});
        } else {
            SceneObject& shot = w.CreateObject("Shot");
            shot.transform().SetPosition({0, 3, -8});
            shot.transform().LookAt({0, 0.5f, 0});
            shot.AddComponent<VirtualCamera>();
            // The shot goes left so that the resting box drifts right in the picture, and one
            // comparison of columns serves all three cases.
            shot.AddComponent<StepMover>().velocity = {-1.5f, 0, 0};
            cam.AddComponent<CameraDirector>();
        }

        w.StepFrame(kFrame);
        renderer->Draw(w, context->target());
        ImageBuffer last = renderer->ReadPixels();
        float lastColumn = ColumnOf(last, c.label);
        // Fourteen frames span about 11.7 steps, so at least two of them run none.
        for (int frame = 2; frame <= 14; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            w.StepFrame(kFrame);
            renderer->Draw(w, context->target());
            const ImageBuffer image = renderer->ReadPixels();
            EXPECT_TRUE(image.pixels() != last.pixels()) << "the same picture as the frame before";
            const float column = ColumnOf(image, c.label);
            // Stops the case here, since a column of -1 would make the later comparisons
            // meaningless.
            ASSERT_GE(column, 0) << "in view";
            EXPECT_GT(column, lastColumn) << "it moves on to the right on the screen";
            last = image;
            lastColumn = column;
        }
    }
}

}  // namespace renderer_motion_testing

/*
 * Draws a frame, writes it as a PNG into a temporary folder and reads it back, expecting the same
 * size and pixels. Then it makes writes and reads fail and compares the text of each error, which
 * has to name the path and the cause. A last check asks a renderer that has drawn nothing for its
 * pixels.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/render/ImageFile.h"
#include "support/TempFolder.h"
#include "tests/engine/gl/GlFixture.h"

using namespace engine;
using namespace gl_testing;

namespace {

class ImageFileTest : public GlFixture {
protected:
    testing_support::TempFolder folder{"image-file"};
};

// An empty result means nothing was thrown, so a call that wrongly succeeds fails the comparison.
// Exceptions not derived from std::runtime_error pass through to the test framework.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST_F(ImageFileTest, AFrameReadBackIsWrittenAsPngAndReadsBackTheSame) {
    MakeCamera({0, 2, -5}, {0, 0, 0}, Hex(0x336699));
    MakeShape("Box", Mesh::Box(), {1, 0, 0, 1}, {0, 0, 0});
    const ImageBuffer frame = Render();
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(Near(frame.GetPixel(1, 1), Hex(0x336699), 0.01f)) << "row 0 is the top of the picture";

    const auto file = folder.path() / "shot.png";
    WritePng(file, frame);
    const ImageBuffer back = ReadPng(file);
    ASSERT_EQ(back.width(), frame.width());
    ASSERT_EQ(back.height(), frame.height());
    EXPECT_EQ(back.pixels(), frame.pixels());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "shot.png.part"));
}

TEST_F(ImageFileTest, FaultsNameTheFileAndWhatWentWrong) {
    const ImageBuffer image(4, 4, Color::White());
    // The folder "missing" is not created, so this one path serves both the failing write and the
    // failing read.
    const auto nowhere = folder.path() / "missing" / "shot.png";
    EXPECT_EQ(ErrorOf([&] { WritePng(nowhere, image); }),
              "cannot write '" + nowhere.string() + "': the file cannot be created");
    EXPECT_EQ(ErrorOf([&] { WritePng(folder.path() / "empty.png", ImageBuffer()); }),
              "cannot write '" + (folder.path() / "empty.png").string() + "': the image is empty");
    EXPECT_EQ(ErrorOf([&] { ReadPng(nowhere); }), "cannot read '" + nowhere.string() + "': no such file");
    const auto text = folder.path() / "notes.png";
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // ReadPng opens it.
    std::ofstream(text) << "not a picture";
    // rfind from position 0 can match only at the start, giving 0 for the right prefix and npos
    // otherwise; the reason after the colon is left open.
    EXPECT_EQ(ErrorOf([&] { ReadPng(text); }).rfind("cannot read '" + text.string() + "': ", 0), 0u);
}

TEST_F(ImageFileTest, NothingIsReadBackBeforeTheFirstFrame) {
    gl::Renderer fresh;
    EXPECT_TRUE(fresh.ReadPixels().empty());
}

}  // namespace

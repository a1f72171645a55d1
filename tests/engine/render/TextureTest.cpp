#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

using namespace engine;

namespace {

std::vector<std::uint8_t> Repeat(std::vector<std::uint8_t> pixel, std::size_t count) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// The pixels read back (one by one and all at once) are what was filled and written, whatever
// came first: a fill after painting clears the paint, painting after a fill keeps the fill
// around it, and each change is a new version.
TEST(TextureTest, FillsAndWritesReadBackInEveryOrder) {
    const Color teal{0, 0.5f, 0.5f, 1};
    Texture t(3, 2, teal);
    const std::uint64_t made = t.version();
    EXPECT_EQ(t.GetPixel(2, 1).g, 128 / 255.0f);
    EXPECT_EQ(t.pixels(), Repeat({0, 128, 128, 255}, 6));

    t.SetPixel(1, 0, Color::White());
    EXPECT_GT(t.version(), made);
    std::vector<std::uint8_t> want = Repeat({0, 128, 128, 255}, 6);
    for (int k = 0; k < 4; ++k) want[4 + k] = 255;
    EXPECT_EQ(t.pixels(), want);

    const std::uint64_t painted = t.version();
    t.Fill(Color::Clear());
    EXPECT_GT(t.version(), painted);
    EXPECT_EQ(t.GetPixel(1, 0).a, 0);
    EXPECT_EQ(t.pixels(), Repeat({0, 0, 0, 0}, 6));

    Texture fresh(2, 1, Color::White());
    fresh.BlendPixel(0, 0, {0, 0, 0, 0.5f});
    EXPECT_EQ(fresh.pixels()[4], 255);  // the untouched pixel keeps the fill
    EXPECT_EQ(fresh.pixels()[0], 128);  // half black over white
}

}  // namespace

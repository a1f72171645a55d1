#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Gradient.h"

using namespace engine;

namespace {

void ExpectColor(const Color& got, const Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

TEST(GradientTest, EvaluatesBetweenKeysAndHoldsBeyondThem) {
    Gradient g;
    // Keys out of order on purpose: evaluation sorts them.
    g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.25f}, {{0, 1, 0, 1}, 0.75f}};
    g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    struct Case {
        float t;
        Color want;
    };
    // At 0.5, halfway between the keys at 0.25 and 0.75, red and green mix equally. Alpha falls
    // from 1 to 0 over the whole range, so it is 0.5 there and 0.125 at 0.875.
    const std::vector<Case> cases = {
        {-1.0f, {1, 0, 0, 1}},     // clamped to 0, before the first colour key
        {0.0f, {1, 0, 0, 1}},
        {0.25f, {1, 0, 0, 0.75f}},
        {0.5f, {0.5f, 0.5f, 0, 0.5f}},
        {0.875f, {0, 0.5f, 0.5f, 0.125f}},
        {2.0f, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectColor(g.Evaluate(c.t), c.want);
    }
}

// Lists short and long (past what is put in order on the stack), written in order and
// reversed, read the same; of keys at one time the one written first is read at that time.
TEST(GradientTest, LongAndReversedKeyListsReadAsInOrder) {
    for (const int count : {4, 16, 18, 40}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (reversed ? " reversed" : " in order"));
            Gradient g;
            for (int i = 0; i < count; ++i) {
                const float time = static_cast<float>(i) / static_cast<float>(count - 1);
                g.colorKeys.push_back({{time, 0, 1 - time, 1}, time});
                g.alphaKeys.push_back({time, time});
            }
            g.alphaKeys.push_back({0.2f, 0.5f});
            g.alphaKeys.push_back({0.8f, 0.5f});
            if (reversed) {
                std::reverse(g.colorKeys.begin(), g.colorKeys.end());
                std::reverse(g.alphaKeys.begin(), g.alphaKeys.end());
            }
            for (const float t : {0.0f, 0.3f, 0.61f, 1.0f}) {
                const Color c = g.Evaluate(t);
                EXPECT_NEAR(c.r, t, 1e-5f);
                EXPECT_NEAR(c.b, 1 - t, 1e-5f);
            }
            EXPECT_NEAR(g.Evaluate(0).a, 0, 1e-5f);
            EXPECT_NEAR(g.Evaluate(1).a, 1, 1e-5f);
            EXPECT_NEAR(g.Evaluate(0.5f).a, reversed ? 0.8f : 0.2f, 1e-5f);
        }
    }
}

TEST(GradientTest, EmptyKeysAreOpaqueWhite) {
    ExpectColor(Gradient{}.Evaluate(0.3f), Color::White());
    Gradient onlyColor;
    onlyColor.colorKeys = {{{0.2f, 0.4f, 0.6f, 0.0f}, 0.5f}};
    ExpectColor(onlyColor.Evaluate(0.9f), {0.2f, 0.4f, 0.6f, 1});  // a colour key's alpha is not used
}

TEST(GradientTest, ReadsFromData) {
    Gradient g;
    // A colour may be written as a hex string or as an array of numbers.
    FromJson(g, Json::parse(R"({"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": [0, 0, 1], "time": 1}],
                                "alphaKeys": [{"alpha": 0.5, "time": 0}]})"));
    ExpectColor(g.Evaluate(0.5f), {0.5f, 0, 0.5f, 0.5f});
    // An unknown field name is an error, so a misspelt key cannot pass silently as an empty list.
    EXPECT_THROW(FromJson(g, Json::parse(R"({"colourKeys": []})")), FieldError);
}

}  // namespace

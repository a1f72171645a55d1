// The match as a player sees it: the executable's off-screen frames of the InGame scene with
// the bot playing, looked at the way a person would, by colour regions. The stage's light floor,
// the five characters in their colours, the thrower's paint on the floor where a ball struck,
// and the HUD's count and minimap at their places.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <map>
#include <vector>
#include <sstream>
#include <string>

#include "app/GameRun.h"
#include "app/OffscreenFrames.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/scene/TreePrinter.h"
#include "engine/ui/UIRect.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/CharacterView.h"
#include "game/match/InGameController.h"
#include "support/TempFolder.h"

namespace {

using engine::Color;

constexpr int kWidth = 270;  // a quarter of the phone's screen on each side: cheap, still readable
constexpr int kHeight = 480;

Color Hex(unsigned rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1};
}

// The characters' colours, the player's first.
const Color kCharacterColors[] = {Hex(0xD55E00), Hex(0x56B4E9), Hex(0x009E73), Hex(0xF0E442), Hex(0xCC79A7)};
const char* const kCharacterColorNames[] = {"vermilion", "sky blue", "bluish green", "yellow", "reddish purple"};

// `c` is `ink` in light or shade: k times it for some k from `darkest` to `brightest`, within
// `tolerance` on each channel.
bool ShadeOf(const Color& c, const Color& ink, float tolerance = 0.08f, float darkest = 0.45f, float brightest = 1.25f) {
    const float k = (c.r * ink.r + c.g * ink.g + c.b * ink.b) / (ink.r * ink.r + ink.g * ink.g + ink.b * ink.b);
    if (k < darkest || k > brightest) return false;
    return std::abs(c.r - k * ink.r) <= tolerance && std::abs(c.g - k * ink.g) <= tolerance &&
           std::abs(c.b - k * ink.b) <= tolerance;
}

float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

bool SameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 0.003f && std::abs(a.g - b.g) < 0.003f && std::abs(a.b - b.b) < 0.003f;
}

// The stage's floor: its light warm grey (#D9D4CC) in light or shade, so that paint stands out.
bool LightFloor(const Color& c) { return ShadeOf(c, Hex(0xD9D4CC), 0.04f, 0.75f, 1.15f) && c.r >= c.b; }

// The floor itself, in light or in a shadow, keeping its warm tint (red over blue as in
// #D9D4CC): not under the HUD's white joystick or a white ring drawn over it.
bool BareFloor(const Color& c) {
    const Color floor = Hex(0xD9D4CC);
    if (!ShadeOf(c, floor, 0.03f, 0.4f, 1.1f)) return false;
    const float k = c.r / floor.r;
    return c.r - c.b >= 0.5f * k * (floor.r - floor.b);
}

// A screen area in pixels from the bottom-left, as the world's rectangles are.
struct Area {
    int x0, y0, x1, y1;  // x1 and y1 excluded
    static Area Of(const engine::Rect& r) {
        return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                static_cast<int>(std::ceil(r.x + r.width)), static_cast<int>(std::ceil(r.y + r.height))};
    }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// What the test looks at in one frame: the picture and where the world says things are.
struct Look {
    int frame = 0;
    engine::ImageBuffer picture;
    std::map<std::string, Area> hud;  // the HUD's rectangles by object name
    // Screen points of the world (pixels from the bottom-left), each with its colour and the
    // pixels that half a metre spans there: the characters' bodies, or the floor under the
    // body the first ball struck.
    struct Spot {
        Color color;
        engine::Vec3 at;
        float radius;
        Area area() const {
            const int x = static_cast<int>(at.x), y = static_cast<int>(at.y), r = static_cast<int>(std::ceil(radius));
            return {x - r, y - r, x + r + 1, y + r + 1};
        }
        bool inPicture() const { return at.z > 0 && at.x >= 0 && at.x < kWidth && at.y >= 0 && at.y < kHeight; }
    };
    std::vector<Spot> characters;
    Spot paint{};
    engine::Vec3 horizon{-1};  // the screen point of the horizon straight ahead of the camera

    Color Pixel(int x, int y) const { return picture.GetPixel(x, picture.height() - 1 - y); }
    template <class Test>
    int Count(const Area& area, Test&& test) const {
        int n = 0;
        for (int y = std::max(area.y0, 0); y < std::min(area.y1, picture.height()); ++y)
            for (int x = std::max(area.x0, 0); x < std::min(area.x1, picture.width()); ++x)
                if (test(Pixel(x, y))) ++n;
        return n;
    }
    // Pixels of the 3D view: the whole picture but the HUD's panels.
    template <class Test>
    int CountOutsideHud(Test&& test) const {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                bool inHud = false;
                for (const auto& [name, area] : hud) inHud = inHud || area.Contains(x, y);
                if (!inHud && test(Pixel(x, y))) ++n;
            }
        return n;
    }
};

// The off-screen frames of the executable, looked at after each: the first frame in which a
// ball is thrown (everyone still standing) and the frame 0.75 s after the first hit (its splash
// gone, its paint left).
class WatchedFrames final : public app::FrameDriver {
public:
    static constexpr int kAfterHit = 45;

    WatchedFrames() : frames_(kWidth, kHeight) {
        sink_ = engine::Log::AddEventSink([this](std::string_view kind, std::string_view detail) {
            if (kind == game::CharacterView::kEventBallThrown) ++thrown_;
            if (kind == game::CharacterView::kEventHit && hitDetail_.empty()) hitDetail_ = detail;
        });
    }
    ~WatchedFrames() override { engine::Log::RemoveSink(sink_); }

    void Attach(engine::World& world) override { frames_.Attach(world); }
    bool NextFrame(engine::World& world) override {
        const int thrownBefore = thrown_;
        const bool hitBefore = !hitDetail_.empty();
        frames_.NextFrame(world);
        ++frame_;
        if (thrownBefore == 0 && thrown_ > 0) {
            throwLook = Take(world);
            if (auto* match = world.FindObjectOfType<game::InGameController>())
                for (const auto& c : match->GetCharacterControllerList())
                    if (c) throwLook.characters.push_back(SpotOf(world, c->Position() + engine::Vec3(0, 1, 0), c->IconColor()));
        }
        if (!hitBefore && !hitDetail_.empty()) Struck();
        if (hitFrame_ > 0 && frame_ == hitFrame_ + kAfterHit) {
            paintLook = Take(world);
            paintLook.paint = SpotOf(world, struckFloor_, throwerColor);
            return false;  // seen all there is to see
        }
        // Where each character stood at the end of the frame, for the one a ball strikes next.
        if (auto* match = world.FindObjectOfType<game::InGameController>())
            for (const auto& c : match->GetCharacterControllerList())
                if (c && c->Character()) standing_[engine::ObjectPath(c->Character()->sceneObject())] = {c->Position(), c->IconColor()};
        return true;
    }

    Look throwLook, paintLook;
    Color throwerColor = Color::Clear();
    std::string struck;  // the path of the body the first ball struck

private:
    struct Standing {
        engine::Vec3 position;
        Color color;
    };
    static Look::Spot SpotOf(engine::World& world, const engine::Vec3& point, const Color& color) {
        const engine::Camera* camera = engine::Camera::Main(world);
        if (!camera) return {color, engine::Vec3(-1), 0};
        const engine::Vec3 at = camera->WorldToScreenPoint(point);
        const engine::Vec3 aside = camera->WorldToScreenPoint(point + engine::Vec3(0.5f, 0, 0));
        return {color, at, std::max(3.0f, glm::length(engine::Vec2(aside) - engine::Vec2(at)))};
    }
    Look Take(engine::World& world) const {
        Look look;
        look.frame = frame_;
        look.picture = frames_.LastFrame();
        if (const engine::Camera* camera = engine::Camera::Main(world)) {
            const engine::Vec3 ahead = camera->transform().forward() * engine::Vec3(1, 0, 1);
            if (glm::length(ahead) > 1e-3f)
                look.horizon = camera->WorldToScreenPoint(camera->transform().position() + glm::normalize(ahead) * 500.0f);
        }
        for (const char* name : {"RetryButton", "RemainingCharacter", "Num", "MiniMap"})
            if (const engine::SceneObject* o = world.Find(name))
                if (const auto* rect = o->GetComponent<engine::UIRect>()) look.hud[name] = Area::Of(rect->ScreenRect());
        return look;
    }
    // "'<struck>' is hit by a ball thrown by '<thrower>' from ...": the floor under the struck
    // one where it stood, and the thrower's colour.
    void Struck() {
        hitFrame_ = frame_;
        const auto quoted = [this](std::size_t from) {
            const std::size_t open = hitDetail_.find('\'', from);
            const std::size_t close = hitDetail_.find('\'', open + 1);
            return open == std::string::npos || close == std::string::npos ? std::string()
                                                                             : hitDetail_.substr(open + 1, close - open - 1);
        };
        struck = quoted(0);
        const std::string thrower = quoted(hitDetail_.find("thrown by"));
        if (const auto s = standing_.find(struck); s != standing_.end())
            struckFloor_ = {s->second.position.x, 0, s->second.position.z};
        if (const auto t = standing_.find(thrower); t != standing_.end()) throwerColor = t->second.color;
    }

    app::OffscreenFrames frames_;
    int sink_ = 0;
    int frame_ = 0;
    int thrown_ = 0;
    std::string hitDetail_;
    int hitFrame_ = 0;
    engine::Vec3 struckFloor_{0};
    std::map<std::string, Standing> standing_;
};

class ScreenshotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing_support::ScopedStoreFolder store("screenshot");  // a fresh save: stage 1
        const engine::LogCapture quiet;
        AppOptions options;
        options.scene = "InGame";
        options.bot = true;
        options.seed = 1;
        options.frames = 900;  // the watcher ends the run once it has seen the hit's paint
        options.width = kWidth;
        options.height = kHeight;
        frames = std::make_unique<WatchedFrames>();
        std::ostringstream out, err;
        status = app::RunGame(options, SPLATDASH_ASSETS_DIR, *frames, out, err);
        report = out.str() + err.str();
    }
    static void TearDownTestSuite() { frames.reset(); }

    // A picture the test judged wrong is kept for a person to look at.
    void Keep(const Look& look, const char* name) {
        if (!HasFailure() || look.picture.empty()) return;
        const std::string file = std::string(SPLATDASH_BINARY_DIR) + "/screenshot-test-" + name + ".png";
        engine::WritePng(file, look.picture);
        ADD_FAILURE() << "the picture judged is " << file << " (frame " << look.frame << ")";
    }

    static inline std::unique_ptr<WatchedFrames> frames;
    static inline int status = -1;
    static inline std::string report;
};

TEST_F(ScreenshotTest, TheStageAndTheFiveCharactersInTheirColours) {
    ASSERT_EQ(status, 0) << report;
    const Look& look = frames->throwLook;
    ASSERT_FALSE(look.picture.empty()) << "no ball was thrown: " << report;

    // The floor fills much of the lower half.
    EXPECT_GT(look.Count(Area{0, 0, kWidth, kHeight / 2}, LightFloor), kWidth * kHeight / 2 * 4 / 10)
        << "floor pixels in the lower half";

    // Every character stands in view where the world has it, each in its own colour: five
    // colours for five characters, the player's first.
    ASSERT_EQ(look.characters.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(kCharacterColorNames[i]);
        const Look::Spot& body = look.characters[i];
        EXPECT_TRUE(SameColor(body.color, kCharacterColors[i]));
        ASSERT_TRUE(body.inPicture()) << "at (" << body.at.x << ", " << body.at.y << ")";
        const Color ink = kCharacterColors[i];
        const Area area = body.area();
        const int size = (area.x1 - area.x0) * (area.y1 - area.y0);
        EXPECT_GE(look.Count(area, [&ink](const Color& c) { return ShadeOf(c, ink); }), size / 6)
            << "of " << size << " pixels around (" << body.at.x << ", " << body.at.y << ")";
        // The others' colours are not what shows there.
        for (std::size_t j = 0; j < 5; ++j)
            if (j != i) {
                const Color other = kCharacterColors[j];
                EXPECT_LT(look.Count(area, [&other](const Color& c) { return ShadeOf(c, other); }), size / 6)
                    << kCharacterColorNames[j];
            }
    }
    Keep(look, "characters");
}

// Each character's dark outline: where a row of its colour meets the light floor, a dark pixel
// lies between the two, so every colour reads against the floor at a phone's size.
TEST_F(ScreenshotTest, EachCharacterHasADarkEdgeWhereItMeetsTheFloor) {
    ASSERT_EQ(status, 0) << report;
    const Look& look = frames->throwLook;
    ASSERT_FALSE(look.picture.empty()) << report;
    ASSERT_EQ(look.characters.size(), 5u);
    const auto dark = [](const Color& c) { return std::max({c.r, c.g, c.b}) < 0.2f; };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(kCharacterColorNames[i]);
        const Color ink = kCharacterColors[i];
        const auto body = [&ink](const Color& c) { return ShadeOf(c, ink); };
        const Area area = look.characters[i].area();
        int borders = 0, outlined = 0;
        for (int y = std::max(area.y0, 0); y < std::min(area.y1, kHeight); ++y)
            for (int x = std::max(area.x0, 4); x < std::min(area.x1, kWidth - 4); ++x)
                for (const int step : {-1, 1}) {
                    if (!body(look.Pixel(x, y)) || body(look.Pixel(x + step, y))) continue;
                    // The end of a run of the body's colour: is the floor just beyond it?
                    int floorAt = 0;
                    for (int k = 1; k <= 4 && floorAt == 0; ++k)
                        if (BareFloor(look.Pixel(x + k * step, y))) floorAt = k;
                    if (floorAt == 0) continue;
                    ++borders;
                    for (int k = 1; k < floorAt; ++k)
                        if (dark(look.Pixel(x + k * step, y))) {
                            ++outlined;
                            break;
                        }
                }
        EXPECT_GE(borders, 4) << "the body meets the floor around (" << look.characters[i].at.x << ", " << look.characters[i].at.y << ")";
        EXPECT_GE(outlined * 10, borders * 7) << outlined << " of " << borders << " edges on the floor are dark";
    }
    Keep(look, "outline");
}

// Over the stage a sky, not a flat colour: low hills on the horizon, darker than the sky over
// them, and above them the sky turning bluer higher up. Looked at down a column between the
// stage's number and the minimap, below the HUD's top.
TEST_F(ScreenshotTest, ASkyWithHillsOnTheHorizonStandsOverTheStage) {
    ASSERT_EQ(status, 0) << report;
    const Look& look = frames->throwLook;
    ASSERT_FALSE(look.picture.empty()) << "no ball was thrown: " << report;
    const int x = kWidth * 7 / 10;
    const int horizon = static_cast<int>(look.horizon.y);
    ASSERT_GT(look.horizon.z, 0);
    ASSERT_GT(horizon, kHeight / 2) << "the horizon in the upper half";
    ASSERT_LT(horizon, kHeight * 8 / 10) << "with sky above it";
    const auto blueness = [](const Color& c) { return c.b - c.r; };
    const Color hills = look.Pixel(x, horizon + kHeight / 200);
    const int over = horizon + kHeight * 8 / 100;  // over the highest hill
    const Color low = look.Pixel(x, over);
    // The highest row of the pale sky that runs on up from there (up to the HUD's top).
    int top = over;
    while (top + 1 < kHeight && Luma(look.Pixel(x, top + 1)) > 0.72f) ++top;
    const Color high = look.Pixel(x, top);
    EXPECT_LT(Luma(hills), Luma(low) - 0.05f) << "hills, darker than the sky";
    EXPECT_GE(top - over, kHeight / 25) << "sky over the hills";
    EXPECT_GT(blueness(high), blueness(low) + 0.02f) << "bluer higher up";
    Keep(look, "sky");
}

TEST_F(ScreenshotTest, TheHudsCountAndMinimapAtTheirPlaces) {
    ASSERT_EQ(status, 0) << report;
    const Look& look = frames->throwLook;
    ASSERT_FALSE(look.picture.empty()) << report;
    ASSERT_EQ(look.hud.count("Num"), 1u);
    ASSERT_EQ(look.hud.count("MiniMap"), 1u);

    // The count: white figures outlined in near black, at the top left.
    const Area count = look.hud.at("Num");
    EXPECT_LT(count.x1, kWidth / 2);
    EXPECT_GT(count.y0, kHeight * 6 / 10);
    EXPECT_GE(look.Count(count, [](const Color& c) { return std::min({c.r, c.g, c.b}) > 0.92f; }), 30) << "figure";
    EXPECT_GE(look.Count(count, [](const Color& c) { return std::max({c.r, c.g, c.b}) < 0.2f; }), 30) << "outline";

    // The minimap: at the top right, its light track, and the player's icon in the player's colour.
    const Area map = look.hud.at("MiniMap");
    EXPECT_GT(map.x0, kWidth / 2);
    EXPECT_GE(map.x1, kWidth * 9 / 10);
    EXPECT_GT(map.y0, kHeight / 2);
    EXPECT_GE(look.Count(map, [](const Color& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.06f && c.g > 0.4f; }), 100) << "track";
    EXPECT_GE(look.Count(map, [](const Color& c) { return ShadeOf(c, kCharacterColors[0]); }), 8) << "player's icon";
    Keep(look, "hud");
}

TEST_F(ScreenshotTest, PaintOnTheFloorInTheThrowersColourWhereTheBallStruck) {
    ASSERT_EQ(status, 0) << report;
    const Look& look = frames->paintLook;
    ASSERT_FALSE(look.picture.empty()) << "no ball struck anyone: " << report;
    EXPECT_FALSE(frames->struck.empty());
    const Color ink = frames->throwerColor;
    bool known = false;
    for (const Color& c : kCharacterColors) known = known || SameColor(c, ink);
    ASSERT_TRUE(known) << "the thrower has one of the characters' colours";

    ASSERT_TRUE(look.paint.inPicture()) << "the struck spot is in view at (" << look.paint.at.x << ", " << look.paint.at.y << ")";
    const Area spot = look.paint.area();
    EXPECT_GE(look.Count(spot, [&ink](const Color& c) { return ShadeOf(c, ink); }), 6)
        << "paint around (" << look.paint.at.x << ", " << look.paint.at.y << ")";
    // The rest of the spot is the floor it lies on.
    EXPECT_GE(look.Count(spot, LightFloor), (spot.x1 - spot.x0) * (spot.y1 - spot.y0) / 2);
    Keep(look, "paint");
}

}  // namespace

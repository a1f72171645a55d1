#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/scene/World.h"

struct ImDrawData;

namespace engine {

// The world's immediate-mode GUI pass, on Dear ImGui. Once a frame, after LateUpdate and the
// systems' final poses and before anything is drawn, every enabled component's OnGUI runs
// inside one GUI frame. Its controls answer the frame's pointer at once (a button reports the
// frame in which a press that began on it is released over it) and leave draw lists, which
// the GL renderer draws over the UI. Headless runs build the same lists and never touch GL.
//
// GUI coordinates are screen pixels from the top-left corner (the input's pixels from the
// bottom-left, turned over), multiplied by the pass's scale. The pointer is the mouse's left
// button, or the oldest finger while the button is up.
//
// A pass in which nothing is drawn costs next to nothing: the GUI frame begins with the first
// control. A component that draws in OnGUI makes the pass with Of(world()) in its Awake; made
// later in a frame, the pass starts with the next one.
class GuiSystem final : public WorldSystem {
public:
    // The world's GUI pass, made on first use.
    static GuiSystem& Of(World& world);

    explicit GuiSystem(World& world);
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The font of the GUI, read with its first frame; one that cannot be read is named in the
    // log and ImGui's own small font is used.
    void SetFontFile(std::filesystem::path file) { fontFile_ = std::move(file); }

    // ---- for OnGUI
    // A uniform scale about the top-left corner for the controls that follow in this pass (their
    // places, sizes and text). Every pass starts at 1. A scale that is not a number above 0 is
    // refused with an error in the log.
    void SetScale(float scale);
    void ResetTransform() { scale_ = 1; }
    float scale() const { return scale_; }

    // A push button filling `area` (GUI units, before the scale) with `label` in its middle,
    // shown as written. True in the frame a press that began on it ends over it; false outside
    // a pass. A control is known from frame to frame by its kind and label (or name), and among
    // those alike by their order in the pass, so others coming and going leave it be.
    bool Button(std::string_view label, const Rect& area);
    // A translucent panel of text lines that takes no input, known by `name`. `anchor` is a point
    // in GUI units; `pivot` is the point of the panel put there, (0, 0) its top-left and (1, 0)
    // its top-right.
    void TextPanel(std::string_view name, const Vec2& anchor, const Vec2& pivot, std::span<const std::string> lines);

    bool inPass() const { return open_; }
    // Passes in which something was drawn, so far.
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    // ---- for the renderer
    // The draw lists of the last pass, in the pixels of displaySize(); none when it drew nothing.
    const ImDrawData* drawData() const;
    Vec2 displaySize() const { return displaySize_; }
    // The font's pixels (8-bit coverage, row by row), made with the GUI's first frame, and a
    // number that tells one world's font from another's. Empty pixels before the first frame.
    struct FontImage {
        const unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t serial = 0;
    };
    FontImage fontImage() const;

    void AfterLateUpdate() override;  // the pass opens
    void Draw() override;             // and closes, before anything is drawn

private:
    struct Context;
    bool OpenGuiFrame();  // false when there is no pass open
    void CloseGuiFrame();
    const char* WindowName(char kind, std::string_view key);

    World& world_;
    std::filesystem::path fontFile_ = kDefaultFontFile;
    std::unique_ptr<Context> context_;  // made with the first frame
    Vec2 displaySize_{0, 0};
    float scale_ = 1;
    struct Placed {
        std::size_t key;
        int count;
    };
    std::vector<Placed> placed_;  // controls of this pass by kind and label, for their names
    bool open_ = false;
    bool begun_ = false;       // the GUI frame of this pass has begun
    bool hasDrawing_ = false;  // the last pass drew something
    double lastFrameAt_ = -1;  // real time of the last GUI frame
    std::uint64_t framesDrawn_ = 0;
    std::string windowName_;
};

}  // namespace engine

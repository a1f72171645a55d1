#pragma once
#include <memory>
#include <stdexcept>

#include "engine/gl/RenderTarget.h"

namespace engine {

class World;

// The game's screen in a browser page: the page's canvas with a WebGL 2 context. The canvas
// fills the page; its drawing buffer follows the canvas's size at the device pixel ratio, so the
// world's Screen has the canvas's shape (a slow device draws the scene smaller through the
// renderer's render scale, the UI keeping every pixel). An attached world hears the page:
// touches are fingers with their own ids (the mouse is the first finger's stand-in, as on the
// desktop), and none of them scrolls, zooms, selects or opens a menu; the page's safe-area
// insets are the Screen's safe area; the page hidden covers the game (the social service's hide
// callback stops its time) and suspends the sound, the page shown again gives both back.
class WebCanvas {
public:
    // No WebGL 2 in this browser (or the canvas refused it).
    struct NoWebGL2 : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // `selector` names the canvas element ("#canvas"). Throws NoWebGL2.
    explicit WebCanvas(const char* selector);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // The world's input comes from the page from now on; its Screen follows the canvas.
    void Attach(World& world);
    // Before a frame: the canvas's size and insets, and whether the page is hidden.
    void Update();
    bool hidden() const;
    gl::RenderTarget target() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine

/*
 * Ties a canvas on the page to the engine: it creates the WebGL 2 context, turns the browser's
 * touch and mouse events into input events, and keeps the world's Screen matched to the canvas.
 * Browser callbacks get a raw pointer to State and push into a device queue, which the attached
 * world's input source empties when it reads a frame. Sizes and safe-area insets are polled, so
 * Update has to be called again for layout changes to reach the game. When the page is hidden,
 * held presses end, sound is suspended and the world's social service is told that the game is
 * covered.
 */
#include "engine/platform/web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/DeviceInput.h"
#include "engine/input/InputState.h"
#include "engine/platform/SocialService.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// The world's side of the page's input: the page's callbacks fill the device's queue between
// frames and the frame empties it (the same arrangement as the desktop window's).
class PageInput final : public InputSource {
public:
    // The queue is shared with the canvas's State, so it lives as long as either side still holds
    // it.
    explicit PageInput(std::shared_ptr<DeviceInput> device) : device_(std::move(device)) {}
    void ReadFrame(std::vector<InputEvent>& out) override { device_->ReadFrame(out); }

private:
    std::shared_ptr<DeviceInput> device_;
};

// Every OpenAL context's Web Audio context suspended or resumed (emscripten's OpenAL keeps
// them in AL.contexts).
void SetSoundRunning(bool running) {
    // The typeof test works even where AL was never declared, when naming it directly would throw.
    // Inside the script, $0 is the running flag.
    EM_ASM(
        {
            if (typeof AL === 'undefined' || !AL.contexts) return;
            for (var id in AL.contexts) {
                var ctx = AL.contexts[id];
                if (ctx && ctx.audioCtx) $0 ? ctx.audioCtx.resume() : ctx.audioCtx.suspend();
            }
        },
        running ? 1 : 0);
}

// The page's safe-area insets in CSS pixels, left and right: the page's style sheet copies
// env(safe-area-inset-*) into the custom properties --safe-left and --safe-right.
double InsetOf(int right) {
    // parseFloat drops the unit, so "44px" gives 44. An unset property gives NaN, which counts as
    // 0, as does a negative value.
    return EM_ASM_DOUBLE(
        {
            var style = getComputedStyle(document.documentElement);
            var v = parseFloat(style.getPropertyValue($0 ? '--safe-right' : '--safe-left'));
            return isFinite(v) && v > 0 ? v : 0;
        },
        right);
}

}  // namespace

struct WebCanvas::State {
    std::string selector;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::shared_ptr<DeviceInput> device = std::make_shared<DeviceInput>();
    World* world = nullptr;
    int width = 1, height = 1;   // the drawing buffer, in pixels
    // Update keeps both at 1 or more, so FromCanvas can divide by them.
    double cssWidth = 1, cssHeight = 1;
    // No measured inset is negative, so -1 makes the next Update with a world set the safe area.
    double insetLeft = -1, insetRight = -1;
    bool hidden = false;
    // True from a left press on the canvas until its release, or until ReleaseAll ends it.
    bool mouseDown = false;
    // The page's touches by their identifier; the index is the finger id the game sees, reused
    // once free.
    struct Finger {
        long identifier;
        Vec2 at;
        bool down;
    };
    std::vector<Finger> fingers;

    // A point in the canvas's CSS pixels (from its top-left) to game pixels (bottom-left).
    Vec2 FromCanvas(double x, double y) const {
        // The scale comes from the real buffer size: with 1080 pixels over 360 CSS pixels, x = 100
        // becomes 300.
        const double sx = width / cssWidth, sy = height / cssHeight;
        return DeviceInput::FromWindow(static_cast<float>(x * sx), static_cast<float>(y * sy), height);
    }
    // Finds the slot of a touch that is down; with make set, an unknown touch takes the first free
    // slot or a new one. If touches 7 and 9 hold slots 0 and 1 and 7 lifts, a new touch 12 gets
    // slot 0 while 9 keeps 1. The list never shrinks, so the index of a held finger stays valid.
    int FingerSlot(long identifier, bool make) {
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i].down && fingers[i].identifier == identifier) return static_cast<int>(i);
        if (!make) return -1;
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (!fingers[i].down) {
                fingers[i] = {identifier, Vec2(0), true};
                return static_cast<int>(i);
            }
        fingers.push_back({identifier, Vec2(0), true});
        return static_cast<int>(fingers.size() - 1);
    }
    // Ends every press the game still holds. The flags are cleared too, so a second call pushes
    // nothing, and a late release of the same press from the browser is ignored.
    void ReleaseAll() {
        if (mouseDown) device->Push(InputEvent::MouseUp(0, Vec2(0)));
        mouseDown = false;
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i].down) {
                device->Push(InputEvent::FingerCancel(static_cast<int>(i), fingers[i].at));
                fingers[i].down = false;
            }
    }

    void Touch(int type, const EmscriptenTouchEvent& e) {
        for (int i = 0; i < e.numTouches; ++i) {
            const EmscriptenTouchPoint& t = e.touches[i];
            // The event lists the touches still on the screen as well; only the changed ones
            // belong to this event.
            if (!t.isChanged) continue;
            const Vec2 at = FromCanvas(t.targetX, t.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                const auto id = static_cast<std::size_t>(FingerSlot(t.identifier, true));
                fingers[id].at = at;
                device->Push(InputEvent::FingerDown(static_cast<int>(id), at));
                continue;
            }
            const int slot = FingerSlot(t.identifier, false);
            // A finger that stays on the glass after ReleaseAll lands here: it is ignored until it
            // is lifted and put down again.
            if (slot < 0) continue;
            const auto id = static_cast<std::size_t>(slot);
            fingers[id].at = at;
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                device->Push(InputEvent::FingerMove(slot, at));
            } else {
                device->Push(type == EMSCRIPTEN_EVENT_TOUCHEND ? InputEvent::FingerUp(slot, at)
                                                               : InputEvent::FingerCancel(slot, at));
                fingers[id].down = false;
            }
        }
    }

    void Mouse(int type, const EmscriptenMouseEvent& e) {
        // Only the left button counts for presses and releases; moves pass regardless of the
        // button field.
        if (e.button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return;
        const Vec2 at = FromCanvas(e.targetX, e.targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            mouseDown = true;
            device->Push(InputEvent::MouseDown(0, at));
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            // Releases are heard from the whole document, so one whose press did not begin on the
            // canvas is dropped.
            if (!mouseDown) return;
            mouseDown = false;
            device->Push(InputEvent::MouseUp(0, at));
        } else {
            device->Push(InputEvent::MouseMove(at));
        }
    }

    void SetHidden(bool now) {
        // Repeated reports of the same state stop here, so the sound and the social service hear
        // each change once.
        if (now == hidden) return;
        hidden = now;
        // A hidden page may never receive the end of a touch or click, which would leave it held
        // in the game.
        if (hidden) ReleaseAll();
        SetSoundRunning(!hidden);
        if (world) SocialService::Of(*world).Cover(hidden);
    }
};

WebCanvas::WebCanvas(const char* selector) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.selector = selector;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The buffer's contents are not kept once the browser has shown them, so a frame cannot build
    // on the previous one's pixels.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    s.context = emscripten_webgl_create_context(selector, &attributes);
    // Failure is reported as a handle of 0 or below. Throwing before any callback is registered
    // means none is left pointing at the destroyed State.
    if (s.context <= 0) throw NoWebGL2("this browser cannot draw with WebGL 2");
    emscripten_webgl_make_context_current(s.context);
    // With no world yet this only sizes the canvas, so events can be scaled correctly from the
    // first one.
    Update();

    // Taken touches and clicks: the page neither scrolls, zooms nor makes mouse events of them.
    const auto touch = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
        static_cast<State*>(user)->Touch(type, *e);
        return EM_TRUE;
    };
    const auto mouse = [](int type, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
        static_cast<State*>(user)->Mouse(type, *e);
        return EM_TRUE;
    };
    const auto visibility = [](int, const EmscriptenVisibilityChangeEvent* e, void* user) -> EM_BOOL {
        static_cast<State*>(user)->SetHidden(e->hidden != 0);
        return EM_FALSE;
    };
    const auto blur = [](int, const EmscriptenFocusEvent*, void* user) -> EM_BOOL {
        static_cast<State*>(user)->ReleaseAll();
        return EM_FALSE;
    };
    emscripten_set_touchstart_callback(selector, &s, EM_FALSE, touch);
    emscripten_set_touchmove_callback(selector, &s, EM_FALSE, touch);
    emscripten_set_touchend_callback(selector, &s, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(selector, &s, EM_FALSE, touch);
    emscripten_set_mousedown_callback(selector, &s, EM_FALSE, mouse);
    emscripten_set_mousemove_callback(selector, &s, EM_FALSE, mouse);
    // Registered on the document so that a drag released outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &s, EM_FALSE, mouse);
    emscripten_set_visibilitychange_callback(&s, EM_FALSE, visibility);
    // Losing focus ends presses but, unlike hiding, leaves the sound running and the game
    // uncovered.
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &s, EM_FALSE, blur);
    EmscriptenVisibilityChangeEvent status;
    // The visibility callback reports changes only, so a page opened in the background has to be
    // asked. Attach passes the state on to the world.
    if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS) s.hidden = status.hidden != 0;
}

WebCanvas::~WebCanvas() {
    // Removes every listener registered through this emscripten API, not just this canvas's. It
    // must come before State is freed, since the callbacks hold its address.
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(state_->context);
}

void WebCanvas::Attach(World& world) {
    State& s = *state_;
    // A plain pointer that Update and SetHidden use later, so the world must stay alive until
    // another is attached or the canvas is gone.
    s.world = &world;
    InputState::Of(world).SetSource(std::make_unique<PageInput>(s.device));
    s.insetLeft = s.insetRight = -1;  // the safe area is set anew for this world
    Update();
    // CSS counts 96 pixels to the inch, so a device pixel ratio of 2 gives 192.
    Screen::Of(world).SetDpi(static_cast<float>(96 * emscripten_get_device_pixel_ratio()));
    if (s.hidden) SocialService::Of(world).Cover(true);
}

void WebCanvas::Update() {
    State& s = *state_;
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(s.selector.c_str(), &cssW, &cssH);
    // An element that is not laid out measures 0; the floor of 1 keeps the later divisions valid.
    cssW = std::max(cssW, 1.0);
    cssH = std::max(cssH, 1.0);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Rounded to the nearest pixel: 411.4 CSS pixels at a ratio of 2.625 are 1079.925, giving
    // 1080.
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    const bool resized = w != s.width || h != s.height;
    // Setting a canvas's size clears its drawing buffer even when the numbers are the same, so it
    // is done only on a real change.
    if (resized) {
        emscripten_set_canvas_element_size(s.selector.c_str(), w, h);
        s.width = w;
        s.height = h;
    }
    // Stored even without a resize, because page zoom can change the CSS size and the ratio while
    // the pixel size stays the same.
    s.cssWidth = cssW;
    s.cssHeight = cssH;
    if (!s.world) return;
    Screen& screen = Screen::Of(*s.world);
    // Compared with the Screen's own size, not with resized: a newly attached world may differ
    // although the canvas has not changed.
    if (screen.width() != w || screen.height() != h) screen.SetSize(w, h);
    const double left = InsetOf(0), right = InsetOf(1);
    if (resized || left != s.insetLeft || right != s.insetRight) {
        s.insetLeft = left;
        s.insetRight = right;
        // CSS insets scaled to pixels: left 44 on a canvas 844 CSS and 2532 real pixels wide gives
        // 132, leaving a safe width of 2400 with no right inset. Height is not reduced.
        const float l = static_cast<float>(left * w / cssW), r = static_cast<float>(right * w / cssW);
        screen.SetSafeArea({l, 0, std::max(1.0f, static_cast<float>(w) - l - r), static_cast<float>(h)});
    }
}

bool WebCanvas::hidden() const { return state_->hidden; }
// Framebuffer 0 is the context's default one, the canvas's own drawing buffer.
gl::RenderTarget WebCanvas::target() const { return {0, state_->width, state_->height}; }

}  // namespace engine

#include "engine/platform/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/input/DeviceInput.h"
#include "engine/input/InputState.h"
#include "engine/platform/PauseRoute.h"
#include "engine/render/Screen.h"
#include "engine/gl/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

constexpr float kLongestFrame = 0.1f;  // seconds one frame may step, however long it took
constexpr const char* kPausedCaption = "Paused\nTap or press Esc to resume";
// Off every screen: a press let go here ends over no button, so it clicks nothing.
constexpr Vec2 kNowhere{-1e6f, -1e6f};

// The world's side of the window's input: the window fills the device's queue between frames
// and the frame empties it. Shared, so that whichever of the two goes first, nothing dangles.
class WindowInput final : public InputSource {
public:
    explicit WindowInput(std::shared_ptr<DeviceInput> device) : device_(std::move(device)) {}
    void ReadFrame(std::vector<InputEvent>& out) override { device_->ReadFrame(out); }

private:
    std::shared_ptr<DeviceInput> device_;
};

// SDL's video, started by the first window and kept for the life of the process with its GL
// library loaded: closing the last GL window would otherwise unload the driver only for the
// next window to load it again, and would leave the driver's one-time allocations unreachable
// (reported as leaks). A game opens its window once, so nothing is held that would be freed.
void StartVideo() {
    static const bool started = [] {
        // Touches arrive as fingers only, and the mouse as the mouse: neither is made into the
        // other by SDL, so one touch is never read twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            const std::string reason = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw std::runtime_error("cannot load OpenGL: " + reason);
        }
        return true;
    }();
    (void)started;
}

}  // namespace

struct GameWindow::State {
    GameWindowOptions options;
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<void, void (*)(SDL_GLContext)> context{nullptr, SDL_GL_DeleteContext};
    std::shared_ptr<DeviceInput> device = std::make_shared<DeviceInput>();
    World* world = nullptr;
    std::function<bool(const SDL_Event&)> listener;
    bool closed = false;
    bool paused = false;
    float scaleBeforePause = 1;
    int targetFrameRate = 0;
    int vSyncCount = -1;  // none asked for yet: the options' choice stands
    // Full screen is a borderless window over the whole display, and the windowed place to go
    // back to (see SetFullScreen).
    bool fullScreen = false;
    SDL_Rect windowed{0, 0, 0, 0};
    Uint64 lastFrame = 0;
    // Which mouse buttons are down, and the window's fingers by their SDL id (the index is the
    // finger id the game sees, reused once free), so that losing the focus lets them all go.
    std::array<bool, InputState::kMouseButtons> buttons{};
    Vec2 mouse{0};
    struct Finger {
        SDL_FingerID id;
        Vec2 at;
        bool down;
    };
    std::vector<Finger> fingers;
    bool resumeTap = false;  // a press went down during the pause: its release resumes

    Vec2 Drawable() const {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window.get(), &w, &h);
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }
    Vec2 WindowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window.get(), &w, &h);
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }
    // A mouse position in window units to game pixels (bottom-left, drawable scale).
    Vec2 FromMouse(int x, int y) const {
        const Vec2 d = Drawable(), w = WindowSize();
        const float sx = d.x / w.x, sy = d.y / w.y;
        return DeviceInput::FromWindow(static_cast<float>(x) * sx, static_cast<float>(y) * sy, static_cast<int>(d.y));
    }
    Vec2 FromTouch(float x, float y) const {
        const Vec2 d = Drawable();
        return DeviceInput::FromWindow(x * d.x, y * d.y, static_cast<int>(d.y));
    }
    void FollowDrawable() {
        if (!world) return;
        const Vec2 d = Drawable();
        Screen& screen = Screen::Of(*world);
        if (screen.width() != static_cast<int>(d.x) || screen.height() != static_cast<int>(d.y))
            screen.SetSize(static_cast<int>(d.x), static_cast<int>(d.y));
    }
    // The game's id of an SDL finger that is down; with `make`, a free id for a new one, while
    // fewer than the input's most fingers are down (a finger past them is not the game's, so a
    // recording of the window's input never holds more than a replay takes).
    int FingerSlot(SDL_FingerID id, bool make) {
        int down = 0;
        for (std::size_t i = 0; i < fingers.size(); ++i) {
            if (fingers[i].down && fingers[i].id == id) return static_cast<int>(i);
            if (fingers[i].down) ++down;
        }
        if (!make || down >= InputState::kMaxFingers) return -1;
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (!fingers[i].down) {
                fingers[i] = {id, Vec2(0), true};
                return static_cast<int>(i);
            }
        fingers.push_back({id, Vec2(0), true});
        return static_cast<int>(fingers.size() - 1);
    }
    // What is held when the game pauses or the window loses the focus ends there, clicking and
    // throwing nothing it would not have: fingers are cancelled; the mouse is let go where it
    // is, or off the screen when the UI took its press (so no button under it clicks).
    void LetGo() {
        for (int b = 0; b < InputState::kMouseButtons; ++b) {
            if (!buttons[static_cast<std::size_t>(b)]) continue;
            const UISystem* ui = world ? world->GetSystem<UISystem>() : nullptr;
            if (b == 0 && ui && ui->PressTakenByUI(UISystem::kMousePointer)) {
                device->Push(InputEvent::MouseMove(kNowhere));
                device->Push(InputEvent::MouseUp(b, kNowhere));
            } else {
                device->Push(InputEvent::MouseUp(b, mouse));
            }
            buttons[static_cast<std::size_t>(b)] = false;
        }
        for (std::size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i].down) {
                device->Push(InputEvent::FingerCancel(static_cast<int>(i), fingers[i].at));
                fingers[i].down = false;
            }
    }
    // While paused, a pointer reaches nothing: a press and its release (a tap or a click) resume.
    static bool IsPointer(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: return true;
            default: return false;
        }
    }
    void HandlePaused(const SDL_Event& e, GameWindow& owner) {
        if (e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID : e.button.which == SDL_TOUCH_MOUSEID) return;
            mouse = e.type == SDL_MOUSEMOTION ? FromMouse(e.motion.x, e.motion.y) : FromMouse(e.button.x, e.button.y);
        }
        const bool down = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
        const bool up = e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP;
        if (down) resumeTap = true;
        if (up && resumeTap) owner.SetPaused(false);
    }
    bool AskScene(PauseRoute::Request request) const {
        const PauseRoute* route = world ? world->GetSystem<PauseRoute>() : nullptr;
        return route && route->Ask(request);
    }
    void Handle(const SDL_Event& e, GameWindow& owner);
};

namespace {

int ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

void GameWindow::State::Handle(const SDL_Event& e, GameWindow& owner) {
    switch (e.type) {
        case SDL_QUIT: closed = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            // A press that was down when the window lost the keyboard may never see its
            // release: let it go now rather than hold it for ever.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                LetGo();
                AskScene(PauseRoute::Request::Pause);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            // A scene with a pause menu opens (and closes) its own; any other pauses the window.
            if (e.key.keysym.sym == SDLK_ESCAPE && (paused || !AskScene(PauseRoute::Request::Toggle)))
                owner.SetPaused(!paused);
            if (e.key.keysym.sym == SDLK_F11) owner.SetFullScreen(!owner.fullScreen());
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mouse = FromMouse(e.motion.x, e.motion.y);
            device->Push(InputEvent::MouseMove(mouse));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = ButtonOf(e.button.button);
            if (b < 0) break;
            mouse = FromMouse(e.button.x, e.button.y);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            buttons[static_cast<std::size_t>(b)] = down;
            device->Push(down ? InputEvent::MouseDown(b, mouse) : InputEvent::MouseUp(b, mouse));
            break;
        }
        case SDL_FINGERDOWN: {
            const int slot = FingerSlot(e.tfinger.fingerId, true);
            if (slot < 0) break;
            const auto id = static_cast<std::size_t>(slot);
            fingers[id].at = FromTouch(e.tfinger.x, e.tfinger.y);
            device->Push(InputEvent::FingerDown(static_cast<int>(id), fingers[id].at));
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = FingerSlot(e.tfinger.fingerId, false);
            if (slot < 0) break;
            const auto id = static_cast<std::size_t>(slot);
            fingers[id].at = FromTouch(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERMOTION) {
                device->Push(InputEvent::FingerMove(slot, fingers[id].at));
            } else {
                device->Push(InputEvent::FingerUp(slot, fingers[id].at));
                fingers[id].down = false;  // its id is free for the next finger
            }
            break;
        }
        default: break;
    }
}

GameWindow::GameWindow(GameWindowOptions options) {
    StartVideo();
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.options = std::move(options);
    const int logicalW = std::max(s.options.logicalWidth, 1), logicalH = std::max(s.options.logicalHeight, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    // As large as fits the desktop with room for its bars, never larger than the layout.
    SDL_Rect usable{0, 0, logicalW, logicalH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, logicalW, logicalH};
    const float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / static_cast<float>(logicalH),
                                0.96f * static_cast<float>(usable.w) / static_cast<float>(logicalW)});
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(logicalW) * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(logicalH) * fit)));
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    s.window.reset(SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    if (!s.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(s.window.get(), 90, 160);
    s.context.reset(SDL_GL_CreateContext(s.window.get()));
    if (!s.context) throw std::runtime_error(std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(s.window.get(), s.context.get());
    SetVSyncCount(s.options.vsync ? 1 : 0);
    if (s.options.fullScreen) SetFullScreen(true);
    s.lastFrame = SDL_GetPerformanceCounter();
}

GameWindow::~GameWindow() = default;

void GameWindow::Attach(World& world) {
    State& s = *state_;
    s.world = &world;
    InputState::Of(world).SetSource(std::make_unique<WindowInput>(s.device));
    s.FollowDrawable();
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0)
        Screen::Of(world).SetDpi(dpi * s.Drawable().x / s.WindowSize().x);
    if (s.paused) world.time().SetTimeScale(0);
}

bool GameWindow::PumpEvents() {
    State& s = *state_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (s.paused && State::IsPointer(e)) {
            s.HandlePaused(e, *this);
            continue;
        }
        // Closing is never the listener's to keep.
        if (s.listener && s.listener(e) && e.type != SDL_QUIT) continue;
        s.Handle(e, *this);
    }
    s.FollowDrawable();
    // Paused stays paused, whatever set the time scale meanwhile.
    if (s.paused && s.world) s.world->time().SetTimeScale(0);
    return !s.closed;
}

void GameWindow::SetEventListener(std::function<bool(const SDL_Event&)> listener) {
    state_->listener = std::move(listener);
}

bool GameWindow::RunFrame(gl::Renderer& renderer, const std::function<void()>& overlay) {
    State& s = *state_;
    if (!PumpEvents()) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    const float elapsed = static_cast<float>(static_cast<double>(now - s.lastFrame) /
                                             static_cast<double>(SDL_GetPerformanceFrequency()));
    s.lastFrame = now;
    if (s.world) {
        SetVSyncCount(s.world->vSyncCount());
        s.world->StepFrame(std::clamp(elapsed, 0.0f, kLongestFrame));
        renderer.SetCaption(s.paused ? kPausedCaption : "");
        renderer.Draw(*s.world, target());
    }
    if (overlay) overlay();
    Present();
    if (s.targetFrameRate > 0) {
        const double frame = 1.0 / s.targetFrameRate;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
    }
    return !s.closed;
}

void GameWindow::Present() { SDL_GL_SwapWindow(state_->window.get()); }

void GameWindow::SetPaused(bool paused) {
    State& s = *state_;
    if (paused == s.paused) return;
    s.paused = paused;
    s.resumeTap = false;
    if (paused) s.LetGo();
    else s.device->Push(InputEvent::MouseMove(s.mouse));  // where the pointer is now
    if (!s.world) return;
    Time& time = s.world->time();
    if (paused) {
        s.scaleBeforePause = time.timeScale();
        time.SetTimeScale(0);
    } else {
        time.SetTimeScale(s.scaleBeforePause);
    }
}

bool GameWindow::paused() const { return state_->paused; }

void GameWindow::SetFullScreen(bool on) {
    State& s = *state_;
    SDL_Window* window = s.window.get();
    if (on == s.fullScreen) return;
    // Not SDL's desktop full screen: SDL then takes the window to have the display's size
    // whether or not a window manager made it so, and with none (a bare X server) the window
    // keeps its size while the game draws and reads clicks for the display's. A plain window
    // moved and sized over the display is resized by any X server or window manager, and SDL
    // hears the size it really got.
    if (on) {
        SDL_GetWindowPosition(window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(window, &s.windowed.w, &s.windowed.h);
        SDL_Rect display{0, 0, s.windowed.w, s.windowed.h};
        const int index = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) display = {0, 0, s.windowed.w, s.windowed.h};
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, s.windowed.w, s.windowed.h);
        SDL_SetWindowPosition(window, s.windowed.x, s.windowed.y);
    }
    s.fullScreen = on;
    s.FollowDrawable();
}

bool GameWindow::fullScreen() const { return state_->fullScreen; }

void GameWindow::SetTargetFrameRate(int framesPerSecond) { state_->targetFrameRate = std::max(framesPerSecond, 0); }
int GameWindow::targetFrameRate() const { return state_->targetFrameRate; }

void GameWindow::SetVSyncCount(int refreshes) {
    refreshes = std::max(refreshes, 0);
    if (refreshes == state_->vSyncCount) return;
    state_->vSyncCount = refreshes;
    // One refresh: adaptive sync where the driver has it (a late frame is shown at once rather
    // than a whole refresh later), plain sync otherwise.
    const int first = refreshes == 1 ? -1 : refreshes;
    if (SDL_GL_SetSwapInterval(first) != 0 && refreshes > 0) SDL_GL_SetSwapInterval(1);
}

int GameWindow::vSyncCount() const { return state_->vSyncCount; }
int GameWindow::swapInterval() const { return SDL_GL_GetSwapInterval(); }
bool GameWindow::closed() const { return state_->closed; }
Vec2 GameWindow::windowSize() const { return state_->WindowSize(); }
Vec2 GameWindow::drawableSize() const { return state_->Drawable(); }

gl::RenderTarget GameWindow::target() const {
    const Vec2 d = state_->Drawable();
    return {0, static_cast<int>(d.x), static_cast<int>(d.y)};
}

}  // namespace engine

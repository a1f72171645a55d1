#pragma once
#include <functional>

#include "engine/scene/World.h"

namespace engine {

// Where the window's pause requests go when the scene has a pause menu of its own. The scene's
// menu sets the handler while it lives; the window then hands it the Esc key and the loss of
// its focus instead of pausing by itself. A handler that answers false leaves the request to
// the window.
class PauseRoute final : public WorldSystem {
public:
    enum class Request { Toggle, Pause };  // Esc; the window lost its focus
    using Handler = std::function<bool(Request)>;

    static PauseRoute& Of(World& world) {
        if (auto* r = world.GetSystem<PauseRoute>()) return *r;
        return world.AddSystem<PauseRoute>();
    }
    // The owner is what Clear must name, so a menu going away never drops its successor's.
    void Set(const void* owner, Handler handler) {
        owner_ = owner;
        handler_ = std::move(handler);
    }
    void Clear(const void* owner) {
        if (owner_ != owner) return;
        owner_ = nullptr;
        handler_ = {};
    }
    // True when the scene's menu took the request.
    bool Ask(Request request) const { return handler_ && handler_(request); }

private:
    const void* owner_ = nullptr;
    Handler handler_;
};

}  // namespace engine

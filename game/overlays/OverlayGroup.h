#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/framework/ComponentSingleton.h"
#include "game/framework/IGameRegistry.h"
#include "game/overlays/OverlayContainer.h"
#include "game/overlays/OverlayObject.h"

namespace engine {
class Canvas;
}

namespace game {

// The manager of the overlays above every scene's own UI: at most one live overlay per class,
// made from the first template of that class in the containers, ordered on the overlay canvas
// by DisplayOrder, dismissed at once or after a delay of game time. At shut-down only the
// classes on the settings' keep-alive list survive.
class OverlayGroup : public app_system::ComponentSingleton<OverlayGroup>, public app_system::IGameRegistry {
public:
    engine::Ref<engine::Canvas> overlayCanvas;  // the default parent, and the canvas that is sorted

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // The new overlay; none when there is no template or one of the class is live already (a
    // pending dismissal of that one is then cancelled).
    OverlayObject* Show(std::type_index type, engine::Canvas* canvas = nullptr);
    OverlayObject* Show(std::type_index type, const OverlayObject& overlayTemplate, engine::Canvas* canvas = nullptr);
    template <class T>
    T* Show(engine::Canvas* canvas = nullptr) {
        return static_cast<T*>(Show(std::type_index(typeid(T)), canvas));
    }
    template <class T>
    T* Show(const T& overlayTemplate, engine::Canvas* canvas = nullptr) {
        return static_cast<T*>(Show(std::type_index(typeid(T)), overlayTemplate, canvas));
    }

    // After delayTime seconds of game time; at once (before returning) when it is 0 or less.
    void Dismiss(std::type_index type, float delayTime = 0);
    template <class T>
    void Dismiss(float delayTime = 0) {
        Dismiss(std::type_index(typeid(T)), delayTime);
    }

    OverlayObject* Get(std::type_index type) const;
    template <class T>
    T* Get() const {
        return static_cast<T*>(Get(std::type_index(typeid(T))));
    }

    void SortInDisplayOrder();

    // False, and nothing added, when a container of that name is in the list already.
    bool Add(std::shared_ptr<const OverlayContainer> overlayContainer);
    // Drops the first container of that name and unloads its asset.
    void Remove(const std::string& containerName);
    // Appends a container without the name check (the settings' resident one).
    void AddResidential(std::shared_ptr<const OverlayContainer> overlayContainer);
    const std::vector<std::shared_ptr<const OverlayContainer>>& containers() const { return overlayContainers; }

    void SetupGameSetting(const GameSetting& gameSetting) override;
    void Shutdown() override;

    // "Fade" for game::Fade: what the keep-alive list names.
    static std::string SimpleName(std::type_index type);

private:
    struct Live {
        std::type_index type;
        engine::Ref<OverlayObject> overlay;
    };
    struct Pending {
        std::type_index type;
        engine::RoutineHandle action;
    };
    const OverlayObject* FindTemplate(std::type_index type) const;
    void CancelPending(std::type_index type);
    void DropLive(std::type_index type);

    std::vector<Live> overlayObjects;  // in the order the overlays were shown
    std::vector<Pending> pendingDismissals;
    std::optional<std::vector<std::string>> keepAliveOverlayObjects;
    std::vector<std::shared_ptr<const OverlayContainer>> overlayContainers;
};

}  // namespace game

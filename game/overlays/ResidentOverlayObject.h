#pragma once
#include "engine/ui/Canvas.h"
#include "game/overlays/OverlayGroup.h"
#include "game/overlays/OverlayObject.h"

namespace game {

// The base of an overlay class T that is reached from anywhere through Instance(): the live
// one, or a new one from the containers on the group's canvas when there is none.
template <class T>
class ResidentOverlayObject : public OverlayObject {
public:
    // None when there is no group or no template of T.
    static T* Instance() {
        if (!instance) {
            OverlayGroup* group = OverlayGroup::Instance();
            if (!group) return nullptr;
            T* live = group->Get<T>();
            if (!live) live = group->Show<T>(group->overlayCanvas.Get());
            instance = engine::Ref<T>(live);
        }
        return instance.Get();
    }
    static bool Exists() { return static_cast<bool>(instance); }
    static void Dismiss() {
        if (!Exists()) return;
        if (OverlayGroup* group = OverlayGroup::Instance()) group->Dismiss<T>();
        instance.Reset();
    }

private:
    static inline engine::Ref<T> instance;
};

}  // namespace game

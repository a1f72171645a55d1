/*
 * Keeps the list of live overlays and the timers that will dismiss them, both keyed by class. Show
 * finds a template in the containers, copies it under a canvas, records the copy and re-sorts the
 * overlay canvas. Dismiss drops the record and destroys the copy, now or from a timed action. The
 * records do not keep an overlay alive, so one destroyed elsewhere reads as absent through Get.
 */
#include "game/overlays/OverlayGroup.h"

#include <algorithm>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "game/framework/ActionHelper.h"
#include "game/shell/GameSetting.h"

namespace game {

void OverlayGroup::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("overlayCanvas", &OverlayGroup::overlayCanvas);
}

// The match is on the exact class: a template of a class derived from the wanted one is passed
// over. Containers added earlier win over later ones.
const OverlayObject* OverlayGroup::FindTemplate(std::type_index type) const {
    for (const auto& container : overlayContainers) {
        if (!container) continue;
        for (const auto& entry : container->Templates) {
            const OverlayObject* t = entry.Get();
            if (t && std::type_index(typeid(*t)) == type) return t;
        }
    }
    return nullptr;
}

OverlayObject* OverlayGroup::Show(std::type_index type, engine::Canvas* canvas) {
    const OverlayObject* overlayTemplate = FindTemplate(type);
    return overlayTemplate ? Show(type, *overlayTemplate, canvas) : nullptr;
}

OverlayObject* OverlayGroup::Show(std::type_index type, const OverlayObject& overlayTemplate, engine::Canvas* canvas) {
    // An overlay that went down with its canvas (a scene canvas at a scene load) is absent:
    // its stale entry must not keep the class from being shown again.
    std::erase_if(overlayObjects, [](const Live& l) { return !l.overlay; });
    // A caller that wants the live overlay has to ask Get, as Fade::Start does before it calls
    // Show.
    if (Get(type)) {
        CancelPending(type);
        return nullptr;
    }
    // With neither a canvas argument nor an overlayCanvas the copy is made without a parent.
    engine::Canvas* parent = canvas ? canvas : overlayCanvas.Get();
    engine::SceneObject& copy = world().Instantiate(overlayTemplate.sceneObject(), parent ? &parent->sceneObject() : nullptr);
    // Templates are kept switched off so that they never run themselves; the copy is the live one.
    copy.SetActive(true);
    auto* overlay = copy.GetComponent<OverlayObject>();
    overlayObjects.push_back({type, engine::Ref<OverlayObject>(overlay)});
    SortInDisplayOrder();
    return overlay;
}

void OverlayGroup::CancelPending(std::type_index type) {
    const auto it = std::find_if(pendingDismissals.begin(), pendingDismissals.end(), [&](const Pending& p) { return p.type == type; });
    if (it == pendingDismissals.end()) return;
    it->action.Stop();
    pendingDismissals.erase(it);
}

// The record goes before the object, so Get no longer finds the overlay while it is being
// destroyed. For an overlay already gone only the record is erased.
void OverlayGroup::DropLive(std::type_index type) {
    const auto it = std::find_if(overlayObjects.begin(), overlayObjects.end(), [&](const Live& l) { return l.type == type; });
    if (it == overlayObjects.end()) return;
    OverlayObject* overlay = it->overlay.Get();
    overlayObjects.erase(it);
    if (overlay) world().Destroy(overlay->sceneObject());
}

void OverlayGroup::Dismiss(std::type_index type, float delayTime) {
    if (!Get(type)) return;
    // The latest request replaces an earlier one: a call with 5 seconds followed by a call with 1
    // dismisses the overlay 1 second after the second call.
    CancelPending(type);
    auto dismiss = [this, type]() {
        CancelPending(type);
        DropLive(type);
    };
    if (delayTime <= 0) return dismiss();
    pendingDismissals.push_back({type, app_system::ActionHelper::TimeToAction(*this, delayTime, dismiss)});
}

OverlayObject* OverlayGroup::Get(std::type_index type) const {
    for (const Live& l : overlayObjects)
        if (l.type == type) return l.overlay.Get();
    return nullptr;
}

// Sorts from the largest DisplayOrder to the smallest, then moves each overlay to the front of the
// siblings, which reverses the list. Orders 5, 1, 3 are visited as 5, 3, 1 and end as siblings 1,
// 3, 5. Among equal orders the overlay shown earlier ends after the one shown later.
void OverlayGroup::SortInDisplayOrder() {
    std::vector<OverlayObject*> sorted;
    sorted.reserve(overlayObjects.size());
    for (const Live& l : overlayObjects)
        if (OverlayObject* o = l.overlay.Get()) sorted.push_back(o);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const OverlayObject* a, const OverlayObject* b) { return a->DisplayOrder > b->DisplayOrder; });
    const engine::Canvas* canvas = overlayCanvas.Get();
    if (!canvas) return;
    for (OverlayObject* o : sorted) {
        const engine::Transform* parent = o->transform().parent();
        // Overlays on other canvases keep their place; other children of the overlay canvas end up
        // after the sorted overlays.
        if (parent && &parent->sceneObject() == &canvas->sceneObject()) o->transform().SetAsFirstSibling();
    }
}

bool OverlayGroup::Add(std::shared_ptr<const OverlayContainer> overlayContainer) {
    if (!overlayContainer) return false;
    const bool known = std::any_of(overlayContainers.begin(), overlayContainers.end(), [&](const auto& c) {
        return c && c->ContainerName == overlayContainer->ContainerName;
    });
    if (known) return false;
    overlayContainers.push_back(std::move(overlayContainer));
    return true;
}

void OverlayGroup::AddResidential(std::shared_ptr<const OverlayContainer> overlayContainer) {
    // A name may be listed twice this way, and Remove then takes only the first of the two.
    if (overlayContainer) overlayContainers.push_back(std::move(overlayContainer));
}

void OverlayGroup::Remove(const std::string& containerName) {
    const auto it = std::find_if(overlayContainers.begin(), overlayContainers.end(),
                                 [&](const auto& c) { return c && c->ContainerName == containerName; });
    if (it == overlayContainers.end()) return;
    // Copied before the erase, which invalidates the iterator and may free the container.
    const std::string assetPath = (*it)->assetPath;
    overlayContainers.erase(it);
    if (!assetPath.empty()) world().resources().Unload(assetPath);
}

void OverlayGroup::SetupGameSetting(const GameSetting& gameSetting) {
    AddResidential(gameSetting.ResidentialOverlayAsset);
    // Without a list here, Shutdown keeps no overlay.
    keepAliveOverlayObjects = gameSetting.KeepAliveOverlayObjects;
}

void OverlayGroup::Shutdown() {
    StopAllRoutines();
    // Works from a copy because the survivors are pushed back into overlayObjects during the loop,
    // in their old order. Their delayed dismissals are not restored.
    const std::vector<Live> live = overlayObjects;
    overlayObjects.clear();
    pendingDismissals.clear();
    for (const Live& l : live) {
        OverlayObject* overlay = l.overlay.Get();
        if (!overlay) continue;
        const std::string name = SimpleName(typeid(*overlay));
        const bool keep = keepAliveOverlayObjects &&
                          std::find(keepAliveOverlayObjects->begin(), keepAliveOverlayObjects->end(), name) != keepAliveOverlayObjects->end();
        if (keep)
            overlayObjects.push_back({typeid(*overlay), l.overlay});
        else
            world().Destroy(overlay->sceneObject());
    }
}

// For "game::Fade" the last "::" is at 4, so the name is cut from 6, giving "Fade". Classes of the
// same name in different namespaces therefore share a keep-alive entry.
std::string OverlayGroup::SimpleName(std::type_index type) {
    const std::string name = engine::detail::Demangle(type.name());
    const std::size_t at = name.rfind("::");
    return at == std::string::npos ? name : name.substr(at + 2);
}

}  // namespace game

SPLAT_COMPONENT(game::OverlayGroup)

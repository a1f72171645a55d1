/*
 * Reads a controller file into layers of states and looks states up by name or hash.
 * LoadController reads the JSON and hands Parse a function that loads clips through the world's
 * resources, so Parse itself needs no World. Parse fills one layer at a time and uses
 * AnimatorLayer::Find on the states read so far, to catch repeats and then to resolve the default
 * state. A fault throws LoadError and no controller is returned.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/ProjectSettings.h"

namespace engine {

// The first match in file order wins. "Run" and "Base Layer.Run" both find the state Run of the
// layer Base Layer.
int AnimatorLayer::Find(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPath == state || states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorLayer::Find(std::int32_t hash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPathHash == hash || states[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

AnimatorController AnimatorController::Parse(
    const Json& j, const std::string& file,
    const std::function<std::shared_ptr<const AnimationClip>(const std::string&)>& loadClip) {
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array() || j.size() != 1)
        throw LoadError(file, "", "expected {\"layers\": [...]}");
    AnimatorController c;
    const Json& layers = j["layers"];
    if (layers.empty()) throw LoadError(file, "/layers", "a controller needs at least one layer");
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const std::string at = "/layers/" + std::to_string(li);
        const Json& l = layers[li];
        if (!l.is_object()) throw LoadError(file, at, "expected {name, defaultState, states}");
        for (auto it = l.begin(); it != l.end(); ++it)
            if (it.key() != "name" && it.key() != "defaultState" && it.key() != "states")
                throw LoadError(file, at + "/" + it.key(), "unknown field '" + it.key() + "'");
        AnimatorLayer layer;
        if (!l.contains("name") || !l["name"].is_string()) throw LoadError(file, at + "/name", "a layer needs a name");
        layer.name = l["name"].get<std::string>();
        // With at least one state, the default index 0 is valid when the file gives no
        // defaultState.
        if (!l.contains("states") || !l["states"].is_array() || l["states"].empty())
            throw LoadError(file, at + "/states", "a layer needs at least one state");
        for (std::size_t si = 0; si < l["states"].size(); ++si) {
            const std::string sat = at + "/states/" + std::to_string(si);
            const Json& s = l["states"][si];
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("clip") ||
                !s["clip"].is_string())
                throw LoadError(file, sat, "expected {\"name\": state, \"clip\": clip path, \"speed\": 1}");
            for (auto it = s.begin(); it != s.end(); ++it)
                if (it.key() != "name" && it.key() != "clip" && it.key() != "speed")
                    throw LoadError(file, sat + "/" + it.key(), "unknown field '" + it.key() + "'");
            AnimatorState st;
            st.name = s["name"].get<std::string>();
            // Checked before the state is added, so it cannot match itself. Find also compares
            // full paths: after Run in Base Layer, a state named "Base Layer.Run" is refused too.
            if (layer.Find(std::string_view(st.name)) >= 0) throw LoadError(file, sat + "/name", "state '" + st.name + "' appears twice");
            st.fullPath = layer.name + "." + st.name;
            st.nameHash = Animator::StringToHash(st.name);
            st.fullPathHash = Animator::StringToHash(st.fullPath);
            // Speeds of 0 and below are accepted; ClipPlayback::Advance ignores steps of 0 or
            // less, so with a positive animator speed such a state stands still.
            if (s.contains("speed")) st.speed = NumberAt<float>(s["speed"], file, sat + "/speed");
            // The error is thrown again so that it names the controller file and the state's place
            // in it, with the clip's own message kept inside.
            try {
                st.clip = loadClip(s["clip"].get<std::string>());
            } catch (const LoadError& e) {
                throw LoadError(file, sat + "/clip", std::string("cannot load the clip: ") + e.what());
            }
            layer.states.push_back(std::move(st));
        }
        // Resolved once all states are in, so it may name any of them, by short name or full path.
        if (l.contains("defaultState")) {
            if (!l["defaultState"].is_string()) throw LoadError(file, at + "/defaultState", "expected a state name");
            layer.defaultState = layer.Find(std::string_view(l["defaultState"].get<std::string>()));
            if (layer.defaultState < 0) throw LoadError(file, at + "/defaultState", "no state of that name in the layer");
        }
        c.layers.push_back(std::move(layer));
    }
    return c;
}

namespace {

std::shared_ptr<void> LoadController(World& world, const std::string& assetPath) {
    const auto path = world.resources().FileOf(assetPath, ".json");
    const std::string file = path.string();
    const Json j = ReadJsonFile(path, "the animator controller file is missing");
    // The lambda can hold world by reference because Parse calls it only while it runs and does
    // not keep it.
    auto c = std::make_shared<AnimatorController>(AnimatorController::Parse(
        j, file, [&world](const std::string& clip) -> std::shared_ptr<const AnimationClip> {
            return world.resources().Load<AnimationClip>(clip);
        }));
    c->assetPath = assetPath;
    return c;
}

}  // namespace
}  // namespace engine

SPLAT_ASSET_LOADER(engine::AnimatorController, engine::LoadController)

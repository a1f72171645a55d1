#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/scene/JsonFile.h"
#include "engine/scene/ProjectSettings.h"

namespace engine {

namespace {

template <class V>
std::vector<std::pair<float, V>> ReadKeys(const Json& keys, float length, const std::string& file, const std::string& where,
                                          bool euler) {
    if (!keys.is_array()) throw LoadError(file, where, "expected an array of [time, x, y, z] keys");
    std::vector<std::pair<float, V>> out;
    float last = -1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + "/" + std::to_string(i);
        const Json& k = keys[i];
        if (!k.is_array() || k.size() != 4 || !std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); }))
            throw LoadError(file, at, "expected [time, x, y, z]");
        const auto number = [&](std::size_t n) { return NumberAt<float>(k[n], file, at + "/" + std::to_string(n)); };
        const float t = number(0);
        if (t < 0 || t > length) throw LoadError(file, at, "key time " + std::to_string(t) + " is outside 0..length");
        if (t < last) throw LoadError(file, at, "key times must rise");
        last = t;
        const Vec3 v(number(1), number(2), number(3));
        if constexpr (std::is_same_v<V, Quat>) {
            (void)euler;
            out.emplace_back(t, math::Euler(v));
        } else {
            out.emplace_back(t, v);
        }
    }
    return out;
}

template <class V, class Blend>
V SampleKeys(const std::vector<std::pair<float, V>>& keys, float t, Blend blend) {
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].first) continue;
        const float span = keys[i].first - keys[i - 1].first;
        const float f = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
        return blend(keys[i - 1].second, keys[i].second, f);
    }
    return keys.back().second;
}

std::shared_ptr<void> LoadClip(World& world, const std::string& assetPath) {
    const auto path = world.resources().FileOf(assetPath, ".json");
    const std::string file = path.string();
    const Json j = ReadJsonFile(path, "the animation clip file is missing");
    auto clip = std::make_shared<AnimationClip>(AnimationClip::Parse(j, file, assetPath.substr(assetPath.find_last_of('/') + 1)));
    clip->assetPath = assetPath;
    return clip;
}

}  // namespace

AnimationClip AnimationClip::Parse(const Json& j, const std::string& file, const std::string& defaultName) {
    if (!j.is_object()) throw LoadError(file, "", "expected an object with length, loop, events and joints");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "length" && it.key() != "loop" && it.key() != "events" && it.key() != "joints")
            throw LoadError(file, "/" + it.key(), "unknown field '" + it.key() + "'");
    AnimationClip c;
    c.name = defaultName;
    if (j.contains("name")) {
        if (!j["name"].is_string()) throw LoadError(file, "/name", "expected a string");
        c.name = j["name"].get<std::string>();
    }
    if (!j.contains("length") || !j["length"].is_number())
        throw LoadError(file, "/length", "a clip needs a length in seconds above 0");
    c.length = NumberAt<float>(j["length"], file, "/length");
    if (!(c.length > 0)) throw LoadError(file, "/length", "a clip needs a length in seconds above 0");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) throw LoadError(file, "/loop", "expected true or false");
        c.loop = j["loop"].get<bool>();
    }
    if (j.contains("events")) {
        const Json& ev = j["events"];
        if (!ev.is_array()) throw LoadError(file, "/events", "expected an array of {time, function}");
        for (std::size_t i = 0; i < ev.size(); ++i) {
            const std::string at = "/events/" + std::to_string(i);
            const Json& e = ev[i];
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
                !e["function"].is_string() || e.size() != 2)
                throw LoadError(file, at, "expected {\"time\": seconds, \"function\": name}");
            AnimationEvent a{NumberAt<float>(e["time"], file, at + "/time"), e["function"].get<std::string>()};
            if (a.time < 0 || a.time > c.length) throw LoadError(file, at + "/time", "event time is outside 0..length");
            if (a.functionName.empty()) throw LoadError(file, at + "/function", "the function name is empty");
            c.events.push_back(std::move(a));
        }
        std::stable_sort(c.events.begin(), c.events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    if (j.contains("joints")) {
        const Json& js = j["joints"];
        if (!js.is_object()) throw LoadError(file, "/joints", "expected an object of joint tracks by name");
        for (auto it = js.begin(); it != js.end(); ++it) {
            const std::string at = "/joints/" + it.key();
            if (!it.value().is_object()) throw LoadError(file, at, "expected {\"rotation\": [...], \"position\": [...]}");
            JointTrack track;
            for (auto k = it.value().begin(); k != it.value().end(); ++k) {
                if (k.key() == "rotation") track.rotations = ReadKeys<Quat>(k.value(), c.length, file, at + "/rotation", true);
                else if (k.key() == "position")
                    track.positions = ReadKeys<Vec3>(k.value(), c.length, file, at + "/position", false);
                else throw LoadError(file, at + "/" + k.key(), "unknown field '" + k.key() + "'");
            }
            c.joints.emplace(it.key(), std::move(track));
        }
    }
    return c;
}

void AnimationClip::Sample(const JointTrack& track, float time, Vec3& position, Quat& rotation) const {
    const float t = std::clamp(time, 0.0f, length);
    if (!track.positions.empty())
        position = SampleKeys(track.positions, t, [](const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; });
    if (!track.rotations.empty())
        rotation = SampleKeys(track.rotations, t, [](const Quat& a, const Quat& b, float f) { return glm::slerp(a, b, f); });
}

}  // namespace engine

SPLAT_ASSET_LOADER(engine::AnimationClip, engine::LoadClip)

/*
 * Turns clip JSON into an AnimationClip and works out a joint's pose at a given time. LoadClip
 * finds and reads the file, Parse checks the fields and builds the events and joint tracks, and
 * Sample later blends between the keys. Checking happens at load: Parse rejects key and event
 * times outside the clip and key times that fall, so Sample can search the keys without testing
 * them again. The first fault throws a LoadError, so a half-read clip is not returned.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>

#include "engine/scene/JsonFile.h"
#include "engine/scene/ProjectSettings.h"

namespace engine {

namespace {

// Keys of `N` numbers after the time each, made into values by `make`.
template <std::size_t N, class Make>
auto ReadKeys(const Json& keys, float length, const std::string& file, const std::string& where, const char* shape,
              Make make) {
    using V = decltype(make(std::array<float, N>{}));
    if (!keys.is_array()) throw LoadError(file, where, std::string("expected an array of ") + shape + " keys");
    std::vector<std::pair<float, V>> out;
    float last = -1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + "/" + std::to_string(i);
        const Json& k = keys[i];
        if (!k.is_array() || k.size() != N + 1 ||
            !std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); }))
            throw LoadError(file, at, std::string("expected ") + shape);
        const auto number = [&](std::size_t n) { return NumberAt<float>(k[n], file, at + "/" + std::to_string(n)); };
        const float t = number(0);
        if (t < 0 || t > length) throw LoadError(file, at, "key time " + std::to_string(t) + " is outside 0..length");
        // Equal times pass, which allows a jump: with keys at 0, 0.5, 0.5 and 1, SampleKeys gives
        // the second key's value at 0.5 and blends from the third just after it.
        if (t < last) throw LoadError(file, at, "key times must rise");
        last = t;
        std::array<float, N> v{};
        for (std::size_t n = 0; n < N; ++n) v[n] = number(n + 1);
        out.emplace_back(t, make(v));
    }
    return out;
}

constexpr const char* kVectorKey = "[time, x, y, z]";
Vec3 MakeVec3(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

// Needs at least one key, and times in rising order. Up to the first key its value holds; from the
// last key on, the stored value is returned without a blend, since a blend at factor 1 can round
// differently.
template <class V, class Blend>
V SampleKeys(const std::vector<std::pair<float, V>>& keys, float t, Blend blend) {
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].first) continue;
        // Here t lies above the previous key and at or below this one. Keys at 0 and 0.4 sampled
        // at 0.1 give a factor of 0.25.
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
    // The default name is the part after the last slash: GetItemText for
    // animations/effects/GetItemText. Without a slash, find_last_of returns npos, and adding 1
    // wraps it to 0, so the whole path is used.
    auto clip = std::make_shared<AnimationClip>(AnimationClip::Parse(j, file, assetPath.substr(assetPath.find_last_of('/') + 1)));
    clip->assetPath = assetPath;
    return clip;
}

}  // namespace

AnimationClip AnimationClip::Parse(const Json& j, const std::string& file, const std::string& defaultName) {
    if (!j.is_object()) throw LoadError(file, "", "expected an object with length, loop, events and joints");
    // Unknown fields are errors, so a misspelt optional field such as loop is not silently passed
    // over.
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
    // Read before events and joints, because their times are checked against it.
    c.length = NumberAt<float>(j["length"], file, "/length");
    // Written as a negation so that NaN fails as well. Playback divides by the length, so it must
    // not be 0.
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
        // Playback walks the events in stored order, so they must be sorted here; the file may
        // list them in any order. The stable sort keeps events of equal time in file order.
        std::stable_sort(c.events.begin(), c.events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    if (j.contains("joints")) {
        const Json& js = j["joints"];
        if (!js.is_object()) throw LoadError(file, "/joints", "expected an object of joint tracks by name");
        for (auto it = js.begin(); it != js.end(); ++it) {
            const std::string at = "/joints/" + it.key();
            if (!it.value().is_object()) throw LoadError(file, at, "expected {\"rotation\": [...], \"position\": [...]}");
            // Kinds of key the file leaves out stay empty, as does one given as an empty array;
            // Sample then leaves that value alone.
            JointTrack track;
            for (auto k = it.value().begin(); k != it.value().end(); ++k) {
                const std::string where = at + "/" + k.key();
                // Euler angles become quaternions once, at load, so that Sample can slerp between
                // them.
                if (k.key() == "rotation")
                    track.rotations = ReadKeys<3>(k.value(), c.length, file, where, kVectorKey,
                                                  [](const std::array<float, 3>& v) { return math::Euler(MakeVec3(v)); });
                else if (k.key() == "position")
                    track.positions = ReadKeys<3>(k.value(), c.length, file, where, kVectorKey, MakeVec3);
                else if (k.key() == "scale")
                    track.scales = ReadKeys<3>(k.value(), c.length, file, where, kVectorKey, MakeVec3);
                else if (k.key() == "alpha")
                    track.alphas = ReadKeys<1>(k.value(), c.length, file, where, "[time, alpha]",
                                               [](const std::array<float, 1>& v) { return v[0]; });
                else if (k.key() == "color")
                    track.colors = ReadKeys<4>(k.value(), c.length, file, where, "[time, r, g, b, a]",
                                               [](const std::array<float, 4>& v) { return Color{v[0], v[1], v[2], v[3]}; });
                else
                    throw LoadError(file, where, "unknown field '" + k.key() + "'");
            }
            c.joints.emplace(it.key(), std::move(track));
        }
    }
    return c;
}

// Clamps the time and does not wrap it, so the caller has to wrap a looping clip's time first, as
// ClipPlayback::ApplyPose does. That caller also fills pose with the part's present values, which
// remain where a track has no keys.
void AnimationClip::Sample(const JointTrack& track, float time, JointPose& pose) const {
    const float t = std::clamp(time, 0.0f, length);
    const auto lerp = [](const auto& a, const auto& b, float f) { return a + (b - a) * f; };
    if (!track.positions.empty()) pose.position = SampleKeys(track.positions, t, lerp);
    // slerp takes the shorter way round: keys of 0 and 270 degrees about one axis turn 90 degrees
    // backwards.
    if (!track.rotations.empty())
        pose.rotation = SampleKeys(track.rotations, t, [](const Quat& a, const Quat& b, float f) { return glm::slerp(a, b, f); });
    if (!track.scales.empty()) pose.scale = SampleKeys(track.scales, t, lerp);
    if (!track.alphas.empty()) pose.alpha = SampleKeys(track.alphas, t, lerp);
    if (!track.colors.empty())
        pose.color = SampleKeys(track.colors, t, [](const Color& a, const Color& b, float f) { return math::Lerp(a, b, f); });
}

}  // namespace engine

SPLAT_ASSET_LOADER(engine::AnimationClip, engine::LoadClip)

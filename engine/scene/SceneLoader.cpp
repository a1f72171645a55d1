/*
 * Turns scene and prefab JSON into detached SceneObject trees. LoadScene and LoadPrefab read a
 * file, the Parse pair takes text, and both end in the FromJson pair, which drives one FileBuilder
 * per file: build the objects recursively, register the roots, run the deferred work, then check
 * required fields. A "prefab" key goes through Resources to the asset loader registered near the
 * end, so loading one file can load others on the way. Errors start with a JSON path relative to
 * where they arose; enclosing levels put their own part in front, and Guarded turns the result
 * into a LoadError.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/scene/Cloner.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/RefField.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Builds one file's objects, detached from the world.
class FileBuilder final : public LoadContext {
public:
    FileBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    // `path` is the full JSON path, handed down for LoadPathScope and `built_`; errors instead
    // leave here relative to this object, and the caller adds the prefix. An unknown key "foo" in
    // the second child of the first scene object throws "/foo", which Children makes "/1/foo", the
    // outer BuildObject "/children/1/foo" and SceneFromJson "/objects/0/children/1/foo".
    std::unique_ptr<SceneObject> BuildObject(const Json& j, const std::string& path) {
        if (!j.is_object()) throw FieldError("expected an object");
        std::unique_ptr<SceneObject> o;
        if (j.contains("prefab")) {
            const Json& p = j["prefab"];
            if (!p.is_string()) throw FieldPathError("/prefab", "expected an asset path");
            // Copied before the other keys are read, so the file's own name, tag, pose, components
            // and children land on top of the prefab's.
            o = CopyPrefab(p.get<std::string>());
        } else {
            o = std::make_unique<SceneObject>();
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            const std::string at = "/" + key;
            try {
                if (key == "prefab") continue;
                if (key == "name") o->SetName(Str(v));
                else if (key == "tag") o->SetTag(Tag(v));
                else if (key == "layer") o->SetLayer(Layer(v));
                else if (key == "active") o->SetActive(Bool(v));
                else if (key == "position") o->transform().SetLocalPosition(Vec3Of(v));
                else if (key == "rotation") o->transform().SetLocalRotation(RotationOf(v));
                else if (key == "scale") o->transform().SetLocalScale(Vec3Of(v));
                else if (key == "components") Components(*o, v, path + at);
                else if (key == "children") Children(*o, v, path + at);
                else if (key == "overrides" || key == "add") continue;  // below, once children exist
                else throw FieldError("unknown key '" + detail::Excerpt(key) + "'");
            } catch (const FieldPathError& e) {
                // The error already carries a path from deeper down, so this key goes in front of
                // it; a plain FieldError has none, and the key becomes the whole path.
                throw FieldPathError(at + e.path(), e.what());
            } catch (const FieldError& e) {
                throw FieldPathError(at, e.what());
            }
        }
        // Both keys wait for the loop to finish, so they can name this object's own children
        // whatever the key order. "add" runs first, which lets "overrides" reach what it added.
        // Each puts its own key in error paths, since the loop's try no longer covers it.
        if (j.contains("add")) Additions(*o, j["add"], path + "/add");
        if (j.contains("overrides")) Overrides(*o, j["overrides"], path + "/overrides");
        return o;
    }

    // Resolves "Root/Child/Leaf" against the registered roots, so it finds nothing until AddRoot
    // has run. Roots may share a name: if the first "A" has no child "B", "A/B" is still looked
    // for under the next "A". Returns null when no root matches.
    SceneObject* FindObject(std::string_view path) override {
        const auto slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (SceneObject* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
        }
        return nullptr;
    }

    SceneObject& LoadPrefabRoot(std::string_view assetPath) override {
        try {
            return world_.resources().Load<Prefab>(assetPath)->root();
        } catch (const LoadError& e) {
            // Becomes a FieldError so that the loading code around it can add the JSON path of the
            // field that asked for the prefab.
            throw FieldError("cannot load prefab '" + detail::Excerpt(assetPath) + "': " + e.what());
        }
    }

    Resources& resources() override { return world_.resources(); }

    // Keeps a bare pointer; the caller goes on owning the object and must keep it alive while
    // references are resolved.
    void AddRoot(SceneObject& o) { roots_.push_back(&o); }

    // After references are resolved: every component of this file has its required parts.
    void CheckRequired() const {
        // `built_` lists what "components" arrays created, including those under "add", but not
        // components that came with a prefab copy. Its paths are already full, so nothing is put
        // in front of them on the way out.
        for (const auto& [component, path] : built_)
            if (const auto* f = component->type().fields->FirstMissing(*component))
                throw FieldPathError(path + "/" + f->name, "the required field '" + f->name + "' of " +
                                                               component->type().name + " is not set");
    }

    [[noreturn]] void Rethrow(const FieldPathError& e) const { throw LoadError(file_, e.path(), e.what()); }

private:
    static std::string Str(const Json& v) {
        if (!v.is_string()) detail::ThrowType("a string", v);
        return v.get<std::string>();
    }
    static bool Bool(const Json& v) {
        if (!v.is_boolean()) detail::ThrowType("true or false", v);
        return v.get<bool>();
    }
    static Vec3 Vec3Of(const Json& v) {
        Vec3 out;
        FieldCodec<Vec3>::Load(out, v, nullptr);
        return out;
    }
    static Quat RotationOf(const Json& v) {
        Quat out;
        FieldCodec<Quat>::Load(out, v, nullptr);
        return out;
    }
    std::string Tag(const Json& v) const {
        std::string t = Str(v);
        if (!world_.project().HasTag(t)) throw FieldError("unknown tag '" + detail::Excerpt(t) + "'");
        return t;
    }
    int Layer(const Json& v) const {
        // An integer is taken as the layer itself: 0 and 31 pass, -1 and 32 are refused. Anything
        // else must be a string naming a project layer, so 2.5 fails in Str.
        if (v.is_number_integer()) {
            const auto n = detail::IntegerIn<int>(v);
            if (!n || *n < 0 || *n >= 32) throw FieldError("layer number " + detail::ExcerptOf(v) + " is out of range (0 to 31)");
            return *n;
        }
        const std::string name = Str(v);
        if (auto i = world_.project().LayerIndex(name)) return *i;
        throw FieldError("unknown layer '" + detail::Excerpt(name) + "'");
    }

    void Components(SceneObject& o, const Json& list, const std::string& path) {
        if (!list.is_array()) throw FieldError("expected an array of components");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = "/" + std::to_string(i);
            // Declared outside the try so that the path holds for the whole entry, including the
            // Path() call that records it in `built_`.
            LoadPathScope scope(this, path + at);
            try {
                const Json& c = list[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    throw FieldError("a component needs a \"type\"");
                const std::string typeName = c["type"].get<std::string>();
                const ComponentType* type = TypeRegistry::Get().Find(typeName);
                // Checked here although AddComponent also refuses a type without `create`: its
                // invalid_argument would pass the handlers below and reach Guarded, which could
                // only report it without a JSON path.
                if (!type || !type->create)
                    throw FieldPathError("/type", "unknown component type '" + detail::Excerpt(typeName) + "'");
                // The object has no world yet, so this only attaches the component; nothing wakes
                // it before its fields are loaded.
                Component& comp = o.AddComponent(*type);
                type->fields->Load(comp, c, this, {"type"});
                built_.push_back({&comp, Path()});
            } catch (const FieldPathError& e) {
                throw FieldPathError(at + e.path(), e.what());
            } catch (const FieldError& e) {
                throw FieldPathError(at, e.what());
            }
        }
    }

    // Recurses through BuildObject and appends in array order, after any children a prefab copy
    // brought along. A child that fails halfway is freed by its unique_ptr before it is ever
    // attached.
    void Children(SceneObject& o, const Json& list, const std::string& path) {
        if (!list.is_array()) throw FieldError("expected an array of objects");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = "/" + std::to_string(i);
            try {
                auto child = BuildObject(list[i], path + at);
                o.AddDetachedChild(std::move(child));
            } catch (const FieldPathError& e) {
                throw FieldPathError(at + e.path(), e.what());
            } catch (const FieldError& e) {
                throw FieldPathError(at, e.what());
            }
        }
    }

    // {"Child/Path": {"components": [...], "children": [...]}}: what objects inside a prefab
    // copy gain, in the same form as an object's own keys.
    void Additions(SceneObject& o, const Json& j, const std::string& path) {
        try {
            if (!j.is_object()) throw FieldError("expected an object of object paths");
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string at = "/" + it.key();
                SceneObject* target = it.key().empty() ? &o : nullptr;
                if (!target)
                    if (Transform* t = o.transform().Find(it.key())) target = &t->sceneObject();
                if (!target) throw FieldPathError(at, "no object at '" + detail::Excerpt(it.key()) + "'");
                if (!it.value().is_object()) throw FieldPathError(at, "expected an object of \"components\" and \"children\"");
                for (auto k = it.value().begin(); k != it.value().end(); ++k) {
                    const std::string keyAt = at + "/" + k.key();
                    try {
                        if (k.key() == "components") Components(*target, k.value(), path + keyAt);
                        else if (k.key() == "children") Children(*target, k.value(), path + keyAt);
                        else throw FieldError("unknown key '" + detail::Excerpt(k.key()) + "' (only \"components\" and \"children\" are added)");
                    } catch (const FieldPathError& e) {
                        throw FieldPathError(keyAt + e.path(), e.what());
                    } catch (const FieldError& e) {
                        throw FieldPathError(keyAt, e.what());
                    }
                }
            }
        } catch (const FieldPathError& e) {
            throw FieldPathError("/add" + e.path(), e.what());
        } catch (const FieldError& e) {
            throw FieldPathError("/add", e.what());
        }
    }

    // {"Child/Path": {"ComponentType": {field: value}}}: field values of a prefab copy.
    void Overrides(SceneObject& o, const Json& j, const std::string& path) {
        try {
            if (!j.is_object()) throw FieldError("expected an object of object paths");
            for (auto it = j.begin(); it != j.end(); ++it) {
                SceneObject* target = it.key().empty() ? &o : nullptr;
                if (!target)
                    if (Transform* t = o.transform().Find(it.key())) target = &t->sceneObject();
                if (!target) throw FieldPathError("/" + it.key(), "no object at '" + detail::Excerpt(it.key()) + "'");
                if (!it.value().is_object()) throw FieldPathError("/" + it.key(), "expected an object of component types");
                for (auto c = it.value().begin(); c != it.value().end(); ++c) {
                    const std::string at = "/" + it.key() + "/" + c.key();
                    Component* comp = nullptr;
                    // The loop does not stop at a match, so with several components of one type
                    // the last is changed. A component from "add" therefore comes before the
                    // prefab's own.
                    for (const auto& k : target->components())
                        if (k->type().name == c.key()) comp = k.get();
                    if (!comp) throw FieldPathError(at, "object '" + target->name() + "' has no " + detail::Excerpt(c.key()));
                    LoadPathScope scope(this, path + at);
                    try {
                        comp->type().fields->Load(*comp, c.value(), this);
                    } catch (const FieldPathError& e) {
                        throw FieldPathError(at + e.path(), e.what());
                    }
                }
            }
        } catch (const FieldPathError& e) {
            throw FieldPathError("/overrides" + e.path(), e.what());
        } catch (const FieldError& e) {
            throw FieldPathError("/overrides", e.what());
        }
    }

    std::unique_ptr<SceneObject> CopyPrefab(const std::string& assetPath) {
        try {
            // The loaded prefab is shared by its users, so the file gets a copy to change and the
            // template stays as it was.
            return Cloner::Copy(world_.resources().Load<Prefab>(assetPath)->root());
        } catch (const LoadError& e) {
            throw FieldPathError("/prefab", "cannot load prefab '" + detail::Excerpt(assetPath) + "': " + e.what());
        }
    }

    World& world_;
    std::string file_;
    // Not owned; filled by AddRoot and searched in order by FindObject.
    std::vector<SceneObject*> roots_;
    // The pointers stay good while objects gain components, because a SceneObject holds each
    // component in its own unique_ptr.
    std::vector<std::pair<Component*, std::string>> built_;  // with their JSON paths
};

// Runs `f` and lets errors out as LoadError, the form the loader promises its callers.
template <class F>
auto Guarded(FileBuilder& b, const std::string& file, F&& f) {
    try {
        return f();
    } catch (const LoadError&) {
        // Already names its file, which may be a different one from `file`, so it passes
        // unchanged.
        throw;
    } catch (const FieldPathError& e) {
        // Rethrow is [[noreturn]], so this handler needs no return value.
        b.Rethrow(e);
    } catch (const FieldError& e) {
        throw LoadError(file, "", e.what());
    } catch (const std::exception& e) {
        // Other exceptions, such as a logic_error from a scene object, still get the file name,
        // but there is no JSON path to give.
        throw LoadError(file, "", e.what());
    }
}

}  // namespace

std::vector<std::unique_ptr<SceneObject>> SceneLoader::ParseScene(const std::string& text, const std::string& file) {
    return SceneFromJson(ParseJsonText(text, file), file);
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::SceneFromJson(const Json& j, const std::string& file) {
    // One builder per call: its roots, recorded components and deferred work belong to this file
    // alone.
    FileBuilder b(world_, file);
    return Guarded(b, file, [&] {
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
            throw FieldError("a scene file is an object with an array \"objects\"");
        // "objects" is the one key allowed at the top, so a misspelt or stray key is reported
        // instead of being ignored.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "objects") throw FieldPathError("/" + it.key(), "unknown key '" + detail::Excerpt(it.key()) + "'");
        // Owns the objects until the end, so an error in the fifth frees the four before it.
        std::vector<std::unique_ptr<SceneObject>> out;
        const Json& list = j["objects"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = "/objects/" + std::to_string(i);
            try {
                out.push_back(b.BuildObject(list[i], at));
                b.AddRoot(*out.back());
            } catch (const FieldPathError& e) {
                throw FieldPathError(at + e.path(), e.what());
            } catch (const FieldError& e) {
                throw FieldPathError(at, e.what());
            }
        }
        // Runs after the last root is registered, so a reference may point to an object that comes
        // later in the file. CheckRequired must follow, since a required reference can still be
        // unset until then.
        b.RunDeferred();
        b.CheckRequired();
        return out;
    });
}

std::unique_ptr<SceneObject> SceneLoader::ParsePrefab(const std::string& text, const std::string& file) {
    return PrefabFromJson(ParseJsonText(text, file), file);
}

// Follows the same steps as SceneFromJson for a single tree, so FindObject has just one root to
// search and paths begin with that root's name.
std::unique_ptr<SceneObject> SceneLoader::PrefabFromJson(const Json& j, const std::string& file) {
    FileBuilder b(world_, file);
    return Guarded(b, file, [&] {
        if (!j.is_object() || !j.contains("object"))
            throw FieldError("a prefab file is an object with one \"object\"");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "object") throw FieldPathError("/" + it.key(), "unknown key '" + detail::Excerpt(it.key()) + "'");
        std::unique_ptr<SceneObject> root;
        try {
            root = b.BuildObject(j["object"], "/object");
        } catch (const FieldPathError& e) {
            throw FieldPathError("/object" + e.path(), e.what());
        } catch (const FieldError& e) {
            throw FieldPathError("/object", e.what());
        }
        b.AddRoot(*root);
        b.RunDeferred();
        b.CheckRequired();
        return root;
    });
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::LoadScene(const std::string& name) {
    // Scene names are relative to "scenes/"; LoadPrefab below passes its asset path on with no
    // folder added.
    const auto file = world_.resources().FileOf("scenes/" + name, ".json");
    return SceneFromJson(ReadJsonFile(file), file.string());
}

std::unique_ptr<SceneObject> SceneLoader::LoadPrefab(const std::string& assetPath) {
    const auto file = world_.resources().FileOf(assetPath, ".json");
    return PrefabFromJson(ReadJsonFile(file), file.string());
}

}  // namespace engine

// Called for Resources::Load<Prefab>, including loads made by CopyPrefab while another file is
// being built.
SPLAT_ASSET_LOADER(engine::Prefab, [](engine::World& world, const std::string& path) -> std::shared_ptr<void> {
    // The shared_ptr<void> made from make_shared still destroys a Prefab, and with it the whole
    // template tree.
    return std::make_shared<engine::Prefab>(path, engine::SceneLoader(world).LoadPrefab(path));
})

namespace {
// Components keep a template as a handle to its root or one of its components, not a share of
// the prefab: any handle to any of its objects keeps it (those between its own objects too).
bool HandleHeld(const engine::SceneObject& o) {
    // The object holds one share of its own token, so a count of 2 or more means a handle exists
    // elsewhere.
    if (o.lifeToken().use_count() > 1) return true;
    for (const auto& c : o.components())
        if (c->lifeToken().use_count() > 1) return true;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (HandleHeld(o.child(i))) return true;
    return false;
}
// Exists for its side effect: the comma expression registers the check during static
// initialisation and then yields true.
[[maybe_unused]] const bool splat_prefab_in_use = (engine::Resources::RegisterInUse(
    std::type_index(typeid(engine::Prefab)),
    [](const void* asset) { return HandleHeld(static_cast<const engine::Prefab*>(asset)->root()); }), true);
}  // namespace

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class SceneObject;
class Resources;

// What field codecs need while a file loads: where in the file they are (a JSON path, for
// error messages), and a way to resolve references once every object of the file exists.
class LoadContext {
public:
    virtual ~LoadContext() = default;

    void Push(std::string segment) { path_.push_back(std::move(segment)); }
    void Pop() { path_.pop_back(); }
    std::string Path() const;

    // Runs `resolve` after every object of the file exists; a FieldError from it is reported
    // at the JSON path that was current when it was deferred.
    void Defer(std::function<void()> resolve) { deferred_.push_back({Path(), std::move(resolve)}); }
    void RunDeferred();  // throws FieldPathError with an absolute path

    // An object of the file by a path of names from its roots ("Stage/Goal"); none if absent.
    virtual SceneObject* FindObject(std::string_view path) = 0;
    // The root of a prefab in another file; throws FieldError when it cannot be loaded.
    virtual SceneObject& LoadPrefabRoot(std::string_view assetPath) = 0;
    // The resources of the world the file loads into (asset fields load through them).
    virtual Resources& resources() = 0;

private:
    struct Deferred {
        std::string path;
        std::function<void()> resolve;
    };
    std::vector<std::string> path_;
    std::vector<Deferred> deferred_;
};

// Pushes one path segment for the duration of a scope.
class LoadPathScope {
public:
    LoadPathScope(LoadContext* ctx, std::string segment) : ctx_(ctx) {
        if (ctx_) ctx_->Push(std::move(segment));
    }
    ~LoadPathScope() {
        if (ctx_) ctx_->Pop();
    }
    LoadPathScope(const LoadPathScope&) = delete;
    LoadPathScope& operator=(const LoadPathScope&) = delete;

private:
    LoadContext* ctx_;
};

}  // namespace engine

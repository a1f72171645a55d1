#pragma once
#include <functional>
#include <map>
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
    void Defer(std::function<void()> resolve);
    void RunDeferred();  // throws FieldPathError with an absolute path

    // One field of an object is being read (nested reads belong to the outermost). Resolvers
    // deferred meanwhile write into that field's value; when the file sets the field again (a
    // component's field, then an override), the value they write into is gone, so reading it
    // again withdraws them and only the value read last is resolved.
    void BeginField(const void* object, const void* field);
    void EndField();

    // An object of the file by a path of names from its roots ("Stage/Goal"); none if absent.
    virtual SceneObject* FindObject(std::string_view path) = 0;
    // The root of a prefab in another file; throws FieldError when it cannot be loaded.
    virtual SceneObject& LoadPrefabRoot(std::string_view assetPath) = 0;
    // The resources of the world the file loads into (asset fields load through them).
    virtual Resources& resources() = 0;

private:
    using FieldKey = std::pair<const void*, const void*>;  // (object, field); none: {null, null}
    struct Deferred {
        std::string path;
        FieldKey field;
        unsigned read;  // which read of the field deferred it
        std::function<void()> resolve;
    };
    std::vector<std::string> path_;
    std::vector<Deferred> deferred_;
    std::map<FieldKey, unsigned> reads_;  // how often each field has been read
    FieldKey reading_{};
    int readDepth_ = 0;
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

// Marks the reading of one field for the duration of a scope (see LoadContext::BeginField).
class LoadFieldScope {
public:
    LoadFieldScope(LoadContext* ctx, const void* object, const void* field) : ctx_(ctx) {
        if (ctx_) ctx_->BeginField(object, field);
    }
    ~LoadFieldScope() {
        if (ctx_) ctx_->EndField();
    }
    LoadFieldScope(const LoadFieldScope&) = delete;
    LoadFieldScope& operator=(const LoadFieldScope&) = delete;

private:
    LoadContext* ctx_;
};

}  // namespace engine

/*
 * Loads, checks and runs the click handlers that scene data binds by object and name. Load
 * validates the JSON at once but defers finding the target and checking the handler through the
 * LoadContext. At click time CallHandlers invokes each binding and then the plain listeners. Check
 * and Invoke both look the name up in ClickHandlers, but Check throws on a bad binding while
 * Invoke logs and returns.
 */
#include "engine/ui/ClickBinding.h"

#include "engine/core/Log.h"
#include "engine/ui/ClickHandlers.h"

namespace engine {

void ClickBinding::Check() const {
    const auto offers = ClickHandlers::Get().Find(*target, call);
    if (offers.size() == 1) return;
    const std::string object = "object '" + detail::Excerpt(target->name()) + "'";
    if (offers.empty()) {
        const std::string names = ClickHandlers::Get().NamesOn(*target);
        throw FieldError(object + " has no click handler '" + detail::Excerpt(call) + "' (" +
                         (names.empty() ? std::string("it offers none") : "it offers: " + names) + ")");
    }
    // With three or more offers, the message still names just the first two.
    throw FieldError(object + " has more than one component with the click handler '" + detail::Excerpt(call) +
                     "' (" + offers[0].component->type().name + " and " + offers[1].component->type().name + ")");
}

void CallHandlers(std::string_view from, const std::vector<ClickBinding>& bound,
                  const std::vector<std::function<void()>>& listeners) {
    const std::vector<ClickBinding> handlers = bound;
    const std::vector<std::function<void()>> current = listeners;
    for (const ClickBinding& b : handlers) b.Invoke(from);
    for (const auto& listener : current) listener();
}

void ClickBinding::Invoke(std::string_view from) const {
    SceneObject* const object = target.Get();
    if (!object) {
        Log::Error(std::string(from) + ": the target of the click handler '" + call + "' is gone");
        return;
    }
    // Looked up again on each call, since the object's components may differ from those seen at
    // load. If several now offer the name, the first in component order runs.
    const auto offers = ClickHandlers::Get().Find(*object, call);
    if (offers.empty()) {
        Log::Error(std::string(from) + ": object '" + object->name() + "' has no click handler '" + call + "'");
        return;
    }
    (*offers.front().handler)(*offers.front().component);
}

Json FieldCodec<ClickBinding>::Save(const ClickBinding& b) {
    return Json::object({{"target", FieldCodec<Ref<SceneObject>>::Save(b.target)}, {"call", b.call}});
}

void FieldCodec<ClickBinding>::Load(ClickBinding& b, const Json& j, LoadContext* ctx) {
    if (!j.is_object()) detail::ThrowType("an object {\"target\": object path, \"call\": handler name}", j);
    // Unknown keys are refused, so a misspelt field fails with its own path instead of being
    // ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "call")
            throw FieldPathError("/" + it.key(), "unknown field '" + detail::Excerpt(it.key()) + "'");
    if (!j.contains("target")) throw FieldError("a click binding needs a \"target\"");
    if (!j.contains("call")) throw FieldError("a click binding needs a \"call\"");
    const Json& target = j["target"];
    const Json& call = j["call"];
    if (!target.is_string()) throw FieldPathError("/target", "expected an object path, found " + detail::ExcerptOf(target));
    if (!call.is_string() || call.get<std::string>().empty())
        throw FieldPathError("/call", "expected a handler name, found " + detail::ExcerptOf(call));
    if (!ctx) throw FieldError("a click binding can only be read from scene data");

    // Until the deferred lookup runs, the binding holds no target rather than an earlier one.
    b.target.Reset();
    b.call = call.get<std::string>();
    // Both wait until every object of the file exists: the target may come later in the file.
    {
        LoadPathScope at(ctx, "/target");
        // The path is copied, but b is captured by reference: the binding must stay at this
        // address until the deferred calls have run, so a vector holding it must not reallocate
        // before then.
        ctx->Defer([&b, path = target.get<std::string>(), ctx] {
            SceneObject* o = ctx->FindObject(path);
            if (!o) throw FieldError("dangling reference: no object at '" + detail::Excerpt(path) + "'");
            b.target = Ref<SceneObject>(o);
        });
    }
    // Queued after the lookup, because Check dereferences the target set there.
    LoadPathScope at(ctx, "/call");
    ctx->Defer([&b] { b.Check(); });
}

}  // namespace engine

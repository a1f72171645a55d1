#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/scene/RefField.h"

namespace engine {

// One entry of a button's onClick in scene data: {"target": <object path>, "call": <handler>}.
// The handler is one that a component of the target object registered by name (see
// ClickHandlers). Loading checks both: a path that leads nowhere or a handler that no
// component of the target offers (or that two offer) does not load.
struct ClickBinding {
    Ref<SceneObject> target;
    std::string call;

    // Calls the handler; when the target is gone or offers no such handler any more, logs an
    // error naming `from` (the button) and does nothing.
    void Invoke(std::string_view from) const;
    // Throws FieldError when the target (which must be set) offers no handler `call`, or two.
    void Check() const;
};

// A press answered: the handlers bound in scene data in their order, then the listeners added in
// code. Both lists are copied first: a handler or listener may change either, and that takes
// effect from the next press.
void CallHandlers(std::string_view from, const std::vector<ClickBinding>& bound,
                  const std::vector<std::function<void()>>& listeners);

template <>
struct FieldCodec<ClickBinding> {
    static constexpr FieldKind kKind = FieldKind::Record;
    static constexpr bool kRemaps = true;
    static Json Save(const ClickBinding& b);
    static void Load(ClickBinding& b, const Json& j, LoadContext* ctx);
    static void Parse(ClickBinding&, std::string_view) { throw FieldError("a click binding cannot be read from a table cell"); }
    static void Remap(ClickBinding& b, const RemapContext& map) { FieldCodec<Ref<SceneObject>>::Remap(b.target, map); }
};

}  // namespace engine

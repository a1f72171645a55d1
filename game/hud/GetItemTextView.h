#pragma once
#include <string>

#include "engine/scene/World.h"

namespace engine {
class Text;
}

namespace game {

// A floating rich-text label (the gain shown by the recovery effect).
class GetItemTextView : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void SetText(const std::string& _text);
};

}  // namespace game

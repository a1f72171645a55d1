#pragma once
#include <string>
#include <string_view>

#include "engine/ui/UIGraphic.h"

namespace engine {

// A text label, on the screen or in the world. The text may carry rich-text tags
// (<b>, <i>, <u>, <s>, <color=#F00>, <size=40>, <alpha=#80>, <sup>, <sub>, <mark>, <br>);
// plainText() is what they leave: tags stripped, <br> a line break. A '<' that starts no
// known tag is kept as written.
class Text : public UIGraphic {
public:
    float fontSize = 36;
    bool richText = true;
    // A rim drawn around every glyph, so that the text reads on any background; in canvas
    // units, 0 for none.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();

    static void DeclareFields(FieldList<Component>& f);

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    std::string plainText() const { return richText ? StripTags(text_) : text_; }

    static std::string StripTags(std::string_view rich);

private:
    std::string text_;
};

}  // namespace engine

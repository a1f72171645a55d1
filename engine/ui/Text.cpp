/*
 * Declares the label's fields and turns rich text into plain text. StripTags scans once from left
 * to right and asks TagLength at each '<' whether a known tag starts there.
 */
#include "engine/ui/Text.h"

#include <array>

#include "engine/scene/SceneObject.h"

namespace engine {

void Text::DeclareFields(FieldList<Component>& f) {
    UIGraphic::DeclareFields(f);
    f.Add("text", &Text::text_).Add("fontSize", &Text::fontSize).Add("richText", &Text::richText);
    f.Add("outlineWidth", &Text::outlineWidth).Add("outlineColor", &Text::outlineColor);
}

namespace {

constexpr std::array<std::string_view, 14> kTags = {"b",     "i",    "u",   "s",    "color", "size", "alpha",
                                                    "sup",   "sub",  "mark", "br",  "font", "material", "sprite"};

// The length of a known tag starting at rich[at] ('<'), or 0.
std::size_t TagLength(std::string_view rich, std::size_t at, bool& lineBreak) {
    // For "<size=40>" the inner part is "size=40", the name is "size" and the result is 9, both
    // brackets included. Without a closing '>' nothing counts as a tag.
    const std::size_t close = rich.find('>', at);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = rich.substr(at + 1, close - at - 1);
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    // With no '=' or space, nameEnd is npos and substr takes the whole inner part. Matching is
    // case-sensitive.
    const std::size_t nameEnd = inner.find_first_of("= ");
    const std::string_view name = inner.substr(0, nameEnd);
    for (std::string_view t : kTags)
        if (name == t) {
            lineBreak = name == "br";
            return close - at + 1;
        }
    return 0;
}

}  // namespace

std::string Text::StripTags(std::string_view rich) {
    std::string out;
    out.reserve(rich.size());
    for (std::size_t i = 0; i < rich.size();) {
        if (rich[i] == '<') {
            bool lineBreak = false;
            if (const std::size_t n = TagLength(rich, i, lineBreak)) {
                if (lineBreak) out += '\n';
                i += n;
                continue;
            }
        }
        // A '<' that starts no tag is copied alone and the scan resumes right after it, so "<<b>x"
        // becomes "<x".
        out += rich[i++];
    }
    return out;
}

}  // namespace engine

SPLAT_COMPONENT(engine::Text)

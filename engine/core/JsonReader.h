#pragma once
// JSON text into a document, for every file and record the game reads. The library's reader is
// iterative, but the code that walks, writes or copies a document recurses, so nesting is
// limited here, once, for all of them; and every fault names the JSON path where it was found.
#include <string_view>

#include "engine/core/FieldList.h"

namespace engine {

class JsonReader {
public:
    // Arrays and objects nest at most this deep (the document itself is level 1).
    static constexpr int kMaxDepth = 100;

    // Throws FieldPathError: text that is not JSON, nesting beyond kMaxDepth, a number beyond
    // what a double holds (1e400). Messages quote at most an excerpt of the text.
    static Json Parse(std::string_view text);
};

}  // namespace engine

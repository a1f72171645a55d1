#include "engine/core/LoadContext.h"

#include "engine/core/FieldList.h"

namespace engine {

std::string LoadContext::Path() const {
    std::string p;
    for (const auto& s : path_) p += s;
    return p;
}

void LoadContext::RunDeferred() {
    // Resolvers may defer more work; run until none is left.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        auto d = std::move(deferred_[i]);
        try {
            d.resolve();
        } catch (const FieldError& e) {
            deferred_.clear();
            throw FieldPathError(d.path, e.what());
        }
    }
    deferred_.clear();
}

}  // namespace engine

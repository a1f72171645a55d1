/*
 * Collects work that must wait while a file is read and runs it afterwards. Each resolver is
 * stored with its path and with the number of the field read that deferred it, so a resolver whose
 * field was read again can be told apart and skipped.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/FieldList.h"

namespace engine {

std::string LoadContext::Path() const {
    std::string p;
    for (const auto& s : path_) p += s;
    return p;
}

void LoadContext::Defer(std::function<void()> resolve) {
    const unsigned read = readDepth_ > 0 ? reads_[reading_] : 0;
    deferred_.push_back({Path(), reading_, read, std::move(resolve)});
}

void LoadContext::BeginField(const void* object, const void* field) {
    if (readDepth_++ > 0) return;
    reading_ = {object, field};
    ++reads_[reading_];
}

void LoadContext::EndField() {
    if (--readDepth_ == 0) reading_ = {};
}

void LoadContext::RunDeferred() {
    // Resolvers may defer more work; run until none is left.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out first: a resolver that defers more work can make deferred_ reallocate, and a
        // reference into it would dangle.
        auto d = std::move(deferred_[i]);
        if (d.field != FieldKey{} && reads_[d.field] != d.read) continue;  // the field was read again
        try {
            d.resolve();
        } catch (const FieldError& e) {
            deferred_.clear();
            reads_.clear();
            throw FieldPathError(d.path, e.what());
        }
    }
    deferred_.clear();
    reads_.clear();
}

}  // namespace engine

#include "engine/core/JsonReader.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

// Builds the document as the library's own reader does, refusing nesting beyond the limit and
// keeping where in the document it is, for messages.
class BoundedBuilder {
public:
    bool null() { return Add(nullptr); }
    bool boolean(bool v) { return Add(v); }
    bool number_integer(Json::number_integer_t v) { return Add(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(v); }
    bool string(Json::string_t& v) { return Add(std::move(v)); }
    bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(Json::string_t& k) {
        open_.back().key = std::move(k);
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string& token, const Json::exception& e) {
        static constexpr int kNumberOverflow = 406;
        if (e.id == kNumberOverflow) {
            Fail("the number " + detail::Excerpt(token) + " is out of range");
            return false;
        }
        // The library quotes all it read of the last token, which can be the whole value.
        std::string what = e.what();
        const auto lastRead = what.find("; last read: ");
        if (lastRead != std::string::npos) what = what.substr(0, lastRead) + "; last read: '" + detail::Excerpt(token) + "'";
        Fail("not valid JSON: " + detail::Excerpt(what, 240));
        return false;
    }

    Json Take() { return std::move(root_); }
    const FieldPathError& fault() const { return fault_; }

private:
    struct Level {
        Json* value;
        std::string key;  // objects: the member being read
    };

    // Where the next value goes.
    Json* Place(Json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Level& top = open_.back();
        if (top.value->is_array()) {
            top.value->push_back(std::move(v));
            return &top.value->back();
        }
        Json& member = (*top.value)[top.key];
        member = std::move(v);
        return &member;
    }
    bool Add(Json v) {
        Place(std::move(v));
        return true;
    }
    bool Open(Json container) {
        if (open_.size() >= static_cast<std::size_t>(JsonReader::kMaxDepth)) {
            Fail("values nested deeper than " + std::to_string(JsonReader::kMaxDepth) + " levels");
            return false;
        }
        Json* placed = Place(std::move(container));
        open_.push_back({placed, {}});
        return true;
    }
    // The path of the value being read: inside open arrays, their last element; in the
    // innermost one, the element about to be added.
    std::string Path() const {
        std::string p;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Json& v = *open_[i].value;
            if (v.is_object()) p += "/" + open_[i].key;
            else p += "/" + std::to_string(i + 1 < open_.size() ? v.size() - 1 : v.size());
        }
        return p;
    }
    void Fail(const std::string& message) { fault_ = FieldPathError(Path(), message); }

    Json root_;
    std::vector<Level> open_;
    FieldPathError fault_{"", ""};
};

}  // namespace

Json JsonReader::Parse(std::string_view text) {
    BoundedBuilder builder;
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) throw builder.fault();
    return builder.Take();
}

}  // namespace engine

#pragma once
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

// Shared by an engine object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

// Base of everything the engine owns that game code may point at (scene objects, components).
class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { token_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the object is destroyed, although its memory stays until the
    // end of the frame.
    bool alive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    void MarkDestroyed() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

class MissingReferenceError : public std::runtime_error {
public:
    MissingReferenceError() : std::runtime_error("the object of this reference is missing or destroyed") {}
};

// A handle to an engine object that reads as missing (like a null pointer) once the object is
// destroyed. Game fields that point at engine objects use it; raw pointers are not kept across
// frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), token_(object ? object->lifeToken() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsMissing() const { return Get() == nullptr; }
    // Pointed at something once, which is gone now (as opposed to never set).
    bool WasDestroyed() const { return token_ && !token_->alive; }
    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T& Checked() const {
        T* p = Get();
        if (!p) throw MissingReferenceError();
        return *p;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine

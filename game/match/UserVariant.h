#pragma once

namespace game {

// The base of every shared state object kept in the GameVariant registry, one per class.
class UserVariant {
public:
    UserVariant() = default;
    virtual ~UserVariant() = 0;

protected:
    UserVariant(const UserVariant&) = default;
    UserVariant& operator=(const UserVariant&) = default;
};

inline UserVariant::~UserVariant() = default;

}  // namespace game

#pragma once

namespace game {

// The application's sign-in constants. The game signs no request, so each is empty; they keep
// their place for a build that does.
class GameConstant {
public:
    GameConstant() = delete;

    static constexpr const char* APP_ID = "";
    static constexpr const char* AUTH_SIGNATURE_METHOD = "";
    static constexpr const char* AUTH_VERSION = "";
    static constexpr const char* AUTH_SECRET_KEY = "";
};

}  // namespace game

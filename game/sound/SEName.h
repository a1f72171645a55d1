#pragma once

namespace templates {

// The names of the sound effects.
class SEName {
public:
    static constexpr const char* SE_001 = "SE_001";  // a button: start, next, yes
    static constexpr const char* SE_002 = "SE_002";  // a button: back, no
    // The match's own effects.
    static constexpr const char* SE_THROW = "SE_THROW";
    static constexpr const char* SE_HIT = "SE_HIT";
    static constexpr const char* SE_GOAL = "SE_GOAL";
    static constexpr const char* SE_KNOCKOUT = "SE_KNOCKOUT";
};

}  // namespace templates

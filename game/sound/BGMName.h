#pragma once

namespace templates {

// The names of the music.
class BGMName {
public:
    static constexpr const char* BGM_001 = "BGM_001";
    static constexpr const char* BGM_002 = "BGM_002";
    static constexpr const char* SW_BGM_001 = "SW_BGM_001";
    static constexpr const char* SW_BGM_002 = "SW_BGM_002";
};

}  // namespace templates

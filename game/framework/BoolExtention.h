#pragma once

namespace app_system {

class BoolExtention {
public:
    BoolExtention() = delete;

    // Inverted on purpose: 1 for false, 0 for true.
    static int ToInt(bool self) { return self ? 0 : 1; }
    static bool IsTrue(bool self) { return self; }
    static bool IsFalse(bool self) { return !self; }
};

}  // namespace app_system

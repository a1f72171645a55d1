#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/gl/GlObject.h"

namespace engine::gl {

// A linked vertex and fragment shader. A compile or link fault throws std::runtime_error with
// the program's name and the driver's log, so a broken shader is found at start-up.
class ShaderProgram {
public:
    ShaderProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource);

    void Use() const;
    unsigned id() const { return program_.id(); }
    // The location of a uniform, or -1 when the program has none of that name (the driver
    // drops unused ones; setting -1 is a no-op).
    int Uniform(const char* name) const;

    static void Set(int location, int value);
    static void Set(int location, float value);
    static void Set(int location, const Vec2& value);
    static void Set(int location, const Vec3& value);
    static void Set(int location, const Vec4& value);
    static void Set(int location, const Mat4& value);
    static void Set(int location, const glm::mat3& value);

private:
    std::string name_;
    GlObject program_;
};

}  // namespace engine::gl

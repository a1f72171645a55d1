/*
 * Answers platform questions from preprocessor symbols, so each answer is fixed when the program
 * is built, and passes an address on to the operating system's services.
 */
#include "game/shell/ApplicationUtil.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/scene/World.h"

namespace game {

bool ApplicationUtil::IsiPhone() {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

bool ApplicationUtil::IsAndroid() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

bool ApplicationUtil::IsWebGL() { return IsWebGLBuild(); }

void ApplicationUtil::OpenURL(std::string_view url) {
    // The device services are reached through a world, so with none current the request ends in a
    // warning that quotes the address.
    engine::World* world = engine::World::Current();
    if (!world) {
        engine::Log::Warning("ApplicationUtil.OpenURL: no running game to open '" + std::string(url) + "'");
        return;
    }
    engine::DeviceServices::Of(*world).OpenAddress(url);
}

}  // namespace game

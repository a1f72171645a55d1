#pragma once
// The camera rig prefab in a test world, with a stand-in for the player's body.
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/vcam/VirtualCameraSystem.h"
#include "game/cameras/InGameCameraController.h"
#include "support/TestWorld.h"

namespace testing_support {

class CameraRigFixture : public ::testing::Test {
protected:
    explicit CameraRigFixture(int screenWidth = 1080, int screenHeight = 1920) {
        engine::Screen::Of(world).SetSize(screenWidth, screenHeight);
    }

    // A copy of the prefab; its first-enabled step reads the screen as it is now.
    game::InGameCameraController& SpawnRig() {
        auto prefab = world.resources().Load<engine::Prefab>("prefabs/CameraRig");
        return *world.Instantiate(prefab->root()).GetComponent<game::InGameCameraController>();
    }
    engine::SceneObject& Body(const char* name, const engine::Vec3& position, float yaw = 0) {
        engine::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles({0, yaw, 0});
        return o;
    }
    engine::VirtualCamera* Live() const { return engine::VirtualCameraSystem::Of(world).Live(); }
    void Frames(int n) { Step(world, n); }
    float FrameTime() const { return world.project().headlessFrameTime; }

    mutable engine::World world{TestOptions()};
};

}  // namespace testing_support

#pragma once
#include "engine/scene/Component.h"

namespace engine {

// A component that places things by where the real camera is this frame: markers at the
// screen's edge, rows kept over a character's head, faces turned to the lens. The camera
// directors put the cameras at their shots after LateUpdate (the shots themselves move in
// Update and LateUpdate), so anything that reads the camera in LateUpdate sees the previous
// frame's pose and trails a moving camera by a frame. OnCameraPlaced runs once a frame right
// after the directors, before anything draws, on every enabled watcher in the order they were
// enabled; a watcher destroyed or disabled during the frame is skipped.
//
// A derived class that replaces OnEnable or OnDisable calls this class's version.
class CameraWatcher : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    virtual void OnCameraPlaced() = 0;
};

}  // namespace engine

#include "game/cameras/OrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
// Frame times a hair below their nominal value leave the sum just short of the stop angle.
constexpr double kAngleTolerance = 1e-4;
}  // namespace

void OrbitCamera::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("resultCamera", &OrbitCamera::resultCamera)
        .Required()
        .Add("rotateSpeed", &OrbitCamera::rotateSpeed)
        .Add("offset", &OrbitCamera::offset)
        .Add("resultStartAngle", &OrbitCamera::resultStartAngle)
        .Add("resultStopAngle", &OrbitCamera::resultStopAngle);
}

void OrbitCamera::Init() {
    isResult = false;
    if (resultCamera) resultCamera->priority = kIdlePriority;
    totalRotateAngle = 0;
}

void OrbitCamera::Place(engine::SceneObject& center) {
    // The facing is taken flat: a tumbling body's tilt must not pull the shot in or put it
    // straight above the body. An upright body reads the same either way.
    engine::Vec3 facing = center.transform().forward();
    facing.y = 0;
    facing = glm::dot(facing, facing) > 1e-8f ? glm::normalize(facing) : engine::math::kForward;
    const engine::Vec3 d = engine::math::AngleAxis(resultStartAngle, engine::math::kUp) * facing * offset.z;
    transform().SetPosition(center.transform().position() + engine::Vec3(d.x, offset.y, d.z));
    if (resultCamera) {
        // Turning the object about the body does not turn its view: the lens stays on the body.
        resultCamera->lookAt = &center;
        resultCamera->priority = kShownPriority;
    }
    isResult = true;
}

void OrbitCamera::LateUpdate() {
    if (!isResult || totalRotateAngle >= resultStopAngle) return;
    const engine::SceneObject* center = Orbited();
    if (!center) return;
    // The last step is cut short so that the orbit ends on its stop angle exactly. A negative
    // speed circles the other way and still stops.
    const double turn = std::min(static_cast<double>(std::abs(rotateSpeed) * time().deltaTime()),
                                 resultStopAngle - totalRotateAngle);
    const auto degrees = static_cast<float>(rotateSpeed < 0 ? -turn : turn);
    transform().RotateAround(center->transform().position(), engine::math::kUp, degrees);
    totalRotateAngle += turn;
    if (resultStopAngle - totalRotateAngle <= kAngleTolerance) totalRotateAngle = resultStopAngle;
}

}  // namespace game

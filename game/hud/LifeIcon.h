#pragma once
#include "engine/scene/World.h"

namespace engine {
class Image;
}

namespace game {

// One icon of a life row: white while its life stands, darkened (at once or with a fade) once
// that life is lost.
class LifeIcon : public engine::Component {
public:
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::Image> icon;
    float fadeSpeed = 0.5f;  // length of the fade, seconds
    float fadeElapsedTime = 0;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    bool IsDamaged() const { return isDamaged_; }
    void Init();
    void Damaged(bool isAnim);
    void Update() override;

private:
    void SetGrey(float g);
    bool isDamaged_ = false;
};

}  // namespace game

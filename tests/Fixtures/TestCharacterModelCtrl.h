// A character model controller for tests that stand a character without loaded model data: the
// test scripts the model object, its draw data (its frames of last draw) and the pose buffer the
// animation network writes in place of the controller's own, which answer once model data is
// bound. Not owned; null: the controller's own.
#pragma once

#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"

class CharacterCtrlBase;
class ModelBonePose;
class ModelCtrl;

namespace ZKTest {

class TestCharacterModelCtrl : public CharacterModelCtrl {
public:
    explicit TestCharacterModelCtrl(CharacterCtrlBase* owner = nullptr) : CharacterModelCtrl(owner) {}
    ModelCtrl* GetBoundModel() const override { return model ? model : CharacterModelCtrl::GetBoundModel(); }
    ModelBonePose* GetPoseBuffer() const override {
        return poseBuffer ? poseBuffer : CharacterModelCtrl::GetPoseBuffer();
    }
    const AppFlverModelCtrl* GetDrawModel() const override {
        return drawModel ? drawModel : CharacterModelCtrl::GetDrawModel();
    }

    ModelCtrl* model = nullptr;
    const AppFlverModelCtrl* drawModel = nullptr;
    ModelBonePose* poseBuffer = nullptr;
};

}  // namespace ZKTest

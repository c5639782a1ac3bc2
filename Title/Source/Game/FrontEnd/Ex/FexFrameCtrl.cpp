/*
 * Passes animation and frame requests on to a layout scene or to a single component, looked up
 * afresh from the bound proxy in each call. Nothing about the target is cached here, so a scene or
 * component that appears or goes away between calls is picked up by the next one.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexFrameCtrl.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FrontendEx {

void SceneFrameCtrl::PlayAnimation(zk_uint32 labelId, zk_int32 flag, zk_float32 frameOffset) {
    FeLayoutSceneLinked* scene = m_scene != nullptr ? m_scene->GetScene() : nullptr;
    // Any nonzero flag counts as true.
    if (scene != nullptr) scene->PlayLabel(labelId, flag != 0, frameOffset);
}

zk_uint32 SceneFrameCtrl::GetCurrentAnimation() const {
    // The label is read from the scene's root component, so a scene without a root answers 0 like
    // a missing scene.
    FeLayoutSceneLinked* scene = m_scene != nullptr ? m_scene->GetScene() : nullptr;
    FeComponentScene* root = scene != nullptr ? scene->GetRoot() : nullptr;
    return root != nullptr ? root->GetCurrentLabel(nullptr) : 0;
}

FeComponentBase* ComponentFrameCtrl::Target() const { return m_owner != nullptr ? m_owner->Get() : nullptr; }

void ComponentFrameCtrl::PlayAnimation(zk_uint32 labelId, zk_int32 flag, zk_float32 frameOffset) {
    if (FeComponentBase* component = Target()) component->PlayLabel(labelId, flag != 0, frameOffset);
}

zk_uint32 ComponentFrameCtrl::GetCurrentAnimation() const {
    FeComponentBase* component = Target();
    return component != nullptr ? component->GetCurrentLabel(nullptr) : 0;
}

bool ComponentFrameCtrl::IsPlaying(zk_uint32 labelId) const {
    FeComponentBase* component = Target();
    return component != nullptr && component->IsPlayingLabel(labelId);
}

zk_float32 ComponentFrameCtrl::GetLabelLength(zk_uint32 labelId) const {
    FeComponentBase* component = Target();
    return component != nullptr ? component->GetLabelLength(labelId) : 0.0f;
}

void ComponentFrameCtrl::SetFrame(zk_float32 frame, zk_int32 flag) {
    FeComponentBase* component = Target();
    if (component == nullptr) return;
    component->SetPlaying(false);
    // The caller counts from 0 and the component from 1: frame 0 here sets frame 1.
    component->SetFrame(frame + 1.0f, flag != 0);
}

void ComponentFrameCtrl::SetRatio(zk_float32 ratio) {
    FeComponentBase* component = Target();
    if (component == nullptr) return;
    component->SetPlaying(false);
    // With a label length of 60, a ratio of 0.5 sets frame 31 and a ratio of 0 sets frame 1. The
    // ratio is not clamped here.
    component->SetFrame(ratio * component->GetLabelLength(kGaugeLabel) + 1.0f, true);
}

}  // namespace FrontendEx

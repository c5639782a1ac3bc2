/*
 * Takes one layout scene through its life: Attach creates it and puts it at rest, the label and
 * hide calls act on it, and Detach destroys it. A null layout scene pointer is the detached state.
 * The two static helpers work on a caller's array of scenes: one finds the top layer, the other
 * updates the scenes which that layer lets run.
 */
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

FeSceneBase::~FeSceneBase() = default;

void FeSceneBase::PlayAnimation(zk_uint32 label, zk_int32 arg) {
    if (m_layoutScene != nullptr) m_layoutScene->PlayLabel(label, arg != 0, 0.0f);
}

void FeSceneBase::Close() {
    if (m_layoutScene == nullptr) return;
    m_layoutScene->Start();
    PlayAnimation(kLabelRest, 1);
}

void FeSceneBase::OnDetach(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
}

void FeSceneBase::Update(zk_float32 dt) {
    (void)dt;
}

bool FeSceneBase::Attach(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file, zk_uint32 sceneId,
                         zk_uint8 fitFlags, zk_int32 priority) {
    m_layoutScene = FeLayoutSystem::CreateScene(file, sceneId, fitFlags, priority, allocator);
    // This call is virtual, so a subclass's rest pose runs too, with the layout scene pointer
    // already set, or null if creation failed.
    Close();
    return m_layoutScene != nullptr;
}

void FeSceneBase::Detach(ZKKR::ZKAllocator* allocator) {
    // Runs first so that a subclass can still reach the layout scene while it gives back what it
    // holds.
    OnDetach(allocator);
    if (m_layoutScene != nullptr) FeLayoutSystem::DestroyScene(m_layoutScene);
    m_layoutScene = nullptr;
}

bool FeSceneBase::IsAtLabel(zk_uint32 label) const {
    return m_layoutScene != nullptr && m_layoutScene->IsCurrentLabel(label);
}

void FeSceneBase::PushHide() {
    if (m_layoutScene != nullptr) m_layoutScene->SetDrawSuppression(m_layoutScene->GetDrawSuppression() + 1);
}

// Pair each call with a PushHide: from 0 a lone call leaves -1, and the next PushHide only returns
// to 0, where the scene still draws.
void FeSceneBase::PopHide() {
    if (m_layoutScene != nullptr) m_layoutScene->SetDrawSuppression(m_layoutScene->GetDrawSuppression() - 1);
}

void FeSceneBase::ClearHide() {
    if (m_layoutScene != nullptr) m_layoutScene->SetDrawSuppression(0);
}

zk_int32 FeSceneBase::GetHideCount() const {
    return m_layoutScene != nullptr ? m_layoutScene->GetDrawSuppression() : 0;
}

zk_int32 FeSceneBase::GetTopSceneLayer(FeSceneBase* const* scenes, zk_uint32 count, bool ignoreTopmost) {
    zk_int32 top = 1;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FeSceneBase* scene = scenes[i];
        if (scene == nullptr) continue;
        if (ignoreTopmost && scene->m_layer == kTopmostLayer) continue;
        if (scene->m_layer > top) top = scene->m_layer;
    }
    return top;
}

void FeSceneBase::UpdateScenesByLayer(zk_float32 dt, FeSceneBase* const* scenes, zk_uint32 count,
                                      zk_int32 topLayer) {
    for (zk_uint32 i = 0; i < count; ++i) {
        FeSceneBase* scene = scenes[i];
        // With layers 0, 1 and 3 and topLayer 3, the scenes at 0 and 3 update and the one at 1
        // waits.
        if (scene != nullptr && (scene->m_layer == 0 || scene->m_layer >= topLayer)) scene->Update(dt);
    }
}

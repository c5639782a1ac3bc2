/*
 * Drives a component tree as its root, with a matrix and change flags of its own instead of a
 * parent's. Start makes it active and sets the tree to frame 1; until then, and after Stop, Update
 * and both draw passes return at once. Setters record change flags, which the next active Update
 * hands to the children and clears.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"

FeComponentScene::FeComponentScene() : m_matrix(FeMatrix34::Identity()) {}

void FeComponentScene::SetScene(const FloScene& scene) {
    m_scene = scene;
    m_hasScene = true;
    m_matrix = FeMatrix34::Identity();
    m_matrix.m[0][3] = scene.x;
    m_matrix.m[1][3] = scene.y;
}

zk_int32 FeComponentScene::GetSceneId() const { return m_hasScene ? static_cast<zk_int32>(m_scene.id) : -1; }

void FeComponentScene::GetPosition(float& x, float& y) const {
    x = m_matrix.m[0][3];
    y = m_matrix.m[1][3];
}

bool FeComponentScene::IsPlayingLabel(zk_uint32 labelId) const {
    bool any = false;
    for (const FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) {
        if (c->IsPlayingLabel(labelId)) any = true;
    }
    return any;
}

// Replaces the whole matrix, including the origin set by SetScene.
void FeComponentScene::SetLocalMatrix(const FeMatrix34& matrix, bool translationOnly) {
    m_matrix = matrix;
    m_changeFlags = translationOnly ? FeChange::kTranslation : FeChange::kMatrix;
}

void FeComponentScene::SetInheritedFlags(zk_uint32 flags) {
    m_inheritedFlags = flags;
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->SetInheritedFlags(flags);
}

void FeComponentScene::SetFrame(float frame, bool stopped) {
    m_frame = frame;
    SetPlaying(!stopped);
    SetFrameTree(frame, stopped);
    // Forces the children to recompute on the next Update, even if the frame is the same.
    m_changeFlags = FeChange::kEverything;
}

FeComponentLinked* FeComponentScene::FindByPath(const zk_uint32* path, zk_uint32 length) {
    // An empty path names the scene itself; otherwise the children are searched with the full
    // path.
    if (length == 0 || path == nullptr || path[0] == 0) return this;
    return FeComponentComposite::FindByPath(path, length);
}

void FeComponentScene::Update(float frames, zk_uint8, const FeMatrix34&) {
    // Returns before the flags are cleared, so changes made while inactive are kept.
    if (m_active == 0) return;
    for (FeComponentLinked* c = m_firstChild; c != nullptr; c = c->GetNext()) c->Update(frames, m_changeFlags, m_matrix);
    m_changeFlags = 0;
}

void FeComponentScene::DrawShapes() {
    if (m_active == 0) return;
    FeComponentComposite::DrawShapes();
}

void FeComponentScene::DrawTexts() {
    if (m_active == 0) return;
    FeComponentComposite::DrawTexts();
}

void FeComponentScene::Start() {
    m_active = 1;
    SetFrameTree(1.0f, false);
    m_changeFlags = FeChange::kEverything;
}

void FeComponentScene::Stop() {
    // Needs no change flags, because Start raises all of them again.
    m_active = 0;
    SetFrameTree(1.0f, true);
}

/*
 * Ties one scene of a layout file to the control that Attach builds for it, and passes calls on to
 * that control or to its root component. Text calls go to the control, while label, start, stop
 * and find calls go to the root. Before a successful Attach and after Release there is no control,
 * so calls do nothing or return a plain default. The variants taking ten ids pack them with
 * CollectPath and then use the path variants.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutControl.h"

FeLayoutScene::~FeLayoutScene() { Release(); }

// The first id is taken even when it is 0; later ones stop at the first 0. Ids 7, 3, 0, 5 give the
// path 7, 3 with length 2, and the 5 is dropped. Entries of path beyond the returned length are
// not written.
zk_uint32 FeLayoutScene::CollectPath(const zk_uint32 (&ids)[10], zk_uint32 (&path)[10]) {
    zk_uint32 length = 0;
    path[length++] = ids[0];
    while (length < 10 && ids[length] != 0) {
        path[length] = ids[length];
        ++length;
    }
    return length;
}

void FeLayoutScene::SetTextByPath(const zk_wchar* text, const zk_uint32* path, zk_uint32 length) {
    if (m_control != nullptr) m_control->SetTextByPath(text, path, length);
}

void FeLayoutScene::SetText(const zk_wchar* text, zk_uint32 id1, zk_uint32 id2, zk_uint32 id3, zk_uint32 id4,
                            zk_uint32 id5, zk_uint32 id6, zk_uint32 id7, zk_uint32 id8, zk_uint32 id9, zk_uint32 id10) {
    const zk_uint32 ids[10] = {id1, id2, id3, id4, id5, id6, id7, id8, id9, id10};
    zk_uint32 path[10];
    const zk_uint32 length = CollectPath(ids, path);
    // Goes through the virtual path variant, so a subclass that overrides only SetTextByPath also
    // receives these calls.
    SetTextByPath(text, path, length);
}

void FeLayoutScene::SetTextCopyByPath(const zk_wchar* text, zk_uint32 ignored, const zk_uint32* path,
                                      zk_uint32 length) {
    if (m_control != nullptr) m_control->SetTextCopyByPath(text, ignored, path, length);
}

void FeLayoutScene::SetTextCopy(const zk_wchar* text, zk_uint32 ignored, zk_uint32 id1, zk_uint32 id2, zk_uint32 id3,
                                zk_uint32 id4, zk_uint32 id5, zk_uint32 id6, zk_uint32 id7, zk_uint32 id8,
                                zk_uint32 id9, zk_uint32 id10) {
    const zk_uint32 ids[10] = {id1, id2, id3, id4, id5, id6, id7, id8, id9, id10};
    zk_uint32 path[10];
    const zk_uint32 length = CollectPath(ids, path);
    SetTextCopyByPath(text, ignored, path, length);
}

bool FeLayoutScene::Attach(const FeLayoutFile* file, zk_uint32 sceneId, zk_uint8 fitFlags, zk_int32 priority,
                           ZKKR::ZKAllocator* allocator) {
    // The previous scene is released before anything is checked, so a failed Attach does not bring
    // it back.
    Release();
    if (allocator == nullptr) return false;
    // Stored before the control is made, because Release needs it to free the control if the build
    // fails.
    m_allocator = allocator;
    m_file = file;
    m_sceneId = sceneId;
    m_priority = priority;
    m_control = new (allocator) FeLayoutControl();
    if (m_control == nullptr || !m_control->Build(allocator, file, sceneId, fitFlags)) {
        // Also covers a control that could not be allocated, since Release skips a null one.
        Release();
        return false;
    }
    return true;
}

FeComponentLinked* FeLayoutScene::FindComponent(zk_uint32 id1, zk_uint32 id2, zk_uint32 id3, zk_uint32 id4,
                                                zk_uint32 id5, zk_uint32 id6, zk_uint32 id7, zk_uint32 id8,
                                                zk_uint32 id9, zk_uint32 id10) const {
    const zk_uint32 ids[10] = {id1, id2, id3, id4, id5, id6, id7, id8, id9, id10};
    zk_uint32 path[10];
    const zk_uint32 length = CollectPath(ids, path);
    return FindComponentByPath(path, length);
}

FeComponentLinked* FeLayoutScene::FindComponentByPath(const zk_uint32* path, zk_uint32 length) const {
    FeComponentScene* root = GetRoot();
    return root != nullptr ? root->FindByPath(path, length) : nullptr;
}

FeComponentScene* FeLayoutScene::GetRoot() const { return m_control != nullptr ? m_control->GetRoot() : nullptr; }

void FeLayoutScene::PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset) {
    if (FeComponentScene* root = GetRoot()) root->PlayLabel(labelId, stopped, frameOffset);
}

bool FeLayoutScene::IsPlayingLabel(zk_uint32 labelId) const {
    FeComponentScene* root = GetRoot();
    return root != nullptr && root->IsPlayingLabel(labelId);
}

bool FeLayoutScene::IsCurrentLabel(zk_uint32 labelId) const {
    FeComponentScene* root = GetRoot();
    // Without a root no label is current, which is expressed as label 0; asking for 0 therefore
    // answers true.
    if (root == nullptr) return labelId == 0;
    return root->GetCurrentLabel(nullptr) == labelId;
}

bool FeLayoutScene::Start() {
    FeComponentScene* root = GetRoot();
    if (root == nullptr) return false;
    root->Start();
    return true;
}

bool FeLayoutScene::Stop() {
    FeComponentScene* root = GetRoot();
    if (root == nullptr) return false;
    root->Stop();
    return true;
}

// Can be called repeatedly, as a null control is skipped. m_allocator is kept on purpose of order:
// the owner can still read it afterwards through GetAllocator.
void FeLayoutScene::Release() {
    if (m_control != nullptr) {
        // The control gives back what it holds on the allocator before the object itself is
        // deleted.
        m_control->Release(m_allocator);
        ZKKR::DeleteObject(m_control, m_allocator);
        m_control = nullptr;
    }
    m_file = nullptr;
    m_priority = 0;
    m_sceneId = 0;
    // Attach passes through here too, so a draw suppression must be set after Attach to last.
    m_drawSuppression = 0;
}

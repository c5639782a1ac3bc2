/*
 * Request only stores an id; Update then polls the icon manager each frame until the picture is
 * there or the request fails. m_requestedId is what is waited for and m_loadedId the reference
 * taken here, with -1 meaning none in both. Showing the picture ends the request but keeps the
 * reference, because the image still uses the texture.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeSceneMapName.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

FeSceneMapName::~FeSceneMapName() {
    Release();
}

FeManager* FeSceneMapName::Manager() const {
    return m_manager != nullptr ? m_manager : GetFeManager();
}

void FeSceneMapName::Release() {
    if (m_loadedId < 0) return;
    if (FeIconTexManager* icons = FeIconTexManager::Get()) icons->Release(FeIconKey{kIconKind, m_loadedId});
    // Forgotten at once, so a second release never drops a reference somebody else holds.
    m_loadedId = -1;
}

void FeSceneMapName::OnDetach(ZKKR::ZKAllocator* allocator) {
    Release();
    FeSceneBase::OnDetach(allocator);
}

// The release comes first, while m_loadedId still names the old picture. Asking for the same id
// again therefore also releases and acquires it anew.
void FeSceneMapName::Request(zk_int32 id) {
    Release();
    m_requestedId = id >= 1 ? id : -1;
}

// The loaded reference is kept here; the next Request, the detach or the destructor gives it back.
void FeSceneMapName::CloseName() {
    m_requestedId = -1;
    if (GetLayoutScene() != nullptr && !IsAtLabel(kLabelRest) && !IsAtLabel(kLabelDisappear))
        PlayAnimation(kLabelDisappear, 0);
}

void FeSceneMapName::Update(zk_float32 dt) {
    FeSceneBase::Update(dt);
    if (m_requestedId < 0) return;
    const FeManager* manager = Manager();
    FeManagerHost* host = manager != nullptr ? manager->GetHost() : nullptr;
    // Returning without touching the request keeps it waiting for a later frame.
    if (host != nullptr && host->IsFadeRunning()) return;
    if (manager != nullptr && manager->IsNowLoadingShown()) return;
    FeIconTexManager* icons = FeIconTexManager::Get();
    if (icons == nullptr) {
        m_requestedId = -1;
        return;
    }
    const FeIconKey key{kIconKind, m_requestedId};
    Texture* texture = nullptr;
    switch (icons->Lookup(key, texture)) {
        // First pass: Acquire is called and m_loadedId set. If the icon is still unknown on a
        // later pass, the ids match and the request ends instead of acquiring a second reference.
        case FeIconTexManager::kLookupNone:
            // Asked for once; a key the manager refuses ends the request.
            if (m_loadedId == m_requestedId || !icons->Acquire(key, 0)) {
                m_requestedId = -1;
                return;
            }
            m_loadedId = m_requestedId;
            return;
        case FeIconTexManager::kLookupLoading:
            return;
        case FeIconTexManager::kLookupLoaded: {
            m_shownId = m_requestedId;
            // Cleared before the appearance plays, so sound and animation start once per request.
            m_requestedId = -1;
            const FeLayoutSceneLinked* layout = GetLayoutScene();
            FeComponentBase* image = layout != nullptr ? layout->FindComponentByPath(kImagePath, 2) : nullptr;
            if (image != nullptr) image->SetReplacementTextureObject(texture, 0);
            PlaySoundNumber(kAppearSound);
            PlayAnimation(kLabelAppear, 0);
            return;
        }
        default:
            m_requestedId = -1;
            return;
    }
}

// The in-game operator's opening rules and scene making, as the running game needs them until the
// menus' own opening rules land (see FeOperatorIngameOpenStandIn.h).
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngameOpenStandIn.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"

namespace FeOperatorIngameOpenStandIn {
constexpr zk_uint32 kMenuLayoutItem = 0;

// Builds a scene in the allocator's memory; DestroyMenuScenes later runs the destructor and frees
// the block. Null when the allocation fails.
template <class T>
T* NewMenuScene(ZKKR::ZKAllocator* allocator, FeInGameMenuWarehouse* warehouse) {
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T));
    return block != nullptr ? new (block) T(warehouse) : nullptr;
}
}  // namespace FeOperatorIngameOpenStandIn

// Clears both requests before anything else, so one call serves one kind and a pending request of
// the other kind is dropped.
void FeOperatorIngame::TryOpenMenu(zk_int32 kind) {
    m_openRequested[kOpenTopSelect] = false;
    m_openRequested[kOpenGesturePage] = false;
    m_dynamicGroupJob = false;
    if (kind != kOpenTopSelect && kind != kOpenGesturePage) return;
    if (m_menuScene == nullptr) {
        // Kept for a later update: Update calls CreateMenuScenes right after this, so the next
        // frame can find the scenes.
        m_openRequested[kind] = true;
        return;
    }
    if (kind == kOpenTopSelect) {
        // When no job could be made, nothing opened and the opening is not counted.
        if (!m_inGameScene.RunTopSelect()) return;
    } else {
        m_menuScene->OpenGesturePage();
    }
    if (m_manager != nullptr) m_manager->CountInGameMenuOpen();
}

void FeOperatorIngame::CreateMenuScenes() {
    using FeOperatorIngameOpenStandIn::NewMenuScene;
    // Update calls this each frame, so it has to be cheap and do nothing once the scenes are made
    // or while a binder is still loading.
    if (m_scenesCreated || m_menuBinder == nullptr || m_textureBinder == nullptr) return;
    if (!m_menuBinder->IsLoaded() || !m_textureBinder->IsLoaded()) return;
    ZKKR::ZKAllocator* allocator = GetSceneAllocator();
    if (allocator == nullptr) return;
    const FeLayoutFile* layout = m_menuBinder->GetItem(FeOperatorIngameOpenStandIn::kMenuLayoutItem);
    m_warehouse.AttachLayout(allocator, layout);
    m_menuScene = NewMenuScene<FeSceneInGameMenu>(allocator, &m_warehouse);
    m_informationBackgroundScene = NewMenuScene<FeSceneInGameMenuBg>(allocator, &m_warehouse);
    m_backgroundScene = NewMenuScene<FeSceneInGameMenuBg>(allocator, &m_warehouse);
    // Update and DestroyMenuScenes walk this list in index order and skip null entries. The order
    // here is separate from the order in which the backdrops attach below.
    m_sceneList[1] = m_menuScene;
    m_sceneList[2] = m_backgroundScene;
    m_sceneList[3] = m_informationBackgroundScene;
    if (m_menuScene != nullptr) {
        m_menuScene->SetGroupAllocator(allocator);
        m_menuScene->Attach(allocator, layout, kMenuSceneIndex, 0, kMenuScenePriority);
    }
    // Both backgrounds bind the same slots; the one of layout 11, started last, wins.
    if (m_informationBackgroundScene != nullptr)
        m_informationBackgroundScene->Attach(allocator, layout, kInformationBackgroundSceneIndex, 0,
                                             kBackgroundScenePriority);
    if (m_backgroundScene != nullptr)
        m_backgroundScene->Attach(allocator, layout, kBackgroundSceneIndex, 0, kBackgroundScenePriority);
    m_inGameScene.SetMenuScene(m_menuScene);
    m_scenesCreated = true;
}

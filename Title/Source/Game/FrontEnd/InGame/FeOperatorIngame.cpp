/*
 * Drives the in-game menu from the manager's requests: openings and deferred closes are kept as
 * flags, and Update acts on them. CreateMenuScenes waits until both binders have loaded, then
 * builds the menu scene and two backdrops in allocator memory, which DestroyMenuScenes takes apart
 * by hand. The scenes share m_warehouse, and m_sceneList holds the same objects as the three named
 * scene pointers, so these are cleared together. The top select runs as a job on m_inGameScene,
 * with load jobs from MakeLoadJob. The forced close comes last in Update because the operator is
 * gone after it.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"

#include <new>

#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuGesture.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGameMenu.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

namespace FeOperatorIngameRules {

// The menu layout is item 0 of binder 2.
constexpr zk_uint32 kMenuLayoutItem = 0;
constexpr zk_int32 kSettingsResultWithoutMenu = 2;

// A load job that waits for one of the operator's binders: finished once it has loaded.
class BinderLoadJob : public FeBasicJob {
public:
    BinderLoadJob(FeOperatorIngame::Binder* binder, ZKKR::ZKAllocator* allocator)
        : m_binder(binder), m_allocator(allocator) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override {
        (void)elapsed;
        (void)context;
        if (HasEnded()) return;
        // Load is called again on each update until IsLoaded turns true, so a binder has to accept
        // repeated calls while its load is under way.
        m_binder->Load(m_allocator);
        SetResult(m_binder->IsLoaded() ? kFinished : kRunning);
    }

private:
    // Borrowed: the job must not outlive the operator's binder.
    FeOperatorIngame::Binder* m_binder;
    ZKKR::ZKAllocator* m_allocator;
};

}  // namespace FeOperatorIngameRules

// The warehouse is given m_world rather than the world argument, so a null argument reaches it as
// the default world. This relies on m_world being declared before m_warehouse.
FeOperatorIngame::FeOperatorIngame(FeManager* manager, Binder* menuBinder, Binder* textureBinder,
                                   FeInGameMenuWorld* world, ZKKR::ZKAllocator* allocator)
    : m_manager(manager),
      m_menuBinder(menuBinder),
      m_textureBinder(textureBinder),
      m_world(world != nullptr ? world : &FeInGameMenuWorld::GetDefault()),
      m_allocator(allocator),
      m_warehouse(this, manager, m_world),
      m_inGameScene(&m_warehouse) {
    m_inGameScene.SetBinderJobs(this);
    m_inGameScene.SetFrontEndManager(manager);
}

// Unloading in the destructor body takes the scenes down while m_warehouse, which they point to,
// is still alive.
FeOperatorIngame::~FeOperatorIngame() { Unload(); }

ZKKR::ZKAllocator* FeOperatorIngame::GetSceneAllocator() const {
    return m_allocator != nullptr ? m_allocator : GetFeDynamicAllocator();
}

void FeOperatorIngame::Load() {
    if (m_textureBinder != nullptr) m_textureBinder->Load(GetSceneAllocator());
    if (m_menuBinder != nullptr) m_menuBinder->Load(GetSceneAllocator());
}

// An empty pointer means there is nothing to wait for: an unknown number, no binder, or one that
// is loaded already.
ZKUT::ZKReferencePointer<FeJob> FeOperatorIngame::MakeLoadJob(zk_int32 binderNumber) {
    Binder* binder = binderNumber == kMenuBinderNumber          ? m_menuBinder
                     : binderNumber == kMenuTextureBinderNumber ? m_textureBinder
                                                                : nullptr;
    // A binder that holds its layouts already needs no load.
    if (binder == nullptr || binder->IsLoaded()) return ZKUT::ZKReferencePointer<FeJob>();
    return FeNewDynamic<FeOperatorIngameRules::BinderLoadJob>(binder, GetSceneAllocator());
}

bool FeOperatorIngame::IsMenuShown() const {
    if (m_menuScene == nullptr) return false;
    return m_menuScene->IsGesturePageOpen() || m_inGameScene.IsJobRunning();
}

// Other modes are ignored, which also keeps the index inside the two-entry flag array.
void FeOperatorIngame::OpenMenu(zk_int32 mode) {
    if (mode == kOpenTopSelect || mode == kOpenGesturePage) m_openRequested[mode] = true;
}

void FeOperatorIngame::CloseOpenPages() {
    if (m_menuScene != nullptr) m_menuScene->CloseAll();
    m_inGameScene.CloseTopSelect();
    // A top select whose job has not reached it yet (its binders still loading) must not open
    // after the close: the job goes with it.
    m_inGameScene.EndTopSelectJob();
}

void FeOperatorIngame::CloseMenu() {
    // Only a menu that is up closes its pages: a closed one has saved already.
    if (IsMenuShown()) CloseOpenPages();
    // Also needed when the branch above was skipped: without a menu scene IsMenuShown is false
    // even while a job runs.
    m_inGameScene.EndTopSelectJob();
    m_openRequested[0] = m_openRequested[1] = false;
    m_closeRequested = false;
}

// Reads m_manager without a check, relying on Update to return early when it is null. The player
// tests count only while there is a local player, so a missing player does not close the menu by
// itself.
bool FeOperatorIngame::MustCloseByForce() const {
    if (const FeManagerHost* host = m_manager->GetHost()) {
        if (host->GetPhase() == kPhaseReturnToTitle || host->IsCutscenePlaying()) return true;
        if (host->IsFadeRunning() || host->GetFadeValue() > 0.0f) return true;
    }
    if (m_world->HasLocalPlayer() && (m_world->IsPlayerInBlockingAction() || !m_world->IsPlayerActive())) return true;
    return m_manager->GetMenuOpenLockCount() > 0;
}

void FeOperatorIngame::Update(zk_float32 dt) {
    if (m_manager == nullptr) return;
    // A close request beats openings asked for in the same frame: both are dropped and the scenes
    // are not stepped in this update.
    if (m_closeRequested) {
        CloseOpenPages();
        m_closeRequested = false;
        m_openRequested[0] = m_openRequested[1] = false;
        return;
    }
    // TryOpenMenu clears both flags first, so when both kinds are pending the top select is tried
    // and the gesture request is lost.
    if (m_openRequested[kOpenTopSelect]) TryOpenMenu(kOpenTopSelect);
    if (m_openRequested[kOpenGesturePage]) TryOpenMenu(kOpenGesturePage);
    // Runs after the requests, so an opening that came too early is kept in one update, the scenes
    // may be made here, and the next update opens the menu.
    CreateMenuScenes();
    // A busy front end pauses the scenes but not the forced-close watch below.
    if (!m_manager->IsFrontendBusy()) {
        for (FeSceneBase* scene : m_sceneList)
            if (scene != nullptr) scene->Update(dt);
        m_inGameScene.Update(dt);
    }
    if (m_dynamicGroupJob) return;
    if (!IsMenuShown()) {
        // The watch disarms on the first frame the menu is not shown.
        m_menuWasShown = false;
        return;
    }
    if (!m_menuWasShown) {
        m_menuWasShown = true;
        return;
    }
    // The manager deletes this operator here: nothing of it is touched afterwards.
    if (MustCloseByForce()) m_manager->CloseInGameMenu();
}

void FeOperatorIngame::PlayBackgroundAnimation(zk_uint32 label, zk_int32 arg) {
    if (m_backgroundScene != nullptr) m_backgroundScene->PlayAnimation(label, arg);
}

// The scenes were built by placement new, so each is detached, destroyed explicitly and its block
// handed back. The list is walked upwards: the menu scene at 1 goes before the backdrops at 2 and
// 3, which the CloseAll in its destructor may still reach.
void FeOperatorIngame::DestroyMenuScenes() {
    ZKKR::ZKAllocator* allocator = GetSceneAllocator();
    for (FeSceneBase*& scene : m_sceneList) {
        if (scene == nullptr) continue;
        scene->Detach(allocator);
        scene->~FeSceneBase();
        if (allocator != nullptr) allocator->Free(scene);
        scene = nullptr;
    }
    // The in-game scene is a member, so it is detached but not freed, and it must forget the menu
    // scene deleted above.
    m_inGameScene.Detach(allocator);
    m_inGameScene.SetMenuScene(nullptr);
    m_menuScene = nullptr;
    m_backgroundScene = nullptr;
    m_informationBackgroundScene = nullptr;
}

// Pages close while their scenes still exist, and the binders go last because the scenes were
// attached to a layout that the menu binder holds.
void FeOperatorIngame::Unload() {
    if (IsMenuShown()) CloseOpenPages();
    m_inGameScene.EndTopSelectJob();
    DestroyMenuScenes();
    if (m_menuBinder != nullptr) m_menuBinder->Release();
    if (m_textureBinder != nullptr) m_textureBinder->Release();
}

// Needs a non-null allocator; gives null when the block cannot be had.
template <class T>
T* FeOperatorIngame::NewMenuScene(ZKKR::ZKAllocator* allocator) {
    void* block = allocator->AllocateAligned(sizeof(T), alignof(T));
    return block != nullptr ? new (block) T(&m_warehouse) : nullptr;
}

void FeOperatorIngame::TryOpenMenu(zk_int32 kind) {
    m_openRequested[kOpenTopSelect] = false;
    m_openRequested[kOpenGesturePage] = false;
    m_dynamicGroupJob = false;
    if (kind != kOpenTopSelect && kind != kOpenGesturePage) return;
    // The flags are already cleared, so a refusal here or in the manager checks drops the request
    // for good. Missing scenes are the one case that keeps it.
    if (!m_world->HasLocalPlayer()) return;
    if (m_manager != nullptr) {
        if (m_manager->IsSystemMessageBlocked() || m_manager->IsFrontendBusy()) return;
        if (m_manager->GetMenuOpenLockCount() != 0) return;
    }
    // Without the scenes the request waits for them.
    if (m_menuScene == nullptr) {
        m_openRequested[kind] = true;
        return;
    }
    if (kind == kOpenTopSelect) {
        if (!m_inGameScene.RunTopSelect()) return;
    } else {
        m_menuScene->OpenGesturePage();
    }
    // Reached only after a page was really opened, so refused and waiting requests are not
    // counted.
    if (m_manager != nullptr) m_manager->CountInGameMenuOpen();
}

// Each early return leaves m_scenesCreated false, so Update simply tries again next frame and the
// operator stays busy meanwhile.
void FeOperatorIngame::CreateMenuScenes() {
    if (m_scenesCreated || m_menuBinder == nullptr || m_textureBinder == nullptr) return;
    if (!m_menuBinder->IsLoaded() || !m_textureBinder->IsLoaded()) return;
    ZKKR::ZKAllocator* allocator = GetSceneAllocator();
    if (allocator == nullptr) return;
    const FeLayoutFile* layout = m_menuBinder->GetItem(FeOperatorIngameRules::kMenuLayoutItem);
    if (layout == nullptr) return;
    m_warehouse.AttachLayout(allocator, layout);
    m_menuScene = NewMenuScene<FeSceneInGameMenu>(allocator);
    if (m_menuScene == nullptr) return;
    m_sceneList[1] = m_menuScene;
    m_menuScene->SetGroupAllocator(allocator);
    m_menuScene->Attach(allocator, layout, kMenuSceneIndex, 0, kMenuScenePriority);
    m_inGameScene.SetMenuScene(m_menuScene);
    // Set before the backdrops are made: a backdrop that cannot be allocated neither keeps the
    // operator busy nor gets another attempt.
    m_scenesCreated = true;
    // The backdrops bind the same slots; the one of scene 11, started last, wins.
    if (m_informationBackgroundScene == nullptr) {
        m_informationBackgroundScene = NewMenuScene<FeSceneInGameMenuBg>(allocator);
        m_sceneList[3] = m_informationBackgroundScene;
        if (m_informationBackgroundScene != nullptr)
            m_informationBackgroundScene->Attach(allocator, layout, kInformationBackgroundSceneIndex, 0,
                                                 kBackgroundScenePriority);
    }
    if (m_backgroundScene == nullptr) {
        m_backgroundScene = NewMenuScene<FeSceneInGameMenuBg>(allocator);
        m_sceneList[2] = m_backgroundScene;
        if (m_backgroundScene != nullptr)
            m_backgroundScene->Attach(allocator, layout, kBackgroundSceneIndex, 0, kBackgroundScenePriority);
    }
}

bool FeOperatorIngame::IsGestureMenuOpen() const {
    if (m_menuScene == nullptr) return false;
    const FeGroupBase* top = m_warehouse.GetMenuGroup(FeInGameMenuGroupId::kGestureTop);
    return top != nullptr && top->IsActiveNext();
}

bool FeOperatorIngame::OpenSettingsPage(zk_int32 groupId) {
    if (m_menuScene == nullptr) return false;
    FeGroupBase* page = m_warehouse.GetMenuGroup(groupId);
    if (page == nullptr) return false;
    page->Open();
    m_menuScene->SetSettingsState(1);
    return true;
}

bool FeOperatorIngame::OpenGameSettingsPage() { return OpenSettingsPage(FeInGameMenuGroupId::kSettingGame); }
bool FeOperatorIngame::OpenScreenSettingsPage() { return OpenSettingsPage(FeInGameMenuGroupId::kSettingScreen); }

zk_int32 FeOperatorIngame::GetSettingsResult(zk_int32 groupId) const {
    if (m_menuScene == nullptr) return FeOperatorIngameRules::kSettingsResultWithoutMenu;
    // The cast gives null both for a missing group and for one that is not a settings page, and
    // both cases return the same result as a missing menu.
    const auto* page = dynamic_cast<const FeGroupInGameSystemSettingBase*>(m_warehouse.GetMenuGroup(groupId));
    return page != nullptr ? page->GetExitResult() : FeOperatorIngameRules::kSettingsResultWithoutMenu;
}

zk_int32 FeOperatorIngame::GetGameSettingsResult() const { return GetSettingsResult(FeInGameMenuGroupId::kSettingGame); }
zk_int32 FeOperatorIngame::GetScreenSettingsResult() const {
    return GetSettingsResult(FeInGameMenuGroupId::kSettingScreen);
}

// The caller's flag alone picks the backdrop; m_useSecondBackdrop is not consulted here.
void FeOperatorIngame::PlayBackdropAnimation(bool second, zk_uint32 label, zk_int32 arg) {
    FeSceneInGameMenuBg* scene = second ? m_informationBackgroundScene : m_backgroundScene;
    if (scene != nullptr) scene->PlayAnimation(label, arg);
}

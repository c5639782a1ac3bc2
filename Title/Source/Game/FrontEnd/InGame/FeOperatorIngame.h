// The front-end operator of the running game's in-game menu: it owns the menu's two layout
// binders (40 and 2), the in-game scene, the menu frame scene with its two backgrounds and the
// warehouse of every page. Each frame it acts on the pending close and open requests, keeps its
// scenes updated, and closes the menu by force when the game enters a state the menu must not stay
// open over (phase 4, a cut-scene, a fade, a blocking or inactive local player, the menu-open
// lock). The first frame the menu is shown only arms that watch.
//
// Contract: made by the front-end manager for menu kind 0 on the dynamic heap; main thread only.
// The binders, the world and the manager are borrowed and must outlive the operator. Busy until
// the menu scenes exist (both binders loaded). Update is O(groups).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSceneInGame.h"

class FeInGameMenuWorld;
class FeSceneInGameMenu;
class FeSceneInGameMenuBg;

class FeOperatorIngame : public FeOperatorIngameBase, private FeSceneInGame::BinderJobs {
public:
    using Binder = FeHudOperator::Binder;
    static constexpr zk_int32 kMenuBinderNumber = 2;
    static constexpr zk_int32 kMenuTextureBinderNumber = 40;
    static constexpr zk_int32 kSceneListCount = 4;
    static constexpr zk_int32 kPhaseReturnToTitle = 4;
    // The scenes of the menu layout and their priorities.
    static constexpr zk_uint32 kMenuSceneIndex = 0;
    static constexpr zk_int32 kMenuScenePriority = 8;
    static constexpr zk_uint32 kBackgroundSceneIndex = 11;
    static constexpr zk_uint32 kInformationBackgroundSceneIndex = 29;
    static constexpr zk_int32 kBackgroundScenePriority = 0;
    // Open request kinds: the top select, the gesture page.
    static constexpr zk_int32 kOpenTopSelect = 0;
    static constexpr zk_int32 kOpenGesturePage = 1;

    // The binders' layouts come through the two binders (item 0 of binder 2 is the menu layout);
    // allocator: where the scenes and their layouts live (null: the front end's dynamic heap).
    FeOperatorIngame(FeManager* manager, Binder* menuBinder, Binder* textureBinder, FeInGameMenuWorld* world,
                     ZKKR::ZKAllocator* allocator = nullptr);
    ~FeOperatorIngame() override;

    // Binder 40 first, then binder 2.
    void Load() override;
    // Closes the menu when it is shown, releases and deletes the menu scenes, releases the in-game
    // scene and lets both binders go.
    void Unload() override;
    void Update(zk_float32 dt) override;
    // Until the menu scenes exist.
    bool IsBusy() const override { return !m_scenesCreated; }

    // The manager's menu operations: an opening is a request of its kind (0 the top select, 1 the
    // gesture page) that the next update hands to TryOpenMenu; a close closes the pages and the
    // top select at once; a close request waits for the next update, where it drops the openings.
    void OpenMenu(zk_int32 mode) override;
    void CloseMenu() override;
    void RequestClose() override { m_closeRequested = true; }
    // The menu frame exists and its gesture page is open or the in-game scene runs a job.
    bool IsMenuShown() const override;
    // An open request waits for the menu scenes.
    bool IsOpenPending() const override { return m_openRequested[0] || m_openRequested[1]; }
    bool IsMenuOpen() const override { return IsMenuShown() || IsOpenPending(); }

    bool IsSceneJobRunning() const { return m_inGameScene.IsJobRunning(); }
    bool IsDynamicJobRunning() const { return m_dynamicGroupJob && IsSceneJobRunning(); }

    // The menu opening rules: both requests and the dynamic-group-job flag cleared; nothing
    // without the local player, while the system messages are blocked, while the front end is
    // busy or while the menu-open lock is held; while the menu scenes are missing the kind is kept
    // and served once they exist, else kind 0 runs the top select and kind 1 opens the gesture
    // page.
    void TryOpenMenu(zk_int32 kind);
    // Once both binders have loaded and the layout is there: the menu scene (priority 8) on the
    // warehouse set up with the layout, then each missing backdrop (scenes 29 and 11, priority
    // 0). Nothing once made.
    void CreateMenuScenes();

    // ---- What the title menu and the pages ask of the menu
    // The warehouse's gesture top page is open (false without the menu scene).
    bool IsGestureMenuOpen() const;
    // Opens the warehouse's game or screen settings page and marks the menu scene's settings
    // state; false without the menu scene or the page.
    bool OpenGameSettingsPage();
    bool OpenScreenSettingsPage();
    // The page's exit result (2 accepted, 3 cancelled, 0 while open); 2 without the menu scene,
    // so a caller polling it never waits.
    zk_int32 GetGameSettingsResult() const;
    zk_int32 GetScreenSettingsResult() const;
    // The backdrop the pages' texts and animations go to: the second (scene 29) while set.
    void SetUseSecondBackdrop(bool second) { m_useSecondBackdrop = second; }
    bool IsSecondBackdropInUse() const { return m_useSecondBackdrop; }
    // Plays the label on the first (scene 11) or second (scene 29) backdrop when it exists.
    void PlayBackdropAnimation(bool second, zk_uint32 label, zk_int32 arg);
    // Rests or plays the label on the background scene of layout 11.
    void PlayBackgroundAnimation(zk_uint32 label, zk_int32 arg);

    FeInGameMenuWarehouse& GetWarehouse() { return m_warehouse; }
    FeSceneInGame& GetInGameScene() { return m_inGameScene; }
    FeSceneInGameMenu* GetMenuScene() const { return m_menuScene; }
    FeSceneInGameMenuBg* GetBackgroundScene() const { return m_backgroundScene; }
    FeSceneInGameMenuBg* GetInformationBackgroundScene() const { return m_informationBackgroundScene; }
    FeManager* GetManager() const { return m_manager; }
    FeInGameMenuWorld& GetWorld() const { return *m_world; }
    bool AreScenesCreated() const { return m_scenesCreated; }
    bool IsWatchArmed() const { return m_menuWasShown; }

private:
    ZKUT::ZKReferencePointer<FeJob> MakeLoadJob(zk_int32 binderNumber) override;
    ZKKR::ZKAllocator* GetSceneAllocator() const;
    bool MustCloseByForce() const;
    void CloseOpenPages();
    void DestroyMenuScenes();
    bool OpenSettingsPage(zk_int32 groupId);
    zk_int32 GetSettingsResult(zk_int32 groupId) const;
    template <class T>
    T* NewMenuScene(ZKKR::ZKAllocator* allocator);

    FeManager* m_manager;
    Binder* m_menuBinder;
    Binder* m_textureBinder;
    FeInGameMenuWorld* m_world;
    ZKKR::ZKAllocator* m_allocator;
    FeSceneBase* m_sceneList[kSceneListCount] = {};
    FeSceneInGameMenu* m_menuScene = nullptr;
    FeSceneInGameMenuBg* m_backgroundScene = nullptr;
    FeSceneInGameMenuBg* m_informationBackgroundScene = nullptr;
    bool m_menuWasShown = false;
    bool m_scenesCreated = false;
    bool m_closeRequested = false;
    bool m_openRequested[2] = {};
    bool m_dynamicGroupJob = false;
    bool m_useSecondBackdrop = false;
    // Before the in-game scene, which is built with its pointer.
    FeInGameMenuWarehouse m_warehouse;
    FeSceneInGame m_inGameScene;
};

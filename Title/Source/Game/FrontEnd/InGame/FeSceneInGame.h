// The in-game menu's top-level scene: it hosts the top select and runs the jobs that open it on its
// menu window (the menu binders' loads, then the top select until it closes). Its input is the
// warehouse's, read each frame. It has no layout of its own.
//
// Contract: made with the operator; main thread only. The binders and the top select are borrowed
// or owned as noted; O(window) per update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameTopSelect.h"

class FeInGameMenuWarehouse;
class FeSceneInGameMenu;

class FeSceneInGame : public FrontendEx::FexScene {
public:
    // The load jobs of the menu binders (40, then 2): each empty when its binder needs no load.
    class BinderJobs {
    public:
        virtual ~BinderJobs() = default;
        virtual ZKUT::ZKReferencePointer<FeJob> MakeLoadJob(zk_int32 binderNumber) = 0;
    };

    explicit FeSceneInGame(FeInGameMenuWarehouse* warehouse);

    // Teardown on the top select.
    void OnDetach(ZKKR::ZKAllocator* allocator) override;

    // Pushes the sequence of the binder loads and the top select's run on the menu window, and sets
    // the menu frame's menu-open flag again (its pages step once more). False when no job could be
    // made (no front-end heap).
    bool RunTopSelect();
    // Closes the top select.
    void CloseTopSelect();
    // Drops the running job and takes the top select off the window (a menu closed at once, whose
    // job would otherwise end only at the next update).
    void EndTopSelectJob();
    // A job runs on the scene's menu window.
    bool IsJobRunning() const { return GetModalJob() != nullptr; }

    void SetBinderJobs(BinderJobs* jobs) { m_binderJobs = jobs; }
    void SetMenuScene(FeSceneInGameMenu* menu) { m_menu = menu; }
    FeGroupInGameTopSelect& GetTopSelect() { return m_topSelect; }
    FeInGameMenuWarehouse* GetWarehouse() const { return m_warehouse; }

private:
    FeInGameMenuWarehouse* m_warehouse;
    BinderJobs* m_binderJobs = nullptr;
    FeSceneInGameMenu* m_menu = nullptr;
    FeGroupInGameTopSelect m_topSelect;
};

// The root page of character making: four text tabs (base, body, appearance, face) whose decide
// runs the tab's menu, the large image of the main preview character, the key-guide lines every
// character-making page writes to, the turning of the preview and the finish. The start button
// asks to finish only when no finish job runs and the front end has been idle for 0.2 s; once the
// finish is confirmed the page ignores input, waits at least 0.1 s and until the preview set is
// ready, then closes and hands the character to the game.
//
// Contract: main thread only; built once with the warehouse. A frame costs the tab group's step,
// the finish job's and a few part look-ups.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingPages.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

class FeCharaMakingWarehouse;
class FeCharaMakingCmdList;
class FeManager;
namespace FrontendEx {
class FexLayoutSceneProxy;
}

class FeGroupCharaMakingTop : public FrontendEx::FexGroupList<FeGroupListLR> {
public:
    static constexpr zk_int32 kTabCount = 4;
    static constexpr zk_uint32 kTabRootPart = 99992544;
    static constexpr zk_uint32 kFramePart = 99992544;
    static constexpr zk_uint32 kPreviewImagePart = 9010072;
    static constexpr zk_uint32 kFinishButton = FeInputBit::kButton1000;
    static constexpr zk_uint32 kTurnLeftBit = 0x40;
    static constexpr zk_uint32 kTurnRightBit = 0x80;
    static constexpr zk_float32 kTurnRate = 0.7853982f;  // radians per second of the first turning frame
    static constexpr zk_float32 kBusyHold = 0.2f;
    static constexpr zk_float32 kFinishDelay = 0.1f;
    // The menu-open preset and the key guide the page keeps while it is open.
    static constexpr zk_int32 kMenuPreset = 3;
    static constexpr zk_int32 kNoKeyGuide = 20;

    FeGroupCharaMakingTop(FeCharaMakingWarehouse* warehouse, FrontendEx::FexLayoutSceneProxy* layout);
    ~FeGroupCharaMakingTop() override;

    // The turn, the finish check and the finish job's step around the tab group's frame.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnOpenBegin() override;
    void OnFirstOpen() override;
    void OnOpen() override;
    void OnDecide() override;
    void OnClose() override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    // The two key-guide lines.
    void ShowHelp(const FrontendEx::FexKeyGuide& help) override;

    // The yes answer of the finish confirmation: preview 0 leaves its preview state and the
    // page waits 0.1 s before it may close.
    void BeginFinish();

    bool IsFinishing() const { return m_finishing != 0; }
    zk_float32 GetTimer() const { return m_timer; }
    zk_float32 GetYaw() const { return m_yaw; }
    FeJob* GetFinishJob() const { return m_job.Get(); }
    FeGroupCharaMakingLeftList& GetLeftList() { return m_leftList; }
    // The step the turn uses: fixed at the first turning frame of the process (0 before it).
    static zk_float32 GetTurnStep();
    // Forgets the step, as a new process would: the next turning frame fixes it again (tests that
    // share a process start from it).
    static void ResetTurnStep() {
        s_turnStep = 0.0f;
        s_turnStepKnown = false;
    }
    // The current tab's menu job (none outside the four tabs).
    ZKUT::ZKReferencePointer<FeJob> MakeTabJob(zk_int32 tab);

private:
    FrontendEx::SceneObjProxy At(const FrontendEx::ComponentPath& path) const;
    FeCharaMakingCmdList* CmdList() const;
    // The command list's manager, else the game's.
    FeManager* FrontEndManager() const;
    bool IsFrontEndBusy() const;
    void BuildTabs();
    void Turn(zk_float32 frameTime);
    void StepFinishJob(zk_float32 frameTime);

    FeCharaMakingWarehouse* m_warehouse;
    FrontendEx::FexLayoutSceneProxy* m_layout;
    FrontendEx::FexMenuMode m_scope{kMenuPreset};
    zk_uint8 m_finishing = 0;
    zk_float32 m_timer = 0.0f;
    FeGroupCharaMakingLeftList m_leftList;
    ZKUT::ZKReferencePointer<FeJob> m_job;
    zk_float32 m_yaw = 0.0f;
    ZKKR::ZKAllocator* m_allocator = nullptr;

    static inline zk_float32 s_turnStep = 0.0f;
    static inline bool s_turnStepKnown = false;
};

// A sub-state that fades the game screen out and goes on once the fade is complete; left early,
// it restores the screen at once.
//
// Contract: main thread only; O(1) per update.
#pragma once

#include "Title/Source/Game/FrontEnd/State/FeFlowServices.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

class FeSubStateFadeOut : public FeSubStateBase {
public:
    FeSubStateFadeOut(zk_int32 number, zk_int32 target, zk_float32 fadeSeconds,
                      FeFlowServices* services = nullptr);

    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 elapsed) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;

    bool IsDone() const { return m_done; }

private:
    zk_int32 m_target;
    zk_float32 m_fadeTime;
    bool m_done = false;
    FeFlowServices* m_services;
};

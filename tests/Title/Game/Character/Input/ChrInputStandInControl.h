// What a test steers of the character input stand-in: the heap AIs are made on.
// The first GetChrInputStandInControl installs the control as the stand-in's answers;
// ResetChrInputStandInControl gives no AI heap of the test's own.
#pragma once

#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

struct ChrInputStandInState {
    // The heap AIs are made on (null: the AI-control slot of the seamless allocator table).
    ZKKR::ZKAllocator* aiHeap = nullptr;
};

struct ChrInputStandInControl final : ChrInputStandInAnswers, ChrInputStandInState {
    ZKKR::ZKAllocator* GetAiHeap() override { return aiHeap; }
};

inline ChrInputStandInControl& GetChrInputStandInControl() {
    static ChrInputStandInControl control;
    static const bool registered = (SetChrInputStandInAnswers(&control), true);
    (void)registered;
    return control;
}

inline void ResetChrInputStandInControl() {
    static_cast<ChrInputStandInState&>(GetChrInputStandInControl()) = ChrInputStandInState();
}

// What a test steers of the character input stand-ins: the class names whose set-ups fail and the
// heap AIs are made on.
// The first GetChrInputStandInControl installs the control as the stand-ins' answers;
// ResetChrInputStandInControl gives set-ups that all succeed and no AI heap of the test's own.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

struct ChrInputStandInState {
    // Class names whose Bind or Initialize answers false.
    std::vector<std::string> failingSetups;
    // The heap AIs are made on (null: the AI-control slot of the seamless allocator table).
    ZKKR::ZKAllocator* aiHeap = nullptr;
};

struct ChrInputStandInControl final : ChrInputStandInAnswers, ChrInputStandInState {
    bool FailsSetup(const char* className) override {
        return std::find(failingSetups.begin(), failingSetups.end(), className) != failingSetups.end();
    }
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

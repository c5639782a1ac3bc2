// Stand-in for: character controls — the heap the character AI stand-in makes AIs on
// What the character AI stand-in (Character/Ai/ChrAiStandIns.h, which this header includes for
// its users) asks of a test: the heap AIs are made on (ChrInputStandInAnswers).
//
// Delete it with the AI stand-in. Main thread only.
#pragma once

#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

namespace ZKKR {
class ZKAllocator;
}

// What a test answers in the stand-in's place: the heap AIs are made on.
class ChrInputStandInAnswers {
public:
    // Null: the AI-control slot of the seamless allocator table.
    virtual ZKKR::ZKAllocator* GetAiHeap() = 0;

protected:
    ~ChrInputStandInAnswers() = default;
};
// Installs the answers (not owned; null: AIs are made on the AI-control slot).
void SetChrInputStandInAnswers(ChrInputStandInAnswers* answers);
// The heap the answers give AIs (null: none).
ZKKR::ZKAllocator* ChrInputStandInAiHeap();

// What the character AI stand-in recorded of each AI: its updates, state-random draws, resets,
// output steps, think-timer steps and the numbered questions it was asked about its character, in
// order. The first GetChrAiStandInControl installs the control as the stand-in's recorder (a test
// calls it before the AI acts); an AI's record goes with it.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

struct ChrAiStandInRecord {
    zk_int32 updateCount = 0;
    zk_int32 stateRandomDraws = 0;
    zk_int32 resetCount = 0;
    zk_int32 writeOrdersCount = 0;
    zk_int32 thinkTimerSteps = 0;
    std::vector<zk_int32> characterStateQuestions;
};

struct ChrAiStandInControl final : ChrAiStandInRecorder {
    std::map<const ChrAi*, ChrAiStandInRecord> records;

    void OnUpdate(const ChrAi* ai) override { ++records[ai].updateCount; }
    void OnStateRandomDraw(const ChrAi* ai) override { ++records[ai].stateRandomDraws; }
    void OnReset(const ChrAi* ai) override { ++records[ai].resetCount; }
    void OnWriteOrders(const ChrAi* ai) override { ++records[ai].writeOrdersCount; }
    void OnThinkTimerStep(const ChrAi* ai) override { ++records[ai].thinkTimerSteps; }
    void OnCharacterStateQuestion(const ChrAi* ai, zk_int32 question) override {
        records[ai].characterStateQuestions.push_back(question);
    }
    void OnDestroyed(const ChrAi* ai) override { records.erase(ai); }
};

inline ChrAiStandInControl& GetChrAiStandInControl() {
    static ChrAiStandInControl control;
    static const bool registered = (SetChrAiStandInRecorder(&control), true);
    (void)registered;
    return control;
}

// The record of the AI (empty until it does something the stand-in records).
inline ChrAiStandInRecord& ChrAiStandInRecordOf(const ChrAi* ai) { return GetChrAiStandInControl().records[ai]; }

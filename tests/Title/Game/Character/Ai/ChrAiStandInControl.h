// What the character AI's stand-in calls recorded of each AI: the calls on its later parts, in
// order. The first GetChrAiStandInControl installs the control as the
// recorder (a test calls it before the AI acts); an AI's record goes with it.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

struct ChrAiStandInRecord {
    std::vector<ChrAiPartCall> partCalls;
    zk_int32 Count(ChrAiPartCall call) const {
        zk_int32 n = 0;
        for (ChrAiPartCall made : partCalls) n += made == call ? 1 : 0;
        return n;
    }
};

struct ChrAiStandInControl final : ChrAiStandInRecorder {
    std::map<const void*, ChrAiStandInRecord> records;

    void OnPartCall(const void* ai, ChrAiPartCall call) override { records[ai].partCalls.push_back(call); }
    void OnDestroyed(const ChrAi* ai) override {
        records.erase(ai);
    }
};

inline ChrAiStandInControl& GetChrAiStandInControl() {
    static ChrAiStandInControl control;
    static const bool registered = (SetChrAiStandInRecorder(&control), true);
    (void)registered;
    return control;
}

// The record of the AI, or of its search controller (empty until something is recorded).
inline ChrAiStandInRecord& ChrAiStandInRecordOf(const void* ai) { return GetChrAiStandInControl().records[ai]; }

// What a test has the action routines' stand-ins answer (the throw test, the bullet rows). The first
// GetChrActionRoutineLog installs the log as the stand-ins' answers; ResetChrActionRoutineLog
// empties it (every throw may start, no bullet rows).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"

struct ChrActionRoutineRecords {
    // The throw test's answer.
    bool throwAllowed = true;
    // The bullet rows the two bullet look-ups answer from: the owner (a character, or a ChrParam
    // row) and the two keys (for a ChrParam row: which reference, and 0) of each.
    struct BulletRow {
        const void* owner = nullptr;
        zk_int32 keyA = 0;
        zk_int32 keyB = 0;
        zk_int32 bulletId = 0;
    };
    std::vector<BulletRow> bulletRows;
};

struct ChrActionRoutineLog final : ChrActionRoutineAnswers, ChrActionRoutineRecords {
    bool IsThrowAllowed() override { return throwAllowed; }
    zk_int32 FindBulletRow(const void* owner, zk_int32 keyA, zk_int32 keyB) override {
        for (const BulletRow& row : bulletRows)
            if (row.owner == owner && row.keyA == keyA && row.keyB == keyB) return row.bulletId;
        return 0;
    }
};

inline ChrActionRoutineLog& GetChrActionRoutineLog() {
    static ChrActionRoutineLog log;
    static const bool registered = (SetChrActionRoutineAnswers(&log), true);
    (void)registered;
    return log;
}

inline void ResetChrActionRoutineLog() {
    static_cast<ChrActionRoutineRecords&>(GetChrActionRoutineLog()) = ChrActionRoutineRecords();
}

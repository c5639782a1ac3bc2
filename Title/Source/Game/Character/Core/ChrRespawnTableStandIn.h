// Stand-in for: enemy generators — the character manager's respawn-time table
// The character manager's respawn-time table, whose rows start with a time in seconds: no table
// is loaded yet, so a row is found only where a test installs answers. Delete when the table
// lands in the character manager.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ChrRespawnTableAnswers {
public:
    virtual ~ChrRespawnTableAnswers() = default;
    // The row's time, or false when the table has no row of the id.
    virtual bool FindTime(zk_int32 id, zk_float32* time) const = 0;
};
// Not owned; null: no row is found.
void SetChrRespawnTableAnswers(ChrRespawnTableAnswers* answers);

// The time (first float) of the respawn row of the id; false when there is none.
bool ChrFindRespawnRowTime(zk_int32 id, zk_float32* time);

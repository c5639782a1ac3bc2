// Stand-in for: hit reactions
// The hit reaction sets the attack hits build from the striking and the struck damage parameter
// rows: the stand-in builds empty sets and tells a test's record (none by default) which pair
// each was built for. Delete when the hit reaction tables land. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// What a test records of the hit reaction sets built (not owned; null: none).
class HitReactionStandInRecord {
public:
    virtual ~HitReactionStandInRecord() = default;
    virtual void RecordBuiltSet(zk_int32 striking, zk_int32 struck) = 0;
};
void SetHitReactionStandInRecord(HitReactionStandInRecord* record);

/*
 * Answers a request for a reaction set with a default-constructed one, after reporting the two ids
 * to the installed record, if there is one.
 */
#include "Title/Source/Game/World/Hit/HitStandIns.h"

#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace HitStandIns {
HitReactionStandInRecord*& Record() {
    static HitReactionStandInRecord* record = nullptr;
    return record;
}
}  // namespace HitStandIns

// Only the pointer is kept, so pass null before the record is destroyed.
void SetHitReactionStandInRecord(HitReactionStandInRecord* record) { HitStandIns::Record() = record; }

HitReactionSet HitReactionSet::Build(zk_int32 strikingDamageParamId, zk_int32 struckDamageParamId) {
    if (HitReactionStandInRecord* record = HitStandIns::Record())
        record->RecordBuiltSet(strikingDamageParamId, struckDamageParamId);
    return HitReactionSet();
}

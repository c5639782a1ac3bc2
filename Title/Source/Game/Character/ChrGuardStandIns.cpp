/*
 * Looks up a guard-level row by id in the rows the test filled, noting every id asked for.
 */
#include "Title/Source/Game/Character/ChrGuardStandIns.h"

ChrGuardServices::~ChrGuardServices() = default;
RecordingGuardServices::~RecordingGuardServices() = default;

const zk_uint8* RecordingGuardServices::GetGuardLevelMotionParam(zk_int32 id) const {
    // Noted before the search, so an id without a row is recorded too.
    lookedUp.push_back(id);
    const auto it = rows.find(id);
    return it == rows.end() ? nullptr : it->second.levels;
}

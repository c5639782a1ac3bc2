#include "Orvane/Source/Interface/OrvaneRecords.h"

#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

namespace Orvane {

const OrvaneConditionRecord* OrvaneConditionRecord::GetSubCondition(const void*, zk_uint32) const { return nullptr; }
const OrvaneConditionRecord* OrvaneStateRecord::GetCondition(const void*, zk_uint32) const { return nullptr; }
const OrvaneMapRecord* OrvaneProjectRecord::FindMap(zk_int32) const { return nullptr; }
zk_int32 IndexOfState(const void*, const OrvaneMapRecord&, const void*) { return -1; }
bool OrvaneScriptHandle::HasMap(zk_int32) const { return false; }
const OrvaneMapRecord* OrvaneScriptHandle::FindMap(zk_int32) const { return nullptr; }

}  // namespace Orvane

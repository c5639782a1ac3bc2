// The parameter block of a TimeAct event as the character's track controllers read it: only within
// the bytes the TimeAct data gives the block, so a short or missing block reads 0 past its end.
#pragma once

#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActTrack.h"

struct ChrTimeActParams : ChrRowBytes {
    explicit ChrTimeActParams(const TimeActEventInfo& info)
        : ChrRowBytes(info.parameters, info.parameters != nullptr ? info.parameterBytes : 0) {}
    // The block holds at least bytes bytes.
    bool Has(zk_uint32 bytes) const { return bytes == 0 || (data != nullptr && size >= bytes); }
};

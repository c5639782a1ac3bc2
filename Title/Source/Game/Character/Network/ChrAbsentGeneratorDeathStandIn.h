// Stand-in for: character dead packet receiver (deaths of absent generated characters)
// What an enemy generator's record asks when its absent character dies (a periodic damage took its
// last hit points): the dead receipt's routine that marks the record dead, drops its item pack and
// credits the local player. The stand-in logs the call to the game call log
// ("ChrDeadReceipt.ApplyDeathToAbsentGenerator <generator id>") and changes nothing. Delete when
// the character packet receivers land.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EnemyGeneratorChrRecord;

// A death notice as the dead receipt unpacks it; a zeroed one names only the record.
struct ChrAbsentGeneratorDeathNotice {
    EnemyGeneratorChrRecord* record = nullptr;
    zk_int32 deadTypeParamId = 0;
    zk_uint8 lastByte = 0;
};

void ApplyDeathToAbsentGenerator(const ChrAbsentGeneratorDeathNotice& notice);

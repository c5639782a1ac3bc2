// Stand-in for: character dead packet receiver (deaths of absent generated characters)
#include "Title/Source/Game/Character/Network/ChrAbsentGeneratorDeathStandIn.h"

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/World/GameCallLog.h"

void ApplyDeathToAbsentGenerator(const ChrAbsentGeneratorDeathNotice& notice) {
    GameCallLog::AddValue("ChrDeadReceipt", "ApplyDeathToAbsentGenerator",
                          notice.record != nullptr ? notice.record->id : -1);
}

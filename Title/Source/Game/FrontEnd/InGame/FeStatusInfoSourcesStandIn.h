// Stand-in for: online services — the 400-byte character record a ranking entry's detail carries: the server does not send it yet, so every request answers false (no record).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

bool GetRankingCharacterRecord(zk_int32 boardId, zk_int32 playerIndex, zk_uint8 (&record)[400]);

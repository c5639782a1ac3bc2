// Where a sign goes: the map id (-1 none), the position and facing, and the packed cell.
//
// Contract: a plain value.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrSignPlacement {
    zk_int32 mapId = -1;
    zk_float32 x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;
    zk_uint32 cellId = 0;
};

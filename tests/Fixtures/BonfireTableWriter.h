// Writes the map manager's bonfire table for tests, fuzz corpora and the sample data set: rows of
// 48 bytes (+0 the map as a decimal number AABBCCDD, +4 the warp group, +8 the rest radius, +12
// the rest height, +16/+20 the camera argument range, +24 the zone weight, +28 the action-2 value,
// which the bonfire's map object reads as its multiplay zone id, +32 to +34 three menu marks, +35
// the list order, +36 a flag id, +40/+44 two global value indices that bound the rest level), and
// the bonfire part of an event save block.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct BonfireRowSpec {
    zk_uint32 id = 0;
    zk_int32 decimalMap = 10020000;
    zk_int32 group = 0;
    zk_int32 cameraLow = 0;
    zk_int32 cameraHigh = 0;
    zk_int32 action2Value = 0;
    zk_uint8 marks[3] = {0, 0, 0};
    zk_uint8 order = 0;
    zk_int32 flag = 0;
    zk_int32 boundA = 0;
    zk_int32 boundB = 0;
    zk_float32 restRadius = 0.0f;
    zk_float32 restHeight = 0.0f;
    zk_float32 zoneWeight = 0.0f;
};

Bytes WriteBonfireTable(const std::vector<BonfireRowSpec>& rows);

// Entry k of the bonfire part of an event save block (at least 8600 bytes).
void PutSavedBonfire(zk_uint8* block, zk_int32 k, zk_uint16 id, bool lit, zk_uint8 level, zk_uint64 mask);

}  // namespace ZKTest

// "CameraEventParam" (58 bytes) and "CameraGrapplerParam" (36 bytes) rows for tests and fuzz
// corpora, every field the cameras read named with its offset.
#pragma once

#include <cstring>

#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

// Builds event and grappler camera rows from structs of named values. Both builders work the same
// way: they fill a zeroed buffer of the full row size, copy runs of neighbouring fields from small
// arrays, and only then resize to the requested length, so a short size can't make a copy run past
// the buffer.
constexpr zk_uint32 kCameraEventRowSize = 58;
constexpr zk_uint32 kCameraGrapplerRowSize = 36;

// The row is 58 bytes, not a multiple of four, while a struct holding floats is padded to one. Its
// size and layout therefore don't match the row, and the fields must be placed one run at a time.
struct CameraEventRowValues {
    zk_uint8 basePointMode = 0;  // 1
    zk_float32 fov = 0.8f;  // 4
    zk_float32 eyeOffset[3] = {0.0f, 0.0f, 0.0f};  // 8
    zk_float32 collisionRadius = 0.2f;  // 20
    zk_float32 phantomRadius = 0.5f;  // 24
    zk_float32 extraDistance = 2.0f;  // 28
    zk_float32 centreWeight = 0.5f;  // 32
    zk_float32 pitchOffset = 0.0f;  // 36
    zk_float32 yawOffset = 0.0f;  // 40
    zk_float32 transitionInTime = 0.5f, transitionOutTime = 0.25f;  // 44, 48
    zk_uint8 transitionInMode = 2, transitionOutMode = 3;  // 52, 53
    zk_uint8 allowMirror = 1;  // 54
    zk_uint8 allowSwap = 1;  // 55
    zk_uint8 pitchFromFollowCamera = 0;  // 56
    zk_uint8 keepVerticalLine = 0;  // 57
};

inline ParamTableRow CameraEventRow(zk_uint32 id, const CameraEventRowValues& v, zk_uint32 size = kCameraEventRowSize) {
    Bytes data(kCameraEventRowSize, 0);
    data[1] = v.basePointMode;
    // Twelve floats take 48 bytes, 4 to 51, and end where the mode bytes begin. Their order here
    // sets the offsets: transitionInTime is entry 10 and goes to 4 + 40 = 44.
    const zk_float32 floats[] = {v.fov,          v.eyeOffset[0], v.eyeOffset[1],    v.eyeOffset[2],
                                 v.collisionRadius, v.phantomRadius, v.extraDistance, v.centreWeight,
                                 v.pitchOffset,  v.yawOffset,    v.transitionInTime, v.transitionOutTime};
    std::memcpy(data.data() + 4, floats, sizeof floats);
    data[52] = v.transitionInMode;
    data[53] = v.transitionOutMode;
    data[54] = v.allowMirror;
    data[55] = v.allowSwap;
    data[56] = v.pitchFromFollowCamera;
    data[57] = v.keepVerticalLine;
    // A size of 57 drops only keepVerticalLine, while 54 also drops the two allow bytes and
    // pitchFromFollowCamera.
    data.resize(size);
    ParamTableRow row;
    row.id = id;
    row.data = data;
    return row;
}

struct CameraGrapplerRowValues {
    zk_uint8 basePointMode = 0;  // 1
    zk_uint8 blendStartFlag = 0;  // 2
    zk_uint8 transitionInMode = 2, transitionOutMode = 3;  // 3, 4
    zk_uint8 blendInMode = 0;  // 5
    zk_uint8 blendOutMode = 0;  // 6
    zk_uint8 collisionMode = 0;  // 7
    zk_uint8 bodyMode = 0;  // 8
    zk_uint8 variantNoCentring = 0;  // 9
    zk_float32 transitionInTime = 0.4f, transitionOutTime = 0.6f;  // 12, 16
    zk_float32 blendInTime = 0.0f;  // 20
    zk_float32 blendOutTime = 0.0f;  // 24
    zk_float32 collisionRadius = 0.2f;  // 28
    zk_float32 bodyRadius = 0.3f;  // 32
};

inline ParamTableRow CameraGrapplerRow(zk_uint32 id, const CameraGrapplerRowValues& v,
                                       zk_uint32 size = kCameraGrapplerRowSize) {
    Bytes data(kCameraGrapplerRowSize, 0);
    // Nine neighbouring bytes fill 1 to 9 in this order, so variantNoCentring, entry 8, goes to 9.
    // Bytes 10 and 11 stay zero and bring the floats to a multiple of four.
    const zk_uint8 bytes[] = {v.basePointMode, v.blendStartFlag, v.transitionInMode, v.transitionOutMode,
                              v.blendInMode,   v.blendOutMode,   v.collisionMode,    v.bodyMode,
                              v.variantNoCentring};
    std::memcpy(data.data() + 1, bytes, sizeof bytes);
    const zk_float32 floats[] = {v.transitionInTime, v.transitionOutTime, v.blendInTime,
                                 v.blendOutTime,     v.collisionRadius,   v.bodyRadius};
    // Six floats from 12 end exactly at 36, the row's size; a seventh would write past the buffer
    // unless the size constant grew with it.
    std::memcpy(data.data() + 12, floats, sizeof floats);
    data.resize(size);
    ParamTableRow row;
    row.id = id;
    row.data = data;
    return row;
}

}  // namespace ZKTest

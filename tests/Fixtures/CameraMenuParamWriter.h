// "CameraMenuParam" rows for tests and fuzz corpora: the menu camera's 152 bytes (base-point mode
// byte at 1, floats from 4 to 136, mode bytes at 140 and 141, transition times at 144 and 148).
#pragma once

#include <cstring>

#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

// Builds the bytes of a menu camera row from a struct of named values, starting from a zeroed
// buffer so that bytes without a member stay 0. CameraMenuRow calls CameraMenuRowBytes for a full
// row, then sets the length the test asks for and adds the id.
constexpr zk_uint32 kCameraMenuRowSize = 152;

struct CameraMenuRowValues {
    zk_uint8 basePointMode = 0;
    zk_float32 fov = 0.8f;
    zk_float32 collisionRadius = 0.2f;
    zk_float32 pivotOffset[3] = {0.0f, 1.5f, 0.0f};
    zk_float32 lookOffset[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 eyeOffset[3] = {0.0f, 0.0f, -3.0f};
    zk_float32 yawAccelTime = 0.5f;
    zk_float32 pitchMin = -0.8f, pitchMax = 0.8f;
    zk_float32 pitchSpeedSlow = 1.0f, pitchSpeedFast = 1.0f;
    zk_float32 yawSpeedSlow = 1.0f, yawSpeedFast = 1.0f;
    zk_float32 pitchSpeedMaxSlow = 2.0f, pitchSpeedMaxFast = 2.0f;
    zk_float32 yawSpeedMaxSlow = 3.0f, yawSpeedMaxFast = 3.0f;
    zk_float32 stickAngle = 0.3f;
    zk_float32 pitchSmoothing = 0.5f;
    zk_float32 avoidTurnRate = 2.0f;
    zk_float32 avoidTurnMax = 1.0f;
    zk_float32 avoidTurnDecay = 0.9f;
    zk_float32 avoidProbeAngle = 0.5f;
    zk_float32 avoidProbeLength = 0.0f;
    zk_float32 avoidProbeRadius = 0.2f;
    zk_float32 avoidProbeOffset = 0.1f;
    zk_float32 resetTimeMin = 0.2f, resetTimeMax = 0.6f;
    zk_float32 resetExponent = 2.0f;
    zk_uint8 transitionInMode = 0, transitionOutMode = 0;
    zk_float32 transitionInTime = 0.0f, transitionOutTime = 0.0f;
};

inline Bytes CameraMenuRowBytes(const CameraMenuRowValues& v) {
    Bytes data(kCameraMenuRowSize, 0);
    data[1] = v.basePointMode;
    // The count is in floats, not bytes, so a three-part offset passes 3 and covers 12 bytes.
    // Nothing checks that the copy ends within the row.
    auto put = [&data](zk_size_t offset, const zk_float32* values, zk_size_t count) {
        std::memcpy(data.data() + offset, values, count * 4);
    };
    put(4, &v.fov, 1);
    put(8, &v.collisionRadius, 1);
    put(12, v.pivotOffset, 3);
    put(24, v.lookOffset, 3);
    put(36, v.eyeOffset, 3);
    // The order of this list is the layout: entry i lands at 48 + 4 × i. For example,
    // avoidTurnRate is entry 13 and goes to 100. Inserting or swapping an entry silently moves the
    // fields after it, whatever the order of the struct's members.
    const zk_float32 rest[] = {v.yawAccelTime,      v.pitchMin,          v.pitchMax,         v.pitchSpeedSlow,
                               v.pitchSpeedFast,    v.yawSpeedSlow,      v.yawSpeedFast,     v.pitchSpeedMaxSlow,
                               v.pitchSpeedMaxFast, v.yawSpeedMaxSlow,   v.yawSpeedMaxFast,  v.stickAngle,
                               v.pitchSmoothing,    v.avoidTurnRate,     v.avoidTurnMax,     v.avoidTurnDecay,
                               v.avoidProbeAngle,   v.avoidProbeLength,  v.avoidProbeRadius, v.avoidProbeOffset,
                               v.resetTimeMin,      v.resetTimeMax,      v.resetExponent};
    // The 23 entries take 92 bytes, 48 to 139, and so end right before the mode byte at 140; one
    // more would run into it.
    put(48, rest, sizeof rest / sizeof rest[0]);
    data[140] = v.transitionInMode;
    data[141] = v.transitionOutMode;
    put(144, &v.transitionInTime, 1);
    put(148, &v.transitionOutTime, 1);
    return data;
}

// size: the bytes the row owns (shorter rows are what the camera must refuse).
inline ParamTableRow CameraMenuRow(zk_uint32 id, const CameraMenuRowValues& values,
                                   zk_uint32 size = kCameraMenuRowSize) {
    ParamTableRow row;
    row.id = id;
    row.data = CameraMenuRowBytes(values);
    // Cutting after the full row is built keeps the fixed offsets valid for any size. A size of
    // 100 keeps everything up to pitchSmoothing and drops avoidTurnRate and what follows; 0 leaves
    // no bytes.
    row.data.resize(size);
    return row;
}

}  // namespace ZKTest

// "CameraNormalParam" (88 bytes) and "CameraSubjectiveParam" (100 bytes) rows for tests and fuzz
// corpora, every field the normal and subjective cameras read named with its offset. The defaults
// make working cameras: the normal one 3 behind and 1.5 above the character's middle, the
// subjective one at eye height looking ahead.
#pragma once

#include <cstring>

#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

constexpr zk_uint32 kCameraNormalRowSize = 88;
constexpr zk_uint32 kCameraSubjectiveRowSize = 100;

struct CameraNormalRowValues {
    zk_uint8 basePointMode = 1;  // 1
    zk_float32 fov = 0.9f;  // 4
    zk_float32 baseOffset[3] = {0.0f, 0.0f, 0.0f};  // 8
    zk_float32 baseRate = 10.0f;  // 20
    zk_float32 lookOffset[3] = {0.0f, 0.0f, 1.0f};  // 24
    zk_float32 lookRate = 10.0f;  // 36
    zk_float32 eyeOffset[3] = {0.0f, 1.5f, -3.0f};  // 40
    zk_float32 eyeRate = 10.0f;  // 52
    zk_float32 yawSpeed = 3.0f, yawAccel = 10.0f, yawDecel = 20.0f;  // 56, 60, 64
    zk_float32 pitchSpeed = 2.0f, pitchAccel = 10.0f, pitchDecel = 20.0f;  // 68, 72, 76
    zk_float32 pitchLowMargin = 0.2f, pitchHighMargin = 0.2f;  // 80, 84
};

// size: the bytes the row owns (shorter rows are what the camera manager must refuse).
inline ParamTableRow CameraNormalRow(zk_uint32 id, const CameraNormalRowValues& v,
                                     zk_uint32 size = kCameraNormalRowSize) {
    Bytes data(kCameraNormalRowSize, 0);
    data[1] = v.basePointMode;
    const zk_float32 floats[] = {v.fov,          v.baseOffset[0], v.baseOffset[1], v.baseOffset[2], v.baseRate,
                                 v.lookOffset[0], v.lookOffset[1], v.lookOffset[2], v.lookRate,     v.eyeOffset[0],
                                 v.eyeOffset[1],  v.eyeOffset[2],  v.eyeRate,       v.yawSpeed,     v.yawAccel,
                                 v.yawDecel,      v.pitchSpeed,    v.pitchAccel,    v.pitchDecel,   v.pitchLowMargin,
                                 v.pitchHighMargin};
    std::memcpy(data.data() + 4, floats, sizeof floats);
    data.resize(size);
    ParamTableRow row;
    row.id = id;
    row.data = data;
    return row;
}

struct CameraSubjectiveRowValues {
    zk_uint8 basePointMode = 0;  // 1
    zk_float32 fov = 1.0f;  // 4
    zk_float32 lookOffset[3] = {0.0f, 0.0f, 1.0f};  // 8
    zk_float32 eyeOffset[3] = {0.0f, 1.6f, 0.1f};  // 20
    // Slow and fast pairs from 32: yaw speed, acceleration, deceleration, then pitch.
    zk_float32 pairs[6][2] = {{2.0f, 4.0f}, {8.0f, 16.0f}, {20.0f, 30.0f}, {1.5f, 3.0f}, {8.0f, 16.0f}, {20.0f, 30.0f}};
    zk_float32 pitchLowMargin = 0.3f, pitchHighMargin = 0.3f;  // 80, 84
    zk_uint8 transitionInMode = 2, transitionOutMode = 3;  // 88, 89
    zk_float32 transitionInTime = 0.4f, transitionOutTime = 0.6f;  // 92, 96
};

inline ParamTableRow CameraSubjectiveRow(zk_uint32 id, const CameraSubjectiveRowValues& v,
                                         zk_uint32 size = kCameraSubjectiveRowSize) {
    Bytes data(kCameraSubjectiveRowSize, 0);
    data[1] = v.basePointMode;
    const zk_float32 floats[] = {v.fov, v.lookOffset[0], v.lookOffset[1], v.lookOffset[2],
                                 v.eyeOffset[0], v.eyeOffset[1], v.eyeOffset[2]};
    std::memcpy(data.data() + 4, floats, sizeof floats);
    std::memcpy(data.data() + 32, v.pairs, sizeof v.pairs);
    std::memcpy(data.data() + 80, &v.pitchLowMargin, 4);
    std::memcpy(data.data() + 84, &v.pitchHighMargin, 4);
    data[88] = v.transitionInMode;
    data[89] = v.transitionOutMode;
    std::memcpy(data.data() + 92, &v.transitionInTime, 4);
    std::memcpy(data.data() + 96, &v.transitionOutTime, 4);
    data.resize(size);
    ParamTableRow row;
    row.id = id;
    row.data = data;
    return row;
}

}  // namespace ZKTest

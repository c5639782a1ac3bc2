// Follow-camera parameter rows for tests, fuzz corpora and the sample title folder:
// "CameraExFollowParam" (308 bytes, every field the follow camera reads named with its offset),
// "LockOnCameraOffsetParam" (68 bytes) and "CameraExFollowImpactParam" (32 bytes). The defaults
// make a working follow camera: 4 behind a pivot 1.4 above the character, no side avoidance.
#pragma once

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

// Turns structs of named values into the raw bytes of three kinds of parameter row, so that a test
// changes one member and keeps the defaults of the others. Each builder starts from a zeroed
// buffer of the row's full size and copies members to fixed offsets in the host's byte order. The
// row functions put an id beside those bytes, while the byte functions give the bytes alone. The
// seed images at the end join the output of all three builders into single blobs; nothing inside a
// blob marks where a row ends, so the fixed sizes are what keeps the pieces apart.
constexpr zk_uint32 kCameraExFollowRowSize = 308;
constexpr zk_uint32 kLockOnCameraOffsetRowSize = 68;
constexpr zk_uint32 kCameraExFollowImpactRowSize = 32;

// Members don't all stand in row order: the five 32-bit integers come last here, though their
// offsets (200 to 208, 284 and 288) fall among the floats. The struct therefore can't be copied to
// a row in one piece. A new field needs both a member here and a matching put in
// CameraExFollowRowBytes, or its value never reaches the bytes.
struct CameraExFollowRowValues {
    zk_uint8 kind = 7;
    zk_uint8 kindFlag = 0;
    zk_float32 fov = 0.9f;  // 4
    zk_float32 collisionRadius = 0.2f;  // 8
    zk_float32 pivotOffsetX = 0.0f;  // 12
    zk_float32 pivotOffsetY = 1.4f;  // 16
    zk_float32 pivotOffsetZ = 0.0f;  // 20
    zk_float32 distance = 4.0f;  // 24
    zk_float32 strafeShrinkSpeed = 0.0f;  // 28
    zk_float32 strafeShrinkMin = 0.0f;  // 32
    zk_float32 strafeShrinkMax = 0.0f;  // 36
    zk_float32 distanceKeepRate = 0.0f;  // 40
    zk_float32 pivotFollowRate = 0.5f;  // 44
    zk_float32 pivotFollowRateAvoid = 0.5f;  // 48
    zk_float32 pivotCarryMin = 0.5f;  // 52
    zk_float32 pitchReturnRate = 1.0f;  // 56
    zk_float32 horizontalRate = 0.3f;  // 60
    zk_float32 horizontalRateAvoid = 0.3f;  // 64
    zk_float32 verticalRate = 0.3f;  // 68
    zk_float32 lagAngleStart = 0.0f;  // 72
    zk_float32 lagAngleFull = 0.0f;  // 76
    zk_float32 distanceRate = 0.2f;  // 80
    zk_float32 horizontalRateLock = 0.3f;  // 84
    zk_float32 verticalRateLock = 0.3f;  // 88
    zk_float32 lagAngleStartLock = 0.0f;  // 92
    zk_float32 lagAngleFullLock = 0.0f;  // 96
    zk_float32 holdTime = 1.0f;  // 100
    zk_float32 holdFadeTime = 1.0f;  // 104
    zk_float32 manualHoldTime = 0.5f;  // 108
    zk_float32 manualFadeTime = 0.5f;  // 112
    zk_float32 yawAccelTime = 0.5f;  // 116
    zk_float32 pitchMin = -1.2f;  // 120
    zk_float32 pitchMax = 1.2f;  // 124
    zk_float32 lockPitchMinLevel = -0.5f;  // 128
    zk_float32 lockPitchMaxLevel = 0.8f;  // 132
    zk_float32 lockHeightLow = 1.0f;  // 136
    zk_float32 lockHeightHigh = 5.0f;  // 140
    zk_float32 pitchSpeedSlow = 1.0f;  // 144
    zk_float32 pitchSpeedFast = 3.0f;  // 148
    zk_float32 yawSpeedSlow = 1.5f;  // 152
    zk_float32 yawSpeedFast = 4.0f;  // 156
    zk_float32 yawSpeedMaxSlow = 3.0f;  // 168
    zk_float32 yawSpeedMaxFast = 6.0f;  // 172
    zk_float32 yawAccelStickAngle = 0.3f;  // 176
    zk_float32 lockTurnRate = 0.2f;  // 184
    zk_float32 lockDeadZone = 0.05f;  // 188
    zk_float32 lockFovFraction = 0.8f;  // 192
    zk_float32 faceForwardTime = 0.3f;  // 196
    zk_float32 lockFreeLookPitchGain = 0.3f;  // 216
    zk_float32 lockFreeLookYawGain = 0.3f;  // 220
    zk_float32 lockFreeLookSmoothing = 0.2f;  // 224
    zk_float32 avoidTurnRate = 1.0f;  // 228
    zk_float32 avoidTurnMax = 1.0f;  // 232
    zk_float32 avoidTurnDecay = 0.9f;  // 236
    zk_float32 avoidProbeAngle = 0.5f;  // 240
    zk_float32 avoidProbeLength = 0.0f;  // 244
    zk_float32 avoidProbeRadius = 0.2f;  // 248
    zk_float32 avoidProbeOffset = 0.3f;  // 252
    zk_float32 resetTurnTimeMin = 0.2f;  // 256
    zk_float32 resetTurnTimeMax = 0.6f;  // 260
    zk_float32 resetTurnExponent = 2.0f;  // 264
    zk_float32 blendTime = 0.0f;  // 268
    zk_float32 pivotFollowRateLock = 0.5f;  // 272
    zk_float32 distanceRateLock = 0.2f;  // 276
    zk_float32 lockTurnRampTime = 0.5f;  // 280
    zk_float32 pitchImpulseTime = 0.2f;  // 292
    zk_float32 pitchImpulseTimeAccel = 0.0f;  // 296
    zk_float32 yawImpulseTime = 0.2f;  // 300
    zk_float32 yawImpulseTimeAccel = 0.0f;  // 304
    zk_int32 lockUpdatesFollowPitch = 0;  // 200
    zk_int32 faceForwardUpdatesFollowPitch = 0;  // 204
    zk_int32 lockFreeLook = 0;  // 208
    zk_int32 impulseTurning = 0;  // 284
    zk_int32 moveRelativeYaw = 0;  // 288
};

inline Bytes CameraExFollowRowBytes(const CameraExFollowRowValues& v) {
    Bytes data(kCameraExFollowRowSize, 0);
    // Copies four bytes whatever the pointer refers to, which lets floats and 32-bit integers
    // share it; a one-byte member would be read past its end, so kind and kindFlag are assigned
    // directly. The offset isn't checked and may be at most 304, as 304 + 4 = 308 is the end of
    // the row.
    auto put = [&data](zk_uint32 offset, const void* value) { std::memcpy(data.data() + offset, value, 4); };
    data[0] = v.kind;
    data[1] = v.kindFlag;
    put(4, &v.fov);
    put(8, &v.collisionRadius);
    put(12, &v.pivotOffsetX);
    put(16, &v.pivotOffsetY);
    put(20, &v.pivotOffsetZ);
    put(24, &v.distance);
    put(28, &v.strafeShrinkSpeed);
    put(32, &v.strafeShrinkMin);
    put(36, &v.strafeShrinkMax);
    put(40, &v.distanceKeepRate);
    put(44, &v.pivotFollowRate);
    put(48, &v.pivotFollowRateAvoid);
    put(52, &v.pivotCarryMin);
    put(56, &v.pitchReturnRate);
    put(60, &v.horizontalRate);
    put(64, &v.horizontalRateAvoid);
    put(68, &v.verticalRate);
    put(72, &v.lagAngleStart);
    put(76, &v.lagAngleFull);
    put(80, &v.distanceRate);
    put(84, &v.horizontalRateLock);
    put(88, &v.verticalRateLock);
    put(92, &v.lagAngleStartLock);
    put(96, &v.lagAngleFullLock);
    put(100, &v.holdTime);
    put(104, &v.holdFadeTime);
    put(108, &v.manualHoldTime);
    put(112, &v.manualFadeTime);
    put(116, &v.yawAccelTime);
    put(120, &v.pitchMin);
    put(124, &v.pitchMax);
    put(128, &v.lockPitchMinLevel);
    put(132, &v.lockPitchMaxLevel);
    put(136, &v.lockHeightLow);
    put(140, &v.lockHeightHigh);
    put(144, &v.pitchSpeedSlow);
    put(148, &v.pitchSpeedFast);
    put(152, &v.yawSpeedSlow);
    put(156, &v.yawSpeedFast);
    // The offsets jump from 156 to 168 here: bytes 160 to 167 have no member and keep the buffer's
    // zeros, as do 2 and 3, 180 to 183 and 212 to 215.
    put(168, &v.yawSpeedMaxSlow);
    put(172, &v.yawSpeedMaxFast);
    put(176, &v.yawAccelStickAngle);
    put(184, &v.lockTurnRate);
    put(188, &v.lockDeadZone);
    put(192, &v.lockFovFraction);
    put(196, &v.faceForwardTime);
    put(216, &v.lockFreeLookPitchGain);
    put(220, &v.lockFreeLookYawGain);
    put(224, &v.lockFreeLookSmoothing);
    put(228, &v.avoidTurnRate);
    put(232, &v.avoidTurnMax);
    put(236, &v.avoidTurnDecay);
    put(240, &v.avoidProbeAngle);
    put(244, &v.avoidProbeLength);
    put(248, &v.avoidProbeRadius);
    put(252, &v.avoidProbeOffset);
    put(256, &v.resetTurnTimeMin);
    put(260, &v.resetTurnTimeMax);
    put(264, &v.resetTurnExponent);
    put(268, &v.blendTime);
    put(272, &v.pivotFollowRateLock);
    put(276, &v.distanceRateLock);
    put(280, &v.lockTurnRampTime);
    put(292, &v.pitchImpulseTime);
    put(296, &v.pitchImpulseTimeAccel);
    put(300, &v.yawImpulseTime);
    put(304, &v.yawImpulseTimeAccel);
    // Integers keep their own bit pattern: impulseTurning = 1 is stored as the integer 1, not as
    // 1.0f, which would be 0x3F800000.
    put(200, &v.lockUpdatesFollowPitch);
    put(204, &v.faceForwardUpdatesFollowPitch);
    put(208, &v.lockFreeLook);
    put(284, &v.impulseTurning);
    put(288, &v.moveRelativeYaw);
    return data;
}

inline ParamTableRow CameraExFollowRow(zk_uint32 id, const CameraExFollowRowValues& values) {
    ParamTableRow row;
    row.id = id;
    row.data = CameraExFollowRowBytes(values);
    return row;
}

// duration, then the sixteen overrides in the row's order.
inline Bytes LockOnCameraOffsetRowBytes(zk_float32 duration, const zk_float32 (&values)[16]) {
    Bytes data(kLockOnCameraOffsetRowSize, 0);
    std::memcpy(data.data(), &duration, 4);
    // Override i lands at 4 + 4 × i, so the last, 15, sits at 64 and ends the row at 68. The
    // array-reference parameter makes the compiler reject an array of another length, which keeps
    // this copy inside its source.
    std::memcpy(data.data() + 4, values, 64);
    return data;
}

struct CameraExFollowImpactRowValues {
    zk_float32 fadeInTime = 0.0f;
    zk_float32 holdTime = 0.0f;
    zk_float32 fadeOutTime = 0.0f;
    zk_float32 fovPercent = 100.0f;
    zk_float32 distancePercent = 100.0f;
    zk_int32 swingCount = 0;
    zk_float32 fovPercentSwing = 100.0f;
    zk_float32 distancePercentSwing = 100.0f;
};

inline ParamTableRow CameraExFollowImpactRow(zk_uint32 id, const CameraExFollowImpactRowValues& v) {
    ParamTableRow row;
    row.id = id;
    row.data.assign(kCameraExFollowImpactRowSize, 0);
    // Only the five leading floats can go as one block of 20 bytes: swingCount follows them at 20
    // and is copied apart to keep its integer bits.
    const zk_float32 floats[] = {v.fadeInTime, v.holdTime, v.fadeOutTime, v.fovPercent, v.distancePercent};
    std::memcpy(row.data.data(), floats, 20);
    std::memcpy(row.data.data() + 20, &v.swingCount, 4);
    std::memcpy(row.data.data() + 24, &v.fovPercentSwing, 4);
    std::memcpy(row.data.data() + 28, &v.distancePercentSwing, 4);
    return row;
}

// Seeds of the follow camera's rows fuzz target: two camera rows, a lock-on row, an impact row and
// stick bytes, in that order; with ordinary values, NaN, zeros and huge values.
inline std::vector<std::pair<std::string, Bytes>> CameraExFollowSeedImages() {
    // Lays the pieces end to end: row a at 0, row b at 308, the lock-on row at 616, the impact row
    // at 684 and the stick bytes from 716, 722 bytes in all. Changing the order or a row size
    // moves everything behind it, so code that splits an image must change too.
    auto image = [](const CameraExFollowRowValues& a, const CameraExFollowRowValues& b, zk_float32 lockValue,
                    const CameraExFollowImpactRowValues& impact) {
        Bytes out = CameraExFollowRowBytes(a);
        // Held in a variable because insert needs both iterators from the same container; two
        // calls would give two separate temporaries.
        const Bytes second = CameraExFollowRowBytes(b);
        out.insert(out.end(), second.begin(), second.end());
        // Only overrides 0 and 4 carry lockValue, at bytes 4 and 20 of the lock-on row; the other
        // fourteen stay 0.
        zk_float32 overrides[16] = {};
        overrides[0] = lockValue;
        overrides[4] = lockValue;
        const Bytes lock = LockOnCameraOffsetRowBytes(1.0f, overrides);
        out.insert(out.end(), lock.begin(), lock.end());
        // The id isn't part of a row's bytes, so the 0 never shows in the image.
        const Bytes shake = CameraExFollowImpactRow(0, impact).data;
        out.insert(out.end(), shake.begin(), shake.end());
        // The literals are ints converted to a byte on each pass, so they must stay within 0 to
        // 255.
        for (zk_uint8 stick : {200, 20, 128, 0x80, 255, 0}) out.push_back(stick);
        return out;
    };
    CameraExFollowRowValues plain;
    CameraExFollowRowValues other = plain;
    other.distance = 7.0f;
    other.blendTime = 0.5f;
    other.impulseTurning = 1;
    other.moveRelativeYaw = 1;
    other.avoidProbeLength = 2.0f;
    CameraExFollowImpactRowValues impact;
    impact.holdTime = 1.0f;
    impact.swingCount = 2;
    impact.fovPercent = 80.0f;
    impact.fovPercentSwing = 120.0f;
    CameraExFollowRowValues nan = plain;
    // Ordered comparisons with NaN are false, so a range check against this bound finds a pitch
    // neither below it nor above it.
    nan.pitchMin = std::numeric_limits<zk_float32>::quiet_NaN();
    CameraExFollowRowValues zero;
    // Clears the defaults as well, such as kind 7 and distance 4, which value initialisation would
    // keep. The cast to void* tells the compiler that overwriting a type with member initialisers
    // is intended.
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    CameraExFollowRowValues huge = plain;
    // 3.0e38 is still finite, just under float's limit of about 3.4e38, but doubling it overflows
    // to infinity. This covers arithmetic that overflows from finite input, which the NaN row
    // doesn't.
    huge.distance = 3.0e38f;
    huge.fov = 3.0e38f;
    huge.pivotFollowRate = 3.0e38f;
    huge.lockTurnRate = -3.0e38f;
    CameraExFollowImpactRowValues hugeImpact = impact;
    hugeImpact.distancePercent = 3.0e38f;
    hugeImpact.swingCount = -7;
    CameraExFollowRowValues tiny = plain;
    // Below the smallest normal float, about 1.18e-38, so this is a subnormal: not equal to zero,
    // yet 1 / 3.0e-42 overflows to infinity.
    tiny.fov = 3.0e-42f;
    return {{"plain-blend-impact", image(plain, other, 0.5f, impact)},
            {"tiny-fov", image(tiny, plain, 0.0f, CameraExFollowImpactRowValues{})},
            {"nan-row", image(nan, plain, std::numeric_limits<zk_float32>::infinity(), impact)},
            {"zero-rows", image(zero, zero, 0.0f, CameraExFollowImpactRowValues{})},
            {"huge-values", image(huge, other, 3.0e38f, hugeImpact)}};
}

}  // namespace ZKTest

// The follow camera's parameter rows and the blender that eases between them. A
// "CameraExFollowParam" row (308 bytes) holds every value that shapes the follow camera's motion; a
// "LockOnCameraOffsetParam" row (68 bytes) overrides sixteen of them while a lock-on target is
// framed; a "CameraExFollowImpactParam" row (32 bytes read) scales the field of view and the
// distance for a moment. Rows come from files: a reader refuses a row whose floats are not finite,
// so no NaN reaches the view. Main thread only; every operation is O(row size).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CameraManager;

// The f32 fields of a "CameraExFollowParam" row: name and byte offset.
#define CAMERA_EXFOLLOW_FLOATS(X)                                                                    \
    X(fov, 4) X(collisionRadius, 8) X(pivotOffsetX, 12) X(pivotOffsetY, 16) X(pivotOffsetZ, 20)      \
    X(distance, 24) X(strafeShrinkSpeed, 28) X(strafeShrinkMin, 32) X(strafeShrinkMax, 36)           \
    X(distanceKeepRate, 40) X(pivotFollowRate, 44) X(pivotFollowRateAvoid, 48) X(pivotCarryMin, 52)  \
    X(pitchReturnRate, 56) X(horizontalRate, 60) X(horizontalRateAvoid, 64) X(verticalRate, 68)      \
    X(lagAngleStart, 72) X(lagAngleFull, 76) X(distanceRate, 80) X(horizontalRateLock, 84)           \
    X(verticalRateLock, 88) X(lagAngleStartLock, 92) X(lagAngleFullLock, 96) X(holdTime, 100)        \
    X(holdFadeTime, 104) X(manualHoldTime, 108) X(manualFadeTime, 112) X(yawAccelTime, 116)          \
    X(pitchMin, 120) X(pitchMax, 124) X(lockPitchMinLevel, 128) X(lockPitchMaxLevel, 132)            \
    X(lockHeightLow, 136) X(lockHeightHigh, 140) X(pitchSpeedSlow, 144) X(pitchSpeedFast, 148)       \
    X(yawSpeedSlow, 152) X(yawSpeedFast, 156) X(yawSpeedMaxSlow, 168) X(yawSpeedMaxFast, 172)        \
    X(yawAccelStickAngle, 176) X(lockTurnRate, 184) X(lockDeadZone, 188) X(lockFovFraction, 192)     \
    X(faceForwardTime, 196) X(lockFreeLookPitchGain, 216) X(lockFreeLookYawGain, 220)                \
    X(lockFreeLookSmoothing, 224) X(avoidTurnRate, 228) X(avoidTurnMax, 232) X(avoidTurnDecay, 236)  \
    X(avoidProbeAngle, 240) X(avoidProbeLength, 244) X(avoidProbeRadius, 248)                        \
    X(avoidProbeOffset, 252) X(resetTurnTimeMin, 256) X(resetTurnTimeMax, 260)                       \
    X(resetTurnExponent, 264) X(blendTime, 268) X(pivotFollowRateLock, 272) X(distanceRateLock, 276) \
    X(lockTurnRampTime, 280) X(pitchImpulseTime, 292) X(pitchImpulseTimeAccel, 296)                  \
    X(yawImpulseTime, 300) X(yawImpulseTimeAccel, 304)

// The i32 switches of the row: name and byte offset.
#define CAMERA_EXFOLLOW_SWITCHES(X)                                                          \
    X(lockUpdatesFollowPitch, 200) X(faceForwardUpdatesFollowPitch, 204) X(lockFreeLook, 208) \
    X(impulseTurning, 284) X(moveRelativeYaw, 288)

// One "CameraExFollowParam" row, held as its 77 little-endian words.
struct CameraExFollowParamRow {
    static constexpr zk_size_t kSize = 308;
    static constexpr zk_size_t kWordCount = kSize / 4;
    static constexpr zk_uint8 kKind = 7;

    zk_uint32 words[kWordCount] = {};

    // A row image of kSize bytes.
    static CameraExFollowParamRow Read(const void* data);
    // The row is of kind 7 and every f32 field is finite.
    bool IsUsable() const;

    zk_uint8 kind() const { return static_cast<zk_uint8>(words[0] & 0xffu); }
    zk_uint8 kindFlag() const { return static_cast<zk_uint8>((words[0] >> 8) & 0xffu); }
    zk_float32 GetFloat(zk_size_t offset) const;
    void SetFloat(zk_size_t offset, zk_float32 value);
    zk_int32 GetInt(zk_size_t offset) const { return static_cast<zk_int32>(words[offset / 4]); }

#define CAMERA_EXFOLLOW_FLOAT_GETTER(name, offset) \
    zk_float32 name() const { return GetFloat(offset); }
#define CAMERA_EXFOLLOW_SWITCH_GETTER(name, offset) \
    zk_int32 name() const { return GetInt(offset); }
    CAMERA_EXFOLLOW_FLOATS(CAMERA_EXFOLLOW_FLOAT_GETTER)
    CAMERA_EXFOLLOW_SWITCHES(CAMERA_EXFOLLOW_SWITCH_GETTER)
#undef CAMERA_EXFOLLOW_FLOAT_GETTER
#undef CAMERA_EXFOLLOW_SWITCH_GETTER
};

// One "LockOnCameraOffsetParam" row: a blend duration and sixteen override values (0 leaves the
// field alone) for the camera row fields at kTargetOffsets.
struct LockOnCameraOffsetRow {
    static constexpr zk_size_t kSize = 68;
    static constexpr zk_int32 kSlotCount = 16;
    // fov, pivotOffset x, y, z, distance, horizontalRateLock, verticalRateLock, lagAngleStartLock,
    // lagAngleFullLock, lockPitchMinLevel, lockPitchMaxLevel, lockHeightLow, lockHeightHigh,
    // lockTurnRate, lockDeadZone, lockFovFraction.
    static constexpr zk_uint16 kTargetOffsets[kSlotCount] = {4,  12, 16, 20, 24, 84, 88, 92,
                                                            96, 128, 132, 136, 140, 184, 188, 192};

    zk_float32 duration = 0.0f;
    zk_float32 values[kSlotCount] = {};

    // False, with the row untouched, when a value is not finite.
    static bool Read(const void* data, LockOnCameraOffsetRow* out);
};

// The first 32 bytes of a "CameraExFollowImpactParam" row.
struct CameraExFollowImpactRow {
    static constexpr zk_size_t kSize = 32;

    zk_float32 fadeInTime = 0.0f;
    zk_float32 holdTime = 0.0f;
    zk_float32 fadeOutTime = 0.0f;
    zk_float32 fovPercent = 100.0f;
    zk_float32 distancePercent = 100.0f;
    zk_int32 swingCount = 0;
    zk_float32 fovPercentSwing = 100.0f;
    zk_float32 distancePercentSwing = 100.0f;

    // False, with the row untouched, when a value is not finite.
    static bool Read(const void* data, CameraExFollowImpactRow* out);
};

// The follow camera's row selection and the blend of its current row: the requested, pending and
// override rows, the eased row blend, the lock-on offsets laid over it and the impact that scales
// it. Rows are found through the game's camera manager.
class ExFollowParamBlender {
public:
    ExFollowParamBlender();

    // With an override only the id is recorded; else the row blend starts (with the row's own
    // time), or the id waits for the running blend to end.
    void SetParamId(zk_int32 id);
    // Blends to the row and holds it until EndParamOverride.
    bool ApplyParamOverride(zk_int32 id, zk_float32 blendTime);
    // Blends back to the requested row.
    bool EndParamOverride(zk_float32 blendTime);
    // True at once for the id being blended to. False, with nothing changed, without a camera
    // manager or a usable row. A negative time takes the row's blendTime; 0 switches at once.
    bool StartBlend(zk_int32 id, zk_float32 time);

    // The per-update steps in order: pending row, row blend, lock-on offset blend, offsets
    // applied, impact.
    void Step(zk_float32 dt);

    // Blends the lock-on offsets towards the row.
    void StartOffsetBlend(const LockOnCameraOffsetRow& row, zk_int32 id);
    // Blends the lock-on offsets out over 3 s.
    void EndOffsets();
    // Starts an impact, replacing a running one.
    void StartImpact(const CameraExFollowImpactRow& row);

    // Takes the row as from, current and to rows without a blend (the camera's set-up).
    void TakeRow(zk_int32 id, const CameraExFollowParamRow& row);
    // The usable row of the id through the game's camera manager; false without one.
    static bool FindRow(zk_int32 id, CameraExFollowParamRow* out);

    zk_int32 requestedParamId = -1;
    zk_int32 pendingParamId = -1;
    bool overrideActive = false;

    CameraExFollowParamRow fromRow;
    CameraExFollowParamRow currentRow;
    CameraExFollowParamRow toRow;
    zk_int32 blendId = -1;
    bool blendActive = false;
    zk_float32 blendElapsed = 0.0f;
    zk_float32 blendDuration = 0.0f;
    LockOnCameraOffsetRow offsetFrom;
    LockOnCameraOffsetRow offsetCurrent;
    LockOnCameraOffsetRow offsetTo;
    bool offsetBlendActive = false;
    zk_float32 offsetElapsed = 0.0f;
    zk_int32 offsetId = 0;
    bool offsetPresent = false;
    // A copy of the impact row: the table it came from may be released while the impact runs.
    CameraExFollowImpactRow impactRow;
    bool impactActive = false;
    zk_float32 impactElapsed = 0.0f;

private:
    void StepRowBlend(zk_float32 dt);
    void StepOffsetBlend(zk_float32 dt);
    void ApplyOffsets();
    void StepImpact(zk_float32 dt);
};

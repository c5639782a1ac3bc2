// The subjective camera (the in-game camera's sub-camera 2): a first-person camera at the
// followed character, turned by the right stick with acceleration and by the mouse, whose eye a
// short horizontal sphere cast stops at walls; over "CameraSubjectiveParam" rows. Main thread
// only; O(1) apart from the row look-up and one sphere cast.
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CharacterCtrlBase;

// One "CameraSubjectiveParam" row (100 bytes read).
struct CameraSubjectiveParamRow {
    static constexpr zk_size_t kSize = 100;
    // The least field of view a row gives.
    static constexpr zk_float32 kMinimumFov = 0.017453292f;
    zk_uint8 basePointMode = 0;
    zk_float32 fov = 0.0f;
    Vector4 lookOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 eyeOffset{0.0f, 0.0f, 0.0f, 0.0f};
    // Slow and fast: at camera speed 0 and 100.
    zk_float32 yawSpeed[2] = {}, yawAccel[2] = {}, yawDecel[2] = {};
    zk_float32 pitchSpeed[2] = {}, pitchAccel[2] = {}, pitchDecel[2] = {};
    zk_float32 pitchLowMargin = 0.0f, pitchHighMargin = 0.0f;
    // A zero mode byte reads as 1 (a cut).
    zk_uint8 transitionInMode = 1, transitionOutMode = 1;
    zk_float32 transitionInTime = 0.0f, transitionOutTime = 0.0f;

    // False, with the row untouched, when a value is not finite.
    static bool Read(const void* data, CameraSubjectiveParamRow* out);
    static bool Find(zk_int32 id, CameraSubjectiveParamRow* out);
};

class SubjectiveCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;

    bool Setup(CharacterCtrlBase* character, zk_int32 rowId);
    void SetTarget(CharacterCtrlBase* character) { target.Assign(character); }
    // Ignored when negative.
    void SetParamId(zk_int32 id) {
        if (id >= 0) rowId = id;
    }
    void SetAngles(zk_float32 newPitch, zk_float32 newYaw) {
        yaw = newYaw;
        pitch = newPitch;
    }
    void Update(zk_float32 frameTime) override;
    // Takes the angles of the previous camera's forward axis, stops turning, then places itself.
    void BeginTransitionFrom(CameraOperator* previous) override;
    // {3, 3, 0.2, 0.2} without a row, else the row's modes (0 read as 1) and times.
    void GetDefaultState(CameraDefaultState* state) const override;
    // The look point of the last placement.
    Vector4 GetTargetPoint() const override { return lookPoint; }

    ChrHandle target;
    zk_int32 rowId = -1;
    zk_float32 yaw = 0.0f;
    zk_float32 pitch = 0.0f;
    zk_float32 yawSpeed = 0.0f;
    zk_float32 pitchSpeed = 0.0f;
    Vector4 lookPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 mouseSmoothed{0.0f, 0.0f, 0.0f, 0.0f};

private:
    void Place(const CameraSubjectiveParamRow* row);
};

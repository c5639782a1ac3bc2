// The normal camera (the in-game camera's sub-camera 4): a camera at a fixed offset from the
// followed character that the player turns with the right stick, with its base, eye and look
// points smoothed towards their goals, over "CameraNormalParam" rows. Beside it the two rules the
// in-game sub-cameras share: the base point of a row's mode byte and the horizontal sphere cast
// that stops an eye at walls. Main thread only; every operation is O(1) apart from the row
// look-up and one sphere cast.
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CharacterCtrlBase;

// Mode 0 the character's position, 1 raised by half its height, 2 by its full height; 3, any
// other mode and no character the origin (0, 0, 0, 1).
Vector4 CameraBasePoint(zk_uint8 mode, const CharacterCtrlBase* character);
// A sphere of radius 0.3 cast from `from` towards the goal: on a hit the goal's x and z stop at the
// hit's fraction (0 when the hit gives none) and its y and w become `from`'s; true on a hit. False,
// with the goal unchanged, without a physics world or a hit.
bool ClipHorizontalMove(Vector4* goal, const Vector4& from);

// One "CameraNormalParam" row (88 bytes read).
struct CameraNormalParamRow {
    static constexpr zk_size_t kSize = 88;
    zk_uint8 basePointMode = 0;
    zk_float32 fov = 0.0f;
    Vector4 baseOffset{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 baseRate = 0.0f;
    Vector4 lookOffset{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 lookRate = 0.0f;
    Vector4 eyeOffset{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 eyeRate = 0.0f;
    zk_float32 yawSpeed = 0.0f, yawAccel = 0.0f, yawDecel = 0.0f;
    zk_float32 pitchSpeed = 0.0f, pitchAccel = 0.0f, pitchDecel = 0.0f;
    zk_float32 pitchLowMargin = 0.0f, pitchHighMargin = 0.0f;

    // False, with the row untouched, when a value is not finite.
    static bool Read(const void* data, CameraNormalParamRow* out);
    // The usable row of the id through the game's camera manager.
    static bool Find(zk_int32 id, CameraNormalParamRow* out);
};

class NormalCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;

    // False only when Initialize refuses. With a row: the lens and the view from the unsmoothed
    // eye towards the look point.
    bool Setup(CharacterCtrlBase* character, zk_int32 rowId);
    void SetTarget(CharacterCtrlBase* character) { target.Assign(character); }
    void SetParamId(zk_int32 id) { rowId = id; }
    void SetAngles(zk_float32 newPitch, zk_float32 newYaw) {
        yaw = newYaw;
        pitch = newPitch;
    }
    // Only while the character resolves and the row is there.
    void Update(zk_float32 frameTime) override;
    void BeginTransitionFrom(CameraOperator* previous) override {
        (void)previous;
        Update(0.0f);
    }

    ChrHandle target;
    zk_int32 rowId = -1;
    Vector4 eye{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 eyeGoal{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 look{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 lookGoal{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 base{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 baseGoal{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 yaw = 0.0f;
    zk_float32 pitch = 0.0f;
    zk_float32 yawSpeed = 0.0f;
    zk_float32 pitchSpeed = 0.0f;
    bool resetRequested = false;
};

namespace CameraStickRules {
// The speed towards the goal by accel (without passing it), or towards 0 by decel (without
// crossing it) when the input is below 0.001 or the speed runs against the goal.
zk_float32 StepSpeed(zk_float32 speed, zk_float32 goal, zk_float32 input, zk_float32 accel, zk_float32 decel, zk_float32 dt);
// Keeps the pitch within [lowMargin - pi/2, pi/2 - highMargin], cancelling the speed towards a
// limit it reached.
void ClampPitch(zk_float32* pitch, zk_float32* speed, zk_float32 lowMargin, zk_float32 highMargin);
// The angle brought into [-pi, pi].
zk_float32 Wrap(zk_float32 angle);
// The camera's world matrix looking from the eye at the point with the world up.
Matrix44 LookAtWorld(const Vector4& eye, const Vector4& at);
// The offset turned by pitch about x, then by yaw about y.
Vector4 Turn(const Vector4& offset, zk_float32 pitch, zk_float32 yaw);
}  // namespace CameraStickRules

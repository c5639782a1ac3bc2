// The menu camera (the in-game camera's sub-camera 8): a compact orbit camera about the followed
// character while a menu is open, over "CameraMenuParam" rows. The stick turns it (the yaw speeds
// up while the stick is held fully over), the reset button turns it behind the character, two side
// probes steer it past walls and a sphere cast pulls it in front of obstacles. Main thread only;
// an update allocates nothing and runs one row look-up, at most two probes and one cast.
#pragma once

#include "Title/Source/Game/Camera/CameraRigidBody.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CameraInputSource;
class CharacterCtrlBase;

// One "CameraMenuParam" row (152 bytes read).
struct CameraMenuParamRow {
    static constexpr zk_size_t kSize = 152;
    zk_uint8 basePointMode = 0;
    zk_float32 fov = 0.0f;
    zk_float32 menuCollisionRadius = 0.0f;
    Vector4 menuPivotOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 menuLookOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 menuEyeOffset{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 menuYawAccelTime = 0.0f;
    zk_float32 menuPitchMin = 0.0f, menuPitchMax = 0.0f;
    zk_float32 menuPitchSpeedSlow = 0.0f, menuPitchSpeedFast = 0.0f;
    zk_float32 menuYawSpeedSlow = 0.0f, menuYawSpeedFast = 0.0f;
    zk_float32 menuPitchSpeedMaxSlow = 0.0f, menuPitchSpeedMaxFast = 0.0f;
    zk_float32 menuYawSpeedMaxSlow = 0.0f, menuYawSpeedMaxFast = 0.0f;
    zk_float32 menuStickAngle = 0.0f;
    zk_float32 menuPitchSmoothing = 0.0f;
    zk_float32 menuAvoidTurnRate = 0.0f;
    zk_float32 menuAvoidTurnMax = 0.0f;
    zk_float32 menuAvoidTurnDecay = 0.0f;
    zk_float32 menuAvoidProbeAngle = 0.0f;
    zk_float32 menuAvoidProbeLength = 0.0f;
    zk_float32 menuAvoidProbeRadius = 0.0f;
    zk_float32 menuAvoidProbeOffset = 0.0f;
    zk_float32 menuResetTimeMin = 0.0f, menuResetTimeMax = 0.0f;
    zk_float32 menuResetExponent = 0.0f;
    zk_uint8 transitionInMode = 1, transitionOutMode = 1;
    zk_float32 transitionInTime = 0.0f, transitionOutTime = 0.0f;

    // False, with the row untouched, when a value is not finite. Mode bytes of 0 read as 1.
    static bool Read(const void* data, CameraMenuParamRow* out);
    // The usable row of the id through the game's camera manager.
    static bool Find(zk_int32 id, CameraMenuParamRow* out);
};

class MenuCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;
    static constexpr zk_uint32 kResetButton = 0x800;

    // allocator: the collision query record's.
    explicit MenuCameraOperator(ZKKR::ZKAllocator* allocator);
    ~MenuCameraOperator() override;

    // Follows the character with the row; with the row, the lens and the view from its eye
    // towards its look point. Always true.
    bool Setup(CharacterCtrlBase* character, zk_int32 id);
    void SetTarget(CharacterCtrlBase* character) { target.Assign(character); }
    // A negative id is ignored.
    void SetParamId(zk_int32 id);
    // The pitch, and the yaw of the view; the camera keeps the yaw of its eye offset, which the
    // row's offsets turn away from the view's by a fixed angle.
    void SetAngles(zk_float32 newPitch, zk_float32 newYaw);
    void GetAngles(zk_float32* outPitch, zk_float32* outYaw) const;
    zk_float32 GetPitch() const { return pitch; }
    // The yaw as GetAngles answers it.
    zk_float32 GetYaw() const;
    // Only while the character resolves and the row is there.
    void Update(zk_float32 frameTime) override;
    // The look point.
    Vector4 GetTargetPoint() const override { return look; }
    // {3, 3, 0.3, 0.3} without a row, else the row's.
    void GetDefaultState(CameraDefaultState* state) const override;
    // Where the stick and buttons are read (the application's by default; not owned).
    void SetInputSource(const CameraInputSource* source);

    ChrHandle target;
    CameraMenuParamRow row;
    zk_int32 rowId = -1;
    Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 look{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 pivot{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yawAccel = 0.0f;
    zk_float32 pitch = 0.0f;
    zk_float32 yaw = 0.0f;
    CameraCollisionProbe probe;
    bool manual = false;
    zk_float32 pitchSpeed = 0.0f;
    zk_float32 yawSpeed = 0.0f;
    zk_float32 pitchSpeedMax = 0.0f;
    zk_float32 yawSpeedMax = 0.0f;
    zk_float32 cameraSpeed = 0.0f;
    bool wallAvoidMode = false;
    bool avoidActive = false;
    zk_float32 avoidYawStep = 0.0f;
    bool resetRequested = false;
    bool resetImmediate = false;
    bool resetTurning = false;
    zk_float32 turnElapsed = 0.0f;
    zk_float32 turnDuration = 0.0f;
    zk_float32 turnStartPitch = 0.0f;
    zk_float32 turnStartYaw = 0.0f;
    zk_float32 turnTargetPitch = 0.0f;
    zk_float32 turnTargetYaw = 0.0f;

private:
    // The fixed turn between the view's yaw and the camera's of the row's offsets.
    zk_float32 YawCorrection() const;
    void StepOrientation(zk_float32 dt, const CharacterCtrlBase& character, zk_float32 h, zk_float32 v);
    void StepSideAvoidance(zk_float32 dt, const CharacterCtrlBase& character);
    // A probe or the pull-in cast; true with the fraction of the first hit that is not the
    // character's own body.
    bool Cast(const CharacterCtrlBase& character, const Vector4& from, const Vector4& displacement, zk_float32 radius,
              bool sideProbe, zk_float32* fraction);

    const CameraInputSource* m_input;
    bool m_hasRow = false;
};

// The follow camera: a third-person camera that orbits the followed character. The player turns
// it with the right stick or the mouse; it frames the character's lock-on target, swings back
// behind the character when the player stops steering or asks for a reset, turns to the
// character's facing on request, follows moving platforms, keeps out of the world's geometry with
// sphere casts (letting the view pass through marked map objects), steers past walls with two
// side probes, follows floor surfaces and shakes with the rumble system's camera noise. Every
// value that shapes its motion comes from the parameter blender's current row; the camera keeps
// only state. Main thread only; an update allocates nothing and runs at most three camera casts
// (plus the reverse casts of see-through objects), two side probes and one floor probe.
#pragma once

#include "Title/Source/Game/Camera/CameraRigidBody.h"
#include "Title/Source/Game/Camera/ExFollowCameraParam.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CameraInputSource;
class CharacterCtrlBase;
struct PXCollisionHit;

class ExFollowCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;
    static constexpr zk_int32 kCastHits = 20;
    static constexpr zk_int32 kProbeHits = 10;
    static constexpr zk_int32 kSeeThroughObjects = 20;

    // allocator: the collision query record's.
    explicit ExFollowCameraOperator(ZKKR::ZKAllocator* allocator);
    ~ExFollowCameraOperator() override;

    void Terminate() override {}
    // Nothing while the followed character does not resolve to an active character or for a
    // frame time below 0.0001: the camera keeps its matrix.
    void Update(zk_float32 frameTime) override;
    // The raw pivot of the last update.
    Vector4 GetTargetPoint() const override { return focusPoint; }

    // Follows the character with the row (kept when missing or refused), takes the lens and runs
    // one update of 1 s. Always true.
    bool Setup(CharacterCtrlBase* character, zk_int32 paramId);
    void SetTarget(CharacterCtrlBase* character) { target.Assign(character); }
    // The next update places the camera at these angles.
    void SetAngles(zk_float32 pitch, zk_float32 yaw);
    void SetParamId(zk_int32 id) { blender.SetParamId(id); }
    bool ApplyParamOverride(zk_int32 id, zk_float32 blendTime) { return blender.ApplyParamOverride(id, blendTime); }
    bool EndParamOverride(zk_float32 blendTime) { return blender.EndParamOverride(blendTime); }

    // Inputs the in-game camera hands over between updates; the lock-on and face-forward requests
    // last one update.
    void RequestLockOn(const Vector4& point) {
        lockTargetPoint = point;
        lockRequested = true;
    }
    void RequestFaceForward() { faceForwardRequested = true; }
    // A one-shot platform move: the offset, and a turn about the vertical axis (angles.y).
    void Shift(const Vector4& offset, const Vector4& angles) {
        moveOffset = offset;
        moveAngles = angles;
    }
    // Starts the impact of the "CameraExFollowImpactParam" row; false when there is none.
    bool StartImpact(zk_int32 id);
    void SetInputEnabled(bool pad, bool mouse) {
        padEnabled = pad;
        mouseEnabled = mouse;
    }
    // Where the stick, buttons and mouse are read (the application's by default; not owned).
    void SetInputSource(const CameraInputSource* source);

    // The sphere cast of the camera from start along the displacement: true with the fraction
    // (at least 0.1) of the first solid hit, or of a see-through object the camera would end in.
    bool CameraCast(const CharacterCtrlBase* character, zk_float32* fraction, const Vector4& start,
                    const Vector4& displacement);
    // A side probe: true with the fraction of the first hit on a wall.
    bool SideProbe(const CharacterCtrlBase* character, zk_float32* fraction, const Vector4& start,
                   const Vector4& displacement);
    // Switches on with the character's floor contact; true while a floor surface lies below.
    bool FloorProbe(const CharacterCtrlBase* character);

    ChrHandle target;
    const void* lockTarget = nullptr;
    ExFollowParamBlender blender;
    CameraCollisionProbe probe;
    Matrix44 chrMatrix = Matrix44::Identity();
    Vector4 rawPivot{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 pivot{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 orbitPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 goalPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 cameraPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 moveOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 moveAngles{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 manualWeight = 0.0f;
    zk_float32 manualHoldTimer = 0.0f;
    zk_float32 yawAccel = 0.0f;
    zk_float32 pitch = 0.0f;
    zk_float32 yaw = 0.0f;
    bool resetRequested = false;
    bool resetImmediate = false;
    bool resetTurning = false;
    zk_float32 turnElapsed = 0.0f;
    zk_float32 turnDuration = 0.0f;
    zk_float32 turnStartPitch = 0.0f;
    zk_float32 turnStartYaw = 0.0f;
    zk_float32 turnTargetPitch = 0.0f;
    zk_float32 turnTargetYaw = 0.0f;
    zk_float32 resetPitchDegrees = 10.0f;
    zk_float32 followPitch = 0.0f;
    zk_float32 holdWeight = 0.0f;
    zk_float32 holdTimer = 0.0f;
    bool manualActive = false;
    Vector4 pivotOffset{0.0f, 1.42f, 0.0f, 1.0f};
    zk_float32 orbitDistance = 2.0f;
    zk_float32 goalDistance = 4.0f;
    zk_float32 pivotFollowRate = 0.1f;
    zk_float32 horizontalFollowRate = 0.1f;
    zk_float32 pitchSpeed = 1.0471976f;
    zk_float32 yawSpeed = 1.0471976f;
    zk_float32 yawSpeedMax = 4.537856f;
    zk_float32 cameraSpeed = 0.5f;
    zk_float32 framingFraction = 0.9f;
    Vector4 lockTargetPoint{0.0f, 0.0f, 0.0f, 1.0f};
    bool lockRequested = false;
    bool lockActive = false;
    bool faceForwardRequested = false;
    bool faceForwardActive = false;
    zk_float32 faceForwardTimer = 0.0f;
    zk_float32 faceForwardPitch = 0.0f;
    zk_float32 faceForwardYaw = 0.0f;
    zk_float32 lockFreeLookPitch = 0.0f;
    zk_float32 lockFreeLookYaw = 0.0f;
    zk_float32 lockElapsed = 0.0f;
    zk_float32 turnRate = 0.0f;
    // The lock-on camera offset id whose missing row this lock-on has already reported (one line
    // per lock-on and id, not one per frame); cleared when the lock-on ends.
    bool offsetMissingReported = false;
    zk_int32 offsetMissingId = 0;
    bool wallAvoidMode = false;
    bool avoidSuppressed = true;
    bool avoidLeft = false;
    bool avoidRight = false;
    zk_float32 avoidYawStep = 0.0f;
    zk_float32 pitchImpulseDuration = 0.0f;
    zk_float32 pitchImpulseLeft = 0.0f;
    zk_float32 pitchImpulseSpeed = 0.0f;
    zk_float32 yawImpulseDuration = 0.0f;
    zk_float32 yawImpulseLeft = 0.0f;
    zk_float32 yawImpulseSpeed = 0.0f;
    bool floorProbeActive = false;
    bool floorSurfaceFound = false;
    zk_float32 floorProbeTimer = 0.0f;
    zk_float32 floorProbeLength = 0.0f;
    Vector4 floorSurfacePoint{0.0f, 0.0f, 0.0f, 1.0f};
    bool seeThroughEnabled = true;
    bool hideEnabled = true;
    bool padEnabled = true;
    bool mouseEnabled = true;
    Vector4 focusPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 mouseSmoothed{0.0f, 0.0f, 0.0f, 0.0f};

    // The per-update record every step reads.
    struct Frame;

private:
    void StepLockOn(Frame& frame);
    // Blends in the lock-on camera offset row of the id when the character manager holds it;
    // otherwise the offsets stay as they are, and a non-zero id's missing row is reported once.
    void TakeLockOnOffsets(zk_int32 id);
    void StepPlatformMove(Frame& frame);
    void StepInput(Frame& frame);
    void StepPivots(Frame& frame);
    void StepOrientation(Frame& frame);
    void StepSteering(Frame& frame);
    void StepDistances(Frame& frame);
    void StepSideAvoidance(Frame& frame);
    Vector4 StepPlacement(Frame& frame);
    void PlaceCamera(Frame& frame, const Vector4& camera);
    // Whether the hit touches the followed character (its entity or its own proxy body).
    static bool HitsCharacter(const PXCollisionHit& hit, const CharacterCtrlBase* character);

    const CameraInputSource* m_input;
};

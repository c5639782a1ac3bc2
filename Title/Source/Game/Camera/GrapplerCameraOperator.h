// The grappler camera (the in-game camera's sub-camera 7): plays the grabbing character's camera
// animations (its camera binder "chr:/model/chr/c%04d.cambnd") in a frame attached to the
// character, blending in from the follow camera's view and back out to it, over
// "CameraGrapplerParam" rows. The animation variant is picked by where the view stands against
// the character's facing. A camera body follows the eye; an obstacle between target and eye, or a
// body held back by geometry, ends the camera or pulls the eye in, as the row says. Main thread
// only; an update samples one bone and runs at most one sphere cast; the binder is read once per
// grab.
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CameraRigidBody;
class CharacterCtrlBase;
class HavokSkeletalAnimationContainer;
class MdlAnimatedSkeleton;
class MdlDefaultAnimationControl;
class MdlSkeleton;

// One "CameraGrapplerParam" row (36 bytes read).
struct CameraGrapplerParamRow {
    static constexpr zk_size_t kSize = 36;
    zk_uint8 basePointMode = 0;
    zk_uint8 blendStartFlag = 0;
    // A zero mode byte reads as 1 (a cut).
    zk_uint8 transitionInMode = 1, transitionOutMode = 1;
    zk_uint8 blendInMode = 0;
    zk_uint8 blendOutMode = 0;
    zk_uint8 collisionMode = 0;
    zk_uint8 bodyMode = 0;
    zk_uint8 variantNoCentring = 0;
    zk_float32 transitionInTime = 0.0f, transitionOutTime = 0.0f;
    zk_float32 blendInTime = 0.0f;
    zk_float32 blendOutTime = 0.0f;
    zk_float32 grapplerCollisionRadius = 0.0f;
    zk_float32 bodyRadius = 0.0f;

    // False, with the row untouched, when a value is not finite.
    static bool Read(const void* data, CameraGrapplerParamRow* out);
    // The usable row of the id through the game's camera manager: false without one, or for a row
    // that owns fewer than kSize bytes.
    static bool Find(zk_int32 id, CameraGrapplerParamRow* out);
};

// A camera key: the lens and the eye, target and up in the animation frame.
struct GrapplerCameraKey {
    zk_float32 fieldOfView;
    zk_float32 nearClip;
    zk_float32 farClip;
    Vector4 eye;
    Vector4 target;
    Vector4 up;

    // The key of an unturned camera bone at the frame's origin, looking along +z.
    static GrapplerCameraKey Cleared();
};

// Blends the sampled key in from the start key and back out to it.
struct GrapplerCameraKeyBlender {
    // 1 takes the target at once, 2 is linear, 3 eases by 1 - (1 - t)^3, with t = elapsed /
    // duration (1 once the duration has passed or without one); other modes take the target.
    static zk_float32 Weight(zk_int32 mode, zk_float32 elapsed, zk_float32 duration);
    static GrapplerCameraKey Blend(const GrapplerCameraKey& from, const GrapplerCameraKey& to, zk_int32 mode,
                                   zk_float32 elapsed, zk_float32 duration);

    void Clear();
    void Configure(zk_int32 inMode, zk_float32 inTime, zk_int32 outMode, zk_float32 outTime, bool startFlag);
    // The start time is startFraction × length; the start blend runs from it when there is one.
    void Start(bool loop, zk_float32 startFraction, zk_float32 length);
    // Takes a sample at animation time t: turns it by the start yaw (measured on the first sample
    // after a start) and starts the end blend once t is within its time of the end.
    void Sample(const GrapplerCameraKey& sample, zk_float32 t);
    // The current key after dt: the end blend, else the start blend, else the sample.
    void Advance(zk_float32 dt);

    GrapplerCameraKey current;
    GrapplerCameraKey start;
    GrapplerCameraKey sampled;
    zk_int32 inMode = 0;
    zk_int32 outMode = 0;
    zk_float32 inTime = 0.0f;
    zk_float32 outTime = 0.0f;
    zk_float32 inElapsed = 0.0f;
    zk_float32 outElapsed = 0.0f;
    zk_float32 length = 0.0f;
    zk_float32 startTime = 0.0f;
    zk_float32 startYaw = 0.0f;
    bool loop = false;
    bool startFlag = false;
    bool inRunning = false;
    bool outRunning = false;
    // The start yaw is measured on the first sample after a start.
    bool yawPending = false;
};

class GrapplerCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kFieldOfView = 0.7504916f;
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;
    // The collision layer of the eye cast.
    static constexpr zk_uint32 kCastFilterInfo = 31;

    // allocator: the owner allocator of the container, the camera body and the animation objects.
    explicit GrapplerCameraOperator(ZKKR::ZKAllocator* allocator);
    ~GrapplerCameraOperator() override;

    // The default lens, then one update. Always true.
    bool Setup(CharacterCtrlBase* character, zk_int32 rowId);
    void SetTarget(CharacterCtrlBase* character) { target.Assign(character); }
    // Ignored when negative.
    void SetParamId(zk_int32 id);
    // Fixes the animation frame, takes the follow camera's view as the start key, takes one sample
    // and places the camera body at the eye.
    void StartFromFollowCamera(const PerspectiveCameraOperator& follow);
    // Plays variant v of the animation (animationId × 10 + v) from the character's camera binder;
    // nothing without the active character, a row, or an animation of that id whose camera bone
    // has a transform track.
    void PlayCameraAnimation(zk_int32 animationId, bool loop, zk_float32 startFraction);
    // Only with a row.
    void Update(zk_float32 frameTime) override;
    // Releases the animation, the camera body and the container.
    void Reset() override;
    void Terminate() override;
    // {3, 3, 0.3, 0.3} without a row, else the row's.
    void GetDefaultState(CameraDefaultState* state) const override;
    // The frame applied to the local target.
    Vector4 GetTargetPoint() const override;
    // True with a row whose blendOutMode is 0.
    bool HasNoEndBlend() const;
    // Pitch and yaw of the camera's forward axis without an end blend, else of the frame's z axis.
    void GetAngles(zk_float32* pitch, zk_float32* yaw) const;
    void SetRequestId(zk_int32 id) { requestId = id; }
    zk_int32 GetRequestId() const { return requestId; }

    // The variant digit of n variants from the view's forward axis and the character's facing.
    static zk_int32 VariantDigit(zk_int32 n, bool noCentring, const Vector4& viewForward, const Vector4& facing);

    ZKKR::ZKAllocator* owner;
    ChrHandle target;
    zk_int32 rowId = -1;
    HavokSkeletalAnimationContainer* container = nullptr;
    MdlSkeleton* skeleton = nullptr;
    MdlAnimatedSkeleton* animated = nullptr;
    MdlDefaultAnimationControl* control = nullptr;
    GrapplerCameraKeyBlender blender;
    Matrix44 frame = Matrix44::Identity();
    Vector4 localEye{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 localTarget{0.0f, 0.0f, 1.0f, 1.0f};
    Vector4 localUp{0.0f, 1.0f, 0.0f, 0.0f};
    zk_int32 requestId = 0;
    Vector4 bodyAnchor{0.0f, 0.0f, 0.0f, 1.0f};
    CameraRigidBody* body = nullptr;

protected:
    // Reads the camera binder at the path into the container through its bounded loader.
    virtual bool LoadCameraBinder(HavokSkeletalAnimationContainer* into, const zk_wchar* path);

private:
    // One sampling and blending step; the local eye, target and up follow the current key.
    void SampleAndBlend(zk_float32 dt);
    // Whether the bound animation drives the camera bone with a transform track.
    bool DrivesCameraBone() const;
    void EndCamera() const;
    void ReleaseAnimation();
    void ReleaseBody();
};

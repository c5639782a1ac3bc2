// The event camera (the in-game camera's sub-camera 9): frames the followed character and an event
// point given by the game, looking along the line between them, over "CameraEventParam" rows. When
// it starts from the follow camera it swaps the two points when that camera stands more than a
// quarter turn off the line, and mirrors its lateral offset to that camera's side, unless the row
// forbids either. A sphere cast from the character keeps the eye in front of walls. Main thread
// only; an update is O(1) apart from the row look-up and one sphere cast.
#pragma once

#include "Title/Source/Game/Camera/CameraRigidBody.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CharacterCtrlBase;

// One "CameraEventParam" row (58 bytes read).
struct CameraEventParamRow {
    static constexpr zk_size_t kSize = 58;
    zk_uint8 basePointMode = 0;
    zk_float32 fov = 0.0f;
    Vector4 eventEyeOffset{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 eventCollisionRadius = 0.0f;
    zk_float32 eventPhantomRadius = 0.0f;
    zk_float32 eventExtraDistance = 0.0f;
    zk_float32 eventCentreWeight = 0.0f;
    zk_float32 eventPitchOffset = 0.0f;
    zk_float32 eventYawOffset = 0.0f;
    zk_float32 transitionInTime = 0.0f, transitionOutTime = 0.0f;
    // A zero mode byte reads as 1 (a cut).
    zk_uint8 transitionInMode = 1, transitionOutMode = 1;
    zk_uint8 allowMirror = 0;
    zk_uint8 allowSwap = 0;
    zk_uint8 pitchFromFollowCamera = 0;
    zk_uint8 keepVerticalLine = 0;

    // False, with the row untouched, when a value is not finite.
    static bool Read(const void* data, CameraEventParamRow* out);
    // The usable row of the id through the game's camera manager: false without one, or for a row
    // that owns fewer than kSize bytes.
    static bool Find(zk_int32 id, CameraEventParamRow* out);
};

class EventCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;
    static constexpr zk_float32 kPitchLimit = 1.5607964f;

    // allocator: the collision query record's.
    explicit EventCameraOperator(ZKKR::ZKAllocator* allocator);

    // Always true; with a row the lens (the row's field of view, the screen's aspect).
    bool Setup(CharacterCtrlBase* character, zk_int32 rowId);
    void SetTarget(CharacterCtrlBase* character) { target.Assign(character); }
    // Ignored when negative.
    void SetParamId(zk_int32 id);
    // Point B, or point A while swapped.
    void SetEventPoint(const Vector4& point);
    // Decides swapping and mirroring from where the follow camera stands against the line from the
    // event point to the character; nothing without the character or a row.
    void StartFromFollowCamera(const PerspectiveCameraOperator& follow, const Vector4& eventPoint);
    // The in-game camera's turn message: the offsets the next framing starts from.
    void SetAngles(zk_float32 pitch, zk_float32 yaw) {
        pitchOffset = pitch;
        yawOffset = yaw;
    }
    // Only while the target resolves (any character) and the row is there.
    void Update(zk_float32 frameTime) override;
    void BeginTransitionFrom(CameraOperator* previous) override {
        (void)previous;
        Update(0.0f);
    }
    void Terminate() override { Finalize(); }
    // {3, 3, 0.2, 0.2} without a row, else the row's.
    void GetDefaultState(CameraDefaultState* state) const override;
    Vector4 GetTargetPoint() const override { return look; }
    const Vector4& GetEventPoint() const { return swapped ? pointA : pointB; }

    ChrHandle target;
    zk_int32 rowId = -1;
    bool mirrored = false;
    bool swapped = false;
    Vector4 pointA{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 pointB{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 look{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 centreWeight = 0.5f;
    zk_float32 yawOffset = 0.4f;
    zk_float32 pitchOffset = 0.0f;
    CameraCollisionProbe probe;

private:
    void TakeFieldOfView(zk_float32 fov);
    void Frame(const CameraEventParamRow& row);
    void Collide(const CameraEventParamRow& row);
};

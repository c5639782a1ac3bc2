// The cut-scene camera: it has no motion of its own and shows exactly the frame it was last given
// (eye, three rotation angles, focus distance, field of view, view scale). Main thread only; every
// operation is O(1).
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CharacterCtrlBase;

// One frame of a cut-scene camera track, as the track sends it every frame.
struct DemoCameraFrame {
    Vector4 eye{0.0f, 0.0f, 0.0f, 0.0f};
    // Rotation angles about x, y and z in radians; w is not used.
    Vector4 angles{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 focusDistance = 10.0f;
    zk_float32 fieldOfView = 0.0f;
    zk_float32 viewScale = 1.0f;
};

class DemoCameraOperator : public PerspectiveCameraOperator {
public:
    // 43 degrees.
    static constexpr zk_float32 kFieldOfView = 0.75049156f;
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;

    // The point at the focus distance straight ahead of the camera.
    Vector4 GetTargetPoint() const override;
    // A cut in and out.
    void GetDefaultState(CameraDefaultState* state) const override;

    // The default lens over the screen's aspect; the parameter id is kept but not used.
    virtual bool Setup(CharacterCtrlBase* character, zk_int32 parameterId);
    void SetTarget(CharacterCtrlBase* character) { m_target.Assign(character); }
    // Pitch and yaw become the x and y angles; the roll (z) is kept.
    void SetAngles(zk_float32 pitch, zk_float32 yaw);
    void SetFrame(const DemoCameraFrame& frame);
    // Places the camera from eye, angles and focus distance and rebuilds the projection.
    void Recompute();

    // The orientation of the three angles (each wrapped into the turn about zero first):
    // Rx, then Rz, then Ry applied to row vectors; row 2 is the forward axis, row 1 up.
    static Matrix44 RotationOfAngles(zk_float32 x, zk_float32 y, zk_float32 z);
    // The angle moved into [-pi, pi] by whole turns.
    static zk_float32 WrapAngle(zk_float32 angle);

    const ChrHandle& GetTarget() const { return m_target; }
    zk_int32 GetParamId() const { return m_paramId; }
    zk_float32 GetFocusDistance() const { return m_focusDistance; }
    const Vector4& GetEye() const { return m_eye; }
    const zk_float32* GetAngles() const { return m_angles; }

private:
    ChrHandle m_target;
    zk_int32 m_paramId = -1;
    zk_float32 m_focusDistance = 10.0f;
    Vector4 m_eye{0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 m_angles[3] = {0.0f, 0.0f, 0.0f};
};

// The debug orbit camera about the player character (the camera manager's slot 1). The camera
// stick turns it with an acceleration and an exponential decay of the turn rates; the mouse turns
// it while its left button is held, pans it with the right button and zooms it with the wheel.
// Without a player character it keeps its last matrix. Main thread only; every operation is O(1).
#pragma once

#include "Title/Source/Graphics/Camera/CameraOperator.h"

class DebugCameraInput;

class PlayerCameraOperator : public PerspectiveCameraOperator {
public:
    static constexpr zk_float32 kFieldOfView = 0.9599311f;
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;

    PlayerCameraOperator();

    bool Initialize() override;
    void Update(zk_float32 frameTime) override;
    // The target point of the last update.
    Vector4 GetTargetPoint() const override { return targetPoint; }
    // Mouse moves with the right button pan, with the left button turn; a wheel event zooms.
    void HandleDebugInput(const AppMouseEvent& event) override;

    // Where the camera stick is read (the application's by default; not owned).
    void SetInputSource(const DebugCameraInput* source);

    // The shortest rotation (a unit quaternion x, y, z, w) that turns the unit vector a into b;
    // half a turn about a x (1, 0, 0) (or a x (0, 1, 0)) for opposite vectors.
    static Vector4 ShortestRotation(const Vector4& a, const Vector4& b);

    zk_float32 minimumPitch = -1.3962634f;
    zk_float32 maximumPitch = 1.2217305f;
    // Radians per second; also the mouse's scales.
    zk_float32 pitchRateLimit = 3.14159265f;
    zk_float32 yawRateLimit = 1.5707963f;
    zk_float32 pitchAcceleration = 10.0f;
    zk_float32 yawAcceleration = 10.0f;
    // Per second: a rate halves every 1 / damping seconds.
    zk_float32 pitchDamping = 20.0f;
    zk_float32 yawDamping = 20.0f;
    Vector4 cameraOffset{0.6f, 0.5f, -10.5f, 0.0f};
    // The horizontal viewing direction.
    Vector4 heading{0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 pitch = -0.5672320f;
    zk_float32 pitchRate = 0.0f;
    zk_float32 yawRate = 0.0f;
    Matrix44 previousOrientation = Matrix44::Identity();
    zk_int32 lastMouseX = 0;
    zk_int32 lastMouseY = 0;
    zk_float32 panDelta[2] = {0.0f, 0.0f};
    zk_float32 turnDelta[2] = {0.0f, 0.0f};
    zk_int32 wheel = 0;
    Vector4 targetPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 panOffset{0.0f, 0.0f, 0.0f, 0.0f};

private:
    const DebugCameraInput* m_input;
};

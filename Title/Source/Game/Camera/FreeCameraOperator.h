// The debug fly cameras: FreeCameraOperator (the camera manager's slot 0) orbits a pivot point at
// a distance, turned by pitch, yaw and roll, steered by the mouse events the camera manager hands
// it and, while the game is paused (a frame time of 0.0001 s or less), by pad 0. Switching to it
// takes over the previous camera's view (PlaceAt). FreeOrthoCameraOperator (slot 5) is the same
// camera with an orthographic box projection and the mouse only. Main thread only; every
// operation is O(1).
#pragma once

#include "Title/Source/Graphics/Camera/CameraOperator.h"

class AppPadState;
class DebugCameraInput;

// The state and the controls both fly cameras share; the operators turn its orientation into
// their world matrix and projection.
class FreeCameraRig {
public:
    static constexpr zk_float32 kMinimumDistance = 0.1f;
    // The frame time at or below which the game counts as paused.
    static constexpr zk_float32 kPausedFrameTime = 0.0001f;

    // Pivot and distance from the matrix; pitch, yaw and roll split out of its rotation so that
    // Rz(roll) Rx(pitch) Ry(yaw) gives it back, and the orientation rebuilt from them (without
    // the roll, which ApplyOrientation adds). A vertical forward axis has no yaw to measure: the
    // yaw already held is kept.
    void TakeMatrix(const Matrix44& matrix, zk_float32 orbitDistance);
    // distance / (distance + speedFactorOffset) + speedFactorMinimum, within [0.01, 3].
    zk_float32 GetSpeedFactor() const;
    // One mouse event; wheelBlocked: one of the keys Q, W, E, R, T, Y and U is held.
    void MouseControl(const AppMouseEvent& event, zk_float32 dt, bool wheelBlocked);
    void PadControl(const AppPadState& pad, zk_float32 dt);
    // Eye behind the pivot at the distance, axes turned by the roll about their Z axis; the result
    // becomes the orientation. Answers the world matrix.
    Matrix44 ApplyOrientation();
    // Rx(pitch) Ry(yaw) into the orientation's axes.
    void ComposeAngles();

    // Rows X, Y, Z axes and the eye position.
    Matrix44 orientation = Matrix44::Identity();
    Vector4 pivot{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 distance = 50.0f;
    zk_float32 pitch = 0.0f;
    zk_float32 yaw = 0.0f;
    zk_float32 roll = 0.0f;
    bool zoomEnabled = true;
    bool rollEnabled = false;
    bool panEnabled = true;
    bool wheelZoomEnabled = true;
    zk_int32 lastMouseX = 0;
    zk_int32 lastMouseY = 0;
    zk_float32 moveSpeed = 60.0f;
    // Degrees per second.
    zk_float32 turnSpeed = 40.0f;
    zk_float32 rollSpeed = 8.0f;
    zk_float32 heightZoomSpeed = 40.0f;
    bool reverseMouse = false;
    zk_float32 speedFactorOffset = 100.0f;
    zk_float32 speedFactorMinimum = 0.01f;
};

class FreeCameraOperator : public PerspectiveCameraOperator, public FreeCameraRig {
public:
    static constexpr zk_float32 kFieldOfView = 0.9599311f;
    static constexpr zk_float32 kNear = 0.1f;
    static constexpr zk_float32 kFar = 5000.0f;

    FreeCameraOperator();

    // The lens, then placed at the origin looking along +z, 10 from its pivot.
    bool Initialize() override;
    // While paused, pad 0 steers; the aspect follows the screen.
    void Update(zk_float32 frameTime) override;
    void HandleDebugInput(const AppMouseEvent& event) override;
    // Takes over the view of the matrix with the pivot at the distance along its Z axis.
    void PlaceAt(const Matrix44& matrix, zk_float32 orbitDistance);
    // Where pad 0 and the keyboard are read (the application's by default; not owned).
    void SetInputSource(const DebugCameraInput* source);

private:
    void Apply();

    const DebugCameraInput* m_input;
};

class FreeOrthoCameraOperator : public OrthoCameraOperator, public FreeCameraRig {
public:
    // The box a new camera starts with: its projection needs sides that differ.
    static constexpr zk_float32 kDefaultBox[kBoxValueCount] = {100.0f, -100.0f, -100.0f, 100.0f, 0.1f, 5000.0f};

    FreeOrthoCameraOperator();

    // The default box, then placed with the eye at (0, 0, -10) looking along +z at a pivot 10 away.
    bool Initialize() override;
    void HandleDebugInput(const AppMouseEvent& event) override;
    void PlaceAt(const Matrix44& matrix, zk_float32 orbitDistance);
    void SetInputSource(const DebugCameraInput* source);
    // The box projection; a box whose opposite sides are equal keeps the last projection.
    void UpdateProjection();

private:
    void Apply();

    const DebugCameraInput* m_input;
};

// Camera operators: each drives one camera's world matrix and projection values and updates them
// every frame. The bases here are extended by the game's cameras; TransitionCameraOperator blends
// between the operators of its list (filled by the camera manager). Main thread only; Update is
// O(1) apart from the cameras it updates.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

struct AppMouseEvent;

// How a camera wants to be blended: flags are the in- and out-modes (0 none, 1 cut, 2 linear,
// 3 ease-out, as TransitionCameraOperator::Mode), values the in- and out-durations in seconds.
struct CameraDefaultState {
    zk_uint8 flags[2];
    zk_float32 values[2];
};

// The default transition of a camera that reads it from its row: the row's in and out modes and
// times, else mode 3 both ways over the camera's own time. Row has a static Find(id, Row*).
template <class Row>
CameraDefaultState CameraRowDefaultState(zk_int32 rowId, zk_float32 fallbackTime) {
    Row row;
    if (!Row::Find(rowId, &row)) return CameraDefaultState{{3, 3}, {fallbackTime, fallbackTime}};
    return CameraDefaultState{{row.transitionInMode, row.transitionOutMode},
                              {row.transitionInTime, row.transitionOutTime}};
}

class CameraOperator {
public:
    CameraOperator();
    virtual ~CameraOperator() {}
    virtual bool Initialize() { return true; }
    virtual void Activate() {}
    virtual void Restart() { Activate(); }
    virtual void Update(zk_float32 frameTime) { (void)frameTime; }
    virtual void Notify(zk_int32 value) { (void)value; }
    // The camera-space point (0, 0, 5) in world space.
    virtual Vector4 GetTargetPoint() const;
    virtual void GetDefaultState(CameraDefaultState* state) const;
    virtual void Deactivate() {}
    // The camera manager's life-cycle hooks: Finalize on every operator when the cameras end,
    // Terminate before an operator is destroyed.
    virtual void Finalize() {}
    virtual void Terminate() { Finalize(); }
    // Runs right after Update with the frame record's third time value.
    virtual void PostUpdate(zk_float32 time) { (void)time; }
    // The game manager's debug input, handed to the active operator only.
    virtual void HandleDebugInput(const AppMouseEvent& event) { (void)event; }
    // The projection matrix (m_second).
    void GetProjectionMatrix(Matrix44* out) const { *out = m_second; }

    Matrix44 m_world;
    // The projection matrix.
    Matrix44 m_second;
};

class PerspectiveCameraOperator : public CameraOperator {
public:
    static constexpr zk_int32 kProjectionValueCount = 5;

    // Planes (x, y, z, w; a point is outside where the value is positive) in world space, in the
    // order left, right, bottom, top, near, far.
    void GetFrustumPlanes(Vector4* planes) const;
    // Called on the target camera when a blend towards it starts, with the camera it leaves.
    virtual void BeginTransitionFrom(CameraOperator* previous) { (void)previous; }
    virtual void Reset() {}

    void SetWorldMatrix(const Matrix44& matrix) { m_world = matrix; }
    // The left-handed perspective of field of view, aspect, near and far (row vectors): rows
    // (f / aspect, 0, 0, 0), (0, f, 0, 0), (0, 0, q, 1), (0, 0, -near q, 0) with f = cot(fov / 2)
    // and q = far / (far - near).
    Matrix44* BuildProjectionMatrix(Matrix44* out) const;
    // Rebuilds the projection matrix after the camera's values changed.
    void UpdateProjection() { BuildProjectionMatrix(&m_second); }

    zk_float32* GetProjectionValues() { return &m_fieldOfView; }
    const zk_float32* GetProjectionValues() const { return &m_fieldOfView; }

    // Kept together so transitions blend them as one array.
    zk_float32 m_fieldOfView = 0.0f;
    zk_float32 m_aspect = 0.0f;
    zk_float32 m_near = 0.0f;
    zk_float32 m_far = 0.0f;
    // The view scale.
    zk_float32 m_fifth = 1.0f;
};

class OrthoCameraOperator : public CameraOperator {
public:
    enum BoxValue : zk_int32 { kBoxTop, kBoxBottom, kBoxLeft, kBoxRight, kBoxNear, kBoxFar, kBoxValueCount };
    // The projection's box in camera space, indexed by BoxValue.
    zk_float32 m_volume[kBoxValueCount] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

class TransitionCameraOperator : public PerspectiveCameraOperator {
public:
    enum Mode : zk_int32 { kNone = 0, kCut = 1, kLinear = 2, kEaseOutCubic = 3 };
    typedef std::vector<PerspectiveCameraOperator*, ZKStdAllocator<PerspectiveCameraOperator*>> CameraList;

    explicit TransitionCameraOperator(ZKKR::ZKAllocator* allocator);

    bool Initialize() override;
    void Update(zk_float32 frameTime) override;
    void Notify(zk_int32 value) override;

    // Begins a transition to the camera at target over duration seconds.
    void StartTransition(zk_int32 target, zk_int32 mode, zk_float32 duration);

    // Blends world matrices and projection values of from and to by t into this operator.
    void Blend(const PerspectiveCameraOperator& from, const PerspectiveCameraOperator& to, zk_float32 t);

    CameraList m_cameras;
    zk_int32 m_current = 0;
    zk_int32 m_mode = kNone;
    zk_int32 m_target = 0;
    zk_float32 m_elapsed = 0.0f;
    zk_float32 m_duration = 0.0f;

private:
    PerspectiveCameraOperator* CameraAt(zk_int32 index) const;
    void CopyFrom(const PerspectiveCameraOperator& camera);
    void Finish();
};

// The spherical interpolation of two unit quaternions the shorter way round; linear weights when
// they are nearly equal (dot at least 0.99999), so a zero sine is never divided by.
Vector4 SlerpQuaternion(const Vector4& a, const Vector4& b, zk_float32 t);
// The rotation rows of a unit quaternion, as Matrix44::ToQuaternion reads them.
void QuaternionToRotationRows(const Vector4& q, Matrix44* m);

// The view record renderers take from a camera: the world matrix, the projection values and the
// viewport, with the view, projection and cube-map face views derived from them. Plain data; every
// operation is O(1). Conventions: row vectors, translation in the last row, left-handed projection.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

// The draw system's screen size, which new views take as their viewport: the running draw
// system's, else a process-wide pair set here (1280x720 until set) for code that runs without one.
void SetDrawScreenSize(zk_uint32 width, zk_uint32 height);
void GetDrawScreenSize(zk_uint32* width, zk_uint32* height);

// The identity matrix, which views and camera operators start from.
Matrix44 CameraIdentityMatrix();

// The camera family's view record: the same values with the aspect before the viewport size.
struct CameraViewRecord {
    Matrix44 world;
    Vector4 focusPoint;
    zk_float32 fieldOfView;
    zk_float32 nearDistance;
    zk_float32 farDistance;
    zk_float32 aspect;
    zk_uint32 width;
    zk_uint32 height;
    zk_float32 lodOverride;
    zk_float32 lodMultiplier;
    zk_uint8 halfTexel;
    zk_float32 trailing;
};

struct ViewParam {
    // Process-wide defaults for new views (set at load).
    static zk_float32 s_defaultFieldOfView;
    static zk_float32 s_defaultNear;
    static zk_float32 s_defaultFar;

    Matrix44 world;
    Vector4 focusPoint;
    zk_float32 fieldOfView;
    zk_float32 nearDistance;
    zk_float32 farDistance;
    zk_uint32 width;
    zk_uint32 height;
    // 0: width / height.
    zk_float32 aspect;
    zk_float32 lodOverride;
    zk_float32 lodMultiplier;
    zk_uint8 halfTexel;
    zk_float32 trailing;

    void InitDefault();
    // A 90-degree view from position along the cube-map face's axis (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z,
    // 5 -Z); another face number gives a zero rotation.
    void SetCubeFace(zk_int32 face, const Vector4& position);
    zk_float32 GetEffectiveAspect() const;
    // The forward (third) axis of the world matrix.
    Vector4* GetForward(Vector4* out) const {
        *out = world.row[2];
        return out;
    }
    Matrix44 GetViewMatrix() const;
    Matrix44 GetProjectionMatrix() const;
    Matrix44 GetViewProjectionMatrix() const;

    void ToRecord(CameraViewRecord* record) const;
    void FromRecord(const CameraViewRecord& record);
};

// A centred 16:9 viewport inside a width x height display.
struct SixteenByNineFit {
    zk_uint32 width;
    zk_uint32 height;
    zk_uint32 offsetY;
    zk_uint32 offsetX;
};
SixteenByNineFit FitSixteenByNine(zk_uint32 width, zk_uint32 height);

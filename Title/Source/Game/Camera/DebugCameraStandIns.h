// Stand-in for: debug cameras
// The free, player and free orthographic debug cameras as the camera manager creates them: each
// starts from the default lens; the free camera can be placed from a matrix and an orbit distance.
// Each counts the debug input it is handed. Main thread only.
#pragma once

#include "Title/Source/Graphics/Camera/CameraOperator.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

class FreeCameraOperator : public PerspectiveCameraOperator {
public:
    FreeCameraOperator() {
        m_fieldOfView = ViewParam::s_defaultFieldOfView;
        m_aspect = 16.0f / 9.0f;
        m_near = ViewParam::s_defaultNear;
        m_far = ViewParam::s_defaultFar;
        UpdateProjection();
    }
    void PlaceAt(const Matrix44& matrix, zk_float32 distance) {
        m_world = matrix;
        orbitDistance = distance;
    }
    void HandleDebugInput(const AppMouseEvent&) override { ++debugInputs; }
    zk_float32 orbitDistance = 0.0f;
    zk_int32 debugInputs = 0;
};

class PlayerCameraOperator : public FreeCameraOperator {};

class FreeOrthoCameraOperator : public OrthoCameraOperator {
public:
    void HandleDebugInput(const AppMouseEvent&) override { ++debugInputs; }
    zk_int32 debugInputs = 0;
};

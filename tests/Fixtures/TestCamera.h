// A test's camera: the game's camera manager with its free debug camera (slot 0) made, active and
// placed at a world matrix. Its lens is a right angle over a square screen, so a point (x, y, z)
// in front of an identity camera is on screen within limits a and b when |x / z| < a and
// |y / z| < b; its view record starts from the default view with the camera's world matrix, as
// what reads the current view (forward axis, camera matrix) sees it.
#pragma once

#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

namespace ZKTest {

constexpr zk_float32 kTestCameraFieldOfView = 1.5707964f;

// Moves the test camera: its operator and its view record. Null without a test camera.
inline ViewParam* PlaceTestCamera(CameraManager* cameras, const Matrix44& world) {
    auto* camera = cameras != nullptr ? dynamic_cast<PerspectiveCameraOperator*>(cameras->GetOperator(0)) : nullptr;
    if (camera == nullptr) return nullptr;
    camera->SetWorldMatrix(world);
    ViewParam* view = cameras->GetView(0);
    view->world = world;
    return view;
}

// Makes the test camera (once) and activates it; null without a camera manager.
inline ViewParam* UseTestCamera(CameraManager* cameras, const Matrix44& world = Matrix44::Identity()) {
    if (cameras == nullptr) return nullptr;
    if (cameras->GetOperator(CameraManager::kFreeSlot) == nullptr && !cameras->CreateOperator(CameraManager::kFreeSlot))
        return nullptr;
    cameras->SetActiveOperator(CameraManager::kFreeSlot);
    auto* camera = dynamic_cast<PerspectiveCameraOperator*>(cameras->GetOperator(CameraManager::kFreeSlot));
    camera->m_fieldOfView = kTestCameraFieldOfView;
    camera->m_aspect = 1.0f;
    camera->UpdateProjection();
    cameras->GetView(CameraManager::kFreeSlot)->InitDefault();
    return PlaceTestCamera(cameras, world);
}

}  // namespace ZKTest

// Stand-in for: the menu camera
// The in-game camera's menu sub-camera until it lands: it sets itself up (always true), keeps its
// target, row id and angles, and is blended in and out by a cut. Delete it when its camera lands.
// Main thread only; O(1).
#pragma once

#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"

class CharacterCtrlBase;

class IngameSubCameraStandIn : public PerspectiveCameraOperator {
public:
    bool Setup(CharacterCtrlBase* character, zk_int32 paramId) {
        m_target.Assign(character);
        m_paramId = paramId;
        return Initialize();
    }
    void SetTarget(CharacterCtrlBase* character) { m_target.Assign(character); }
    void SetParamId(zk_int32 id) { m_paramId = id; }
    void SetAngles(zk_float32 pitch, zk_float32 yaw) {
        m_pitch = pitch;
        m_yaw = yaw;
    }
    // Copies the lens and the world matrix of the view it starts from.
    void TakeOver(const PerspectiveCameraOperator& from) {
        m_world = from.m_world;
        for (zk_int32 i = 0; i < kProjectionValueCount; ++i) GetProjectionValues()[i] = from.GetProjectionValues()[i];
        UpdateProjection();
    }
    zk_int32 GetParamId() const { return m_paramId; }
    zk_float32 GetPitch() const { return m_pitch; }
    zk_float32 GetYaw() const { return m_yaw; }
    const ChrHandle& GetTarget() const { return m_target; }

protected:
    ChrHandle m_target;
    zk_int32 m_paramId = -1;
    zk_float32 m_pitch = 0.0f;
    zk_float32 m_yaw = 0.0f;
};

class MenuCameraOperator : public IngameSubCameraStandIn {};

// Stand-in for: the grappler and event cameras
// The in-game camera's sub-cameras that have not landed: each sets itself up (always true), keeps
// its target, row id and angles, and is blended in and out by a cut. The grappler and event
// cameras take over the follow camera's view as they start; the grappler keeps the id of the
// request that showed it. Delete each when its camera lands. Main thread only; O(1).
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

class GrapplerCameraOperator : public IngameSubCameraStandIn {
public:
    void SetRequestId(zk_int32 id) { m_requestId = id; }
    zk_int32 GetRequestId() const { return m_requestId; }
    // Whether the grappler has angles for the follow camera when its request goes.
    bool HasAnglesToHandOver() const { return false; }

private:
    zk_int32 m_requestId = 0;
};

class EventCameraOperator : public IngameSubCameraStandIn {
public:
    void SetEventPoint(const Vector4& point) { m_point = point; }
    const Vector4& GetEventPoint() const { return m_point; }

private:
    Vector4 m_point{0.0f, 0.0f, 0.0f, 1.0f};
};

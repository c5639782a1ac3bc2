#include "Title/Source/Game/Camera/CameraManagerStandIn.h"

#include "Title/Source/Game/World/AppScene.h"

void GameCameraOperator::OnSceneEvent(const AppMouseEvent& event) {
    GameCallLog::AddValue("CameraOperator", "SceneEvent", event.kind);
}

zk_int32 CameraManager::CreateOperator(zk_int32 kind) {
    LogValue("CreateOperator", kind);
    if (m_operatorCount >= kOperatorCapacity) return -1;
    GameCameraOperator& entry = m_operators[m_operatorCount];
    entry = GameCameraOperator();
    entry.kind = kind;
    entry.view.InitDefault();
    return m_operatorCount++;
}

void CameraManager::SetActiveOperator(zk_int32 index) {
    LogValue("SetActiveOperator", index);
    m_active = index;
}

GameCameraOperator* CameraManager::GetActiveOperator() {
    return m_active >= 0 && m_active < m_operatorCount ? &m_operators[m_active] : nullptr;
}

bool CameraManager::IsInScreenRect(const Vector4& point, zk_float32 a, zk_float32 b, zk_float32 c,
                                   zk_float32 d) {
    ScreenRectCall call;
    call.point = point;
    call.margins[0] = a;
    call.margins[1] = b;
    call.margins[2] = c;
    call.margins[3] = d;
    screenRectCalls.push_back(call);
    for (const Vector4& shown : pointsOnScreen) {
        const zk_float32 x = shown.x - point.x;
        const zk_float32 y = shown.y - point.y;
        const zk_float32 z = shown.z - point.z;
        if (x * x + y * y + z * z <= 0.001f * 0.001f) return true;
    }
    return false;
}

// ---- Character camera requests
zk_uint32 CameraManager::RequestCharacterCamera(zk_int32 kind, zk_uint32 value) {
    LogValue("RequestCharacterCamera", kind);
    CharacterCameraCall call;
    call.operatorId = m_nextCharacterOperator++;
    call.kind = kind;
    call.value = value;
    characterCameraCalls.push_back(call);
    return call.operatorId;
}

void CameraManager::ReleaseCharacterCamera(zk_uint32 operatorId, zk_int32 kind, zk_float32 yaw, zk_float32 pitch) {
    LogValue("ReleaseCharacterCamera", kind);
    CharacterCameraCall call;
    call.release = true;
    call.operatorId = operatorId;
    call.kind = kind;
    call.yaw = yaw;
    call.pitch = pitch;
    characterCameraCalls.push_back(call);
}

Vector4 CameraManager::GetCurrentForward() {
    const GameCameraOperator* active = GetActiveOperator();
    return active ? active->view.world.row[2] : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

namespace CameraManagerStandInTimeAct {
zk_int32 g_nextRequest = 100;
}  // namespace CameraManagerStandInTimeAct

zk_int32 CameraStartTimeActRequest(zk_int32, zk_int32, zk_int32, CharacterCtrl*) {
    return CameraManagerStandInTimeAct::g_nextRequest++;
}

void CameraEndTimeActRequest(zk_int32) {}

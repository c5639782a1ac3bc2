/*
 * Writes camera calls to the game call log and passes turns, shifts, fall events and character
 * camera calls on to one process-wide record while one is set. That record also answers the screen
 * and follow queries, which are false without it. Operators sit in a fixed table, and the active
 * one, looked up by index, supplies the forward axis. Character camera ids and TimeAct handles
 * come from two separate counters.
 */
#include "Title/Source/Game/Camera/CameraManagerStandIn.h"

#include "Title/Source/Game/Camera/ActionCameraOperator.h"
#include "Title/Source/Game/World/AppScene.h"

void GameCameraOperator::OnSceneEvent(const AppMouseEvent& event) {
    GameCallLog::AddValue("CameraOperator", "SceneEvent", event.kind);
}

// Creating an operator does not make it active. Eight operators take the indices 0 to 7; a ninth
// call is logged, answers -1 and changes nothing.
zk_int32 CameraManagerStandIn::CreateOperator(zk_int32 kind) {
    LogValue("CreateOperator", kind);
    if (m_operatorCount >= kOperatorCapacity) return -1;
    GameCameraOperator& entry = m_operators[m_operatorCount];
    entry = GameCameraOperator();
    entry.kind = kind;
    entry.view.InitDefault();
    return m_operatorCount++;
}

// Any index is stored, and the range check happens at each look-up. With two operators, index 2
// gives no active operator until a third is created.
void CameraManagerStandIn::SetActiveOperator(zk_int32 index) {
    LogValue("SetActiveOperator", index);
    m_active = index;
}

GameCameraOperator* CameraManagerStandIn::GetActiveOperator() {
    return m_active >= 0 && m_active < m_operatorCount ? &m_operators[m_active] : nullptr;
}

namespace CameraManagerStandInDetail {
// Returning a reference lets the setter and the hooks share one function-local pointer, which
// starts null.
CameraManagerStandInRecord*& Record() {
    static CameraManagerStandInRecord* record = nullptr;
    return record;
}
}  // namespace CameraManagerStandInDetail

void SetCameraManagerStandInRecord(CameraManagerStandInRecord* record) {
    CameraManagerStandInDetail::Record() = record;
}

void CameraManagerStandIn::RequestTurn(zk_float32 pitch, zk_float32 yaw) {
    if (CameraManagerStandInRecord* record = CameraManagerStandInDetail::Record())
        record->RecordTurn(pitch, yaw);
    LogValue("Request", 1);
}

void CameraManagerStandIn::RequestShift(const zk_float32* vector) {
    CameraManagerStandInRecord* record = CameraManagerStandInDetail::Record();
    // Reads three floats and sets w to 0. A null vector is still logged but leaves the record
    // untouched.
    if (vector != nullptr && record != nullptr) record->RecordShift({vector[0], vector[1], vector[2], 0.0f});
    LogValue("Request", 8);
}

void CameraManagerStandIn::RequestFallEvent(zk_int32 flag) {
    if (CameraManagerStandInRecord* record = CameraManagerStandInDetail::Record())
        record->RecordFallEvent(flag);
    LogValue("Request", 7);
}

bool CameraManagerStandIn::IsInScreenRect(const Vector4& point, zk_float32 a, zk_float32 b, zk_float32 c,
                                   zk_float32 d) {
    ScreenRectCall call;
    call.point = point;
    call.margins[0] = a;
    call.margins[1] = b;
    call.margins[2] = c;
    call.margins[3] = d;
    CameraManagerStandInRecord* record = CameraManagerStandInDetail::Record();
    return record != nullptr && record->IsInScreenRect(call);
}

// ---- Character camera requests
zk_uint32 CameraManagerStandIn::RequestCharacterCamera(zk_int32 kind, zk_uint32 value) {
    LogValue("RequestCharacterCamera", kind);
    CharacterCameraCall call;
    // The id is used up with or without a record: the first call answers 1, the next 2.
    call.operatorId = m_nextCharacterOperator++;
    call.kind = kind;
    call.value = value;
    if (CameraManagerStandInRecord* record = CameraManagerStandInDetail::Record())
        record->RecordCharacterCamera(call);
    return call.operatorId;
}

void CameraManagerStandIn::ReleaseCharacterCamera(zk_uint32 operatorId, zk_int32 kind, zk_float32 yaw, zk_float32 pitch) {
    LogValue("ReleaseCharacterCamera", kind);
    CharacterCameraCall call;
    call.release = true;
    call.operatorId = operatorId;
    call.kind = kind;
    call.yaw = yaw;
    call.pitch = pitch;
    if (CameraManagerStandInRecord* record = CameraManagerStandInDetail::Record())
        record->RecordCharacterCamera(call);
}

Vector4 CameraManagerStandIn::GetCurrentForward() {
    const GameCameraOperator* active = GetActiveOperator();
    return active ? active->view.world.row[2] : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

bool CameraManagerStandIn::IsFollowMode() {
    CameraManagerStandInRecord* record = CameraManagerStandInDetail::Record();
    return record != nullptr && record->IsFollowMode();
}

namespace CameraManagerStandInTimeAct {
// Shared by all callers rather than held per manager, so handles run on as 100, 101, 102 across
// manager objects.
zk_int32 g_nextRequest = 100;
}  // namespace CameraManagerStandInTimeAct

zk_int32 CameraStartTimeActRequest(zk_int32, zk_int32, zk_int32, CharacterCtrl*) {
    return CameraManagerStandInTimeAct::g_nextRequest++;
}

void CameraEndTimeActRequest(zk_int32) {}

const void* CameraManagerStandIn::FindActionParam(zk_int32 id) const {
    const void* row = m_actionParams.FindRow(static_cast<zk_uint32>(id));
    // A row that is too short counts as missing, so a caller may read kSize bytes from any row it
    // gets.
    if (row == nullptr || m_actionParams.GetRowBytes(row) < CameraActionParamRow::kSize) return nullptr;
    return row;
}

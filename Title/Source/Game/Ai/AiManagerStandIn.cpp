/*
 * Answers parameter look-ups from two public tables, keeps a list of target pointers, and passes
 * notices on to a record installed through SetAiManagerStandInRecord. That record is one
 * process-wide pointer, shared by all AiManager instances and null until set; without it the
 * notices go unreported. Sounds take a second path as well, into the manager's own sound board.
 */
#include "Title/Source/Game/Ai/AiManagerStandIn.h"

#include <cstring>

const zk_uint8* AiManager::GetLogicComParamRow(zk_int32 logicId) const {
    // Checked before the cast: -1 would otherwise be looked up as 4294967295.
    if (logicId < 0) return nullptr;
    const auto* row = static_cast<const zk_uint8*>(logicComParam.FindRow(static_cast<zk_uint32>(logicId)));
    return row != nullptr && logicComParam.BytesFrom(row) >= kLogicComParamRowSize ? row : nullptr;
}

bool AiManager::GetSharedLogicParam(zk_int32 rowId, zk_float32& out) const {
    if (rowId < 0) return false;
    const void* row = sharedLogicParam.FindRow(static_cast<zk_uint32>(rowId));
    // The row must own the bytes about to be copied; out is written only past this point.
    if (row == nullptr || sharedLogicParam.BytesFrom(row) < sizeof(zk_float32)) return false;
    std::memcpy(&out, row, sizeof(out));
    return true;
}

void AiManager::AddTarget(TargetCtrl* target) {
    if (!target) return;
    Log("AddTarget");
    // Duplicates are kept: a target added twice needs two RemoveTarget calls.
    m_targets.push_back(target);
}

void AiManager::RemoveTarget(TargetCtrl* target) {
    for (auto it = m_targets.begin(); it != m_targets.end(); ++it) {
        if (*it != target) continue;
        Log("RemoveTarget");
        m_targets.erase(it);
        // The erase invalidates the iterator, so the loop has to end here. An unknown target
        // changes and logs nothing.
        return;
    }
}

namespace AiManagerStandInDetail {
AiManagerStandInRecord*& Record() {
    static AiManagerStandInRecord* record = nullptr;
    return record;
}
}  // namespace AiManagerStandInDetail

void SetAiManagerStandInRecord(AiManagerStandInRecord* record) {
    AiManagerStandInDetail::Record() = record;
}

void AiManager::OnDamage(const AiDamageNotice& notice) {
    Log("OnDamage");
    if (AiManagerStandInRecord* record = AiManagerStandInDetail::Record()) record->RecordDamage(notice);
}

void AiManager::NotifySound(GameEntity* source, const Vector4& position, zk_int32 soundId, zk_float32 range) {
    if (AiManagerStandInRecord* record = AiManagerStandInDetail::Record())
        record->RecordSound(SoundNotice{source, position, soundId, range});
    m_soundBoard.Post(source, position, soundId, range);
}

void AiManager::RegisterAi(ChrAi* ai) {
    Log("RegisterAi");
    if (AiManagerStandInRecord* record = AiManagerStandInDetail::Record()) record->RecordRegister(ai);
}

void AiManager::RegisterForUpdate(ChrAi* ai) {
    Log("RegisterForUpdate");
    if (AiManagerStandInRecord* record = AiManagerStandInDetail::Record()) record->RecordForUpdate(ai);
}

void AiManager::UnregisterAi(ChrAi* ai) {
    Log("UnregisterAi");
    if (AiManagerStandInRecord* record = AiManagerStandInDetail::Record()) record->RecordUnregister(ai);
}

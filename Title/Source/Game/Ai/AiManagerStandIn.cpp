#include "Title/Source/Game/Ai/AiManagerStandIn.h"

#include <cstring>

const zk_uint8* AiManager::GetLogicComParamRow(zk_int32 logicId) const {
    if (logicId < 0) return nullptr;
    const auto* row = static_cast<const zk_uint8*>(logicComParam.FindRow(static_cast<zk_uint32>(logicId)));
    return row != nullptr && logicComParam.BytesFrom(row) >= kLogicComParamRowSize ? row : nullptr;
}

bool AiManager::GetSharedLogicParam(zk_int32 rowId, zk_float32& out) const {
    if (rowId < 0) return false;
    const void* row = sharedLogicParam.FindRow(static_cast<zk_uint32>(rowId));
    if (row == nullptr || sharedLogicParam.BytesFrom(row) < sizeof(zk_float32)) return false;
    std::memcpy(&out, row, sizeof(out));
    return true;
}

void AiManager::AddTarget(TargetCtrl* target) {
    if (!target) return;
    Log("AddTarget");
    targets.push_back(target);
}

void AiManager::RemoveTarget(TargetCtrl* target) {
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        if (*it != target) continue;
        Log("RemoveTarget");
        targets.erase(it);
        return;
    }
}

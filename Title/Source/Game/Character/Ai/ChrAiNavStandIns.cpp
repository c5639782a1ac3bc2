/*
 * Answers navigation queries from fields set beforehand, and the tests also log or count their
 * calls. The two step tests share one pattern: the number of calls already logged picks the
 * scripted answer, and the default takes over when the script runs out. The formation point is
 * worked out from the leader's current position.
 */
#include "Title/Source/Game/Character/Ai/ChrAiNavStandIns.h"

#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

zk_int32 ChrAiNavimeshCtrl::GetAreaOf(const GameEntity* entity) const {
    // An entry still holding its default null entity must not match a null query, which gets -1
    // instead.
    for (const EntityArea& known : entityAreas)
        if (entity != nullptr && known.entity == entity) return known.area;
    return -1;
}

bool ChrAiNavimeshCtrl::TestObstacle(zk_int32 kind) {
    obstacleKinds.push_back(kind);
    if (kind < kFirstObstacleKind || kind > kLastObstacleKind) return false;
    const zk_int32 index = kind - kFirstObstacleKind;
    return obstacleOptions[index] != 0 && IsActiveAndUnfinished() && obstacleAnswers[index];
}

bool ChrAiNavimeshCtrl::CheckAreaExit() {
    ++areaExitChecks;
    const bool left = areaRecorded && recordedArea != currentArea;
    recordedArea = currentArea;
    areaRecorded = true;
    return left;
}

namespace ChrAiNavStandInsDetail {

bool TakeAnswer(std::vector<bool>& script, std::size_t taken, bool fallback) {
    return taken < script.size() ? script[taken] : fallback;
}

}  // namespace ChrAiNavStandInsDetail

bool ChrAiNavimeshCtrl::IsStepClear(const Vector4& step, zk_float32 length) {
    const std::size_t taken = stepClearTests.size();
    stepClearTests.push_back({step, length});
    // The call is logged before this early return, so a step passed for its tiny length or a
    // switched-off barrier test still uses up one script entry.
    if (!barrierTestOn || length < kMinStepLength) return true;
    return ChrAiNavStandInsDetail::TakeAnswer(stepClearScript, taken, stepClearDefault);
}

bool ChrAiNavimeshCtrl::IsStepOnMesh(const Vector4& step, zk_float32 length) {
    const std::size_t taken = stepOnMeshTests.size();
    stepOnMeshTests.push_back({step, length});
    if (length < kMinStepLength) return true;
    return ChrAiNavStandInsDetail::TakeAnswer(stepOnMeshScript, taken, stepOnMeshDefault);
}

Vector4 ChrAiFormation::GetFormationPoint(const ChrAi& self) const {
    const CharacterCtrl* leader =
        group != nullptr && group->leader != nullptr ? group->leader->GetCharacter() : nullptr;
    if (leader == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 point;
    leader->GetPosition(&point);
    if (group->leader != &self && useOffset) {
        point.x += offset.x;
        point.y += offset.y;
        point.z += offset.z;
    }
    return point;
}

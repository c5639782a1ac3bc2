#include "Title/Source/Game/Character/Ai/ChrAiNavStandIns.h"

#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"

zk_int32 ChrAiNavimeshCtrl::GetAreaOf(const GameEntity* entity) const {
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

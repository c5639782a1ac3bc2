// The run report's character fields: where the local player stands and which way it faces, whether
// its physical proxy stands on ground, the ground material of the floor part it last stood on, how
// many updates its animation network ran (none without a network), how many slots of its equipment
// set hold an item, read from the set its assembly keeps while the player stands, and how many part
// models its assembled model has built from their files; the most characters whose models were
// loaded at once and, per character in the order its model was first posed, the bones the network
// posed in the last frame that posed it; where the play placed the player (its start after the
// start's ground probe), the entries of the game manager's entry table and the active pad.
#include <cmath>
#include <vector>

#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Services/AppPadSettings.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameEntryTable.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace RunReportSamplers {

void SampleCharacters(RunReport::Phase phase) {
    (void)phase;
    const GameWorld* world = GetGameWorld();
    if (const CharacterManager* characters = world != nullptr ? world->GetCharacterManager() : nullptr) {
        RunReport::SetInt("characterModelsLoaded", characters->GetMostModelsLoaded());
        std::vector<long long> bones;
        for (zk_int32 i = 0; i < characters->GetPosedBoneRecordCount(); ++i)
            bones.push_back(characters->GetPosedBoneRecord(i).bones);
        RunReport::SetInts("characterModelBones", bones);
    }
    if (const GameEntryTable* entries = world != nullptr ? world->GetEntryTable() : nullptr)
        RunReport::SetInt("entryTableEntries", entries->GetCount());
    const EnemyGeneratorManager* generators = world != nullptr ? world->GetEnemyGeneratorManager() : nullptr;
    if (generators != nullptr && generators->IsPlayerPlaced()) {
        const Vector4& start = generators->GetStartPosition();
        RunReport::SetStrings("playerStartPosition", RunReportFrame::Position(start.x, start.y, start.z));
    }
    RunReport::SetInt("padActive", GetPadSettings().activePadIndex);
    const CharacterCtrl* player = LocalPlayerCharacter();
    if (player != nullptr) {
        Vector4 position{};
        player->GetPosition(&position);
        RunReport::SetStrings("playerPosition", RunReportFrame::Position(position.x, position.y, position.z));
        // Radians from +z towards +x, as the movement turns.
        Vector4 forward{};
        player->GetForward(&forward);
        RunReport::SetDouble("playerHeading",
                             std::atan2(static_cast<double>(forward.x), static_cast<double>(forward.z)));
        const ChrMotionCtrl* motion = player->GetMotionCtrl();
        const MorphemeMotionCtrl* network = motion != nullptr ? motion->GetMotionCtrl() : nullptr;
        RunReport::SetInt("playerNetworkUpdates", network != nullptr ? network->GetUpdateCount() : 0);
        const ChrPhysicalProxy* proxy = player->GetPhysicalProxy();
        RunReport::SetInt("playerOnFloor", proxy != nullptr && proxy->IsGrounded() ? 1 : 0);
        // The material of the floor part it last stood on, at the shape key it touched (-1 none).
        const GameWorld* game = GetGameWorld();
        const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
        RunReport::SetInt("playerFloorMaterial",
                          maps != nullptr && proxy != nullptr
                              ? maps->GetMaterialId(proxy->GetFloorPartEntity(), proxy->GetFloorPartIndex())
                              : -1);
    }
    const ChrAsmCtrl* assembly = player != nullptr ? player->GetAppearance() : nullptr;
    if (assembly == nullptr) return;
    long long occupied = 0;
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot)
        if (assembly->GetEquipSet().GetEntry(slot).IsValid()) ++occupied;
    RunReport::SetInt("playerEquipSlots", occupied);
    long long parts = 0;
    for (zk_int32 slot = 0; slot < ChrAsmModel::kPartSlotCount; ++slot)
        if (assembly->GetModel() != nullptr && assembly->GetModel()->GetPart(slot) != nullptr) ++parts;
    RunReport::SetInt("playerAsmParts", parts);
}

}  // namespace RunReportSamplers

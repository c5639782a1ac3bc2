/*
 * Provides a recording fake of the boss-add services: calls that act are appended to lists in call
 * order, while questions are answered from public fields set beforehand. One shared fake serves as
 * the fallback, so calls made before anything is installed, or after null is installed, are
 * recorded there and stay in its lists.
 */
#include "Title/Source/Game/Character/Action/BossEnemyGeneratorStandIns.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace BossEnemyGeneratorStandInsDetail {
RecordingBossAddServices& Fallback() {
    static RecordingBossAddServices fallback;
    return fallback;
}
BossAddServices*& Current() {
    static BossAddServices* current = &Fallback();
    return current;
}
}  // namespace BossEnemyGeneratorStandInsDetail

BossAddServices& GetBossAddServices() {
    return *BossEnemyGeneratorStandInsDetail::Current();
}

void SetBossAddServices(BossAddServices* services) {
    BossEnemyGeneratorStandInsDetail::Current() =
        services != nullptr ? services : &BossEnemyGeneratorStandInsDetail::Fallback();
}

// The record is stored first, so its index picks the answer: with spawnHandles {7, 9} the first
// two spawns answer 7 and 9, and the third answers 0.
zk_uint32 RecordingBossAddServices::SpawnGeneratorEnemy(zk_int32 generatorId, zk_int32 mapId,
                                                        const Vector4& position, const Vector4& rotation,
                                                        zk_uint32 flags, zk_int32 optionA, zk_int32 optionB) {
    spawns.push_back({generatorId, mapId, position, rotation, flags, optionA, optionB});
    const zk_size_t index = spawns.size() - 1;
    return index < spawnHandles.size() ? spawnHandles[index] : 0u;
}

void RecordingBossAddServices::RemoveGeneratedEnemy(CharacterCtrlBase* character,
                                                    const zk_int32 (&options)[5]) {
    // The five options are copied, because the caller's array need not outlive the call.
    releases.push_back({Release::kRemove, character, std::vector<zk_int32>(options, options + 5)});
}

void RecordingBossAddServices::ReleaseGeneratorEntry(CharacterCtrlBase* character, zk_int32 optionA,
                                                     zk_int32 optionB) {
    releases.push_back({Release::kReleaseEntry, character, {optionA, optionB}});
}

void RecordingBossAddServices::NotifyCharacterLeaves(CharacterCtrlBase* character) {
    releases.push_back({Release::kLeave, character, {}});
}

void RecordingBossAddServices::ForwardBossAdd(const Vector4& position, const Vector4& rotation) {
    forwards.push_back({position, rotation});
}

// Matches by address only, and never looks inside the character.
bool RecordingBossAddServices::IsFinished(const CharacterCtrlBase* character) const {
    return std::find(finished.begin(), finished.end(), character) != finished.end();
}

// The override flag is tested first, so a set id is answered even for a null boss; otherwise null
// gives -1.
zk_int32 RecordingBossAddServices::GetGenerateParamId(const CharacterCtrl* boss) const {
    if (hasGenerateParamId) return generateParamId;
    return boss != nullptr ? boss->GetParamId() : -1;
}

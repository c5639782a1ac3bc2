/*
 * Answers foot effect lookups and keeps one process-wide log of the effects and sounds asked for.
 * The ground lookup reads the live param row through the game manager, while the water lookup
 * searches entries put into the log beforehand. The create and play calls only append to the log,
 * in call order. A reset therefore drops the water answers along with the records.
 */
#include "Title/Source/Game/Character/Model/ChrFootEffectStandIns.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/World/GameManager.h"

namespace ChrFootEffectStandInsDetail {
constexpr zk_int32 kMaterials = 32;
ChrFootEffectStandInLog& Log() {
    static ChrFootEffectStandInLog log;
    return log;
}
}  // namespace ChrFootEffectStandInsDetail

ChrFootEffectStandInLog& GetChrFootEffectStandInLog() {
    return ChrFootEffectStandInsDetail::Log();
}

void ResetChrFootEffectStandInLog() {
    // Assigning a fresh log empties it in place, so a reference to the log itself stays good while
    // references to its entries do not.
    ChrFootEffectStandInsDetail::Log() = ChrFootEffectStandInLog();
}

zk_int32 ChrFootEffectTableLookup(zk_int32 paramId, zk_int32 material) {
    // Materials count from 1, so 0 and 33 both give 0 before any row is read; material 3 reads the
    // four bytes at offset 8.
    if (material < 1 || material > ChrFootEffectStandInsDetail::kMaterials) return 0;
    GameManager* game = GetGameManager();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const void* row = characters != nullptr ? characters->GetFootEffectSfxParam(paramId) : nullptr;
    if (row == nullptr) return 0;
    // The table keeps only rows of all 32 ids (its required row size).
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) +
                                                          static_cast<zk_uint32>(material - 1) * 4));
}

zk_int32 ChrFootEffectWaterLookup(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass) {
    // Entries are searched in insertion order, so the first of two equal keys wins.
    for (const auto& entry : ChrFootEffectStandInsDetail::Log().waterEffects) {
        if (entry.waterId == waterId && entry.movementKind == movementKind && entry.depthClass == depthClass)
            return entry.effectId;
    }
    return 0;
}

void ChrCreateFootEffect(const CharacterCtrl* character, zk_int32 effectId, const Matrix44& matrix,
                         zk_int32 mode) {
    ChrFootEffectStandInLog::CreatedEffect effect;
    effect.character = character;
    effect.effectId = effectId;
    effect.matrix = matrix;
    effect.mode = mode;
    ChrFootEffectStandInsDetail::Log().createdEffects.push_back(effect);
}

void ChrPlayFootstepSound(const CharacterCtrl* character, zk_int32 material, bool running,
                          const Vector4& position) {
    ChrFootEffectStandInLog::PlayedSound sound;
    sound.character = character;
    sound.material = material;
    sound.running = running;
    sound.position = position;
    ChrFootEffectStandInsDetail::Log().playedSounds.push_back(sound);
}

#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/ChrAttributeTable.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

// ---- Routines

namespace ChrActionStandIns {
ChrActionRoutineAnswers*& RoutineAnswers() {
    static ChrActionRoutineAnswers* answers = nullptr;
    return answers;
}
zk_int32 FindBulletRow(const void* owner, zk_int32 keyA, zk_int32 keyB) {
    if (owner == nullptr) return 0;
    ChrActionRoutineAnswers* answers = RoutineAnswers();
    return answers != nullptr ? answers->FindBulletRow(owner, keyA, keyB) : 0;
}
void RecordDeliveredHit(const ChrDeliveredHit& hit) {
    if (ChrActionRoutineAnswers* answers = RoutineAnswers()) answers->OnDeliveredHit(hit);
}
}  // namespace ChrActionStandIns

void SetChrActionRoutineAnswers(ChrActionRoutineAnswers* answers) { ChrActionStandIns::RoutineAnswers() = answers; }

zk_int32 ChrGetBulletRowId(const CharacterCtrl* character, zk_int32 keyA, zk_int32 keyB) {
    return ChrActionStandIns::FindBulletRow(character, keyA, keyB);
}

zk_int32 ChrParamReferencedBulletId(const void* chrParamRow, zk_int32 which) {
    if (which != 1 && which != 2) return 0;
    return ChrActionStandIns::FindBulletRow(chrParamRow, which, 0);
}

namespace ChrActionStandIns {
bool IsZero(const Vector4& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
}  // namespace ChrActionStandIns

void ChrDeliverHitFromCharacter(CharacterCtrl* target, CharacterCtrl* source, zk_int32 hitId,
                                const HitDamageModifiers& block, const Vector4& position,
                                const Vector4& direction, const Vector4& third) {
    ChrDeliveredHit delivered;
    delivered.target = target;
    delivered.source = source;
    delivered.hitId = hitId;
    delivered.block = block;
    delivered.position = position;
    delivered.direction = direction;
    ChrActionStandIns::RecordDeliveredHit(delivered);
    if (!target) return;

    ChrReceivedHitRecord record;
    record.hitId = hitId;
    if (source) {
        record.attacker = GameEntityHandle::FromCharacter(source);
        zk_int32 attribute = 0;
        if (const ChrAttributeRecord* attributes = source->GetAttributeRecord()) {
            attribute = attributes->teamByte;
            if (attributes->firstRemapFlag) {
                attribute = ChrAttributeTable::GetSlotA(attribute);
            } else if (attributes->secondRemapFlag) {
                attribute = ChrAttributeTable::GetSlotB(attribute);
            }
        }
        record.attackerWords[0] = attribute;
    }
    const Vector4* vectors[3] = {&position, &direction, &third};
    for (zk_int32 i = 0; i < 3; ++i) {
        if (ChrActionStandIns::IsZero(*vectors[i])) continue;
        record.vectorPresent[i] = 1;
        record.vectors[i][0] = *vectors[i];
    }
    record.damageBlock = &block;
    HitDamageResult result;
    target->DeliverHit(&result, &record);
}

void ChrDeliverHitByAttackId(CharacterCtrl* target, CharacterCtrl* source, zk_int32 attackId,
                             const Vector4& position, const Vector4& direction, const Vector4& third) {
    HitDamageModifiers block;
    if (!AddDamageParamValues(&block, attackId)) {
        // Recorded all the same, so tests see the attempt.
        ChrDeliveredHit delivered;
        delivered.target = target;
        delivered.source = source;
        delivered.hitId = attackId;
        delivered.built = false;
        delivered.position = position;
        delivered.direction = direction;
        ChrActionStandIns::RecordDeliveredHit(delivered);
        return;
    }
    ChrDeliverHitFromCharacter(target, source, attackId, block, position, direction, third);
}

bool ChrCanStartThrow(zk_uint8 throwByte) {
    (void)throwByte;
    ChrActionRoutineAnswers* answers = ChrActionStandIns::RoutineAnswers();
    return answers == nullptr || answers->IsThrowAllowed();
}

zk_int32 ChrLandingEffectLookup(zk_int32 rowId, zk_int32 groundKind) {
    if (groundKind < 1 || groundKind > 32) return 0;
    const void* row = GetChrStandInTables().FindRow(ChrStandInTables::kChrLandingEffectParam, rowId);
    if (!row) return 0;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(row) + 4 * (groundKind - 1);
    return static_cast<zk_int32>(static_cast<zk_uint32>(bytes[0]) | static_cast<zk_uint32>(bytes[1]) << 8 |
                                 static_cast<zk_uint32>(bytes[2]) << 16 |
                                 static_cast<zk_uint32>(bytes[3]) << 24);
}

void ChrPlaySound(const CharacterCtrl* character, zk_int32 kind, zk_int32 value, const Vector4& position) {
    ChrPlayedSound sound;
    sound.character = character;
    sound.kind = kind;
    sound.value = value;
    sound.position = position;
    if (ChrActionRoutineAnswers* answers = ChrActionStandIns::RoutineAnswers()) answers->OnPlayedSound(sound);
}

void ChrStartFreeSfx(const CharacterCtrl* owner, zk_int32 effectId, const Matrix44& matrix, zk_int32 kind) {
    ChrStartedSfx started;
    started.owner = owner;
    started.effectId = effectId;
    started.matrix = matrix;
    started.kind = kind;
    if (ChrActionRoutineAnswers* answers = ChrActionStandIns::RoutineAnswers()) answers->OnStartedSfx(started);
}

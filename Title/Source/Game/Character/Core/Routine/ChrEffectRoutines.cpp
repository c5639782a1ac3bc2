/*
 * Carries damage, sounds and effects from a controller to the systems that perform them, and
 * answers who is local or owned in a session. Damage narrows through layers: the single-character
 * form calls the by-id form, which fills a modifier block and calls the form that builds the hit
 * record, delivers it and can pass the result to Notify. Two of the effect functions end in
 * SpawnSfxAtMatrix, while the position form makes its own call. The player tests share one look-up
 * of the local entry. Managers are fetched again on each call, so no pointer to them outlives it.
 */
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Network/Session/NetEnemyManager.h"

namespace ChrEffectRoutinesDetail {
// Compares x, y and z only, so (0, 0, 0, 1) also counts as zero and is left out of the hit record.
bool IsZero(const Vector4& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
// The attacker's team byte, through the attribute table's first column when its attribute record's
// first remap flag is set, else through the second when the second is.
zk_int32 TeamOf(const CharacterCtrl* attacker) {
    // A null attacker and one without an attribute record both give team 0.
    const ChrAttributeRecord* attributes = attacker != nullptr ? attacker->GetAttributeRecord() : nullptr;
    return attributes != nullptr ? GetChrTypeRemapped(*attributes) : 0;
}
// A result of kind 0 reaches no listener. Each manager is tested separately, so a missing one does
// not keep the others from hearing of the hit.
void Notify(const HitDamageResult& result, CharacterCtrl* attacker, CharacterCtrl* target, bool events) {
    if (result.kind == 0) return;
    GameWorld* game = GetGameWorld();
    if (game == nullptr) return;
    if (AiManager* ai = game->GetAiManager()) {
        AiDamageNotice notice;
        notice.attacker = attacker;
        notice.target = target;
        // The notice holds the address of the caller's result. In ApplyDamageToCharacter that is a
        // local variable, so the pointer is good only during this call.
        notice.result = &result;
        ai->OnHit(notice);
    }
    if (EnemyGeneratorManager* generators = game->GetEnemyGeneratorManager())
        generators->OnCharacterHit(attacker, target, &result);
    if (events) {
        if (EventManager* eventManager = game->GetEventManager()) eventManager->OnDamageApplied(target, &result);
    }
}
}  // namespace ChrEffectRoutinesDetail

// ---- Damage

void ApplyDamageToCharacter(CharacterCtrl* target, CharacterCtrl* attacker, zk_int32 id,
                            const HitDamageModifiers& block, const Vector4& position, const Vector4& direction,
                            const Vector4& extra, HitDamageResult* out, bool notify) {
    using namespace ChrEffectRoutinesDetail;
    // This return leaves out untouched, so a caller that reads it afterwards must have initialised
    // it.
    if (target == nullptr) return;
    ChrReceivedHitRecord record;
    record.hitId = id;
    // Without an attacker the handle and the team word keep the record's defaults.
    if (attacker != nullptr) {
        record.attacker = GameEntityHandle::FromCharacter(attacker);
        record.attackerWords[0] = TeamOf(attacker);
    }
    const Vector4* vectors[3] = {&position, &direction, &extra};
    // Slot 0 is the position, 1 the direction and 2 the extra vector. A zero vector leaves its
    // present flag at the default, so a position exactly at the world origin is treated as not
    // given.
    for (zk_int32 i = 0; i < 3; ++i) {
        if (IsZero(*vectors[i])) continue;
        record.vectorPresent[i] = 1;
        record.vectors[i][0] = *vectors[i];
    }
    // The record refers to the caller's block instead of copying it, so the block must live until
    // DeliverHit returns.
    record.damageBlock = &block;
    HitDamageResult result;
    target->DeliverHit(&result, &record);
    // Copied before the listeners run, and also for kind 0, so the caller can tell a delivered
    // blow without effect.
    if (out != nullptr) *out = result;
    if (notify) Notify(result, attacker, target, true);
}

void ApplyDamageByIdTo(CharacterCtrl* target, CharacterCtrl* attacker, zk_int32 id, const Vector4& position,
                       const Vector4& direction, const Vector4& extra, HitDamageResult* out, bool notify) {
    if (target == nullptr) return;
    HitDamageModifiers block;
    // An id without a row ends here: the target receives no hit and out is not written.
    if (!AddDamageParamValues(&block, id)) return;
    ApplyDamageToCharacter(target, attacker, id, block, position, direction, extra, out, notify);
}

void ApplyDamageById(CharacterCtrl* character, zk_int32 id) {
    // Zero vectors mark all three as absent, and passing the character twice puts its own handle
    // and team in the record as attacker.
    const Vector4 none = {0.0f, 0.0f, 0.0f, 0.0f};
    ApplyDamageByIdTo(character, character, id, none, none, none);
}

void NotifyDamageApplied(const HitDamageResult& result, CharacterCtrl* attacker, CharacterCtrl* target) {
    // The false leaves the event manager out, unlike the notify path of ApplyDamageToCharacter.
    ChrEffectRoutinesDetail::Notify(result, attacker, target, false);
}

// ---- Sounds

bool PlayCharacterSound(const CharacterCtrl* character, zk_int32 kind, zk_int32 id, const Vector4& position) {
    if (character == nullptr || id == 1) return false;
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    if (sounds == nullptr || HasStateIntB(character)) return false;
    const ChrAttributeRecord* attributes = character->GetAttributeRecord();
    // Without an attribute record both values are 0, which selects the "c" prefix and variant 0.
    const zk_int8 soundByte = attributes != nullptr ? attributes->soundByte : 0;
    const zk_int32 variant = attributes != nullptr ? attributes->soundVariant : 0;
    // A character's sound is named as its footsteps are: the variant (through the foot table),
    // the kind as the step and the id as the material.
    AppSoundID sound;
    zk_uint8 valid = 0;
    // For example, if the foot table gives variant 12, kind 2 and id 34 make 1200000 + 3000 + 34,
    // so the name is c001203034.
    sound.SetFootId(valid, variant, id, kind + 1, soundByte > 0 ? 1 : 0);
    if (valid == 0) return false;
    // The character is not null here, so a missing local player simply sends the sound down the
    // positional path.
    const Sound::SoundObject played = character == LocalPlayerCharacter()
                                          ? sounds->PlaySound(sound, Sound::kGroupGame)
                                          : sounds->PlaySoundAt(sound, position, Sound::kGroupGame);
    return !played.IsEmpty();
}

// ---- Effects

bool SpawnSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Matrix44& matrix, zk_int32 slot) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* sfx = game != nullptr ? game->GetSfxSystem() : nullptr;
    // Only the value 1 counts as running; any other switch byte refuses the effect.
    if (sfx == nullptr || sfx->GetSwitchByte() != 1) return false;
    return sfx->CreateSfxAtMatrix(handle, effectId, matrix, static_cast<zk_uint32>(slot), 255, false);
}

bool SpawnSfxAtPosition(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, const Vector4& position, zk_int32 slot) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* sfx = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (sfx == nullptr || sfx->GetSwitchByte() != 1) return false;
    Matrix44 placement = Matrix44::Identity();
    // Row 3 holds the translation. Its w is forced to 1, so the w of the position given does not
    // matter, and the rotation stays identity.
    placement.row[3] = {position.x, position.y, position.z, 1.0f};
    return sfx->CreateSfxAtMatrix(handle, effectId, placement, static_cast<zk_uint32>(slot), 255, true);
}

bool SpawnSfxAtDummyPoly(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId, CharacterCtrl* character, zk_int32 dummy,
                         zk_int32 slot) {
    Matrix44 matrix = Matrix44::Identity();
    // The matrix is used only after the look-up succeeds, so a missing dummy polygon never places
    // an effect at the origin.
    if (character == nullptr || !character->GetDummyPolyMatrix(dummy, &matrix, true)) return false;
    return SpawnSfxAtMatrix(handle, effectId, matrix, slot);
}

// ---- The session's player table

namespace ChrEffectRoutinesDetail {
const CharacterCtrl* LocalEntry() {
    const NetPlayerManager* players = NetGetPlayerManager();
    return players != nullptr ? players->FindCharacterById(kLocalPlayerEntry) : nullptr;
}
}  // namespace ChrEffectRoutinesDetail

bool IsLocalPlayerEntity(const void* entity) {
    const CharacterCtrl* local = ChrEffectRoutinesDetail::LocalEntry();
    // Both null tests are needed: without them a null entity would equal a missing local entry.
    // Only addresses are compared, so the entity is never dereferenced.
    return entity != nullptr && local != nullptr && static_cast<const void*>(local) == entity;
}

bool IsRemotePlayer(const CharacterCtrl* character) {
    // When there is no local entry the last comparison is against null, so any player-class
    // character counts as remote; HasNoLocalPlayerEntry tells that case apart.
    return character != nullptr && ChrType::IsPlayerClass(character->GetChrType()) &&
           character != ChrEffectRoutinesDetail::LocalEntry();
}

bool HasNoLocalPlayerEntry() {
    return ChrEffectRoutinesDetail::LocalEntry() == nullptr;
}

// ---- Online ownership of enemies

bool IsEnemyOwnedHere(zk_uint16 enemyId) {
    const NetEnemyManager* enemies = NetGetEnemyManager();
    // The null test comes first, so offline every id is owned here and the manager is not asked.
    return enemies == nullptr || enemies->IsOwnedLocally(enemyId);
}

bool IsEnemyOwnedHereWithHandOver(zk_uint16 enemyId) {
    const NetEnemyManager* enemies = NetGetEnemyManager();
    // Asks IsDrivenLocally where IsEnemyOwnedHere asks IsOwnedLocally, so online the two answers
    // can differ for one id.
    return enemies == nullptr || enemies->IsDrivenLocally(enemyId);
}

/*
 * Resolves what a special effect may reach through its owner: the status record, the parts of the
 * attached character, the local player's data, and the world. Plain queries read the attached
 * character directly, while world operations first pass through GetCharacterIfLive, which yields
 * null during a preview or while detached. Both bullet calls fill a request and hand it to Emit,
 * which completes it with owner and target before an emitter is made. Stat scaling and stat
 * bonuses read game data instead of the character. The pointers set by attaching are the only
 * state, and the code here never changes them.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"

#include <algorithm>
#include <cstring>

#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

namespace SpEffectOwnerDetail {

// The online context's activity while the local player is in a guest flow.
constexpr zk_int32 kMultiplayFlowState = 2;

// May be null with or without a game world, so the readers below test the result before using it.
PlayerGameData* LocalData() {
    return GetGameWorld() != nullptr ? GetLocalPlayerGameData() : nullptr;
}

// The answer 0 stands for no character or no appearance, and it falls into the default case of
// both hand queries below.
zk_int32 HandKind(const CharacterCtrl* character) {
    const ChrAsmCtrl* appearance = character != nullptr ? character->GetAppearance() : nullptr;
    return appearance != nullptr ? appearance->GetHandKind() : 0;
}

// Selectors 1 to 11: the damage value the bonus adds to, the stat it reads and whether that is a
// first stat (1) or a second stat scaled by the stat factor (0).
struct StatBonus {
    zk_int32 valueIndex;
    // Zero-based index into the array that kind selects, so the same number means a different stat
    // for kind 1 and kind 0.
    zk_int32 statKey;
    zk_int32 kind;
};
// Indexed directly by selector, so row 0 is only a filler that GetStatBonus never reaches.
// Selector 4 gives value index 2 from first stat 5; selector 7 gives value index 6 from second
// stat 2. Selectors 1, 2 and 11 share value index 0. A new row needs kStatBonusCount raised with
// it.
constexpr StatBonus kStatBonuses[SpEffectOwner::kStatBonusCount + 1] = {
    {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 3, 1}, {2, 5, 1}, {3, 4, 1},
    {4, 6, 1}, {6, 2, 0}, {7, 1, 0}, {8, 0, 0}, {9, 3, 0}, {0, 2, 1},
};

}  // namespace SpEffectOwnerDetail

// ---- SpEffectTarget

ChrStatusRecord* SpEffectOwner::GetStatusRecord() const {
    // The preview record must win because a preview also has a character attached; the other order
    // would let a menu write to the real status.
    if (m_preview != nullptr) return m_preview;
    return m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
}

void SpEffectOwner::NotifyChange(zk_int32 damageParamId) {
    // The character test alone is not enough, since AttachPreview sets the character too. A
    // preview is recognised only by its non-null status record.
    if (m_preview == nullptr && m_character != nullptr) ApplyDamageById(m_character, damageParamId);
}

// Reads the local player whichever character is attached, and does so during a preview as well.
zk_int32 SpEffectOwner::GetLocalPlayerValueA() const {
    const PlayerGameData* data = SpEffectOwnerDetail::LocalData();
    return data != nullptr ? data->valueA : 0;
}

zk_int32 SpEffectOwner::GetLocalPlayerValueB() const {
    const PlayerGameData* data = SpEffectOwnerDetail::LocalData();
    return data != nullptr ? data->valueB : 0;
}

zk_uint8 SpEffectOwner::GetLocalPlayerValueC() const {
    const PlayerGameData* data = SpEffectOwnerDetail::LocalData();
    return data != nullptr ? data->valueC : 0;
}

// ---- Queries

ChrHandle SpEffectOwner::GetCharacterHandle() const {
    ChrHandle handle;
    handle.Assign(m_character);
    return handle;
}

// Reads the character directly, without the preview gate, so during a preview the caller gets the
// real character's object and must not change it through this pointer.
ChrHpCtrl* SpEffectOwner::GetHpCtrl() const {
    return m_character != nullptr ? m_character->GetHpCtrl() : nullptr;
}

zk_int32 SpEffectOwner::GetVitalsMaximum() const {
    return m_character != nullptr ? m_character->GetVitalLimit() : 0;
}

ChrAttributeRecord* SpEffectOwner::GetStateRecord() const {
    return m_character != nullptr ? m_character->GetAttributeRecord() : nullptr;
}

// Two steps, the character's component and then its engine; either may be missing. A preview still
// yields the real character's engine.
SpEffectCtrl* SpEffectOwner::GetController() const {
    ChrSpEffectCtrl* component = m_character != nullptr ? m_character->GetSpEffectCtrl() : nullptr;
    return component != nullptr ? component->GetEngine() : nullptr;
}

// Unlike GetCharacterWord160, this does not go through GetCharacterIfLive, so it also answers
// during a preview.
CharacterLockTargetCtrl* SpEffectOwner::GetCharacterWord744() const {
    return m_character != nullptr ? m_character->GetLockTargetCtrl() : nullptr;
}

ChrPlayerRecord* SpEffectOwner::GetPlayerRecord() const {
    PlayerCtrl* player = AsPlayer();
    return player != nullptr ? player->GetPlayerRecord() : nullptr;
}

bool SpEffectOwner::IsClass2() const {
    return m_character != nullptr &&
           ChrType::GetClass(ChrType::FromCharacter(m_character)) == kChrTypeClassPlayerBody;
}

// True exactly when the character's role is 0. False covers both another role and no character, so
// it does not prove that a character exists.
bool SpEffectOwner::IsNotColumn1Zero() const {
    return m_character != nullptr && ChrType::GetRole(ChrType::FromCharacter(m_character)) == 0;
}

bool SpEffectOwner::CanHaveEffects() const {
    return m_character != nullptr && ChrType::GetTraits(ChrType::FromCharacter(m_character)).bodyEffects != 0;
}

bool SpEffectOwner::IsOnlineRestricted() const {
    GameWorld* game = GetGameWorld();
    NetBasicManager* online = game != nullptr ? game->GetNetBasicManager() : nullptr;
    const NetManagerContext* context = online != nullptr ? online->GetNetContext() : nullptr;
    // Restricted is the default: without a net context the answer is true, even while detached.
    if (context == nullptr) return true;
    // Tested before the character, so this activity lifts the restriction even with no character
    // attached.
    if (context->GetActivityState() == SpEffectOwnerDetail::kMultiplayFlowState) return false;
    if (m_character != nullptr && m_character->IsModeActive()) return false;
    return true;
}

// A detached owner passes a null row on, so its name is whatever ChrParamDisplayName gives for
// null.
const zk_wchar* SpEffectOwner::GetParamName() const {
    return ChrParamDisplayName(m_character != nullptr ? m_character->GetMainRow() : nullptr);
}

// The leading scope operator in the body is needed: without it the name would find this
// one-argument member instead of the free function.
void SpEffectOwner::GetPlayerSummary(zk_uint8 (&out)[kSummarySize]) const {
    ::GetPlayerSummary(out, m_character);
}

zk_uint8 SpEffectOwner::GetHandStateType() const {
    const zk_int32 kind = SpEffectOwnerDetail::HandKind(m_character);
    // Kinds 1, 4, 5 and 6 end up at -2 just like a missing appearance; GetHandRate does tell them
    // apart.
    const zk_int8 type = kind == 2 ? 26 : kind == 3 ? 27 : -2;
    return SpEffect::GetStateTypeIndex(type);
}

zk_float32 SpEffectOwner::GetHandRate(const zk_float32 (&rates)[4]) const {
    switch (SpEffectOwnerDetail::HandKind(m_character)) {
        case 1:
            return rates[0];
        case 2:
        case 3:
            return rates[1];
        case 4:
            return rates[2];
        case 5:
        case 6:
            return rates[3];
        default:
            // The neutral factor, so ScaleByStatAndHand leaves the stat result unchanged for an
            // unknown or missing hand.
            return 1.0f;
    }
}

zk_float32 SpEffectOwner::GetPlayerStat(zk_int32 key, zk_float32 low) const {
    const PlayerGameData* data = SpEffectOwnerDetail::LocalData();
    if (data == nullptr) return low;
    // Keys are one-based and the array zero-based: key 1 reads index 0, key 11 index 10, and key
    // 12 falls back to index 0 instead of reading past the known stats.
    const zk_int32 index = key >= 1 && key <= 11 ? key - 1 : 0;
    return static_cast<zk_float32>(PlayerGameData::ShortArray::Get(*data, index));
}

zk_float32 SpEffectOwner::ScaleByStat(zk_int32 key, zk_float32 low, zk_float32 high, zk_float32 valueLow,
                                      zk_float32 valueHigh) const {
    // Key 0 means no scaling and skips the stat, so the value range is ignored and the factor is
    // 1.0.
    if (key == 0) return 1.0f;
    const zk_float32 v = GetPlayerStat(key, low);
    // Equal bounds would divide by zero below, so this test must stay ahead of the interpolation.
    if (low == high || valueLow == valueHigh) return valueLow;
    // With low 10, high 50 and values 1.0 to 2.0, a stat of 30 gives 1.5. A stat of 60 gives 2.25,
    // cut to 2.0, and a stat of 5 gives 0.875, raised to 1.0. Without local data the stat equals
    // low, which gives valueLow.
    zk_float32 scaled = valueLow + (v - low) / (high - low) * (valueHigh - valueLow);
    scaled = std::max(scaled, valueLow);
    return std::min(scaled, valueHigh);
}

PlayerCtrl* SpEffectOwner::AsPlayer() const {
    return PlayerCtrl::CastFrom(m_character);
}

bool SpEffectOwner::GetStatBonus(const PlayerGameData& data, zk_int32 selector, zk_int32* valueIndex,
                                 zk_float32* stat) {
    // On false neither output is written, so the caller must test the result before reading them.
    if (selector < 1 || selector > kStatBonusCount) return false;
    const SpEffectOwnerDetail::StatBonus& bonus = SpEffectOwnerDetail::kStatBonuses[selector];
    *valueIndex = bonus.valueIndex;
    *stat = bonus.kind == 1 ? static_cast<zk_float32>(PlayerGameData::ShortArray::Get(data, bonus.statKey))
                            : static_cast<zk_float32>(PlayerGameData::ShortArray::GetAfterHeader(data, bonus.statKey)) *
                                  PlayerGameData::GetMaxHitPointRatio();
    return true;
}

// ---- World operations

CharacterCtrl* SpEffectOwner::GetCharacterIfLive() const {
    // The gate for the world operations. A detached owner has a null character as well, so one
    // null test in the caller covers both cases.
    return m_preview == nullptr ? m_character : nullptr;
}

ChrRequestRecord* SpEffectOwner::GetCharacterWord160() const {
    CharacterCtrl* character = GetCharacterIfLive();
    return character != nullptr ? character->GetRequestRecord(0) : nullptr;
}

CharacterSfxSlotCtrl* SpEffectOwner::GetSfxSlotCtrl() const {
    CharacterCtrl* character = GetCharacterIfLive();
    return character != nullptr ? character->GetSfxSlotCtrl() : nullptr;
}

ChrWepSfxCtrl* SpEffectOwner::GetWepSfxCtrl() const {
    CharacterCtrl* character = GetCharacterIfLive();
    return character != nullptr ? character->GetWepSfxCtrl() : nullptr;
}

PlayerGameData* SpEffectOwner::GetPlayerGameData() const {
    // The data returned belongs to the local player and is not looked up from the character; the
    // role test is what links the two.
    if (GetCharacterIfLive() == nullptr || !IsNotColumn1Zero()) return nullptr;
    return SpEffectOwnerDetail::LocalData();
}

// Const only towards the owner: the read clears the component's counter, so a caller should take
// it once and keep the value.
zk_uint32 SpEffectOwner::TakeComponentCounter() const {
    CharacterCtrl* character = GetCharacterIfLive();
    ChrSpEffectCtrl* component = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    return component != nullptr ? component->TakeCounter() : 0u;
}

bool SpEffectOwner::FireBullet(TargetCtrl* target, zk_int32 bulletId, zk_int32 spawnId, zk_uint8 flag,
                               zk_float32 scale) const {
    BulletEmitRequest request;
    // All scales get the same value; FireBulletWithModifiers leaves them at the request's
    // defaults.
    for (zk_float32& each : request.scales) each = scale;
    return Emit(request, target, bulletId, spawnId, flag) != 0;
}

zk_uint32 SpEffectOwner::FireBulletWithModifiers(TargetCtrl* target, zk_int32 bulletId, zk_int32 spawnId,
                                                 const HitDamageModifiers& modifiers, zk_uint8 flag) const {
    BulletEmitRequest request;
    request.modifiers = modifiers;
    return Emit(request, target, bulletId, spawnId, flag);
}

zk_uint32 SpEffectOwner::Emit(BulletEmitRequest& request, TargetCtrl* target, zk_int32 bulletId,
                              zk_int32 spawnId, zk_uint8 flag) const {
    CharacterCtrl* character = GetCharacterIfLive();
    GameWorld* game = GetGameWorld();
    BulletEmitterManager* emitters = game != nullptr ? game->GetBulletEmitterManager() : nullptr;
    // A non-null emitter manager implies a non-null game, which is why game is used below without
    // another test.
    if (character == nullptr || emitters == nullptr) return 0;
    request.bulletParamId = bulletId;
    // The callers' spawnId travels as the request's damage parameter.
    request.damageParamId = spawnId;
    request.owner = GameEntityHandle::FromCharacter(character);
    TargetManager* targets = game->GetTargetManager();
    // The target is optional: 0 is stored without a target or a target manager, and the emitter is
    // still requested.
    request.target = target != nullptr && targets != nullptr ? targets->MakeHandle(target) : 0u;
    return emitters->CreateEmitter(request, flag);
}

zk_uint16 SpEffectOwner::AddEffectToCharacter(zk_int32 effectId) const {
    CharacterCtrl* character = GetCharacterIfLive();
    ChrSpEffectCtrl* component = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    // Here 0 means nothing was added because there is no live character or component; otherwise
    // the component's own answer is passed on.
    if (component == nullptr) return 0;
    SpEffectRequest request;
    request.effectId = effectId;
    request.count = 1;
    request.key = -1.0f;
    request.stateTypeIndex = SpEffect::kTypeZeroIndex;
    request.overlapMode = 1;
    return component->AddSpEffect(request);
}

void SpEffectOwner::SetAppearanceValue(zk_int32 slot, zk_int32 value) const {
    CharacterCtrl* character = GetCharacterIfLive();
    ChrAsmCtrl* appearance = character != nullptr ? character->GetAppearance() : nullptr;
    if (appearance != nullptr) appearance->SetAppearanceValue(slot, value);
}

void SpEffectOwner::StartFullBodySfx(zk_int32 value) const {
    CharacterCtrl* character = GetCharacterIfLive();
    ChrFullBodySfxCtrl* sfx = character != nullptr ? character->GetFullBodySfxCtrl() : nullptr;
    // The 4 must match the one in StopFullBodySfx, or the stop would address something other than
    // what was started here.
    if (sfx != nullptr) sfx->ApplyParamRow(4, value);
}

void SpEffectOwner::StopFullBodySfx() const {
    CharacterCtrl* character = GetCharacterIfLive();
    ChrFullBodySfxCtrl* sfx = character != nullptr ? character->GetFullBodySfxCtrl() : nullptr;
    if (sfx != nullptr) sfx->Stop(4);
}

void SpEffectOwner::RefreshWeapons() const {
    CharacterCtrl* character = GetCharacterIfLive();
    ChrAsmCtrl* appearance = character != nullptr ? character->GetAppearance() : nullptr;
    if (appearance != nullptr) appearance->RefreshWeapons();
}

ChrAsmModel* SpEffectOwner::GetAppearanceObject() const {
    CharacterCtrl* character = GetCharacterIfLive();
    ChrAsmCtrl* appearance = character != nullptr ? character->GetAppearance() : nullptr;
    return appearance != nullptr ? appearance->GetModel() : nullptr;
}

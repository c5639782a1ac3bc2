// The character manager's creators: the kind, class, heap, slot, type, team and debug name of every
// character it builds from a request, its initialisation and registration, and the clean-up that
// leaves nothing behind when a step fails.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Action/Enemy/BossActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Operator/PlayerAiOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerOperator.h"
#include "Title/Source/Game/Character/Operator/PlayerRemoteOperator.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Operator/EnemyLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/BossOperator.h"
#include "Title/Source/Game/Character/Operator/EnemyOperator.h"
#include "Title/Source/Game/Character/Operator/NetworkPlayerLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/PlayerLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameParamCalculator.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Motion/Network/BossMorphemeCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace CharacterManagerCreate {

// A character row whose body value equals this is player-bodied, and that one test steers much of
// what follows: the type and name, whether a player slot may be used, whether status rows are
// read, and which controllers are made.
constexpr zk_int32 kPlayerBody = 100;
// Where the creators read the character row: the body value, the value that follows the body
// data, the kind and the status index (32-bit each) and the class byte.
constexpr zk_size_t kBodyValueAt = 8;
constexpr zk_size_t kAfterBodyValueAt = 12;
constexpr zk_size_t kKindAt = 16;
constexpr zk_size_t kStatusIndexAt = 20;
constexpr zk_size_t kClassByteAt = 72;

constexpr zk_int32 kKindDummy = 0;
constexpr zk_int32 kKindBoss = 3;
constexpr zk_int32 kKindNpc = 4;
constexpr zk_int32 kRoundCap = 8;
// KindOf gives this type to the boss kind alone, and CreateCharacter compares against it to pick
// the boss controllers. If another kind were given the same value, it would get boss controllers
// too.
constexpr zk_int8 kBossChrType = 15;
constexpr zk_int32 kNetPreviewCounter = 74;

using ChrMotionReads::RowF32;
using ChrMotionReads::RowI32;

// The row pointer is read without a null test, so callers look the row up and reject null first.
bool IsPlayerBodied(const void* row) {
    return RowI32(row, kBodyValueAt) == kPlayerBody;
}

// The phantom row may be null, meaning that the table has no row for the phantom type; this then
// counts as not a phantom, so callers can pass a FindRow result straight in.
bool IsPhantomRow(const zk_uint8* phantom) {
    return phantom != nullptr && phantom[ChrPhantomTypeTable::kPhantomFlagByte] != 0;
}

// The answer comes from the game server login, read through the world's network manager. With no
// world or no manager it is false, so characters built then get the offline types 7 and 10 in
// KindOf.
bool IsLocalPlayerOnline() {
    GameWorld* game = GetGameWorld();
    const NetBasicManager* online = game != nullptr ? game->GetNetBasicManager() : nullptr;
    return online != nullptr && online->IsGameServerLoggedIn();
}

// The debug name: the ASCII format with the id, widened.
void SetName(ChrInitInfo& info, const char* format, zk_int32 id) {
    // The text is cut to 63 characters and a terminator if a format produces more. With "c%06d" an
    // id of 1000 gives "c001000", while "c%d" gives "c1000". The widening copies one char to one
    // wide character, so the formats have to stay plain ASCII.
    char text[64];
    std::snprintf(text, sizeof(text), format, id);
    info.name.clear();
    for (const char* at = text; *at != 0; ++at) info.name.push_back(static_cast<zk_wchar>(*at));
}

// What CreateCharacter makes of a row: the name format, the type, and whether it gets an
// equipment assembly. Tested in the order of the kinds.
struct CharacterKind {
    const char* nameFormat;
    zk_int8 chrType;
    bool assembly;
};

// The first match wins, so the order is part of the rule. The body test comes before everything
// else; after it a dummy or boss row keeps its own type even with a phantom row, while an NPC row
// with a phantom row becomes a phantom. For example, kind 4 with body 100 and no phantom gives
// type 7 offline or 8 when logged in; with another body it gives 10 or 11.
CharacterKind KindOf(const void* row, const zk_uint8* phantom) {
    const zk_int32 kind = RowI32(row, kKindAt);
    if (IsPlayerBodied(row)) {
        if (IsPhantomRow(phantom)) return {"NpcPhantom_c%06d", 5, true};
        if (kind == kKindNpc) return {"Npc_c%06d", static_cast<zk_int8>(IsLocalPlayerOnline() ? 8 : 7), true};
        return {"c%06d", 6, true};
    }
    if (kind == kKindDummy) return {"Dummy_c%d", 9, true};
    if (kind == kKindBoss) return {"Boss_c%d", kBossChrType, false};
    if (IsPhantomRow(phantom)) return {"NpcPhantom_c%d", 12, true};
    if (kind == kKindNpc) return {"NPC_c%d", static_cast<zk_int8>(IsLocalPlayerOnline() ? 11 : 10), true};
    // Fallback for a row that is not player-bodied, not a phantom and of none of the tested kinds.
    // Like the boss, it gets no equipment assembly.
    return {"c%d", 14, false};
}

// Turns a handle into a character for the wrappers that return pointers. An empty result stays
// null, and with playerBodiedOnly a character whose type is outside the player class is refused as
// well, so the caller never receives it under the wrong assumption.
CharacterCtrl* Resolve(GameEntityHandle handle, bool playerBodiedOnly) {
    CharacterCtrlBase* base = handle.GetCharacter();
    if (base == nullptr) return nullptr;
    if (playerBodiedOnly && !ChrType::IsPlayerClass(base->GetChrType())) return nullptr;
    return static_cast<CharacterCtrl*>(base);
}

// The generate row: appearance value (16-bit) at 4, the no-generate byte 7, the forced byte 8,
// the ten equipment ids from word 7 on. The status row: its flag byte 3 and appearance value
// (16-bit) at 4.
constexpr zk_size_t kGenerateAppearanceAt = 4;
constexpr zk_size_t kGenerateNoGenerateByte = 7;
constexpr zk_size_t kGenerateForcedByte = 8;
constexpr zk_size_t kGenerateEquipAt = 28;
constexpr zk_size_t kStatusFlagByte = 3;
constexpr zk_size_t kStatusAppearanceAt = 4;
// The generate row's ten equipment ids go to the assembly's six weapon positions, then its four
// armour ones.
constexpr zk_int32 kAsmEquipIdCount = 10;
// Indexed by the id's place in the generate row, giving the assembly position. The fourth id, at
// byte 28 + 4 * 3 = 40, goes to position 1, and the second, at byte 32, to position 2. The armour
// ids keep their places, 6 to 9.
constexpr zk_int32 kAsmEquipPositions[kAsmEquipIdCount] = {0, 2, 4, 1, 3, 5, 6, 7, 8, 9};

constexpr zk_size_t kStatusLoadPercentAt = 20;

// The status row of a player-bodied row's status index (0 or more), or null.
const void* StatusRowOf(const CharacterManager& manager, const void* row) {
    const zk_int32 index = RowI32(row, kStatusIndexAt);
    return IsPlayerBodied(row) && index >= 0 ? manager.GetNpcPlayerStatusParam(index) : nullptr;
}

// The value is reinterpreted as signed, which the callers depend on: stored bytes FF FF come back
// as -1, and CreateEquipmentAssembly reads a negative appearance value as "no head part".
zk_int16 RowValue16(const void* row, zk_size_t offset) {
    return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(static_cast<const zk_uint8*>(row) + offset));
}

zk_uint8 RowByte(const void* row, zk_size_t offset) {
    return static_cast<const zk_uint8*>(row)[offset];
}

ChrHeapSet* HeapSet() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetPlayerHeapSet() : nullptr;
}

// A player-bodied row's status index (0 or more) puts its status and skin rows into the request.
void TakeStatusRows(const CharacterManager& manager, const void* row, ChrAsmCreateRequest& request) {
    const zk_int32 index = RowI32(row, kStatusIndexAt);
    // When the row has no status index or another body, the request is left untouched, so its
    // status row keeps its initial value and CreateEquipmentAssembly falls back on the generate
    // row.
    if (!IsPlayerBodied(row) || index < 0) return;
    request.statusRow = manager.GetNpcPlayerStatusParam(index);
    request.skinRow = manager.GetNpcPlayerSkinParam(index);
}

// The status row's affiliation and level bytes and its stat bytes in the order the stats take
// them.
constexpr zk_size_t kStatusAffiliationByte = 6;
constexpr zk_size_t kStatusLevelByte = 7;
// The position in this list is the stat's index and the value is its byte offset in the status
// row. The third and fourth entries are crossed: stat 2 is read from byte 11 and stat 3 from byte
// 10. Sorting the list would swap those two stats.
constexpr zk_size_t kStatusStatBytes[PlayerGameData::kAttributeCount] = {8,  9,  11, 10, 12, 13,
                                                                        14, 15, 16, 17, 18};

// The player appearance row: the display-flag byte 0, the criminal byte 1, the body-scale row
// byte 2, the affiliation and level bytes 3 and 4, the
// class value at 8, eleven 16-bit stats from 12 and three item-set ids from 36. An item-set row
// holds 20 pairs of 32-bit item id and count; a set spans the rows id to id + 9.
constexpr zk_size_t kAppearanceDisplayByte = 0;
constexpr zk_size_t kAppearanceCriminalByte = 1;
constexpr zk_size_t kAppearanceBodyScaleByte = 2;
constexpr zk_size_t kAppearanceAffiliationByte = 3;
constexpr zk_size_t kAppearanceLevelByte = 4;
constexpr zk_size_t kAppearanceClassAt = 8;
// The eleven stats fill bytes 12 to 33, and the three 32-bit item-set ids fill bytes 36 to 47.
constexpr zk_size_t kAppearanceStatsAt = 12;
constexpr zk_size_t kAppearanceItemSetsAt = 36;
constexpr zk_int32 kItemSetCount = 3;
constexpr zk_int32 kItemSetRows = 10;
constexpr zk_int32 kItemPairsPerRow = 20;

// The criminal state of the appearance row's criminal byte, with the criminal and deceased row.
zk_uint8 CriminalStateOf(zk_uint8 code, const zk_uint8* criminalRow) {
    if (code == 1) return 1;
    if (code != 2) return 0;
    const zk_int32 fromLevel = (100 - static_cast<zk_int32>(criminalRow[8])) / 5;
    return static_cast<zk_uint8>(std::clamp<zk_int32>(std::max<zk_int32>(criminalRow[7], fromLevel), 0, 255));
}

// Null covers both a character that is not a player and a player without game data. Callers use it
// to skip the stats and affiliation steps for such characters.
PlayerGameData* GameDataOf(CharacterCtrlBase* character) {
    PlayerCtrl* player = PlayerCtrl::CastFrom(character);
    return player != nullptr ? player->GetGameData() : nullptr;
}

CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The kind's controllers on the character's heap, into the record (a failed allocation leaves
// that controller to the character's default).
void MakeControllers(CharacterCtrl* character, ChrInitInfo& info, const ChrKindSetup& kind) {
    using Controllers = ChrKindSetup::Controllers;
    // The controllers come from the character's own heap, which is why the character has to be
    // constructed before this runs. They are handed over through the record, which Initialize then
    // receives.
    ZKKR::ZKAllocator* heap = character->GetAllocator();
    ChrAiValues ai;
    // The AI values are copied into a local that the AI player, boss and enemy operators receive;
    // the other kinds leave it unused.
    for (zk_int32 i = 0; i < 4; ++i) ai.values[i] = kind.aiValues[i];
    switch (kind.controllers) {
        case Controllers::LocalPlayer:
            info.characterOperator = NewGameObject<PlayerOperator>(heap, "PlayerOperator", character);
            break;
        case Controllers::NetworkPlayer:
            info.characterOperator =
                NewGameObject<PlayerRemoteOperator>(heap, "PlayerRemoteOperator", character);
            break;
        case Controllers::AiPlayer:
            info.characterOperator =
                NewGameObject<PlayerAiOperator>(heap, "PlayerAiOperator", character, nullptr, ai);
            break;
        case Controllers::Boss:
            info.characterOperator =
                NewGameObject<BossOperator>(heap, "BossOperator", character, ai,
                                            GameEntityHandle::GetGeneratorFromPacked(info.creation.value5));
            break;
        case Controllers::Enemy:
            // A generated character carries its generator's packed origin as creation value 5.
            info.characterOperator =
                NewGameObject<EnemyOperator>(heap, "EnemyOperator", character, ai,
                                             GameEntityHandle::GetGeneratorFromPacked(info.creation.value5));
            // The companions are made right after the operator and receive the same record. The
            // block below has no branch that names the enemy kind, so action and motion
            // controllers for it are not set there.
            EnemyOperator::MakeCompanions(character, info);
            break;
        case Controllers::PlayerPreview:
        case Controllers::OtherPreview:
            info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
            break;
    }
    // The player-class test comes first and also decides, in CreateAndRegister, whether a
    // PlayerCtrl is constructed. The two uses have to agree, because the player controllers made
    // here are given that character.
    if (kind.IsPlayerClass()) {
        info.actionCtrl = NewGameObject<PlayerActionCtrl>(heap, "PlayerActionCtrl", character);
        info.morphemeCtrl = NewGameObject<PlayerMorphemeCtrl>(heap, "PlayerMorphemeCtrl", heap);
        // Only the parameter calculator differs between an AI player and the other player-class
        // kinds; the action and motion controllers are the same classes for both.
        if (kind.controllers == Controllers::AiPlayer)
            info.gameParamCalculator =
                NewGameObject<AiPlayerGameParamCalculator>(heap, "AiPlayerGameParamCalculator", character);
        else
            info.gameParamCalculator =
                NewGameObject<PlayerGameParamCalculator>(heap, "PlayerGameParamCalculator", character);
    } else if (kind.controllers == Controllers::Boss) {
        info.actionCtrl = NewGameObject<BossActionCtrl>(heap, "BossActionCtrl", character);
        info.morphemeCtrl = NewGameObject<BossMorphemeCtrl>(heap, "BossMorphemeCtrl", heap);
    } else if (kind.controllers == Controllers::OtherPreview) {
        info.actionCtrl = NewGameObject<EnemyActionCtrl>(heap, "EnemyActionCtrl", character);
        info.morphemeCtrl = NewGameObject<EnemyMorphemeCtrl>(heap, "EnemyMorphemeCtrl", heap);
    }
    // Lock-on data differs by kind: a network player takes the eight bytes and the value from its
    // request, while AI players, bosses and enemies take the value alone. A player preview gets no
    // lock target controller here, so the record's field keeps what it held.
    switch (kind.controllers) {
        case Controllers::LocalPlayer:
            info.lockTargetCtrl = NewGameObject<PlayerLockTargetCtrl>(heap, "PlayerLockTargetCtrl", heap);
            break;
        case Controllers::NetworkPlayer:
            info.lockTargetCtrl = NewGameObject<NetworkPlayerLockTargetCtrl>(
                heap, "NetworkPlayerLockTargetCtrl", heap, kind.lockOnBytes, kind.lockOnValue);
            break;
        case Controllers::AiPlayer:
        case Controllers::Boss:
        case Controllers::Enemy:
            info.lockTargetCtrl =
                NewGameObject<EnemyLockTargetCtrl>(heap, "EnemyLockTargetCtrl", heap, kind.lockOnValue);
            break;
        case Controllers::OtherPreview:
            info.lockTargetCtrl =
                NewGameObject<CharacterLockTargetCtrl>(heap, "CharacterLockTargetCtrl", heap);
            break;
        case Controllers::PlayerPreview:
            break;
    }
}

}  // namespace CharacterManagerCreate

// Builds an equipment assembly from the generate row, the status row and the local player's items,
// in that order of steps. Null means either that the rows ask for no assembly or that making it
// failed; the caller does not tell the two apart. The assembly lives on the given allocator, and
// CreateAndRegister marks the record as its owner.
ChrAsmCtrl* CharacterManager::CreateEquipmentAssembly(ZKKR::ZKAllocator* allocator,
                                                      ChrEquipHeapInterface* equipHeap,
                                                      CharacterCtrlBase* character,
                                                      const ChrAsmCreateRequest& request) const {
    using namespace CharacterManagerCreate;
    // This row may be missing, so later reads of it are guarded by a null test or by a flag that
    // implies the row exists.
    const void* generate = GetNPCGenerateParam(request.characterId);
    const void* status = request.statusRow;
    // A status row switches off the generated route, even when a generate row exists. The generate
    // row's equipment is then not written here; for characters in a player slot the status row's
    // items arrive later, through ApplyNpcPlayerStatus.
    const bool generated =
        status == nullptr && generate != nullptr && RowByte(generate, kGenerateNoGenerateByte) == 0;
    // Two things can force an assembly: the request's own flag, which the player, network player
    // and title creators set, or the generate row's forced byte. When nothing forces it and the
    // generated route is off, no assembly is built.
    const bool forced = request.usePlayerEquipment != 0 ||
                        (generate != nullptr && RowByte(generate, kGenerateForcedByte) != 0);
    if (request.usePlayerEquipment == 0 && !generated && !forced) return nullptr;
    if (allocator == nullptr) return nullptr;
    ChrAsmCtrl* assembly = NewGameObject<ChrAsmCtrl>(allocator, "ChrAsmCtrl", allocator);
    if (assembly == nullptr) return nullptr;

    // The appearance type follows the rows: a status row's flag byte forces 4, else its
    // appearance value chooses 2 (none) or 3 (that head part model); the generate row the same
    // way; a generate row that supplies nothing (only the forced case holds) gives 5.
    ChrAsmInitParams params;
    params.owner = character;
    params.heapProvider = equipHeap;
    zk_int32 appearanceValue = 0;
    if (status != nullptr) {
        appearanceValue = RowValue16(status, kStatusAppearanceAt);
        // For example, a zero flag byte with appearance value -1 gives type 2, the same byte with
        // value 12 gives type 3 and face part 12, and a nonzero flag byte gives type 4 whatever
        // the value is.
        params.appearanceType = RowByte(status, kStatusFlagByte) != 0 ? 4 : (appearanceValue < 0 ? 2 : 3);
    } else if (generated) {
        appearanceValue = RowValue16(generate, kGenerateAppearanceAt);
        // Being forced plays the part here that the flag byte plays for a status row. A row with
        // the no-generate byte set does not reach this branch; if it is forced it takes type 5
        // below and its appearance value is not read.
        params.appearanceType = forced ? 4 : (appearanceValue < 0 ? 2 : 3);
    } else if (generate != nullptr) {
        params.appearanceType = 5;
    }
    params.facePartId = appearanceValue;
    params.modelVariant = request.valueA >= 1 ? 1 : 0;
    // No row tells which characters wear the left-handed files: every one takes file variant 0.
    params.noVariant = 1;
    // The ids start at -1, and only ids above zero are written to the set further down, so a
    // missing generate row or an unused entry leaves its position as the assembly initialised it.
    zk_int32 equipIds[kAsmEquipIdCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    if (generate != nullptr)
        for (zk_int32 i = 0; i < kAsmEquipIdCount; ++i) equipIds[i] = RowI32(generate, kGenerateEquipAt + 4 * i);
    // The set is filled after this succeeds. On failure the assembly goes back to the allocator it
    // came from, so the caller has nothing to release.
    if (!assembly->Initialize(params)) {
        DeleteGameObject(allocator, assembly);
        return nullptr;
    }
    // A reference into the assembly: both writes below, the generate row's items and the local
    // player's, change the assembly directly and need no copy back.
    EquipSet& set = assembly->GetEquipSet();
    if (generated)
        for (zk_int32 i = 0; i < kAsmEquipIdCount; ++i)
            if (equipIds[i] > 0) set.SetSlotItemById(kAsmEquipPositions[i], equipIds[i], 1);
    // The copy mask takes the local player's items (with their sub-kind bytes) as they are now:
    // the entries of its equipment set, which follows the item inventory's slots.
    PlayerCtrl* local = FindLocalPlayer() != nullptr ? PlayerCtrl::CastFrom(FindLocalPlayer()) : nullptr;
    // Without a local player, its game data or its assembly, the mask is ignored and nothing is
    // copied. That is not a failure: the assembly is still returned with what the rows gave it.
    const ChrAsmCtrl* localAssembly =
        local != nullptr && local->GetGameData() != nullptr ? local->GetAppearance() : nullptr;
    if (localAssembly != nullptr && localAssembly != assembly) {
        const EquipSet& source = localAssembly->GetEquipSet();
        // This pass runs after the generate row's items, so a masked position ends up with the
        // local player's entry even if the row had filled it. Positions with a zero mask are left
        // alone.
        for (zk_int32 n = 0; n < ChrAsmCreateRequest::kCopyMaskSize; ++n)
            if (request.copyMask[n] != 0) set.SetSlotItem(n, source.GetEntry(n));
    }
    return assembly;
}

// Applies a status row to a character that is already created and registered. A null character,
// row or attribute record ends it at once. The load values are written before the player data is
// looked up, so a character without player data gets those and nothing more.
void CharacterManager::ApplyNpcPlayerStatus(CharacterCtrl* character, const void* statusRow) {
    using namespace CharacterManagerCreate;
    if (character == nullptr || statusRow == nullptr) return;
    ChrAttributeRecord* attributes = character->GetAttributeRecord();
    if (attributes == nullptr) return;
    const zk_float32 percent = RowF32(statusRow, kStatusLoadPercentAt);
    attributes->loadPosition = 0.0f;
    // The row holds a percentage and the record a fraction: 70 becomes 0.7.
    attributes->loadFraction = percent * 0.01f;
    PlayerGameData* data = GameDataOf(character);
    if (data == nullptr) return;
    zk_int16 stats[PlayerGameData::kAttributeCount];
    for (zk_int32 i = 0; i < PlayerGameData::kAttributeCount; ++i)
        stats[i] = static_cast<zk_int16>(RowByte(statusRow, kStatusStatBytes[i]));
    data->CopyAttributes(stats);
    // The progress first: it is kept only when the character already has the affiliation.
    const zk_int32 affiliation = RowByte(statusRow, kStatusAffiliationByte);
    SetVowPoints(character, affiliation,
                 VowProgressValue(Characters(), affiliation, RowByte(statusRow, kStatusLevelByte)));
    SetAffiliation(character, affiliation);
    // The row's item list goes into the equipment assembly's set, slot by slot.
    EquipData* equipment = character->GetAppearance() != nullptr ? character->GetEquipData() : nullptr;
    EquipSet* set = equipment != nullptr ? equipment->GetSet() : nullptr;
    if (set == nullptr) return;
    EquipSetEntry items[kEquipSlotCount];
    EquipSet::BuildFromNpcPlayerStatus(statusRow, items);
    // Every slot is overwritten from the list built out of the row, so items the assembly received
    // at creation do not survive this step.
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) set->SetSlotItem(slot, items[slot]);
}

// Runs in two independent halves: the look, stats and affiliation go to the given character, and
// the item sets go to the local player's inventory. The character must not be null; CreatePlayer
// calls this only when its handle is filled. An appearance id of 0 or an id without a row changes
// nothing.
void CharacterManager::ApplyPlayerAppearance(CharacterCtrl* character) const {
    using namespace CharacterManagerCreate;
    if (m_playerAppearanceId == 0) return;
    const void* row = GetPlayerStatusParam(m_playerAppearanceId);
    if (row == nullptr) return;
    if (ChrAsmCtrl* assembly = character->GetAppearance()) {
        assembly->SetDisplayFlag(RowByte(row, kAppearanceDisplayByte) != 0 ? 1 : 0);
        assembly->GetBodyScale().SetType(RowByte(row, kAppearanceBodyScaleByte), this);
    }
    if (PlayerGameData* data = GameDataOf(character)) {
        data->classValue = RowI32(row, kAppearanceClassAt);
        zk_int16 stats[PlayerGameData::kAttributeCount];
        for (zk_int32 i = 0; i < PlayerGameData::kAttributeCount; ++i)
            stats[i] = static_cast<zk_int16>(RowValue16(row, kAppearanceStatsAt + 2 * i));
        data->CopyAttributes(stats);
        // If the criminal row is missing, the flag byte is left as it was, because code 2 could
        // not be worked out without it.
        if (const void* criminal = GetCriminalAndDeceasedParam())
            data->SetFlagByte(CriminalStateOf(RowByte(row, kAppearanceCriminalByte),
                                                   static_cast<const zk_uint8*>(criminal)));
        const zk_int32 affiliation = RowByte(row, kAppearanceAffiliationByte);
        // The affiliation is set before its points here, the opposite of ApplyNpcPlayerStatus. The
        // points that follow are therefore written for the affiliation the character has just been
        // given.
        SetAffiliation(character, affiliation);
        SetVowPoints(character, affiliation,
                     VowProgressValue(this, affiliation, RowByte(row, kAppearanceLevelByte)));
        data->RefreshEquipment();
    }
    // This is the local player's data, not the data of the character passed in. Without it the
    // item sets are skipped, while the changes already made to the character stay.
    PlayerGameData* inventory = GetLocalPlayerGameData();
    if (inventory == nullptr) return;
    for (zk_int32 set = 0; set < kItemSetCount; ++set) {
        const zk_int32 setId = RowI32(row, kAppearanceItemSetsAt + 4 * set);
        // A set id of 0 means that this set is unused; the other ids are still tried.
        if (setId == 0) continue;
        for (zk_int32 k = 0; k < kItemSetRows; ++k) {
            // Set id 1000 covers rows 1000 to 1009, which can add up to 10 * 20 = 200 items. A
            // missing row is passed over rather than ending the set, so gaps in the ids are
            // allowed.
            const void* items = GetPlayerStatusItemParam(setId + k);
            if (items == nullptr) continue;
            for (zk_int32 pair = 0; pair < kItemPairsPerRow; ++pair) {
                // A pair takes 8 bytes, the id first and the count 4 bytes later, so pair 3 is
                // read at 24 and 28. Pairs without a positive id or with a count of zero are
                // skipped.
                const zk_int32 itemId = RowI32(items, 8 * pair);
                const zk_int32 count = RowI32(items, 8 * pair + 4);
                if (itemId > 0 && count != 0) inventory->AddInventoryItem(itemId, count);
            }
        }
    }
    // Called once after the last set rather than after each item, and also when no item was added.
    inventory->FinalizeInventory();
}

// Chooses the team from the role of the type, then the phantom row, then the class. The NPC role
// is tested before the phantom's team byte, so an NPC takes its team from the phantom's class byte
// instead. A role that is not NPC, plain or boss gets 0 unless a phantom row supplies a team.
zk_uint8 CharacterManager::ComputeTeamType(zk_int32 classValue, zk_int8 chrType, zk_uint8 phantomType,
                                           bool flag) {
    const zk_uint8 role = ChrType::GetRole(chrType);
    const zk_uint8* phantom = GetChrPhantomTypeTable().FindRow(phantomType);
    if (role == kChrTypeRoleNpc) {
        const zk_uint8 code = phantom != nullptr ? phantom[ChrPhantomTypeTable::kClassByte] : 0;
        if (code == 2 || code == 3) return 19;
        if (code == 4 || code == 5) return 20;
        // An NPC without a phantom row has code 0 and lands here: class value 2 gives team 18 and
        // the others give 17.
        return classValue == 2 ? 18 : 17;
    }
    if (CharacterManagerCreate::IsPhantomRow(phantom)) return phantom[ChrPhantomTypeTable::kTeamByte];
    if (role != kChrTypeRolePlain && role != kChrTypeRoleBoss) return 0;
    // The flag outranks the class value: with it set the result is 23 even for class value 4,
    // which would otherwise give 24.
    if (flag) return 23;
    return classValue == 4 ? 24 : 22;
}

// The class byte is not the class value: bytes 0, 1 and 2 map to 1, 2 and 4, and other bytes, like
// a missing row, map to 3. A row with byte 2 thus becomes class value 4, which ComputeTeamType
// turns into team 24 for a plain character without a phantom row or the flag.
zk_int32 CharacterManager::ClassFromRow(const void* row) {
    if (row == nullptr) return 3;
    switch (static_cast<const zk_uint8*>(row)[CharacterManagerCreate::kClassByteAt]) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 4;
        default:
            return 3;
    }
}

zk_int32 CharacterManager::GetRowKind(const void* row) {
    return CharacterManagerCreate::RowI32(row, CharacterManagerCreate::kKindAt);
}

// Keeps the two decimal digits at the millions and ten millions: 123456789 gives 123, then 23. An
// id below one million gives 0.
zk_int32 CharacterManager::IdMillionsDigits(zk_int32 id) {
    return (id / 1000000) % 100;
}

// The shared path of the creators. It finds the resource entry, slot and heap, constructs the
// character, makes its controllers and assembly, initialises it and registers it last. It returns
// a registered character or null. The record must be filled in by the caller, apart from the slot
// flag, the controllers and the assembly, which are added here.
CharacterCtrl* CharacterManager::CreateAndRegister(zk_int32 id, bool playerSlot, ZKKR::ZKAllocator* heap,
                                                   ChrInitInfo& info, const ChrKindSetup& kind,
                                                   const ChrAsmCreateRequest* assembly,
                                                   ChrEquipHeapInterface* equipHeap) {
    using namespace CharacterManagerCreate;
    // The manager's row lookup owns the id ranges: an id outside them finds no row.
    if (GetChrParam(id) == nullptr) return nullptr;
    // The character's resource entry has to be in the list already; nothing is loaded here, and
    // without an entry no character is made.
    CharacterResourceEntry* entry = m_resourceList != nullptr ? m_resourceList->FindEntry(id) : nullptr;
    if (entry == nullptr) return nullptr;
    const zk_uint32 slot = playerSlot ? FindFreePlayerSlot() : FindFreeSlot();
    // A player slot has its own heap, which replaces the one passed in. That is why
    // CreatePlayerBodied can pass null, and why the allocator the preview creators pass matters
    // only when no player slot is used.
    if (playerSlot) heap = GetPlayerHeap(slot);
    if (heap == nullptr) return nullptr;
    CharacterCtrl* character = nullptr;
    if (kind.IsPlayerClass()) {
        // The slot goes to the constructor and, for a player slot, to the registration below, so
        // it is found once and used for both.
        character = NewGameObject<PlayerCtrl>(heap, "PlayerCtrl", heap, entry, slot, m_serial);
    } else {
        character = NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, entry, slot, m_serial);
    }
    if (character == nullptr) return nullptr;
    info.creation.playerSlot = playerSlot ? 1 : 0;
    MakeControllers(character, info, kind);
    // A failed assembly leaves the record without one; the character's initialisation decides.
    if (assembly != nullptr) {
        info.appearance = CreateEquipmentAssembly(heap, equipHeap, character, *assembly);
        // Ownership is claimed only when an assembly was made, so the flag and the pointer agree.
        info.ownsAppearance = info.appearance != nullptr;
    }
    const bool initialised = character->Initialize(info);
    // The assembly's set was written before the character had its type: its ids are normalised
    // for the type now (a player-bodied character's empty armour becomes the bare armour).
    if (initialised && info.appearance != nullptr) {
        if (ChrAsmCtrl* appearance = character->GetAppearance()) {
            EquipSet& set = appearance->GetEquipSet();
            set.ApplyIdBlock(set);
        }
    }
    // Registration is skipped when initialisation failed, and it comes last so that the manager
    // does not list a half-built character. The function used follows the slot choice:
    // RegisterPlayerSlot is given the slot, RegisterCharacter is not.
    const bool registered =
        initialised && (playerSlot ? RegisterPlayerSlot(character, slot) : RegisterCharacter(character));
    if (!registered) {
        // Both kinds of failure end here. The character is finalised before it is destroyed, and
        // it is freed to the heap variable, which by now holds the player slot's heap if one was
        // used.
        character->Finalize();
        DeleteGameObject(heap, character);
        return nullptr;
    }
    return character;
}

// Builds the local player. Equipment is forced, so an assembly is attempted whatever the generate
// row says, and the stored player appearance is applied after registration. The handle is both
// written to out and returned, and it is empty when creation fails.
GameEntityHandle CharacterManager::CreatePlayer(GameEntityHandle& out, const PlayerCreateRequest& request) {
    ChrInitInfo info;
    ChrKindSetup kind;
    kind.controllers = ChrKindSetup::Controllers::LocalPlayer;
    ChrAsmCreateRequest assembly;
    assembly.characterId = request.characterId;
    assembly.copyMode = 0;
    assembly.valueA = request.valueA;
    assembly.valueB = request.valueB;
    assembly.usePlayerEquipment = 1;
    CreatePlayerBodied(out, request, "Player_%06u", info, kind, assembly);
    if (!out.IsEmpty()) ApplyPlayerAppearance(static_cast<CharacterCtrl*>(out.GetCharacter()));
    return out;
}

GameEntityHandle CharacterManager::CreateNetworkPlayer(GameEntityHandle& out,
                                                       const NetworkPlayerCreateRequest& request) {
    using namespace CharacterManagerCreate;
    // The ghost role changes the debug name and nothing else here; the type itself reaches the
    // record through CreatePlayerBodied.
    const bool ghost = ChrType::GetRole(request.chrType) == kChrTypeRoleGhost;
    ChrInitInfo info;
    // Set here because CreatePlayerBodied fills parameter bytes 0 to 2 only, which leaves byte 3
    // to this creator.
    info.creation.paramBytes[3] = request.paramByte4;
    const zk_int32 round = GetCurrentRound();
    // The round is held between 0 and 8 before it is narrowed to a byte: round 11 is stored as 8
    // and a negative round as 0, where a plain cast would wrap.
    info.creation.fiveBytes[3] = static_cast<zk_uint8>(std::clamp(round, 0, kRoundCap));
    info.creation.value6 = request.value6;
    info.creation.value7 = request.value7;
    ChrKindSetup kind;
    kind.controllers = ChrKindSetup::Controllers::NetworkPlayer;
    for (zk_int32 i = 0; i < 8; ++i) kind.lockOnBytes[i] = request.lockOnBytes[i];
    kind.lockOnValue = request.lockOnValue;
    ChrAsmCreateRequest assembly;
    assembly.characterId = request.characterId;
    assembly.copyMode = 1;
    assembly.usePlayerEquipment = 1;
    CreatePlayerBodied(out, request, ghost ? "GhostPlayer_%06u" : "NetworkPlayer_%06u", info, kind, assembly);
    // The display flag belongs to the assembly, which exists only after creation. A failed
    // creation leaves out empty and a failed assembly leaves no appearance, and the flag is then
    // dropped.
    if (CharacterCtrlBase* character = out.GetCharacter())
        if (ChrAsmCtrl* appearance = character->GetAppearance())
            appearance->SetDisplayFlag(request.displayFlag);
    return out;
}

// Fills in the part of the record that the local and network players share, then creates the
// character in a player slot. The caller has already put its own values, controller kind and
// assembly request in place, and this must not overwrite them.
GameEntityHandle CharacterManager::CreatePlayerBodied(GameEntityHandle& out,
                                                      const PlayerCreateRequest& request,
                                                      const char* nameFormat, ChrInitInfo& info,
                                                      const ChrKindSetup& kind,
                                                      const ChrAsmCreateRequest& assembly) {
    // Cleared first so that a handle reused by the caller cannot still name an earlier character
    // when creation fails.
    out = GameEntityHandle();
    CharacterManagerCreate::SetName(info, nameFormat, request.characterId);
    info.position = request.position;
    info.rotation = request.orientation;
    info.paramId = request.characterId;
    info.classValue = static_cast<zk_uint8>(request.classValue);
    info.type = request.chrType;
    info.teamType = ComputeTeamType(request.classValue, request.chrType, request.phantomType, false);
    // The request's extra pointer is stored as an integer, so the record carries the address and
    // not a copy of what it points to.
    info.creation.value3 = reinterpret_cast<zk_uintptr>(request.extra);
    for (zk_int32 i = 0; i < 3; ++i) info.creation.paramBytes[i] = request.paramBytes[i];
    info.creation.phantomType = request.phantomType;
    info.creation.mediumQuality = IsMediumQuality() ? 1 : 0;
    if (CharacterCtrl* character = CreateAndRegister(request.characterId, true, nullptr, info, kind,
                                                     &assembly, GetPlayerEquipHeap()))
        out = GameEntityHandle::FromEntity(character);
    return out;
}

// Builds a character whose type, class and team follow from its row and phantom type rather than
// from the request. An unknown id returns an empty handle before anything is allocated.
GameEntityHandle CharacterManager::CreateCharacter(GameEntityHandle& out,
                                                   const CharacterCreateRequest& request) {
    using namespace CharacterManagerCreate;
    out = GameEntityHandle();
    const zk_int32 id = request.characterId;
    const void* row = GetChrParam(id);
    if (row == nullptr) return out;
    const zk_uint8* phantom = GetChrPhantomTypeTable().FindRow(request.phantomType);
    const CharacterKind kind = KindOf(row, phantom);
    // A phantom with a player body takes a player slot without being asked; other player-bodied
    // rows take one only when the request says so, and rows with another body never do.
    const bool playerSlot = IsPlayerBodied(row) && (request.usePlayerSlot != 0 || IsPhantomRow(phantom));
    ChrInitInfo info;
    SetName(info, kind.nameFormat, id);
    info.position = request.position;
    info.rotation = request.orientation;
    info.paramId = id;
    const zk_int32 classValue = ClassFromRow(row);
    info.classValue = static_cast<zk_uint8>(classValue);
    info.type = kind.chrType;
    info.teamType = ComputeTeamType(classValue, kind.chrType, request.phantomType, request.teamFlag != 0);
    info.statusAbnormalities = request.sharedObject;
    ChrCreationValues& values = info.creation;
    values.value1 = RowI32(row, kAfterBodyValueAt);
    values.value2 = request.value2;
    // The cast through an unsigned 32-bit type stops sign extension: where the pointer-sized field
    // has 64 bits, -1 is stored as 4294967295 instead of with its upper half set.
    values.value3 = static_cast<zk_uintptr>(static_cast<zk_uint32>(request.value3));
    values.value4 = request.value4;
    values.value5 = request.value5;
    for (zk_int32 i = 0; i < 7; ++i) values.paramBytes[i] = request.paramBytes[i];
    values.phantomType = request.phantomType;
    values.mediumQuality = IsMediumQuality() ? 1 : 0;
    ChrKindSetup setup;
    // The controllers follow the body, not the slot: a player-bodied row gets the AI player's
    // controllers even when it is created outside the player slots.
    setup.controllers = IsPlayerBodied(row)            ? ChrKindSetup::Controllers::AiPlayer
                        : kind.chrType == kBossChrType ? ChrKindSetup::Controllers::Boss
                                                       : ChrKindSetup::Controllers::Enemy;
    for (zk_int32 i = 0; i < 4; ++i) setup.aiValues[i] = request.aiValues[i];
    setup.lockOnValue = request.lockOnValue;
    ChrAsmCreateRequest assembly;
    assembly.characterId = id;
    assembly.allSlots = request.allSlots;
    TakeStatusRows(*this, row, assembly);
    // Slot and equipment heap go together: a player slot uses the player equipment heap, otherwise
    // the character is built on the manager's allocator with the second one. A null assembly
    // request tells CreateAndRegister to skip the assembly.
    CharacterCtrl* character =
        CreateAndRegister(id, playerSlot, m_allocator, info, setup, kind.assembly ? &assembly : nullptr,
                          playerSlot ? GetPlayerEquipHeap() : GetSecondEquipHeap());
    if (character == nullptr) return out;
    out = GameEntityHandle::FromEntity(character);
    // The status row is applied only to characters in a player slot and only after registration. A
    // player-bodied character outside those slots still has its status row in the assembly
    // request, but its stats, affiliation and item list are not applied here.
    if (playerSlot) ApplyNpcPlayerStatus(character, StatusRowOf(*this, row));
    return out;
}

GameEntityHandle CharacterManager::CreateNetPreview(GameEntityHandle& out, const NetPreviewRequest& request) {
    using namespace CharacterManagerCreate;
    out = GameEntityHandle();
    const zk_int32 id = request.characterId;
    const void* row = GetChrParam(id);
    if (row == nullptr) return out;
    // The resident character counts as player-bodied whatever its row's body value says.
    // TakeStatusRows and StatusRowOf test the row itself, so a resident id with another body value
    // gets a player preview without status rows.
    const bool playerBodied = id == m_residentCharacterId || IsPlayerBodied(row);
    ChrInitInfo info;
    SetName(info, "NetPreview_%06u", id);
    info.position = request.position;
    info.rotation = request.orientation;
    info.paramId = id;
    const zk_int32 classValue = ClassFromRow(row);
    info.classValue = static_cast<zk_uint8>(classValue);
    info.type = static_cast<zk_int8>(playerBodied ? 4 : 13);
    info.teamType = ComputeTeamType(classValue, info.type, request.phantomType, false);
    info.creation.value3 = static_cast<zk_uintptr>(static_cast<zk_uint32>(request.value3));
    info.creation.value5 = request.value5;
    info.creation.phantomType = request.phantomType;
    info.creation.mediumQuality = 0;
    ChrKindSetup kind;
    kind.controllers =
        playerBodied ? ChrKindSetup::Controllers::PlayerPreview : ChrKindSetup::Controllers::OtherPreview;
    ChrAsmCreateRequest assembly;
    assembly.characterId = id;
    assembly.copyMode = 1;
    assembly.usePlayerEquipment = playerBodied ? 1 : 0;
    if (playerBodied) TakeStatusRows(*this, row, assembly);
    // A preview without a player body gets an assembly request only for the NPC kind, and since
    // equipment is not forced for it, the generate row still decides whether an assembly is built.
    const bool withAssembly = playerBodied || RowI32(row, kKindAt) == kKindNpc;
    CharacterCtrl* character =
        CreateAndRegister(id, playerBodied, m_allocator, info, kind, withAssembly ? &assembly : nullptr,
                          playerBodied ? GetPlayerEquipHeap() : GetSecondEquipHeap());
    if (character == nullptr) return out;
    out = GameEntityHandle::FromEntity(character);
    // The preview is initialised and registered like any other character, then its physical proxy
    // is taken out of the physics world. A character without physics or a proxy simply skips this.
    if (ChrPhysicsCtrl* physics = character->GetPhysicsCtrl())
        if (ChrPhysicalProxy* proxy = physics->GetProxy()) proxy->LeaveWorld();
    if (ChrStatusRecord* status = character->GetStatusRecord()) ++status->requestCounters[kNetPreviewCounter];
    if (playerBodied) ApplyNpcPlayerStatus(character, StatusRowOf(*this, row));
    // Reached only on success, so a failed preview leaves the earlier cached handle in place.
    SetCachedHandle(kLastNetPreviewHandle, out);
    return out;
}

// Takes the same route as a net preview, with differences that matter: it always asks for a player
// slot, leaving the physics world depends on the request, the status row feeds the assembly
// without being applied as stats, and the cached preview handle is not touched.
GameEntityHandle CharacterManager::CreateTitlePreview(GameEntityHandle& out, const TitlePreviewRequest& request) {
    using namespace CharacterManagerCreate;
    out = GameEntityHandle();
    const zk_int32 id = request.characterId;
    const void* row = GetChrParam(id);
    // The title shows a player's body only.
    if (row == nullptr || (id != m_residentCharacterId && !IsPlayerBodied(row))) return out;
    ChrInitInfo info;
    SetName(info, "TitlePreview_%06u", id);
    info.position = request.position;
    info.rotation = request.orientation;
    info.paramId = id;
    const zk_int32 classValue = ClassFromRow(row);
    info.classValue = static_cast<zk_uint8>(classValue);
    info.type = 4;
    info.teamType = ComputeTeamType(classValue, info.type, 0, false);
    info.creation.value3 = static_cast<zk_uintptr>(static_cast<zk_uint32>(request.value3));
    info.creation.mediumQuality = 0;
    ChrKindSetup kind;
    kind.controllers = ChrKindSetup::Controllers::PlayerPreview;
    ChrAsmCreateRequest assembly;
    assembly.characterId = id;
    assembly.copyMode = 1;
    assembly.valueA = request.valueA;
    assembly.valueB = request.valueB;
    assembly.usePlayerEquipment = 1;
    TakeStatusRows(*this, row, assembly);
    CharacterCtrl* character =
        CreateAndRegister(id, true, m_allocator, info, kind, &assembly, GetPlayerEquipHeap());
    if (character == nullptr) return out;
    out = GameEntityHandle::FromEntity(character);
    if (request.outOfWorld != 0)
        if (ChrPhysicsCtrl* physics = character->GetPhysicsCtrl())
            if (ChrPhysicalProxy* proxy = physics->GetProxy()) proxy->LeaveWorld();
    // Hiding is separate from leaving the physics world; the request can ask for either, both or
    // neither.
    if (request.hidden != 0) character->SetShown(false);
    return out;
}

CharacterCtrl* CharacterManager::CreatePlayerCharacter(const PlayerCreateRequest& request) {
    GameEntityHandle handle;
    return CharacterManagerCreate::Resolve(CreatePlayer(handle, request), true);
}

CharacterCtrl* CharacterManager::CreateNetworkPlayerCharacter(const NetworkPlayerCreateRequest& request) {
    GameEntityHandle handle;
    return CharacterManagerCreate::Resolve(CreateNetworkPlayer(handle, request), true);
}

// An entry counts as free when its handle no longer yields an active character, so places are
// reused without being cleared when a character goes. It returns the lowest free index, or -1 when
// the list is full.
zk_int32 CharacterManager::FindFreeDisplayEntry() const {
    for (zk_int32 i = 0; i < kDisplayCharacterCapacity; ++i)
        if (m_displayCharacters[i].GetActiveCharacter() == nullptr) return i;
    return -1;
}

// Counted from the handles on each call, so there is no stored total that could drift when a
// character goes away.
zk_uint8 CharacterManager::GetDisplayCharacterCount() const {
    zk_uint8 count = 0;
    for (const GameEntityHandle& handle : m_displayCharacters)
        if (handle.GetActiveCharacter() != nullptr) ++count;
    return count;
}

CharacterCtrl* CharacterManager::CreateDisplayGhost(const Vector4& position, const Vector4& rotation,
                                                    zk_uint8 creationByte, zk_float32 scale) {
    (void)scale;
    // The place is looked for before the character is built, so a full list creates nothing.
    // Searching afterwards could leave a registered character that the list does not hold.
    const zk_int32 entry = FindFreeDisplayEntry();
    if (entry < 0) return nullptr;
    // The creation byte becomes the preview's phantom type, which feeds the team choice and the
    // creation values.
    CharacterCtrl* character = CreateNetPreviewAt(position, rotation, creationByte, 0);
    if (character != nullptr) m_displayCharacters[entry] = GameEntityHandle::FromEntity(character);
    return character;
}

CharacterCtrl* CharacterManager::CreateNpcDisplayGhost(const NpcDisplayGhostRequest& request) {
    const zk_int32 entry = FindFreeDisplayEntry();
    if (entry < 0) return nullptr;
    CharacterCreateRequest create;
    // Only the place, facing and id are taken from the request; the rest of the creation request
    // keeps its initial values. The character therefore goes through CreateCharacter like an
    // ordinary one, not through the preview path.
    create.position = request.position;
    create.orientation = request.orientation;
    create.characterId = request.characterId;
    CharacterCtrl* character = CreateCharacterEntity(create);
    if (character != nullptr) m_displayCharacters[entry] = GameEntityHandle::FromEntity(character);
    return character;
}

CharacterCtrl* CharacterManager::CreateCharacterEntity(const CharacterCreateRequest& request) {
    GameEntityHandle handle;
    CreateCharacter(handle, request);
    // Returns what the handle gives as the active character, with no check of the type, and null
    // when creation failed.
    return static_cast<CharacterCtrl*>(handle.GetActiveCharacter());
}

CharacterCtrl* CharacterManager::CreateNetPreviewCharacter(const NetPreviewRequest& request) {
    GameEntityHandle handle;
    // The player-class check is off because a net preview may also be built from a row without a
    // player body.
    return CharacterManagerCreate::Resolve(CreateNetPreview(handle, request), false);
}

CharacterCtrl* CharacterManager::CreateNetPreviewAt(const Vector4& position, const Vector4& orientation,
                                                    zk_uint8 phantomType, zk_int32 value3) {
    NetPreviewRequest request;
    request.position = position;
    request.orientation = orientation;
    // The resident id makes CreateNetPreview treat the character as player-bodied, so the result
    // is always a player preview.
    request.characterId = m_residentCharacterId;
    request.phantomType = phantomType;
    request.value3 = value3;
    request.value5 = -1;
    return CreateNetPreviewCharacter(request);
}

// The result points into the world's heap set and is not owned by the caller. It is null when
// there is no world or no heap set; CreateAndRegister does not test it and passes it on to the
// assembly as the heap provider.
ChrEquipHeapInterface* CharacterManager::GetPlayerEquipHeap() {
    ChrHeapSet* heaps = CharacterManagerCreate::HeapSet();
    return heaps != nullptr ? &heaps->GetEquipHeaps() : nullptr;
}

ChrEquipHeapInterface* CharacterManager::GetSecondEquipHeap() {
    ChrHeapSet* heaps = CharacterManagerCreate::HeapSet();
    return heaps != nullptr ? &heaps->GetSharedEquip() : nullptr;
}

ChrPhantomTypeTable& GetChrPhantomTypeTable() {
    // One table shared by KindOf, the slot choice and the team choice. As a function-local static
    // it is constructed on the first call, so it does not depend on the order in which globals are
    // initialised.
    static ChrPhantomTypeTable table;
    return table;
}

// Levels 1 to 3 select the signed 16-bit values at bytes 0, 2 and 4 of the vow row, so level 2
// reads bytes 2 and 3. Another level, a null manager or an affiliation without a row gives 0
// points.
zk_int32 VowProgressValue(const CharacterManager* manager, zk_int32 affiliation, zk_int32 level) {
    if (manager == nullptr || level < 1 || level > 3) return 0;
    const void* row = manager->GetVowParam(affiliation);
    if (row == nullptr) return 0;
    return CharacterManagerCreate::RowValue16(row, static_cast<zk_size_t>(level - 1) * sizeof(zk_int16));
}

/*
 * Ties a player's character to the records that go with it: game data, switch records and a back
 * link, made after the base initialisation and released before the base finalisation. Saving and
 * restoring walk the same fixed-offset record in the same block order (game data, assembly,
 * appearance, equipment, special effects), each stopping at the first block that fails. Equipment
 * changes go to the local appearance first and then out as packets. The action control and the
 * game data may be absent, so the small forwarding operations test for them and otherwise do
 * nothing.
 */
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Damage/ChrDeathHooks.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace PlayerCtrlSave {

// The blocks of the save record stay inside their places.
static_assert(PlayerGameData::kSaveRecordSize <= PlayerCtrl::kSaveAssemblyOffset);
// The assembly block starts at 200 and the appearance at 364, so the block may grow to 164 bytes
// before this stops the build.
static_assert(PlayerCtrl::kSaveAssemblyOffset + ChrAsmCtrl::kRecordBlockSize <= PlayerCtrl::kSaveAppearanceOffset);
static_assert(PlayerCtrl::kSaveAppearanceSize == EquipSet::kIdBlockSize + EquipSet::kAmmunitionBlockSize);
// There is no slack here: 364 + 216 is exactly 580, so a larger appearance block means moving each
// later offset, which changes the record's layout.
static_assert(PlayerCtrl::kSaveAppearanceOffset + PlayerCtrl::kSaveAppearanceSize <= PlayerCtrl::kSaveEquipOffset);
static_assert(PlayerCtrl::kSaveEquipSize == EquipStateRecord::kSize);
// Also exact: 580 + 24 = 604. The two effect arrays follow, 32 words each, at 604 and 732, which
// ends the record at 860 bytes.
static_assert(PlayerCtrl::kSaveEquipOffset + PlayerCtrl::kSaveEquipSize <= PlayerCtrl::kSaveEffectIdOffset);

// The appearance flags of a save: every part.
constexpr zk_int32 kWriteAllParts = -1;
constexpr zk_int32 kReadAllParts = 255;

}  // namespace PlayerCtrlSave

PlayerCtrl::PlayerCtrl(ZKKR::ZKAllocator* allocator, CharacterResourceEntry* resourceEntry, zk_uint32 slot,
                       zk_uint32 serial)
    : CharacterCtrl(allocator, resourceEntry, slot, serial) {}

// Covers a character destroyed without Finalize, including one whose Initialize stopped halfway.
PlayerCtrl::~PlayerCtrl() {
    ReleaseMembers();
}

ZKRF::ZKRuntimeClass* PlayerCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<PlayerCtrl>();
}

bool PlayerCtrl::Initialize(const ChrInitInfo& info) {
    if (!CharacterCtrl::Initialize(info)) return false;
    // The cast is unchecked, so the creator must hand in a PlayerActionCtrl or null; null stays
    // null and the later uses test for it.
    m_playerActionCtrl = static_cast<PlayerActionCtrl*>(info.actionCtrl);
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_switchRecords = NewGameObject<ChrSwitchRecordArray>(heap, "ChrSwitchRecordArray");
    if (m_switchRecords == nullptr) return false;
    m_switchRecords->self = m_switchRecords;
    m_switchRecords->count = kSwitchRecordCount;
    // Drops any game data already set, freeing it if owned, before the pointer is overwritten
    // below.
    SetGameData(nullptr);
    m_gameData = NewGameObject<PlayerGameData>(heap, "PlayerGameData", heap, static_cast<CharacterCtrl*>(this));
    if (m_gameData == nullptr) return false;
    // Ownership is taken before Setup runs, so that a failed Setup still leaves the object to be
    // freed by ReleaseMembers.
    m_ownsGameData = true;
    if (!m_gameData->Setup(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)) return false;
    m_characterLink = NewGameObject<PlayerCharacterLink>(heap, "PlayerCharacterLink");
    if (m_characterLink == nullptr) return false;
    m_characterLink->character = this;
    // A non-zero force flag overrides the requested kind: with startUpKind 3 and the flag set,
    // kind 10 is requested. The argument is passed on unchanged in both cases.
    if (m_playerActionCtrl != nullptr)
        m_playerActionCtrl->RequestStartUp(info.forceStartUpKind != 0 ? kForcedStartUpKind : info.startUpKind,
                                           info.startUpArgument);
    // Without a common row the search type falls back to 0; the type's code is then combined with
    // the fixed attribute bits.
    if (ChrNaviGraphLocationComponent* location = GetNaviLocationComponent()) {
        const void* common = GetCommonRow();
        const zk_int32 type = common ? ReadRow(common, ChrCommonParamRow::kNaviSearch) : 0;
        location->SetSearchFlags(kNaviAttributeBits | GetNaviTypeCode(type));
    }
    return true;
}

void PlayerCtrl::ReleaseMembers() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    // Goes through SetGameData so that game data the caller keeps is merely dropped, while an
    // owned object is freed; the ownership flag ends up false, so a second run frees nothing here.
    SetGameData(nullptr);
    if (m_characterLink != nullptr) m_characterLink->character = nullptr;
    DeleteGameObject(heap, m_characterLink);
    DeleteGameObject(heap, m_switchRecords);
    // The action control came in through the creation record and is not owned here, so the link is
    // cleared without a delete.
    m_playerActionCtrl = nullptr;
}

// Reverses the order of Initialize: the members made on top of the base go first, while the base
// is still intact.
void PlayerCtrl::Finalize() {
    ReleaseMembers();
    CharacterCtrl::Finalize();
}

// Ownership is always false afterwards; Initialize sets it again for the object it makes itself.
// The argument must not be the currently owned object, because that one is freed before the new
// pointer is stored.
void PlayerCtrl::SetGameData(PlayerGameData* gameData) {
    if (m_ownsGameData) DeleteGameObject(GetAllocator(), m_gameData);
    m_gameData = gameData;
    m_ownsGameData = false;
}

// The flag is cleared after the base step, so a start-up request is still marked while that step
// runs.
void PlayerCtrl::OnFrameHook() {
    CharacterCtrl::OnFrameHook();
    if (m_playerActionCtrl != nullptr) m_playerActionCtrl->ClearStartUpFlag();
}

void PlayerCtrl::SetShown(bool shown) {
    CharacterCtrl::SetShown(shown);
    if (m_playerActionCtrl != nullptr) m_playerActionCtrl->GetLightCtrl().SetEnabled(shown);
}

ChrSwitchRecord* PlayerCtrl::GetSwitchRecord(zk_int32 index) {
    if (m_switchRecords == nullptr || index < 0 || index >= kSwitchRecordCount) return nullptr;
    return &m_switchRecords->records[index];
}

bool PlayerCtrl::MayCreditKill() const {
    return IsVitalAboveZero();
}

void PlayerCtrl::CreditGeneratorKill(zk_int32 reward) {
    (void)GrantReward(this, reward, 0, nullptr);
}

void PlayerCtrl::ApplyPlayerStatus(const SpEffectView* view) {
    if (m_gameData != nullptr) m_gameData->ApplyEffectBonuses(view);
}

bool PlayerCtrl::IsEquipmentReady() const {
    return GetAppearance() != nullptr && GetAppearance()->IsEquipmentReady();
}

// The two halves are independent: a missing action control does not keep the refresh byte from
// being set, nor the other way round.
void PlayerCtrl::RequestEquipmentResync() {
    if (m_playerActionCtrl != nullptr) m_playerActionCtrl->ClearSyncFlags();
    if (EquipData* equip = GetEquipData()) equip->refreshByte = 1;
}

void PlayerCtrl::ClearUnlockedCounters() {
    if (m_gameData != nullptr) m_gameData->ClearUnlockedTotals();
}

// A call made before synchronisation is dropped, not remembered.
void PlayerCtrl::RefreshEquipment() {
    if (m_playerActionCtrl != nullptr && m_playerActionCtrl->IsSynchronised())
        m_playerActionCtrl->RefreshEquipmentValues();
}

bool PlayerCtrl::QueryAssemblyFlag() const {
    const ChrAsmCtrl* appearance = GetAppearance();
    return appearance != nullptr && appearance->GetRecordFlag();
}

// Blocks are written straight into the caller's buffer, so after a false result the record may be
// partly filled and must not be used as a save.
bool PlayerCtrl::WriteSaveData(zk_uint8* record, zk_uint32 size) {
    using namespace PlayerCtrlSave;
    if (record == nullptr || size < kSaveRecordSize || m_gameData == nullptr) return false;
    if (!m_gameData->WriteSaveRecord(record)) return false;
    ChrAsmCtrl* appearance = GetAppearance();
    if (appearance == nullptr || !appearance->WriteRecordBlock(record + kSaveAssemblyOffset)) return false;
    ZKIO::ZKMemoryOutputStream appearanceStream(record + kSaveAppearanceOffset, kSaveAppearanceSize);
    if (!appearance->GetEquipSet().Write(appearanceStream, kWriteAllParts)) return false;
    EquipData* equip = GetEquipData();
    ZKIO::ZKMemoryOutputStream equipStream(record + kSaveEquipOffset, kSaveEquipSize);
    if (equip == nullptr || !equip->WriteState(equipStream)) return false;
    ChrSpEffectCtrl* effects = GetSpEffectCtrl();
    zk_uint32 pairs[2 * kSaveEffectPairCount] = {};
    if (effects == nullptr || !effects->WriteSaveData(pairs)) return false;
    // The controller delivers interleaved pairs, while the record keeps two separate arrays. For i
    // = 3, pairs[6] goes to byte 604 + 12 = 616 and pairs[7] to 732 + 12 = 744. Storing by
    // explicit byte order keeps the record independent of the machine.
    for (zk_uint32 i = 0; i < kSaveEffectPairCount; ++i) {
        ZKUT::StoreLittleEndian32(record + kSaveEffectIdOffset + 4 * i, pairs[2 * i]);
        ZKUT::StoreLittleEndian32(record + kSaveEffectTimeOffset + 4 * i, pairs[2 * i + 1]);
    }
    return true;
}

PlayerGameData* PlayerCtrl::GameDataOf(const CharacterCtrl* character) {
    // The const_cast is there because CastFrom takes a mutable entity; the character itself is not
    // changed here.
    const PlayerCtrl* player = CastFrom(const_cast<CharacterCtrl*>(character));
    return player != nullptr ? player->GetGameData() : nullptr;
}

bool PlayerCtrl::ReadSaveData(const zk_uint8* record, zk_uint32 size, zk_int32 kind, zk_uint32 flags) {
    using namespace PlayerCtrlSave;
    if (record == nullptr || size < kSaveRecordSize || m_gameData == nullptr) return false;
    if (!m_gameData->ReadSaveRecord(record)) return false;
    ChrAsmCtrl* appearance = GetAppearance();
    if (appearance == nullptr || !appearance->ReadRecordBlock(record + kSaveAssemblyOffset)) return false;
    ZKIO::ZKMemoryInputStream appearanceStream(record + kSaveAppearanceOffset, kSaveAppearanceSize);
    GameWorld* game = GetGameWorld();
    // The inventory is looked up step by step and may end up null; the read is still made and gets
    // that null.
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    if (!appearance->GetEquipSet().Read(appearanceStream, kReadAllParts, inventory)) return false;
    EquipData* equip = GetEquipData();
    ZKIO::ZKMemoryInputStream equipStream(record + kSaveEquipOffset, kSaveEquipSize);
    // A damaged record (a hold style, weapon index or spell out of range) fails the restore.
    if (equip == nullptr || !equip->ReadState(equipStream)) return false;
    // Runs after ReadState has restored the equipment state; when SetSaveFlag answers true, bit 0
    // of the appearance's change word is raised, leaving its other bits as they were.
    if (equip->SetSaveFlag(record[kSaveEquipFlagOffset])) appearance->changeWord |= 1u;
    ChrSpEffectCtrl* effects = GetSpEffectCtrl();
    zk_uint32 pairs[2 * kSaveEffectPairCount] = {};
    // Undoes the split made when saving: word i of each array becomes pairs[2i] and pairs[2i + 1]
    // again.
    for (zk_uint32 i = 0; i < kSaveEffectPairCount; ++i) {
        pairs[2 * i] = ZKUT::LoadLittleEndian32(record + kSaveEffectIdOffset + 4 * i);
        pairs[2 * i + 1] = ZKUT::LoadLittleEndian32(record + kSaveEffectTimeOffset + 4 * i);
    }
    if (effects == nullptr || !effects->AddStoredSpEffects(pairs, kind, flags)) return false;
    // Comes after the stored effects are handed over, and clamps the game data's vitals before the
    // character's vital value is set to its limit. Without the refill bit the vitals are left
    // alone, and the action control's reload on first synchronisation is cancelled instead.
    if ((flags & kRestoreRefill) != 0) {
        m_gameData->ClampVitals();
        SetVitalValue(GetVitalLimit());
        appearance->ReapplyAppearance();
    } else if (m_playerActionCtrl != nullptr) {
        m_playerActionCtrl->ClearReloadOnFirstSync();
    }
    // Independent of the refill bit: flags 5 does both, flags 4 only this. The lantern test is
    // reached only when the bit is clear, and it looks at slot 0 alone.
    if ((flags & kRestoreRederiveWeapons) != 0) {
        // The first weapons of both hands take their rows again from the set's own entries.
        equip->ReapplySetSlot(0);
        equip->ReapplySetSlot(1);
    } else if (GetSetItemId(equip, 0) == kEquipLanternWeaponId) {
        // Just records a pending change in the status record; without a status record the
        // relighting is skipped and the restore still succeeds.
        if (ChrStatusRecord* status = GetStatusRecord()) {
            status->pendingTorchChange = 1;
            status->pendingTorchId = 1;
        }
    }
    return true;
}

void PlayerCtrl::OnEquipSlotChanged(zk_int32 kind, const PlayerEquipChange& change) {
    if (kind < kEquipKindWeapon || kind > kEquipKindGroup2) return;
    ChrEquipId id;
    id.kind = kind;
    id.itemId = change.itemId;
    if (ChrAsmCtrl* appearance = GetAppearance()) {
        appearance->ApplyEquipment(change.slot, id);
        // The equipment data re-applies the slot when it holds the changed item.
        EquipData* equip = GetEquipData();
        // The cast to signed lets a 32-bit entry with all bits set match the -1 of an emptied
        // slot.
        if (equip != nullptr && equip->GetSet() != nullptr &&
            static_cast<zk_int32>(equip->GetSetEntry(change.slot).ref.itemId) == id.itemId)
            equip->ReapplySetSlot(change.slot);
    }
    // Compares the role of the character's own type, so other player-shaped characters send with
    // this false.
    const bool ghost = ChrType::GetRole(ChrType::FromCharacter(this)) == kChrTypeRoleLocalPlayer;
    // Written as a negated comparison so that 0, negative values and NaN all set the flag; a plain
    // <= 0 would miss NaN.
    const bool flag = !(change.durability > 0.0f);
    // The announcement goes out even when there is no appearance to apply the change to. Kind 2
    // sends neither the attributes nor the ghost flag.
    if (kind == kEquipKindWeapon)
        ChrPacketSender::SendEquipSlotGroup0(change.itemId, change.slot, flag, change.attributeLow, change.attributeHigh,
                                             ghost);
    else if (kind == kEquipKindGroup1)
        ChrPacketSender::SendEquipSlotGroup6(change.itemId, change.slot, flag, change.attributeLow, change.attributeHigh,
                                             ghost);
    else
        ChrPacketSender::SendEquipSlotGroup16(change.itemId, change.slot, flag);
}

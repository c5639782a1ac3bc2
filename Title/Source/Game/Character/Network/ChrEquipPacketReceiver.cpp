#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Network/ChrNetworkIndex.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

namespace ChrEquipPacketReceiverDetail {

// How one slot packet of the sender's own player maps onto its equipment: the slot of an index of
// the group, how many slots it has (a 3-bit index can name more), its item type and which small
// values it carries.
struct SlotGroup {
    zk_int32 (*slotOf)(zk_int32 index);
    zk_int32 count;
    zk_uint8 itemType;
    bool valueA;
    bool valueB;
};

constexpr SlotGroup kGroup0{EquipSlotOfGroup0, 6, kEquipItemTypeWeapon, true, true};
constexpr SlotGroup kGroup6{EquipSlotOfGroup6, 4, kEquipItemTypeProtector, true, false};
constexpr SlotGroup kGroup16{EquipSlotOfGroup16, 4, kEquipItemTypeRing, false, false};

zk_int32 ReadI32(const zk_uint8* at) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(at));
}

void WriteI32(zk_uint8* at, zk_int32 value) {
    ZKUT::StoreLittleEndian32(at, static_cast<zk_uint32>(value));
}

// The local player's own type: ghost recordings follow only it.
bool IsLocalPlayerType(const CharacterCtrl* character) {
    return ChrType::GetRole(ChrType::FromCharacter(character)) == kChrTypeRoleLocalPlayer;
}

// 57 to 59: only the machine that drives the character speaks for it.
bool SendCharacterPacket(const CharacterCtrl* character, zk_uint8 type, const zk_uint8* payload, zk_size_t size,
                         zk_uint32 ghostKind) {
    if (character == nullptr || !character->GetOperatorModeFlag()) return false;
    if (IsLocalPlayerType(character)) GhostReplaySystem::RecordLocal(ghostKind, payload, size);
    return ChrPacketWire::SendToAll(type, payload, size);
}

// 57 and 58: {id, byte, byte, pad[2]}.
bool SendShortCharacterPacket(const CharacterCtrl* character, zk_uint8 type, zk_int32 first, zk_int32 second,
                              zk_uint32 ghostKind) {
    zk_uint8 payload[ChrEquipPacketReceiver::kShortSize] = {};
    WriteI32(payload, ChrPacketWire::ToNetCharacterId(character));
    payload[4] = static_cast<zk_uint8>(first);
    payload[5] = static_cast<zk_uint8>(second);
    return SendCharacterPacket(character, type, payload, sizeof(payload), ghostKind);
}

bool SendGroupPacket(zk_uint8 type, zk_int32 itemId, zk_int32 slotIndex, bool flag, zk_uint8 values,
                     zk_uint32 ghostKind) {
    zk_uint8 payload[ChrEquipPacketReceiver::kShortSize] = {};
    WriteI32(payload, itemId);
    payload[4] = static_cast<zk_uint8>((slotIndex & 7) | (flag ? 8 : 0));
    payload[5] = values;
    if (ghostKind != 0) GhostReplaySystem::RecordLocal(ghostKind, payload, sizeof(payload));
    return ChrPacketWire::SendToAll(type, payload, sizeof(payload));
}

zk_uint8 PackValues(zk_int32 valueA, zk_int32 valueB) {
    return static_cast<zk_uint8>((valueA & 0xF) | (valueB & 0xF) << 4);
}

}  // namespace ChrEquipPacketReceiverDetail

const zk_uint8 ChrEquipPacketReceiver::kTypes[9] = {kTypeHoldStyle,      kTypeSlotSelection, kTypeSlotItem,
                                                    kTypeGroup0,         kTypeGroup6,        kTypeGroup16,
                                                    kTypeExtendedRecord, kTypePlayerBlock,   kTypeEnemyState};

ChrEquipPacketReceiver::ChrEquipPacketReceiver() : ChrPacketReceiver(kTypes, sizeof(kTypes)) {}

void ChrEquipPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    if (!Handles(type)) return;
    if (body == nullptr && size != 0) return;
    switch (type) {
        case kTypeHoldStyle:
        case kTypeSlotSelection:
            if (size == kShortSize) ApplyToNamedCharacter(type, body, size, sender);
            return;
        case kTypeSlotItem:
            if (size == kSlotItemSize) ApplyToNamedCharacter(type, body, size, sender);
            return;
        case kTypeExtendedRecord:
            // Exactly the header and the count's words, and no more words than the list holds.
            if (size < kExtendedHeaderSize || body[4] > kExtendedMaxCount) return;
            if (size != kExtendedHeaderSize + 4u * body[4]) return;
            ApplyToNamedCharacter(type, body, size, sender);
            return;
        case kTypeGroup0:
        case kTypeGroup6:
        case kTypeGroup16:
            if (size == kShortSize) ApplyToSendersPlayer(type, body, sender);
            return;
        case kTypePlayerBlock:
            // The player table takes a joining player's description through the join flows'
            // records, not this packet: nothing here applies it.
            return;
        case kTypeEnemyState:
            if (size == kEnemyStateSize) ApplyEnemyState(body, sender);
            return;
        default:
            return;
    }
}

void ChrEquipPacketReceiver::ApplyToNamedCharacter(zk_uint8 type, const zk_uint8* body, zk_size_t size,
                                                   const ZKJT::JTPlayerDataHandle& sender) {
    namespace D = ChrEquipPacketReceiverDetail;
    CharacterCtrl* character = ChrPacketWire::FromNetCharacterId(D::ReadI32(body));
    if (character == nullptr || !ChrPacketWire::IsSentByOwner(character, sender)) return;
    EquipData* equip = character->GetEquipData();
    if (equip == nullptr) return;
    switch (type) {
        case kTypeHoldStyle: {
            const zk_int32 style = body[4];
            if (style <= kMaxHoldStyle && style != equip->GetHoldStyle()) equip->SetHoldStyle(style);
            return;
        }
        case kTypeSlotSelection:
            equip->SetSlotSelection(body[4], body[5], 1);
            return;
        case kTypeSlotItem:
            ApplyOverride(equip, body[8], D::ReadI32(body + 4));
            return;
        default:
            equip->ApplyExtendedRecord(body + 4, size - 4);
            return;
    }
}

bool ChrEquipPacketReceiver::ApplyOverride(EquipData* equip, zk_int32 hand, zk_int32 weaponId) {
    if (equip == nullptr || (hand != 0 && hand != 1) || weaponId < -1) return false;
    equip->SetOverrideWeapon(hand, weaponId);
    return true;
}

void ChrEquipPacketReceiver::ApplyToSendersPlayer(zk_uint8 type, const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender) {
    namespace D = ChrEquipPacketReceiverDetail;
    const NetPlayerManager* players = NetGetPlayerManager();
    CharacterCtrl* player = players != nullptr ? players->GetCharacterOfHandle(sender) : nullptr;
    EquipData* equip = player != nullptr ? player->GetEquipData() : nullptr;
    EquipSet* set = equip != nullptr ? equip->GetSet() : nullptr;
    if (set == nullptr) return;
    const D::SlotGroup& group = type == kTypeGroup0 ? D::kGroup0 : type == kTypeGroup6 ? D::kGroup6 : D::kGroup16;
    const zk_int32 index = body[4] & 7;
    if (index >= group.count) return;
    EquipSetEntry entry;
    entry.ref = EquipSlotRef::Init(group.itemType, D::ReadI32(body));
    if (group.valueA) entry.level = static_cast<zk_uint8>(body[5] & 0xF);
    if (group.valueB) entry.attribute = static_cast<zk_uint8>(body[5] >> 4);
    entry.durability = (body[4] & 8) != 0 ? 0.0f : -1.0f;
    set->SetSlotItem(group.slotOf(index), entry);
}

void ChrEquipPacketReceiver::ApplyEnemyState(const zk_uint8* body, const ZKJT::JTPlayerDataHandle& sender) {
    CharacterCtrl* character = ChrNetworkIndex::FindCharacter(body[0]);
    if (character == nullptr || !ChrPacketWire::IsSentByOwner(character, sender)) return;
    if (EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin))
        record->weaponSlot = body[1];
    EnemyActionCtrlBase* action = EnemyActionCtrlBase::Of(character);
    EnemyEquipWeaponCtrl* weapons = action != nullptr ? action->GetEquipWeaponCtrl() : nullptr;
    if (weapons != nullptr) weapons->ApplySlotRequest(body);
}

namespace ChrPacketSender {

bool SendHoldStyle(const CharacterCtrl* character, zk_int32 holdStyle) {
    return ChrEquipPacketReceiverDetail::SendShortCharacterPacket(character, ChrEquipPacketReceiver::kTypeHoldStyle,
                                                                  holdStyle, 0,
                                                                  ChrEquipPacketReceiver::kGhostKindHoldStyle);
}

bool SendSlotSelection(const CharacterCtrl* character, zk_int32 slot, zk_int32 value) {
    return ChrEquipPacketReceiverDetail::SendShortCharacterPacket(character, ChrEquipPacketReceiver::kTypeSlotSelection,
                                                                  slot, value,
                                                                  ChrEquipPacketReceiver::kGhostKindSlotSelection);
}

bool SendSlotItem(const CharacterCtrl* character, zk_int32 hand, zk_int32 weaponId) {
    namespace D = ChrEquipPacketReceiverDetail;
    zk_uint8 payload[ChrEquipPacketReceiver::kSlotItemSize] = {};
    D::WriteI32(payload, ChrPacketWire::ToNetCharacterId(character));
    D::WriteI32(payload + 4, weaponId);
    payload[8] = static_cast<zk_uint8>(hand);
    return D::SendCharacterPacket(character, ChrEquipPacketReceiver::kTypeSlotItem, payload, sizeof(payload),
                                  ChrEquipPacketReceiver::kGhostKindSlotItem);
}

bool SendEquipSlotGroup0(zk_int32 itemId, zk_int32 slotIndex, bool flag, zk_int32 valueA, zk_int32 valueB,
                         bool record) {
    namespace D = ChrEquipPacketReceiverDetail;
    return D::SendGroupPacket(ChrEquipPacketReceiver::kTypeGroup0, itemId, slotIndex, flag, D::PackValues(valueA, valueB),
                              record ? ChrEquipPacketReceiver::kGhostKindGroup0 : 0);
}

bool SendEquipSlotGroup6(zk_int32 itemId, zk_int32 slotIndex, bool flag, zk_int32 valueA, zk_int32 valueB,
                         bool record) {
    namespace D = ChrEquipPacketReceiverDetail;
    return D::SendGroupPacket(ChrEquipPacketReceiver::kTypeGroup6, itemId, slotIndex, flag, D::PackValues(valueA, valueB),
                              record ? ChrEquipPacketReceiver::kGhostKindGroup6 : 0);
}

bool SendEquipSlotGroup16(zk_int32 itemId, zk_int32 slotIndex, bool flag) {
    return ChrEquipPacketReceiverDetail::SendGroupPacket(ChrEquipPacketReceiver::kTypeGroup16, itemId, slotIndex, flag,
                                                         0, 0);
}

bool SendExtendedEquipRecord(const DurabilityEventList::Words& record, const CharacterCtrl* character) {
    namespace D = ChrEquipPacketReceiverDetail;
    if (character == nullptr || !D::IsLocalPlayerType(character) || NetGetSessionManager() == nullptr) return false;
    zk_uint8 payload[ChrEquipPacketReceiver::kExtendedHeaderSize + 4 * ChrEquipPacketReceiver::kExtendedMaxCount] = {};
    D::WriteI32(payload, ChrPacketWire::ToNetCharacterId(character));
    const zk_uint32 written = DurabilityEventList::Write(record, payload + 4);
    // An empty list writes nothing: its count byte is still sent.
    const zk_size_t size = written == 0 ? ChrEquipPacketReceiver::kExtendedHeaderSize : 4 + written;
    return ChrPacketWire::SendToAll(ChrEquipPacketReceiver::kTypeExtendedRecord, payload, size);
}

bool SendEnemyStateByte(const zk_uint8* record) {
    if (record == nullptr) return false;
    return ChrPacketWire::SendToAll(ChrEquipPacketReceiver::kTypeEnemyState, record,
                                    ChrEquipPacketReceiver::kEnemyStateSize);
}

}  // namespace ChrPacketSender

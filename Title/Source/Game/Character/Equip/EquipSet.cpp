/*
 * Holds a character's worn equipment as one entry per slot (reference, count, level, attribute,
 * durability), with a mirror of the parameter ids and a separate array of ammunition counts.
 * Single writes, row loads and copies from another set go through SetSlotItem, which normalises
 * for the owner's character type and marks the set dirty on a change, so the owner should be set
 * first. Assign, Read and ApplySummary store what they are given without normalising or marking.
 * Streams and summaries carry only part of an entry: RebuildFromIds joins their ids with an
 * auxiliary block of levels, attributes and durability and with the ammunition counts already
 * held.
 */
#include "Title/Source/Game/Character/Equip/EquipSet.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace EquipSetDetail {

// GetEntry hands out a reference to this one for slots out of range, so it has to outlive every
// call and stay constant.
const EquipSetEntry kEmptyEntry{};

bool InRange(zk_int32 slot) {
    return slot >= 0 && slot < kEquipSlotCount;
}

bool IsAmmunitionSlot(zk_int32 slot) {
    return GetEquipSlotInfo(slot).kind == kEquipSlotKindAmmunition;
}

// The normalisation the owner's character type asks for (no owner: type 0).
void NormalizeEntries(const CharacterCtrlBase* owner, const EquipSetEntry (&in)[kEquipSlotCount],
                      EquipSetEntry (&out)[kEquipSlotCount]) {
    // The traits pick one of four treatments for the whole set. Types that are not a player body
    // keep their entries as they are. A ghost has everything normalised except armour entries that
    // are not valid, which stay as given. The remaining player bodies use Normalize or
    // NormalizeAlt, depending on column3.
    const ChrTypeTraits& traits = ChrType::GetTraits(ChrType::FromCharacter(owner));
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        const EquipSetEntry& entry = in[slot];
        if (traits.typeClass != kChrTypeClassPlayerBody) {
            out[slot] = entry;
        } else if (traits.role == kChrTypeRoleGhost) {
            const bool keep = GetEquipSlotInfo(slot).kind == kEquipSlotKindArmour && !entry.IsValid();
            out[slot] = keep ? entry : EquipSetEntry::Normalize(slot, entry);
        } else if (traits.column3 != 0) {
            out[slot] = EquipSetEntry::Normalize(slot, entry);
        } else {
            out[slot] = EquipSetEntry::NormalizeAlt(slot, entry);
        }
    }
}

// Level and attribute start at 0 and durability at -1, the value RestoreDurability also writes and
// BuildAuxFromInventory gives without an inventory. Callers that know a level or attribute set it
// afterwards.
EquipSetEntry MakeFromRef(const EquipSlotRef& ref, zk_uint16 quantity) {
    EquipSetEntry entry;
    entry.ref = ref;
    entry.quantity = quantity;
    entry.level = 0;
    entry.attribute = 0;
    entry.durability = -1.0f;
    return entry;
}

// Reads up to size bytes; answers the count that came (a short stream ends it).
zk_uint32 ReadUpTo(ZKIO::ZKInputStream& stream, zk_uint8* out, zk_uint32 size) {
    zk_uint32 got = 0;
    while (got < size) {
        const zk_int32 n = stream.Read(out + got, size - got);
        // Zero or a negative count ends the loop, so the end of the stream and an error look the
        // same to the caller: fewer bytes than asked for.
        if (n <= 0) break;
        // The count is capped at what was still wanted. With size 10, got 8 and a reported 5, only
        // 2 are added; otherwise got would pass size.
        got += static_cast<zk_uint32>(n) < size - got ? static_cast<zk_uint32>(n) : size - got;
    }
    return got;
}

// Writes four bytes per slot in slot order, so out must hold kEquipSlotCount * 4 bytes. An id of
// -1 is stored as FF FF FF FF, and LoadIds turns it back into -1.
void StoreIds(const EquipSetEntry (&entries)[kEquipSlotCount], zk_uint8* out) {
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot)
        ZKUT::StoreLittleEndian32(out + slot * 4, static_cast<zk_uint32>(entries[slot].ref.paramId));
}

void LoadIds(const zk_uint8* in, zk_int32 (&ids)[kEquipSlotCount]) {
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot)
        ids[slot] = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(in + slot * 4));
}

// The loops over kEquipDurabilitySlots run to the summary's count, so the two counts must agree; a
// larger one would read past the table.
static_assert(EquipSetSummary::kDurabilityCount == kEquipDurabilitySlotCount);

// The PlayerStatusParam row (item ids): weapons by slot with their level and attribute bytes,
// armour with its level bytes, rings, ammunition with its counts, items with their counts,
// spells and gestures.
namespace PlayerStatus {
// Indexed by slot, where even slots are the left hand and odd ones the right. The row keeps the
// right hand's three ids first (136, 140, 144) and the left's after them (148, 152, 156), hence
// the alternating offsets: slot 3 reads byte 140.
constexpr zk_uint32 kWeaponIdAt[6] = {148, 136, 152, 140, 156, 144};
// Same slot order as the ids, four bytes apart. The attribute byte directly follows the level
// byte: slot 0 has its level at 204 and its attribute at 205.
constexpr zk_uint32 kWeaponLevelAt[6] = {204, 192, 208, 196, 212, 200};
constexpr ParamRowField<zk_int32> kArmourIds{160};
constexpr ParamRowField<zk_uint8> kArmourLevels{216};
constexpr ParamRowField<zk_int32> kRingIds{176};
constexpr ParamRowField<zk_int32> kAmmunitionIds{236};
constexpr ParamRowField<zk_uint16> kAmmunitionCounts{252};
// The arrays lie back to back: ten 4-byte item ids from 36 end at 76, ten 2-byte counts end at 96,
// and ten spell ids end at 136, where the weapon ids begin.
constexpr ParamRowField<zk_int32> kItemIds{36};
constexpr ParamRowField<zk_uint16> kItemCounts{76};
constexpr ParamRowField<zk_int32> kSpellIds{96};
constexpr ParamRowField<zk_int32> kGestureIds{260};
// The inventory's two item-table values.
constexpr ParamRowField<zk_uint8> kTableValues{232};
}  // namespace PlayerStatus

// The NpcPlayerStatusParam row: equipment parameter ids for weapons, armour, ammunition and
// spells; item ids for rings, items and gestures.
namespace NpcPlayerStatus {
// Again the right hand's ids (108, 112, 116) come before the left's. No levels, attributes or
// counts are read from this row, so entries built from it have level 0 and count 1.
constexpr zk_uint32 kWeaponIdAt[6] = {120, 108, 124, 112, 128, 116};
constexpr ParamRowField<zk_int32> kArmourIds{132};
constexpr ParamRowField<zk_int32> kRingIds{148};
constexpr ParamRowField<zk_int32> kAmmunitionIds{164};
constexpr ParamRowField<zk_int32> kItemIds{28};
constexpr ParamRowField<zk_int32> kSpellIds{68};
constexpr ParamRowField<zk_int32> kGestureIds{180};
}  // namespace NpcPlayerStatus

// These counts are the lengths of the arrays in the rows as well as the number of slots filled.
// Raising one makes the builders read into the field that follows.
constexpr zk_int32 kStatusItemCount = 10;
constexpr zk_int32 kStatusSpellCount = 10;
constexpr zk_int32 kGestureCount = 8;
constexpr zk_int32 kArmourCount = 4;
constexpr zk_int32 kRingCount = 4;
constexpr zk_int32 kWeaponSlotCount = 6;

void MakeAllEmpty(EquipSetEntry (&out)[kEquipSlotCount]) {
    for (EquipSetEntry& entry : out) entry = EquipSetEntry{};
}

// The entry's item, count, upgrade level and attribute into the inventory's equipment slot;
// false, giving nothing, when the quantity or the item id is below 1.
bool AddEquipEntry(ItemInventory2& inventory, zk_int32 slot, const EquipSetEntry& entry) {
    // Empty slots of a starting set end here, so a caller can offer every slot without testing it
    // first.
    if (entry.quantity < 1 || entry.ref.itemId < 1) return false;
    ItemAddRequest item;
    item.itemId = static_cast<zk_int32>(entry.ref.itemId);
    // The entry's count is unsigned and the request's is signed 16-bit. A count of 40000 would
    // turn negative in the cast, so it is held at 32767.
    item.count = static_cast<zk_int16>(entry.quantity > 0x7FFF ? 0x7FFF : entry.quantity);
    item.upgradeLevel = entry.level;
    item.customAttribute = entry.attribute;
    item.durability = entry.durability;
    return inventory.EquipSlotAcquire(slot, item);
}

}  // namespace EquipSetDetail

void EquipSet::Reset() {
    m_owner = nullptr;
    for (EquipSetEntry& entry : m_entries) entry = EquipSetEntry{};
    // Filling with 0xFF bytes makes every mirror id -1, the same answer GetMirrorId gives for a
    // slot out of range.
    std::memset(m_idMirror, 0xFF, sizeof(m_idMirror));
    for (zk_uint16& count : m_ammunitionCounts) count = 0;
    m_flags = 0;
}

// Normalisation depends on the owner's type, but the entries are not normalised here. The dirty
// mark makes the next SetSlotItem store the whole set normalised for the new owner, even if its
// own slot does not change.
bool EquipSet::SetOwner(CharacterCtrlBase* owner) {
    m_owner = owner;
    MarkDirty();
    return true;
}

// Tests the role of the owner's type and does not compare the owner with the local player
// character; that character only has to exist.
bool EquipSet::IsOwnerPlayerType() const {
    if (m_owner == nullptr || LocalPlayerCharacter() == nullptr) return false;
    return ChrType::GetRole(ChrType::FromCharacter(m_owner)) == kChrTypeRoleLocalPlayer;
}

// Returns a reference into the set, not a copy, so a later write to the set shows through it.
const EquipSetEntry& EquipSet::GetEntry(zk_int32 slot) const {
    return EquipSetDetail::InRange(slot) ? m_entries[slot] : EquipSetDetail::kEmptyEntry;
}

zk_int32 EquipSet::GetMirrorId(zk_int32 slot) const {
    return EquipSetDetail::InRange(slot) ? m_idMirror[slot] : -1;
}

zk_uint16 EquipSet::GetAmmunitionCount(zk_int32 index) const {
    return index >= 0 && index < kEquipAmmunitionSlotCount ? m_ammunitionCounts[index] : 0;
}

// Works on a copy: puts the entry in, normalises all slots for the owner, and stores the result
// only if the set is dirty by then. The slot is returned whether or not anything was stored. A
// slot out of range replaces nothing and compares the empty entry with itself, so it causes no
// mark.
zk_int32 EquipSet::SetSlotItem(zk_int32 slot, const EquipSetEntry& entry) {
    using namespace EquipSetDetail;
    // The upload may carry the equipment, so it is told on every write, changed or not.
    if (NetSvrManager* server = NetGetSvrManager()) server->RequestPlayerStatusUpload();
    EquipSetEntry copy[kEquipSlotCount];
    std::memcpy(static_cast<void*>(copy), m_entries, sizeof(copy));
    if (InRange(slot)) copy[slot] = entry;
    EquipSetEntry normalized[kEquipSlotCount];
    NormalizeEntries(m_owner, copy, normalized);
    const EquipSetEntry& now = InRange(slot) ? normalized[slot] : kEmptyEntry;
    // This refers to the live entry, so the comparison has to be done before the entries are
    // overwritten below.
    const EquipSetEntry& before = GetEntry(slot);
    // The normalised entry is compared, not the requested one: a request that normalises to the id
    // already worn is no change. Counts matter for ammunition only, so arrows going from 20 to 19
    // mark the set, while an item count going from 5 to 4 does not. A difference in level,
    // attribute or durability alone does not mark it either.
    if (now.ref.paramId != before.ref.paramId ||
        (IsAmmunitionSlot(slot) && now.quantity != before.quantity))
        MarkDirty();
    // A set already dirty from an earlier change passes this test even when this slot is
    // unchanged, and is stored again in full.
    if (!IsDirty()) return slot;
    // All slots are stored, since normalising may have altered others too; the mirror id and
    // ammunition count below follow for the written slot only.
    std::memcpy(static_cast<void*>(m_entries), normalized, sizeof(m_entries));
    if (InRange(slot)) {
        m_idMirror[slot] = m_entries[slot].ref.paramId;
        if (IsAmmunitionSlot(slot)) m_ammunitionCounts[slot - kEquipSlotAmmunition] = m_entries[slot].quantity;
    }
    return slot;
}

// The slot decides the item type, so the same number means a weapon in one slot and a ring in
// another. The entry gets level 0, attribute 0 and durability -1.
zk_int32 EquipSet::SetSlotItemById(zk_int32 slot, zk_int32 paramId, zk_uint16 quantity) {
    return SetSlotItem(slot, EquipSetDetail::MakeFromRef(
                                 EquipSlotRef::Init(GetEquipSlotInfo(slot).itemType, paramId), quantity));
}

// Takes the entries exactly as given and brings mirror and ammunition counts into line with them.
// There is no normalising, dirty mark or upload request, unlike SetSlotItem.
void EquipSet::Assign(const EquipSetEntry (&entries)[kEquipSlotCount]) {
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        m_entries[slot] = entries[slot];
        m_idMirror[slot] = entries[slot].ref.paramId;
    }
    for (zk_int32 i = 0; i < kEquipAmmunitionSlotCount; ++i)
        m_ammunitionCounts[i] = entries[kEquipSlotAmmunition + i].quantity;
}

// Works in two passes. The loop sends each of the source's mirror ids through SetSlotItem, which
// deals with the dirty mark, the mirror and the ammunition counts. The source's full entries then
// replace what the loop stored.
void EquipSet::ApplyIdBlock(const EquipSet& source) {
    // Taken first: the source may be this set, whose entries the writes below replace.
    EquipSetEntry sourceEntries[kEquipSlotCount];
    zk_int32 sourceIds[kEquipSlotCount];
    zk_uint16 sourceCounts[kEquipAmmunitionSlotCount];
    std::memcpy(static_cast<void*>(sourceEntries), source.m_entries, sizeof(sourceEntries));
    std::memcpy(sourceIds, source.m_idMirror, sizeof(sourceIds));
    std::memcpy(sourceCounts, source.m_ammunitionCounts, sizeof(sourceCounts));
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        const bool ammunition = EquipSetDetail::IsAmmunitionSlot(slot);
        const zk_uint16 quantity = ammunition ? sourceCounts[slot - kEquipSlotAmmunition] : 1;
        SetSlotItem(slot, EquipSetDetail::MakeFromRef(
                              EquipSlotRef::Init(GetEquipSlotInfo(slot).itemType, sourceIds[slot]), quantity));
    }
    // The loop's entries were made from ids alone. A level 5 weapon stands at level 0 after it and
    // regains its level, attribute, durability and count from the source's entry here, as far as
    // normalising for this owner leaves them.
    EquipSetDetail::NormalizeEntries(m_owner, sourceEntries, m_entries);
}

// Ammunition quantities come from m_ammunitionCounts, so new counts must be loaded before this
// call; every other slot gets a quantity of 1. Only the entries are written, which lets
// ApplySummary pass the mirror itself as ids.
void EquipSet::RebuildFromIds(const zk_int32 (&ids)[kEquipSlotCount], const EquipSetAuxBlock& aux) {
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        EquipSetEntry& entry = m_entries[slot];
        entry.ref = EquipSlotRef::Init(GetEquipSlotInfo(slot).itemType, ids[slot]);
        entry.quantity =
            EquipSetDetail::IsAmmunitionSlot(slot) ? m_ammunitionCounts[slot - kEquipSlotAmmunition] : 1;
        entry.level = aux.level[slot];
        entry.attribute = aux.attribute[slot];
        entry.durability = aux.durability[slot];
    }
}

void EquipSet::Normalized(const CharacterCtrlBase* owner, EquipSetEntry (&out)[kEquipSlotCount]) const {
    EquipSetDetail::NormalizeEntries(owner, m_entries, out);
}

EquipSetAuxBlock& EquipSet::BuildAuxFromInventory(EquipSetAuxBlock& out, ItemInventory2* inventory) {
    // Clearing first gives level 0 and attribute 0 to the slots whose branch sets neither, such as
    // rings, and to all slots without an inventory.
    std::memset(&out, 0, sizeof(out));
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        if (inventory == nullptr) {
            out.durability[slot] = -1.0f;
            continue;
        }
        const EquipSlotInfo& info = GetEquipSlotInfo(slot);
        switch (info.kind) {
            case kEquipSlotKindWeapon: {
                // The inventory is asked by weapon index and hand: slot 5 becomes 2 and 1, the
                // third weapon of the right hand, and slot 0 becomes 0 and 0, the first of the
                // left.
                out.durability[slot] = inventory->GetWeaponSlotValue(slot / 2, slot % 2);
                inventory->GetWeaponSlotState(slot / 2, slot % 2, out.level[slot], out.attribute[slot]);
                break;
            }
            case kEquipSlotKindArmour: {
                out.durability[slot] = inventory->GetArmorSlotValue(info.indexInGroup);
                // The call needs somewhere to put an attribute, but armour's is dropped, so
                // out.attribute stays 0 for these slots.
                zk_uint8 attribute = 0;
                inventory->GetArmorSlotState(info.indexInGroup, out.level[slot], attribute);
                break;
            }
            case kEquipSlotKindRing:
                out.durability[slot] = inventory->GetRingSlotValue(info.indexInGroup);
                break;
            default:
                out.durability[slot] = 0.0f;
                break;
        }
    }
    return out;
}

EquipSetAuxBlock& EquipSet::BuildAuxFromSummary(EquipSetAuxBlock& out, const EquipSetSummary& summary,
                                                const zk_float32 (&durability)[EquipSetSummary::kDurabilityCount]) {
    std::memset(&out, 0, sizeof(out));
    // Slots outside kEquipDurabilitySlots keep -1, because the summary's durability array has no
    // value for them.
    for (zk_float32& value : out.durability) value = -1.0f;
    for (zk_int32 i = 0; i < EquipSetSummary::kDurabilityCount; ++i)
        out.durability[kEquipDurabilitySlots[i]] = durability[i];
    // The index is the slot number itself: levels and attributes cover the first slots of the set,
    // and the slots after them keep the 0 from the clearing above.
    for (zk_uint32 i = 0; i < EquipSetSummary::kLevelCount; ++i)
        out.level[i] = summary.bytes[EquipSetSummary::kLevelsAt + i];
    for (zk_uint32 i = 0; i < EquipSetSummary::kAttributeCount; ++i)
        out.attribute[i] = summary.bytes[EquipSetSummary::kAttributesAt + i];
    return out;
}

// The id block goes first, then the ammunition block, each only if its flag is set. The stream
// holds no flags, so Read must be given the same ones. A short write stops the rest and returns
// false; flags of 0 write nothing and return true.
bool EquipSet::Write(ZKIO::ZKOutputStream& stream, zk_int32 flags) const {
    bool complete = true;
    if ((flags & kFlagIdBlock) != 0) {
        zk_uint8 block[kIdBlockSize];
        EquipSetDetail::StoreIds(m_entries, block);
        complete = stream.Write(block, kIdBlockSize) == kIdBlockSize;
    }
    if (complete && (flags & kFlagAmmunitionBlock) != 0) {
        zk_uint8 block[kAmmunitionBlockSize];
        for (zk_int32 i = 0; i < kEquipAmmunitionSlotCount; ++i)
            ZKUT::StoreLittleEndian16(block + i * 2, m_ammunitionCounts[i]);
        complete = stream.Write(block, kAmmunitionBlockSize) == kAmmunitionBlockSize;
    }
    return complete;
}

// A false result does not mean the set is unchanged. After a short id block the ammunition block
// is skipped, but the entries are still rebuilt from what arrived.
bool EquipSet::Read(ZKIO::ZKInputStream& stream, zk_int32 flags, ItemInventory2* inventory) {
    // Starts as zeros so that ids missing from a short stream come out as 0 instead of
    // indeterminate bytes.
    zk_uint8 block[kIdBlockSize] = {};
    bool complete = true;
    zk_int32 ids[kEquipSlotCount];
    if ((flags & kFlagIdBlock) != 0) {
        complete = EquipSetDetail::ReadUpTo(stream, block, kIdBlockSize) == kIdBlockSize;
        EquipSetDetail::LoadIds(block, m_idMirror);
    }
    if (complete && (flags & kFlagAmmunitionBlock) != 0) {
        // Counts that did not come keep their value.
        zk_uint8 counts[kAmmunitionBlockSize];
        for (zk_int32 i = 0; i < kEquipAmmunitionSlotCount; ++i)
            ZKUT::StoreLittleEndian16(counts + i * 2, m_ammunitionCounts[i]);
        complete = EquipSetDetail::ReadUpTo(stream, counts, kAmmunitionBlockSize) == kAmmunitionBlockSize;
        for (zk_int32 i = 0; i < kEquipAmmunitionSlotCount; ++i)
            m_ammunitionCounts[i] = ZKUT::LoadLittleEndian16(counts + i * 2);
    }
    EquipSetDetail::LoadIds(block, ids);
    EquipSetAuxBlock aux;
    // The stream has no levels, attributes or durability, so they are taken from the inventory;
    // without one they become 0, 0 and -1. This has to follow the ammunition block, whose counts
    // become the entries' quantities.
    RebuildFromIds(ids, BuildAuxFromInventory(aux, inventory));
    return complete;
}

// Ids, levels and attributes go into the byte array. Durability travels separately through
// GetSummaryDurability, and ApplySummary needs both.
EquipSetSummary& EquipSet::MakeSummary(EquipSetSummary& out) const {
    EquipSetDetail::StoreIds(m_entries, out.bytes);
    for (zk_uint32 i = 0; i < EquipSetSummary::kLevelCount; ++i)
        out.bytes[EquipSetSummary::kLevelsAt + i] = m_entries[i].level;
    for (zk_uint32 i = 0; i < EquipSetSummary::kAttributeCount; ++i)
        out.bytes[EquipSetSummary::kAttributesAt + i] = m_entries[i].attribute;
    return out;
}

// Ammunition counts are not part of a summary, so ammunition entries are rebuilt with the counts
// this set already holds.
void EquipSet::ApplySummary(const EquipSetSummary& summary,
                            const zk_float32 (&durability)[EquipSetSummary::kDurabilityCount]) {
    EquipSetDetail::LoadIds(summary.bytes, m_idMirror);
    EquipSetAuxBlock aux;
    RebuildFromIds(m_idMirror, BuildAuxFromSummary(aux, summary, durability));
}

void EquipSet::GetSummaryDurability(zk_float32 (&out)[EquipSetSummary::kDurabilityCount]) const {
    for (zk_int32 i = 0; i < EquipSetSummary::kDurabilityCount; ++i)
        out[i] = m_entries[kEquipDurabilitySlots[i]].durability;
}

// World, status id and row are all checked before the first write, so false leaves the set and the
// inventory as they were. A null inventory is allowed: then only the set is filled.
bool EquipSet::LoadFromPlayerStatus(ItemInventory2* inventory) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return false;
    const zk_int32 statusId = characters->GetPlayerAppearanceId();
    const void* row = statusId != 0 ? characters->GetPlayerStatusParam(statusId) : nullptr;
    if (row == nullptr) return false;
    EquipSetEntry built[kEquipSlotCount];
    BuildFromPlayerStatus(row, built);
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) {
        SetSlotItem(slot, built[slot]);
        // The inventory receives the entry as built from the row, while the set holds its
        // normalised form. The result is ignored because empty slots are refused as a matter of
        // course.
        if (inventory != nullptr) EquipSetDetail::AddEquipEntry(*inventory, slot, built[slot]);
    }
    if (inventory != nullptr) {
        // The row's two starting levels of the flask (its uses and its amount of effect); the
        // inventory takes them only while it is given its starting equipment.
        using EquipSetDetail::PlayerStatus::kTableValues;
        inventory->SetTableValue(FindItemTableRow(0), ReadRow(row, kTableValues));
        inventory->SetTableValue(FindItemTableRow(1), ReadRow(row, kTableValues.At(1)));
    }
    return true;
}

// When the owner has the local player's type but there is no game data or inventory, the set is
// still loaded and only the inventory part is left out.
bool EquipSet::LoadFromPlayerStatusForPlayer() {
    if (!IsOwnerPlayerType()) return false;
    GameWorld* game = GetGameWorld();
    ItemInventory2* inventory =
        game != nullptr && game->GetGameDataManager() != nullptr ? game->GetGameDataManager()->GetItemInventory() : nullptr;
    return LoadFromPlayerStatus(inventory);
}

// An entry at 0 is not restored, and one already at -1 has nothing to change: 35 becomes -1, 0
// stays 0. The set is not marked dirty.
void EquipSet::RestoreDurability() {
    for (EquipSetEntry& entry : m_entries)
        if (EquipSetEntry::GetDurability(entry) > 0.0f) entry.durability = -1.0f;
}

// The row must not be null and must reach past the last gesture id, since fields are read by
// offset without a size test. The offset names exist in both status namespaces, so each builder
// opens only its own.
void EquipSet::BuildFromPlayerStatus(const void* row, EquipSetEntry (&out)[kEquipSlotCount]) {
    using namespace EquipSetDetail;
    using namespace EquipSetDetail::PlayerStatus;
    MakeAllEmpty(out);
    // This row holds item ids, so references are made with InitFromItem; Init would take the same
    // number as an equipment parameter id.
    const auto fromItem = [row](zk_uint8 type, ParamRowField<zk_int32> field, zk_uint16 quantity) {
        return MakeFromRef(EquipSlotRef::InitFromItem(type, ReadRow(row, field)), quantity);
    };
    for (zk_int32 slot = 0; slot < kWeaponSlotCount; ++slot) {
        out[slot] = fromItem(kEquipItemTypeWeapon, ParamRowField<zk_int32>{kWeaponIdAt[slot]}, 1);
        out[slot].level = ReadRow(row, ParamRowField<zk_uint8>{kWeaponLevelAt[slot]});
        out[slot].attribute = ReadRow(row, ParamRowField<zk_uint8>{kWeaponLevelAt[slot] + 1});
    }
    for (zk_int32 i = 0; i < kArmourCount; ++i) {
        out[kEquipSlotArmour + i] = fromItem(kEquipItemTypeProtector, kArmourIds.At(i), 1);
        // Armour has a level byte but no attribute byte in the row, so its attribute stays at the
        // 0 from MakeFromRef.
        out[kEquipSlotArmour + i].level = ReadRow(row, kArmourLevels.At(i));
    }
    for (zk_int32 i = 0; i < kRingCount; ++i) out[kEquipSlotRings + i] = fromItem(kEquipItemTypeRing, kRingIds.At(i), 1);
    for (zk_int32 i = 0; i < kEquipAmmunitionSlotCount; ++i)
        out[kEquipSlotAmmunition + i] =
            fromItem(kEquipItemTypeAmmunition, kAmmunitionIds.At(i), ReadRow(row, kAmmunitionCounts.At(i)));
    for (zk_int32 i = 0; i < kStatusItemCount; ++i)
        out[kEquipSlotItems + i] = fromItem(kEquipItemTypeGoods, kItemIds.At(i), ReadRow(row, kItemCounts.At(i)));
    for (zk_int32 i = 0; i < kStatusSpellCount; ++i)
        out[kEquipSlotSpells + i] = fromItem(kEquipItemTypeSpell, kSpellIds.At(i), 1);
    for (zk_int32 i = 0; i < kGestureCount; ++i)
        out[kEquipSlotGestures + i] = fromItem(kEquipItemTypeGesture, kGestureIds.At(i), 1);
}

void EquipSet::BuildFromNpcPlayerStatus(const void* row, EquipSetEntry (&out)[kEquipSlotCount]) {
    using namespace EquipSetDetail;
    using namespace EquipSetDetail::NpcPlayerStatus;
    MakeAllEmpty(out);
    // Two ways of making a reference are needed because the row mixes id kinds. Using the wrong
    // one for a field still compiles but reads the number as the other kind of id.
    const auto byId = [row](zk_uint8 type, ParamRowField<zk_int32> field) {
        return MakeFromRef(EquipSlotRef::Init(type, ReadRow(row, field)), 1);
    };
    const auto fromItem = [row](zk_uint8 type, ParamRowField<zk_int32> field) {
        return MakeFromRef(EquipSlotRef::InitFromItem(type, ReadRow(row, field)), 1);
    };
    for (zk_int32 slot = 0; slot < kWeaponSlotCount; ++slot)
        out[slot] = byId(kEquipItemTypeWeapon, ParamRowField<zk_int32>{kWeaponIdAt[slot]});
    for (zk_int32 i = 0; i < kArmourCount; ++i) out[kEquipSlotArmour + i] = byId(kEquipItemTypeProtector, kArmourIds.At(i));
    for (zk_int32 i = 0; i < kEquipAmmunitionSlotCount; ++i)
        out[kEquipSlotAmmunition + i] = byId(kEquipItemTypeAmmunition, kAmmunitionIds.At(i));
    for (zk_int32 i = 0; i < kStatusSpellCount; ++i) out[kEquipSlotSpells + i] = byId(kEquipItemTypeSpell, kSpellIds.At(i));
    for (zk_int32 i = 0; i < kRingCount; ++i) out[kEquipSlotRings + i] = fromItem(kEquipItemTypeRing, kRingIds.At(i));
    for (zk_int32 i = 0; i < kStatusItemCount; ++i) out[kEquipSlotItems + i] = fromItem(kEquipItemTypeGoods, kItemIds.At(i));
    for (zk_int32 i = 0; i < kGestureCount; ++i)
        out[kEquipSlotGestures + i] = fromItem(kEquipItemTypeGesture, kGestureIds.At(i));
}

// The four item ids are in the order of the armour slots; every other slot comes out empty.
void EquipSet::BuildArmourOnly(const zk_int32 (&protectorItemIds)[4], EquipSetEntry (&out)[kEquipSlotCount]) {
    EquipSetDetail::MakeAllEmpty(out);
    for (zk_int32 i = 0; i < EquipSetDetail::kArmourCount; ++i)
        out[kEquipSlotArmour + i] =
            EquipSetDetail::MakeFromRef(EquipSlotRef::InitFromItem(kEquipItemTypeProtector, protectorItemIds[i]), 1);
}

// The builders trust these sizes when reading by offset. In the first row the eighth gesture id is
// read furthest in, at 260 + 7 * 4 = 288, and in the second at 180 + 7 * 4 = 208, each four bytes
// long. A field added further back needs the matching size constant raised.
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::PlayerStatusParam) >= EquipSet::kPlayerStatusRowSize);
static_assert(GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam) >= EquipSet::kNpcPlayerStatusRowSize);

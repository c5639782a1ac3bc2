/*
 * Turns item lot rows into pack contents or direct gifts. A lot id is first chosen by probing the
 * rows above a base id; RollLot then decodes that row and fills the request as the row's mode
 * says. A rolling mode weighs the slots, draws a number up to the total and walks the running sum
 * to a slot. Rows, random words and inventory questions come through the object GetServices
 * returns, so SetServices can replace them all. ExpandSpecialItems works on contents already made,
 * swapping special entries for picks from lots of their own.
 */
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackStore.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapItemLotDetail {

// The row holds columns, not slot records: ten bytes each from 4, 14, 24 and 34, then ten 4-byte
// words each from 44 and 84. Slot 3 has its quantity at 4 + 3 = 7 and its item id at 44 + 12 = 56.
constexpr zk_size_t kQuantityOffset = 4;
constexpr zk_size_t kByteAOffset = 14;
constexpr zk_size_t kByteBOffset = 24;
constexpr zk_size_t kGuaranteedOffset = 34;
constexpr zk_size_t kItemIdOffset = 44;
constexpr zk_size_t kChanceOffset = 84;
// Chance rolls below this total roll over 10001 outcomes: chances are hundredths of a percent.
constexpr zk_uint32 kChanceScale = 10000;
constexpr zk_float32 kEquipmentDiscoveryScale = 0.01f;
// Flag i switches effect value i on in GetItemDiscovery: flags of 0x180000 add the first two
// values.
constexpr zk_uint32 kEffectDiscoveryFlags[MapItemLotServices::kEffectBonuses] = {0x80000, 0x100000, 0x200000,
                                                                                 0x400000};
// Shares its index with kSpecialLotBases, and index i is special type i + 2, so both tables must
// keep the same order.
constexpr zk_uint32 kSpecialItems[4] = {50885000, 50880000, 60511000, 60450000};
constexpr zk_int32 kSpecialLotBases[4] = {50000000, 50000100, 50000200, 50000300};

// Not owned: an object set here must live as long as lots are made with it. Null selects the
// default services.
MapItemLotServices* g_services = nullptr;

// A roll over the modulus; a modulus of 0 (the total was the largest word) takes the word itself.
zk_uint32 Roll(zk_uint32 modulus) {
    const zk_uint32 word = MapItemLot::GetServices().NextRandom();
    // Callers pass the highest outcome plus one, so Roll(total + 1) gives 0 to total.
    return modulus == 0 ? word : word % modulus;
}

bool FindRow(zk_int32 lotType, zk_int32 lotId, MapItemLotRow* out) {
    zk_size_t bytes = 0;
    const void* row = MapItemLot::GetServices().FindLotRow(lotType, lotId, &bytes);
    // A row too short to decode counts as no row.
    return row != nullptr && MapItemLotRow::Read(row, bytes, out);
}

MapItemPackEntry EntryOf(const MapItemLotRow& row, zk_int32 slot) {
    MapItemPackEntry entry;
    entry.itemId = row.itemId[slot];
    entry.value = MapItemLot::GetServices().GetItemValue(row.itemId[slot]);
    entry.quantity = row.quantity[slot];
    entry.lotByteA = row.byteA[slot];
    entry.lotByteB = row.byteB[slot];
    return entry;
}

bool Take(const MapItemLotRow& row, zk_int32 slot, MapItemLotRequest& request) {
    if (!request.contents.Append(EntryOf(row, slot))) return false;
    // The bit is set only once the entry is in, so a full pack does not use the slot up. In later
    // rolls of the same request it gives the slot weight 0, so no slot is rolled twice.
    request.pickedMask = static_cast<zk_uint16>(request.pickedMask | (1u << slot));
    return true;
}

void ChanceRolls(const MapItemLotRow& row, MapItemLotRequest& request) {
    for (zk_int32 roll = 0; roll < row.rolls && !request.contents.IsFull(); ++roll) {
        // Weighed anew for each roll, because the slot picked before no longer counts.
        const zk_uint32 total = MapItemLot::GetTotalWeight(row, MapItemLotRow::kChanceRolls, request);
        if (total == 0) return;
        // Weights of 500 and 1500 total 2000, and the roll runs from 0 to 10000: up to 500 picks
        // the first slot, 501 to 2000 the second, and anything higher gives nothing for this roll.
        // From a total of 10000 up, the roll ends at the total and does not miss.
        const zk_uint32 r = Roll(total >= kChanceScale ? total + 1 : kChanceScale + 1);
        if (r > total) continue;
        const zk_int32 slot = MapItemLot::PickSlot(row, MapItemLotRow::kChanceRolls, request, r);
        if (slot >= 0) Take(row, slot, request);
    }
}

void WeightedRolls(const MapItemLotRow& row, MapItemLotRequest& request) {
    for (zk_int32 roll = 0; roll < row.rolls && !request.contents.IsFull(); ++roll) {
        const zk_uint32 total = MapItemLot::GetTotalWeight(row, MapItemLotRow::kWeightedRolls, request);
        if (total == 0) {
            // Nothing left to roll for: the first roll gives what the lot guarantees.
            if (roll != 0) return;
            // Guaranteed slots have no weight in this mode, so this loop is the only way it gives
            // them. A pack that takes no more ends it.
            for (zk_int32 slot = 0; slot < MapItemLotRow::kSlotCount; ++slot)
                if (row.quantity[slot] != 0 && row.guaranteed[slot] != 0 && !Take(row, slot, request)) break;
            return;
        }
        // Unlike a chance roll, this one ends at the total, so the weights only decide which slot
        // wins and not whether one does.
        const zk_int32 slot = MapItemLot::PickSlot(row, MapItemLotRow::kWeightedRolls, request, Roll(total + 1));
        if (slot >= 0) Take(row, slot, request);
    }
}

void TakeAll(const MapItemLotRow& row, MapItemLotRequest& request) {
    const MapItemLotServices& services = MapItemLot::GetServices();
    for (zk_int32 slot = 0; slot < MapItemLotRow::kSlotCount && !request.contents.IsFull(); ++slot) {
        // The excluded mask does not hold back a guaranteed slot. Chances play no part in this
        // mode.
        const bool counts = row.guaranteed[slot] != 0 || (request.excludedMask & (1u << slot)) == 0;
        if (row.quantity[slot] != 0 && counts && !services.PlayerHasItem(row.itemId[slot])) Take(row, slot, request);
    }
}

}  // namespace MapItemLotDetail

namespace MILD = MapItemLotDetail;

bool MapItemLotRow::Read(const void* data, zk_size_t size, MapItemLotRow* out) {
    if (data == nullptr || out == nullptr || size < kByteSize) return false;
    const zk_uint8* in = static_cast<const zk_uint8*>(data);
    // Filled aside and copied at the end, so a refused row leaves the caller's object as it was.
    MapItemLotRow row;
    row.mode = in[0];
    row.rolls = in[1];
    for (zk_int32 i = 0; i < kSlotCount; ++i) {
        row.quantity[i] = in[MILD::kQuantityOffset + i];
        row.byteA[i] = in[MILD::kByteAOffset + i];
        row.byteB[i] = in[MILD::kByteBOffset + i];
        row.guaranteed[i] = in[MILD::kGuaranteedOffset + i];
        row.itemId[i] = ZKUT::LoadLittleEndian32(in + MILD::kItemIdOffset + 4 * i);
        const zk_uint32 bits = ZKUT::LoadLittleEndian32(in + MILD::kChanceOffset + 4 * i);
        // Copying the bits turns the decoded word into a float without reading the row through a
        // float pointer, which its alignment might not allow.
        std::memcpy(&row.chance[i], &bits, sizeof(bits));
    }
    *out = row;
    return true;
}

// ---- The game's services

const void* MapItemLotServices::FindLotRow(zk_int32 lotType, zk_int32 lotId, zk_size_t* bytes) const {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    if (data == nullptr || lotType < kMapItemLotChr || lotType > kMapItemLotSvrEvent) return nullptr;
    // The lot type is added to the first lot table's number, so the lot types must follow the
    // order of the tables; the range check above keeps the sum among them.
    const auto table = static_cast<Item2ParamContainer::Table>(Item2ParamContainer::kItemLotParam2Chr + lotType);
    const ParamTable view = data->GetItemParams().GetTable(table).View();
    const void* row = view.FindRow(static_cast<zk_uint32>(lotId));
    if (row != nullptr && bytes != nullptr) *bytes = view.GetRowBytes(row);
    return row;
}

namespace MapItemLotDetail {
ItemInventory2* Inventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}
}  // namespace MapItemLotDetail

bool MapItemLotServices::HasInventory() const { return MILD::Inventory() != nullptr; }

bool MapItemLotServices::PlayerHasItem(zk_uint32 itemId) const {
    ItemInventory2* inventory = MILD::Inventory();
    // Without an inventory nothing counts as held, so this test rules no slot out.
    return inventory != nullptr && inventory->IsUniqueItemHeld(static_cast<zk_int32>(itemId));
}

zk_float32 MapItemLotServices::GetItemValue(zk_uint32 itemId) const {
    ItemInventory2* inventory = MILD::Inventory();
    return inventory != nullptr ? inventory->GetMaxDurability(static_cast<zk_int32>(itemId)) : 0.0f;
}

zk_uint32 MapItemLotServices::NextRandom() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRandom().Next() : 0;
}

zk_float32 MapItemLotServices::GetDiscoveryBase(zk_int32 index) const {
    // The player's data keeps no item-discovery values yet.
    (void)index;
    return 0.0f;
}

void MapItemLotServices::GetEquipmentDiscovery(zk_float32 (&out)[kEquipmentSlots]) const {
    for (zk_float32& value : out) value = 0.0f;
}

void MapItemLotServices::GetEffectDiscovery(zk_float32 (&values)[kEffectBonuses], zk_uint32* flags) const {
    for (zk_float32& value : values) value = 0.0f;
    if (flags != nullptr) *flags = 0;
}

bool MapItemLotServices::IsGuest() const { return NetGetGameManagerFlag(); }

bool MapItemLotServices::IsSpecialLotSwitchOn() const {
    // The event manager has no special-lot switch yet: special items stay as they are.
    return false;
}

zk_int32 MapItemLotServices::GetAreaSpecialValue() const { return 0; }

void MapItemLotServices::SetAreaSpecialValue(zk_int32 value) { (void)value; }

zk_uint16* MapItemLotServices::GetSpecialLotMask(zk_int32 specialType, zk_int32 lotIndex) {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // The caller gets the store's own mask and writes taken slots straight into it. Without a map
    // manager it gets null, and taken slots are not remembered.
    return maps != nullptr ? maps->GetItemPackStore()->GetSpecialLotMask(specialType, lotIndex) : nullptr;
}

zk_int32 MapItemLotServices::GetEntryValue(zk_int32 entryIndex) const {
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetEventValue(entryIndex) : 0;
}

zk_int32 MapItemLotServices::GetCurrentRound() const { return ::GetCurrentRound(); }

bool MapItemLotServices::GiveItems(const MapItemPackEntry* entries, zk_int32 count) {
    ItemInventory2* inventory = MILD::Inventory();
    if (inventory == nullptr || entries == nullptr || count <= 0) return false;
    ItemAddRequest requests[MapItemLotRow::kSlotCount];
    zk_int32 n = 0;
    for (zk_int32 i = 0; i < count && n < MapItemLotRow::kSlotCount; ++i) {
        // Empty entries use no request, so n can end below count; when all are empty the result is
        // false and the inventory is not asked.
        if (entries[i].quantity == 0) continue;
        ItemAddRequest& request = requests[n++];
        request.itemId = static_cast<zk_int32>(entries[i].itemId);
        // The request's count is a signed 16-bit number, so a quantity of 40000 is cut to 32767
        // instead of turning negative.
        request.count = static_cast<zk_int16>(entries[i].quantity > 0x7FFF ? 0x7FFF : entries[i].quantity);
        request.durability = entries[i].value;
    }
    return n > 0 && inventory->Acquire(requests, n);
}

MapItemLotServices& MapItemLotServices::Default() {
    static MapItemLotServices services;
    return services;
}

// ---- Lots

namespace MapItemLot {

void SetServices(MapItemLotServices* services) { MILD::g_services = services; }

MapItemLotServices& GetServices() {
    return MILD::g_services != nullptr ? *MILD::g_services : MapItemLotServices::Default();
}

// Type 1 is an ordinary entry, 2 to 5 the special items. Only a single one is special: an entry
// with two of the same item stays ordinary.
zk_int32 GetSpecialType(const MapItemPackEntry& entry) {
    if (entry.quantity != 1) return 1;
    for (zk_int32 i = 0; i < 4; ++i)
        if (entry.itemId == MILD::kSpecialItems[i]) return i + 2;
    return 1;
}

zk_int32 GetSpecialLotBase(zk_int32 specialType) {
    // Type 3 gives index 1 and so lot 50000100; an ordinary entry has no base and gives 0.
    return specialType >= 2 && specialType <= 5 ? MILD::kSpecialLotBases[specialType - 2] : 0;
}

zk_float32 GetItemDiscovery(zk_int32 index) {
    const MapItemLotServices& services = GetServices();
    zk_float32 value = services.GetDiscoveryBase(index);
    zk_float32 equipment[MapItemLotServices::kEquipmentSlots];
    services.GetEquipmentDiscovery(equipment);
    // Equipment values are hundredths, so 50 adds 0.5, while effect values are added unscaled. The
    // index matters to the base value alone.
    for (zk_float32 slot : equipment) value += slot * MILD::kEquipmentDiscoveryScale;
    zk_float32 effects[MapItemLotServices::kEffectBonuses];
    zk_uint32 flags = 0;
    services.GetEffectDiscovery(effects, &flags);
    for (zk_int32 i = 0; i < MapItemLotServices::kEffectBonuses; ++i)
        if ((flags & MILD::kEffectDiscoveryFlags[i]) != 0) value += effects[i];
    return value;
}

void FindItemLot(MapItemLotChoice* out, zk_int32 lotType, zk_int32 base, zk_int32 count) {
    if (out == nullptr) return;
    *out = MapItemLotChoice();
    // Lot id 0 names no lot: probing up from it would take whatever rows 0 to count - 1 hold.
    if (base == 0) return;
    const MapItemLotServices& services = GetServices();
    // Goes from the highest id down, so the highest row that exists wins. With base 1000, count 4
    // and rows 1000 to 1002, 1003 fails and 1002 is taken. A count of 0 or less probes nothing and
    // leaves the choice empty.
    for (zk_int32 i = count - 1; i >= 0; --i) {
        // A base near the top of the id range (a malformed row) probes only the ids it can name.
        if (base > 0 && i > std::numeric_limits<zk_int32>::max() - base) continue;
        const zk_int32 lotId = base + i;
        if (services.FindLotRow(lotType, lotId, nullptr) == nullptr) continue;
        out->lotId = lotId;
        // A hit on the very first probe asks for discovery index 1, a hit further down for index
        // count; in the example above that is 4.
        out->bonus = GetItemDiscovery(i == count - 1 ? 1 : count);
        return;
    }
}

void MakeItemLot(MapItemLotChoice* out, const MapParamRow& instanceRow, zk_int32 count, bool eventBox) {
    if (out == nullptr) return;
    *out = MapItemLotChoice();
    // A guest gets the empty choice, whatever lot the instance names.
    if (GetServices().IsGuest()) return;
    FindItemLot(out, eventBox ? kMapItemLotSvrEvent : kMapItemLotOther,
                static_cast<zk_int32>(instanceRow.U32(kInstanceLotIdAt)), count > 0 ? count : 1);
}

void MakeCharacterLot(MapItemLotChoice* out, const MapCharacterLotIds& ids, zk_int32 count) {
    if (out == nullptr) return;
    *out = MapItemLotChoice();
    const zk_int32 n = count > 0 ? count : 1;
    if (GetServices().IsGuest()) {
        FindItemLot(out, kMapItemLotChr, ids.onlineLotId, n);
        return;
    }
    FindItemLot(out, kMapItemLotChr, ids.generatorLotId, n);
    // Lot id 0 is how FindItemLot reports that no row was found, so the offline lot is a fallback
    // and not an addition.
    if (out->lotId == 0) FindItemLot(out, kMapItemLotChr, ids.offlineLotId, n);
}

zk_int32 GetLotTier(zk_int32 entryIndex) {
    const MapItemLotServices& services = GetServices();
    // Only the low byte of the entry's value counts: 0x102 in round 1 gives 2 + 1 = 3, before the
    // cap.
    const zk_int32 tier = (services.GetEntryValue(entryIndex) & 0xFF) + services.GetCurrentRound();
    return std::min(tier, kMaxLotTier);
}

void MakeEventEntryLot(MapItemLotChoice* out, zk_int32 base, zk_int32 entryIndex) {
    // The tier is the number of ids probed, so a higher tier can reach rows further above the
    // base, and a tier of 0 finds none.
    FindItemLot(out, kMapItemLotOther, base, GetLotTier(entryIndex));
}

bool GiveTakeAllLot(bool* allGiven, zk_int32 lotType, zk_int32 lotId) {
    if (allGiven != nullptr) *allGiven = false;
    MapItemLotRow row;
    // Rows of the rolling modes are refused, since this path gives each filled slot without a
    // roll.
    if (!MILD::FindRow(lotType, lotId, &row) || row.mode != MapItemLotRow::kTakeAll) return false;
    // All ten slots can hold a quantity: more than a pack's eight entries.
    MapItemPackEntry entries[MapItemLotRow::kSlotCount];
    zk_int32 count = 0;
    for (zk_int32 slot = 0; slot < MapItemLotRow::kSlotCount; ++slot)
        if (row.quantity[slot] != 0) entries[count++] = MILD::EntryOf(row, slot);
    if (count == 0) return false;
    MapItemLotServices& services = GetServices();
    if (services.GiveItems(entries, count)) {
        if (allGiven != nullptr) *allGiven = true;
        return true;
    }
    // When the whole set is refused, the entries are offered one at a time and the first one
    // accepted ends the attempt. The result is then true while allGiven stays false.
    for (zk_int32 i = 0; i < count; ++i)
        if (services.GiveItems(&entries[i], 1)) return true;
    return false;
}

zk_uint32 GetSlotWeight(const MapItemLotRow& row, zk_int32 slot, zk_int32 mode, const MapItemLotRequest& request) {
    if (slot < 0 || slot >= MapItemLotRow::kSlotCount) return 0;
    const zk_float32 chance = row.chance[slot];
    // Also refuses a chance that is not a number or too large to weigh.
    if (!(chance > 0.0f) || !(chance < 2.0e7f)) return 0;
    // A chance of 12.5 weighs 1250, while 0.005 becomes 0.5, is cut to 0 and leaves the slot out.
    // The upper bound above keeps the product within 32 bits.
    const zk_uint32 base = static_cast<zk_uint32>(chance * 100.0f);
    if (base == 0) return 0;
    const zk_uint32 bit = 1u << slot;
    if ((request.pickedMask & bit) != 0 || row.quantity[slot] == 0) return 0;
    const bool guaranteed = row.guaranteed[slot] != 0;
    // Weighted rolls leave guaranteed slots to their fallback. In the other modes a guaranteed
    // slot keeps its weight even when the excluded mask names it.
    if (mode == MapItemLotRow::kWeightedRolls) {
        if (guaranteed) return 0;
    } else if (!guaranteed && (request.excludedMask & bit) != 0) {
        return 0;
    }
    if (GetServices().PlayerHasItem(row.itemId[slot])) return 0;
    const zk_float32 bonus = request.bonus * 100.0f;
    // The bonus is a flat addition to each slot that has weight, so it favours rare slots: 1.0
    // turns weights of 100 and 900 into 200 and 1000. A negative, non-number or huge bonus adds
    // nothing.
    return base + (bonus > 0.0f && bonus < 2.0e9f ? static_cast<zk_uint32>(bonus) : 0u);
}

zk_uint32 GetTotalWeight(const MapItemLotRow& row, zk_int32 mode, const MapItemLotRequest& request) {
    zk_uint32 total = 0;
    for (zk_int32 slot = 0; slot < MapItemLotRow::kSlotCount; ++slot) total += GetSlotWeight(row, slot, mode, request);
    return total;
}

// The row, mode and request must be the ones the total was made from, or the roll and the sums do
// not match. Weights of 100, 0 and 300 give slot 0 for rolls 0 to 100, slot 2 for 101 to 400 and
// -1 above.
zk_int32 PickSlot(const MapItemLotRow& row, zk_int32 mode, const MapItemLotRequest& request, zk_uint32 roll) {
    zk_uint32 sum = 0;
    for (zk_int32 slot = 0; slot < MapItemLotRow::kSlotCount; ++slot) {
        const zk_uint32 weight = GetSlotWeight(row, slot, mode, request);
        // A slot without weight is never the pick, also for a roll of 0.
        if (weight == 0) continue;
        sum += weight;
        if (sum >= roll) return slot;
    }
    return -1;
}

bool RollLot(MapItemLotRequest& request) {
    MapItemLotServices& services = GetServices();
    if (request.lotId == 0 || !services.HasInventory()) return false;
    if (request.bonusFlag != 0) {
        // A trial roll of the bonus lot: its contents are only tested for being empty and then
        // dropped. Failure clears the flag in the caller's request, so the caller can see that no
        // bonus was due.
        MapItemLotRequest bonus;
        bonus.lotType = kMapItemLotChr;
        bonus.lotId = kBonusLotId;
        bonus.bonus = 1.0f;
        if (!RollLot(bonus) || bonus.contents.GetCount() == 0) request.bonusFlag = 0;
    }
    MapItemLotRow row;
    if (!MILD::FindRow(request.lotType, request.lotId, &row)) return false;
    switch (row.mode) {
        case MapItemLotRow::kChanceRolls:
            MILD::ChanceRolls(row, request);
            break;
        case MapItemLotRow::kWeightedRolls:
            MILD::WeightedRolls(row, request);
            break;
        case MapItemLotRow::kTakeAll:
            MILD::TakeAll(row, request);
            break;
        default:
            // An unknown mode fails before the bonus is added.
            return false;
    }
    if (request.bonusFlag != 0) AddBonusLot(request.contents);
    // True means the lot was rolled, not that it gave something; the contents can still be empty.
    return true;
}

// Adds known slots without rolling: a mask of 0x5 gives slots 0 and 2. The contents are added to
// and not cleared first, and an absent row leaves them as they are.
void BuildLotContents(MapItemPackRecord& contents, zk_int32 lotType, zk_int32 lotId, zk_uint16 slotMask) {
    MapItemLotRow row;
    if (!MILD::FindRow(lotType, lotId, &row)) return;
    for (zk_int32 slot = 0; slot < MapItemLotRow::kSlotCount && !contents.IsFull(); ++slot)
        if ((slotMask & (1u << slot)) != 0 && row.quantity[slot] != 0) contents.Append(MILD::EntryOf(row, slot));
}

void AddBonusLot(MapItemPackRecord& contents) {
    MapItemPackRecord bonus;
    // Bits 0 to 9 are set, so each filled slot of the bonus lot is taken, whichever one the trial
    // roll in RollLot picked.
    BuildLotContents(bonus, kMapItemLotChr, kBonusLotId, 0x3FF);
    for (zk_int32 i = 0; i < bonus.GetCount() && !contents.IsFull(); ++i) contents.Append(bonus.entries[i]);
}

bool ExpandSpecialItems(MapItemPackRecord& contents) {
    MapItemLotServices& services = GetServices();
    if (!services.HasInventory() || services.IsGuest() || !services.IsSpecialLotSwitchOn())
        return false;
    MapItemPackRecord expanded;
    // Starts at the ordinary type, so contents without special items end with a mark of 1.
    zk_int32 highest = 1;
    for (zk_int32 e = 0; e < contents.GetCount(); ++e) {
        const MapItemPackEntry& entry = contents.entries[e];
        const zk_int32 type = GetSpecialType(entry);
        if (type == 1) {
            expanded.Append(entry);
            continue;
        }
        highest = std::max(highest, type);
        MapItemLotRow rows[kSpecialLotsPerType];
        MapItemLotRequest requests[kSpecialLotsPerType];
        zk_uint16* masks[kSpecialLotsPerType] = {};
        bool exists[kSpecialLotsPerType] = {};
        zk_uint32 totals[kSpecialLotsPerType] = {};
        zk_uint32 sum = 0;
        for (zk_int32 i = 0; i < kSpecialLotsPerType; ++i) {
            exists[i] = MILD::FindRow(kMapItemLotOther, GetSpecialLotBase(type) + i, &rows[i]);
            if (!exists[i]) continue;
            masks[i] = services.GetSpecialLotMask(type, i);
            requests[i].lotType = kMapItemLotOther;
            requests[i].lotId = GetSpecialLotBase(type) + i;
            requests[i].bonus = 1.0f;
            requests[i].excludedMask = masks[i] != nullptr ? *masks[i] : 0;
            // The totals are taken before any pick and the requests do not change afterwards, so
            // PickSlot below sees the same weights.
            totals[i] = GetTotalWeight(rows[i], MapItemLotRow::kExpansion, requests[i]);
            sum += totals[i];
        }
        // Every slot of every lot taken: the special item is gone.
        if (sum == 0) continue;
        // One roll covers the lots laid end to end, so a lot's share follows its total weight.
        zk_uint32 roll = MILD::Roll(sum + 1);
        bool contributed = false;
        for (zk_int32 i = 0; i < kSpecialLotsPerType && !contributed; ++i) {
            if (!exists[i]) continue;
            const zk_int32 slot = PickSlot(rows[i], MapItemLotRow::kExpansion, requests[i], roll);
            if (slot >= 0) {
                expanded.Append(MILD::EntryOf(rows[i], slot));
                // Written at once, so a second special item of the same type in these contents
                // already finds this slot excluded, unless the slot is guaranteed.
                if (masks[i] != nullptr) *masks[i] = static_cast<zk_uint16>(*masks[i] | (1u << slot));
                contributed = true;
            } else {
                // Moves the roll into the next lot's range. With totals of 300 and 200, a roll of
                // 350 passes the first lot and looks for 50 in the second. The min keeps the
                // unsigned value from wrapping.
                roll -= std::min(roll, totals[i]);
            }
        }
        if (!contributed) expanded.Append(entry);
    }
    // The new record replaces the old one whole, so a field that must survive expansion has to be
    // carried over here.
    expanded.expansionMark = static_cast<zk_uint8>(highest);
    expanded.style = contents.style;
    expanded.flags = contents.flags;
    contents = expanded;
    // The area's value only rises; contents with a lower type leave it alone.
    if (highest > services.GetAreaSpecialValue()) services.SetAreaSpecialValue(highest);
    return true;
}

}  // namespace MapItemLot

// Item lots: what a treasure box, a killed enemy or a map object leaves on the ground. A lot is a
// row of one of the three item-lot tables with ten slots of item, quantity and chance; this turns
// a lot into item-pack contents: it finds the lot row with the player's item-discovery bonus,
// rolls it by the lot's mode, adds the bonus lot and expands special items into their own lots.
// All random numbers come from the game's one generator. Main thread only; every operation walks
// at most ten slots of at most ten lots.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"
#include "Title/Source/Game/Map/MapParamRow.h"

// The fields of an item-lot row that the rolls read (124 bytes).
struct MapItemLotRow {
    static constexpr zk_int32 kSlotCount = 10;
    static constexpr zk_size_t kByteSize = 124;
    enum Mode : zk_uint8 { kChanceRolls = 0, kWeightedRolls = 1, kExpansion = 2, kTakeAll = 3 };

    zk_uint8 mode = 0;
    zk_uint8 rolls = 0;
    zk_uint8 quantity[kSlotCount] = {};
    zk_uint8 byteA[kSlotCount] = {};
    zk_uint8 byteB[kSlotCount] = {};
    zk_uint8 guaranteed[kSlotCount] = {};
    zk_uint32 itemId[kSlotCount] = {};
    zk_float32 chance[kSlotCount] = {};

    // False (out untouched) for a row of fewer than 124 bytes.
    static bool Read(const void* data, zk_size_t size, MapItemLotRow* out);
};

// The lot tables by lot type.
enum MapItemLotType : zk_int32 { kMapItemLotChr = 0, kMapItemLotOther = 1, kMapItemLotSvrEvent = 2 };

// What a roll fills.
struct MapItemLotRequest {
    zk_int32 lotType = 0;
    zk_int32 lotId = 0;
    zk_float32 bonus = 0.0f;
    // Bits 0-9: slots that count only when guaranteed.
    zk_uint16 excludedMask = 0;
    // Bits 0-9: slots the roll took.
    zk_uint16 pickedMask = 0;
    MapItemPackRecord contents;
    // Add the bonus lot.
    zk_uint8 bonusFlag = 0;
};

// The lot a search found: its id and the item-discovery bonus to roll it with.
struct MapItemLotChoice {
    zk_int32 lotId = 0;
    zk_float32 bonus = 0.0f;
};

// The lot ids a generated character's drop is chosen from: the character's own row names one lot
// for online play and one offline, its generator's row may name another.
struct MapCharacterLotIds {
    zk_int32 onlineLotId = 0;
    zk_int32 offlineLotId = 0;
    zk_int32 generatorLotId = 0;
};

// The game's services the lots use. The default reaches the game manager's; tests install a
// recording one. Neutral answers where the service on the way is absent.
class MapItemLotServices {
public:
    static constexpr zk_int32 kEquipmentSlots = 8;
    static constexpr zk_int32 kEffectBonuses = 4;

    virtual ~MapItemLotServices() = default;
    // The row of the lot in the table of the lot type, with the bytes it owns; null when absent.
    virtual const void* FindLotRow(zk_int32 lotType, zk_int32 lotId, zk_size_t* bytes) const;
    virtual bool HasInventory() const;
    virtual bool PlayerHasItem(zk_uint32 itemId) const;
    virtual zk_float32 GetItemValue(zk_uint32 itemId) const;
    virtual zk_uint32 NextRandom();
    // The parts of the item-discovery value: the local player's own for the index, the discovery
    // values of its four weapon and four armour slots, and its special-effect state's four values
    // with the flag word that turns each on.
    virtual zk_float32 GetDiscoveryBase(zk_int32 index) const;
    virtual void GetEquipmentDiscovery(zk_float32 (&out)[kEquipmentSlots]) const;
    virtual void GetEffectDiscovery(zk_float32 (&values)[kEffectBonuses], zk_uint32* flags) const;
    // The local game is a guest in another player's world.
    virtual bool IsGuest() const;
    // The event manager's special-lot switch and its value for the current area.
    virtual bool IsSpecialLotSwitchOn() const;
    virtual zk_int32 GetAreaSpecialValue() const;
    virtual void SetAreaSpecialValue(zk_int32 value);
    // The store's taken-slot mask of a special lot; null when there is none.
    virtual zk_uint16* GetSpecialLotMask(zk_int32 specialType, zk_int32 lotIndex);
    // The event manager's value of an event entry (0 when absent) and the current playthrough.
    virtual zk_int32 GetEntryValue(zk_int32 entryIndex) const;
    virtual zk_int32 GetCurrentRound() const;
    // Gives the entries to the inventory, all or none; false when they do not all fit.
    virtual bool GiveItems(const MapItemPackEntry* entries, zk_int32 count);

    static MapItemLotServices& Default();
};

namespace MapItemLot {

constexpr zk_int32 kBonusLotId = 6000000;
constexpr zk_int32 kSpecialLotsPerType = 10;
// The highest lot tier: the most lot ids a search probes.
constexpr zk_int32 kMaxLotTier = 8;
// Byte offset of the lot id in a map object's instance row.
constexpr zk_size_t kInstanceLotIdAt = 36;

// Null restores the default services.
void SetServices(MapItemLotServices* services);
MapItemLotServices& GetServices();

// The special type of an entry: 2 to 5 for the four special items (quantity 1), else 1.
zk_int32 GetSpecialType(const MapItemPackEntry& entry);
// The first row of a special type's ten lots in the "Other" table; 0 outside 2 to 5.
zk_int32 GetSpecialLotBase(zk_int32 specialType);

// The local player's item-discovery value for the index with the equipment and effect bonuses.
zk_float32 GetItemDiscovery(zk_int32 index);
// Probes base + count - 1 down to base; the first lot that exists is taken, with the bonus for
// index 1 when it was the first probe, else for the count. Out stays (0, 0) when none exists or
// the base is 0 (no lot). Ids past the largest lot id are not probed.
void FindItemLot(MapItemLotChoice* out, zk_int32 lotType, zk_int32 base, zk_int32 count);

// The lot of a map object's instance row in the "SvrEvent" table (event box) or the "Other"
// table, searched with the count (0 counts as 1). Nothing for a guest in another world.
void MakeItemLot(MapItemLotChoice* out, const MapParamRow& instanceRow, zk_int32 count, bool eventBox);
// A generated character's lot in the "Chr" table: a guest takes the online lot; otherwise the
// generator's lot, and when that names none the offline lot (count 0 counts as 1).
void MakeCharacterLot(MapItemLotChoice* out, const MapCharacterLotIds& ids, zk_int32 count);
// The event entry's value (low 8 bits) plus the playthrough, at most kMaxLotTier.
zk_int32 GetLotTier(zk_int32 entryIndex);
// The "Other" lot from the base searched with the event entry's tier.
void MakeEventEntryLot(MapItemLotChoice* out, zk_int32 base, zk_int32 entryIndex);
// Gives a take-all lot (mode 3) at once: every slot with a quantity, all together, or when the
// inventory refuses the set, the first of them it accepts alone. allGiven tells whether the whole
// set went in. False when the row is absent or of another mode, or nothing went in.
bool GiveTakeAllLot(bool* allGiven, zk_int32 lotType, zk_int32 lotId);

// The slot's weight in a roll of the mode, and the sum over the ten slots.
zk_uint32 GetSlotWeight(const MapItemLotRow& row, zk_int32 slot, zk_int32 mode, const MapItemLotRequest& request);
zk_uint32 GetTotalWeight(const MapItemLotRow& row, zk_int32 mode, const MapItemLotRequest& request);
// The first slot of positive weight whose running sum reaches the roll; -1 when none does.
zk_int32 PickSlot(const MapItemLotRow& row, zk_int32 mode, const MapItemLotRequest& request, zk_uint32 roll);

// Rolls the request's lot into its contents (at most eight entries). False when the lot id is 0,
// the inventory is missing, the row is absent or its mode is none of 0, 1 and 3.
bool RollLot(MapItemLotRequest& request);
// Appends the entries of every slot in the mask that has a quantity, stopping at eight.
void BuildLotContents(MapItemPackRecord& contents, zk_int32 lotType, zk_int32 lotId, zk_uint16 slotMask);
// Appends the bonus lot's entries while the contents have room.
void AddBonusLot(MapItemPackRecord& contents);
// Replaces each special item by an item of its special lots; false when nothing was done.
bool ExpandSpecialItems(MapItemPackRecord& contents);

}  // namespace MapItemLot

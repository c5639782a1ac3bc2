// The owner side of an item pack: a map object with an item drop or a treasure box, or an enemy
// generator's entry, keeps one link to the pack that shows its item lot. The link remembers the
// lot, which of its slots were offered and which are still on the ground, and whether the lot was
// taken, so a hidden pack can be shown again with what is left of it. Its save word packs all but
// the id and the lot id (the owner stores the lot id beside it).
//
// Plain data; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"

struct MapItemLotRequest;

struct MapItemPackLink {
    // Save word layout.
    static constexpr zk_uint32 kSlotBits = 0x3FFu;
    static constexpr zk_uint32 kOfferedShift = 0;
    static constexpr zk_uint32 kRemainingShift = 10;
    static constexpr zk_uint32 kLotTypeShift = 20;
    static constexpr zk_uint32 kLotTypeBits = 0x3u;
    static constexpr zk_uint32 kBonusBit = 1u << 22;
    static constexpr zk_uint32 kKeepBit = 1u << 23;
    static constexpr zk_uint32 kTakenBit = 1u << 24;
    static constexpr zk_int32 kNoLotType = -1;

    MapItemPackId id;
    zk_int32 lotType = kNoLotType;
    zk_int32 lotId = 0;
    // Bits 0-9: lot slots.
    zk_uint16 offeredMask = 0;
    zk_uint16 remainingMask = 0;
    zk_uint8 bonus = 0;
    zk_uint8 keep = 0;
    zk_uint8 taken = 0;

    // No pack, no lot; the keep flag stays.
    void Reset();
    // Reset and the keep flag cleared.
    void FullReset();
    // The pack id now shows the request's lot: a different lot starts the link afresh; the
    // request's slots are what remains and join what was offered. Nothing for the null id.
    void TakeLot(const MapItemPackId& packId, const MapItemLotRequest& lot);
    // What became of the pack this link holds (other ids, and the null id, change nothing):
    // picked up (the lot is taken), gone without being taken, or only forgotten (the lot stays to
    // be shown again).
    void OnPickedUp(const MapItemPackId& packId);
    void OnGone(const MapItemPackId& packId);
    void Forget(const MapItemPackId& packId);
    // A saved item state says the lot was taken; the older form keeps the offered mask.
    void SetTakenFromSave(zk_int32 savedLotId, zk_uint16 savedOfferedMask);
    void SetTakenFromOldSave(zk_int32 savedLotId);

    bool IsTaken() const { return lotId != 0 && taken != 0; }
    bool IsPending() const { return lotId != 0 && remainingMask != 0; }

    zk_uint32 GetSaveWord() const;
    // Clears the link and takes every field back from the word and the lot id. A saved lot type
    // of 3 is how "none" was stored.
    void Load(zk_uint32 saveWord, zk_int32 savedLotId);
};

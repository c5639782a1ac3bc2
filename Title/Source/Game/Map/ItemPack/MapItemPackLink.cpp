/*
 * Updates one owner's link as its pack is shown, picked up, lost or forgotten, and converts the
 * link to and from a save word. The three pack events act only when the given id equals the stored
 * one, so news about an earlier pack leaves a newer link alone. A pickup or a loss empties the
 * remaining slots, while forgetting keeps them. Loading starts from a full reset, so no earlier
 * state survives it.
 */
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"

#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"

void MapItemPackLink::Reset() {
    id = MapItemPackId::Null();
    lotType = kNoLotType;
    lotId = 0;
    offeredMask = 0;
    remainingMask = 0;
    bonus = 0;
    taken = 0;
}

void MapItemPackLink::FullReset() {
    Reset();
    keep = 0;
}

void MapItemPackLink::TakeLot(const MapItemPackId& packId, const MapItemLotRequest& lot) {
    if (packId.IsNull()) return;
    // For a different lot the reset drops the taken flag and the old offered slots. For the same
    // lot both stay: offered slots 0x3 followed by a request for 0x4 leave offeredMask at 0x7 and
    // remainingMask at 0x4.
    if (lot.lotType != lotType || lot.lotId != lotId) Reset();
    id = packId;
    lotType = lot.lotType;
    lotId = lot.lotId;
    remainingMask = lot.pickedMask;
    offeredMask = static_cast<zk_uint16>(offeredMask | lot.pickedMask);
    bonus = lot.bonusFlag;
}

void MapItemPackLink::OnPickedUp(const MapItemPackId& packId) {
    if (packId.IsNull() || packId != id) return;
    id = MapItemPackId::Null();
    remainingMask = 0;
    taken = 1;
    bonus = 0;
}

void MapItemPackLink::OnGone(const MapItemPackId& packId) {
    if (packId.IsNull() || packId != id) return;
    id = MapItemPackId::Null();
    remainingMask = 0;
    bonus = 0;
}

void MapItemPackLink::Forget(const MapItemPackId& packId) {
    if (packId.IsNull() || packId != id) return;
    id = MapItemPackId::Null();
}

void MapItemPackLink::SetTakenFromSave(zk_int32 savedLotId, zk_uint16 savedOfferedMask) {
    SetTakenFromOldSave(savedLotId);
    offeredMask = savedOfferedMask;
}

void MapItemPackLink::SetTakenFromOldSave(zk_int32 savedLotId) {
    id = MapItemPackId::Null();
    lotId = savedLotId;
    remainingMask = 0;
    taken = 1;
    bonus = 0;
}

zk_uint32 MapItemPackLink::GetSaveWord() const {
    zk_uint32 word = (static_cast<zk_uint32>(offeredMask) & kSlotBits) << kOfferedShift;
    word |= (static_cast<zk_uint32>(remainingMask) & kSlotBits) << kRemainingShift;
    // kNoLotType is -1, all bits set, so the two-bit mask stores it as 3. Lot type 1 with offered
    // 0x7 and remaining 0x5 gives 0x101407 before the flags.
    word |= (static_cast<zk_uint32>(lotType) & kLotTypeBits) << kLotTypeShift;
    if (bonus != 0) word |= kBonusBit;
    if (keep != 0) word |= kKeepBit;
    if (taken != 0) word |= kTakenBit;
    return word;
}

void MapItemPackLink::Load(zk_uint32 saveWord, zk_int32 savedLotId) {
    FullReset();
    offeredMask = static_cast<zk_uint16>((saveWord >> kOfferedShift) & kSlotBits);
    remainingMask = static_cast<zk_uint16>((saveWord >> kRemainingShift) & kSlotBits);
    const zk_int32 type = static_cast<zk_int32>((saveWord >> kLotTypeShift) & kLotTypeBits);
    // Two bits cannot hold -1: "none" was written as 3, and 3 is no lot type.
    lotType = type == static_cast<zk_int32>(kLotTypeBits) ? kNoLotType : type;
    lotId = savedLotId;
    bonus = (saveWord & kBonusBit) != 0 ? 1 : 0;
    keep = (saveWord & kKeepBit) != 0 ? 1 : 0;
    taken = (saveWord & kTakenBit) != 0 ? 1 : 0;
}

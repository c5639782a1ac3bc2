/*
 * Packs durability events into 32-bit words, checks them, and moves lists of them to and from a
 * little-endian byte form.
 */
#include "Title/Source/Game/Character/Equip/DurabilityEventList.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

// Hand 1, index 2, broken gives 0x01000201.
zk_uint32 DurabilityEventList::MakeWeaponWord(zk_int32 hand, zk_int32 index, zk_uint8 event) {
    return static_cast<zk_uint32>(hand & 0xFF) | static_cast<zk_uint32>(index & 0xFF) << 8 |
           static_cast<zk_uint32>(kKindWeapon) << 16 | static_cast<zk_uint32>(event) << 24;
}

// The index takes both low bytes, so ring 3 falling low gives 0x03020003.
zk_uint32 DurabilityEventList::MakeIndexWord(zk_uint8 kind, zk_int32 index, zk_uint8 event) {
    return static_cast<zk_uint32>(index & 0xFFFF) | static_cast<zk_uint32>(kind) << 16 |
           static_cast<zk_uint32>(event) << 24;
}

bool DurabilityEventList::IsValidWord(zk_uint32 word) {
    const zk_uint8 event = EventOf(word);
    if (event < kEventBroken || event > kEventLow) return false;
    switch (KindOf(word)) {
        case kKindWeapon:
            return HandOf(word) <= 1 && HandIndexOf(word) <= 2;
        case kKindArmour:
        case kKindRing:
            return IndexOf(word) <= 3;
        default:
            return false;
    }
}

// An empty list writes nothing at all, not even a count byte of 0; a full one takes 1 + 14 * 4 =
// 57 bytes.
zk_uint32 DurabilityEventList::Write(const Words& list, zk_uint8* out) {
    if (list.empty()) return 0;
    out[0] = static_cast<zk_uint8>(list.size());
    zk_uint32 at = 1;
    for (const zk_uint32 word : list) {
        ZKUT::StoreLittleEndian32(out + at, word);
        at += 4;
    }
    return at;
}

zk_int32 DurabilityEventList::Read(Words& list, const zk_uint8* bytes, zk_size_t size) {
    list.clear();
    if (bytes == nullptr || size < 1) return kTruncated;
    const zk_uint32 count = bytes[0];
    // The size needed follows the announced count, not the capacity, so a count of 20 needs 81
    // bytes although 14 words at most are kept.
    const zk_size_t needed = 1 + static_cast<zk_size_t>(count) * 4;
    if (size < needed) return kTruncated;
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 word = ZKUT::LoadLittleEndian32(bytes + 1 + 4 * i);
        // A peer's word that addresses no equipment is dropped here, so no later write can
        // index past the hands, armour pieces or rings.
        if (IsValidWord(word) && !list.Full()) list.push_back(word);
    }
    // Dropped words count as consumed too, which lets the caller step to whatever follows the
    // list.
    return static_cast<zk_int32>(needed);
}

// The durability events of one frame: every break, repair and fall below a tenth of the maximum of
// a weapon, armour piece or ring, as 32-bit words, at most 14 a list. The equipment packets carry a
// list as one count byte and the words (little-endian).
//
// Event word: byte 0 the hand (weapons, 0 left, 1 right) or the index 0..3 (armour and rings,
// bytes 0-1 as a 16-bit value); byte 1 the index within the hand (weapons, 0..2); byte 2 the kind
// (0 weapon, 1 armour, 2 ring); byte 3 the event (1 broken, 2 repaired, 3 low).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Util/NvdFixedVector.h"

struct DurabilityEventList {
    static constexpr zk_uint32 kCapacity = 14;
    typedef NvdFixedVector<zk_uint32, kCapacity> Words;

    static constexpr zk_uint8 kKindWeapon = 0;
    static constexpr zk_uint8 kKindArmour = 1;
    static constexpr zk_uint8 kKindRing = 2;
    static constexpr zk_uint8 kEventBroken = 1;
    static constexpr zk_uint8 kEventRepaired = 2;
    static constexpr zk_uint8 kEventLow = 3;
    // Read's answer when the bytes are fewer than the count byte asks for.
    static constexpr zk_int32 kTruncated = -1;

    static zk_uint32 MakeWeaponWord(zk_int32 hand, zk_int32 index, zk_uint8 event);
    static zk_uint32 MakeIndexWord(zk_uint8 kind, zk_int32 index, zk_uint8 event);
    static zk_uint8 KindOf(zk_uint32 word) { return static_cast<zk_uint8>(word >> 16); }
    static zk_uint8 EventOf(zk_uint32 word) { return static_cast<zk_uint8>(word >> 24); }
    static zk_int32 HandOf(zk_uint32 word) { return static_cast<zk_int32>(word & 0xFFu); }
    static zk_int32 HandIndexOf(zk_uint32 word) { return static_cast<zk_int32>((word >> 8) & 0xFFu); }
    static zk_int32 IndexOf(zk_uint32 word) { return static_cast<zk_int32>(word & 0xFFFFu); }
    // Whether the word addresses an existing weapon, armour piece or ring with a known event.
    static bool IsValidWord(zk_uint32 word);

    // 0 bytes for an empty list, else the count byte and the words; answers the bytes written.
    // out must hold 1 + 4 * kCapacity bytes.
    static zk_uint32 Write(const Words& list, zk_uint8* out);
    // The list becomes the words that follow the count byte, at most kCapacity of them. The count
    // byte and every word it announces count as consumed (words beyond the capacity are skipped);
    // words that address nothing (see IsValidWord) are dropped. kTruncated, with the list empty,
    // when size holds no count byte or fewer words than it announces.
    static zk_int32 Read(Words& list, const zk_uint8* bytes, zk_size_t size);
};

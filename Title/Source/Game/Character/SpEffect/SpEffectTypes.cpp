/*
 * Maps state types to small table indexes and back, packs a remaining time, a state type and an
 * overlap mode into one float, and fills requests and id lists. SpEffectRequest::Make stores a
 * type as its index, and GetStateType turns the index back into a type. MakeKey and the two
 * readers KeyStateType and KeyOverlapMode must keep to one bit layout: the mode in bits 0 to 2,
 * the type in bits 3 to 8 and the time above them.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"

#include <cstring>

namespace SpEffectTypesTable {

struct StateTypeEntry {
    zk_int8 type;
    zk_uint8 flag;
};

constexpr StateTypeEntry kStateTypes[SpEffect::kStateTypeCount] = {
    {-1, 0},  {-2, 0}, {-3, 1}, {-4, 1}, {-5, 1}, {-6, 1}, {-7, 1}, {-8, 1}, {-9, 1},  {-10, 1}, {-11, 1},
    {-12, 1}, {32, 0}, {31, 0}, {28, 0}, {27, 0}, {26, 0}, {25, 0}, {23, 0}, {22, 0},  {21, 0},  {20, 0},
    {0, 0},   {18, 0}, {24, 0}, {29, 0}, {30, 0}, {19, 0}, {18, 0}, {17, 0}, {127, 0},
};

}  // namespace SpEffectTypesTable

namespace SpEffect {

zk_uint8 GetStateTypeIndex(zk_int8 type) {
    // Type 18 stands at indexes 23 and 28, so the order of the table matters: the search gives 23.
    // A type that is not listed gets 0, the same answer as type -1, so the result alone cannot
    // tell the two apart.
    for (zk_int32 i = 0; i < kStateTypeCount; ++i)
        if (SpEffectTypesTable::kStateTypes[i].type == type) return static_cast<zk_uint8>(i);
    return 0;
}

zk_int8 GetStateType(zk_uint8 index) {
    // Indexes come from callers' requests; one past the table must not read past it.
    return index < kStateTypeCount ? SpEffectTypesTable::kStateTypes[index].type : -2;
}

zk_uint8 GetStateTypeFlag(zk_uint8 index) {
    return index < kStateTypeCount ? SpEffectTypesTable::kStateTypes[index].flag : 0;
}

zk_uint32 KeyBits(zk_float32 key) {
    zk_uint32 bits;
    std::memcpy(&bits, &key, sizeof bits);
    return bits;
}

zk_float32 KeyFromBits(zk_uint32 bits) {
    zk_float32 key;
    std::memcpy(&key, &bits, sizeof key);
    return key;
}

zk_float32 MakeKey(zk_float32 t, zk_int8 stateType, zk_uint8 overlapMode) {
    zk_uint32 s = static_cast<zk_uint8>(stateType);
    if (IsEquipmentStateType(stateType)) s = (s & 0x1Fu) | 0x20u;
    if (s > 63) s = 63;
    // With a mode of 0 to 7 the added part is at most 8 x 63 + 7 = 511, which fits the nine
    // cleared bits and cannot carry into the time. For t 1.0 (0x3F800000), type -3 and mode 1, s
    // goes from 253 to 61 and the key is 0x3F8001E9.
    return KeyFromBits((KeyBits(t) & ~0x1FFu) + 8u * s + overlapMode);
}

zk_int8 KeyStateType(zk_float32 key) {
    const zk_uint32 bits = KeyBits(key);
    const zk_uint32 low = (bits >> 3) & 0x1Fu;
    // For the key 0x3F8001E9 the low five bits of the type are 29 (0x1D) and bit 8 is set, so the
    // byte becomes 0xFD, which is -3 again.
    if ((bits & 0x100u) != 0) return static_cast<zk_int8>(static_cast<zk_uint8>(low | 0xE0u));
    return static_cast<zk_int8>(low);
}

zk_uint8 KeyOverlapMode(zk_float32 key) {
    return static_cast<zk_uint8>(KeyBits(key) & 7u);
}

zk_int32 ToInt32(zk_float64 value) {
    // A value that is not a number fails both range tests below and would reach the cast, so it
    // has to be caught separately.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return static_cast<zk_int32>(-2147483647 - 1);
    return static_cast<zk_int32>(value);
}

}  // namespace SpEffect

void SpEffectIdKeyList::Enter(zk_int32 effectId, zk_float32 key, zk_int8 stateType) {
    // Written as a negation so that a key that is not a number is turned away too.
    if (!(key > 0.0f)) return;
    const zk_uint8 type = static_cast<zk_uint8>(stateType);
    if (type >= kCapacity) return;
    // These slots do not move count, so a reader that stops at count does not see them.
    if (type >= kAppendLimit) {
        pairs[type].effectId = effectId;
        pairs[type].key = key;
        return;
    }
    if (count < 0 || count >= kAppendLimit) return;
    for (zk_int32 i = 0; i < count; ++i)
        if (pairs[i].effectId == effectId) return;
    pairs[count].effectId = effectId;
    pairs[count].key = key;
    ++count;
}

SpEffectRequest SpEffectRequest::Make(zk_int32 id, zk_int8 stateType, zk_uint8 sourceKind) {
    SpEffectRequest request;
    request.effectId = id;
    request.count = 1;
    request.key = -1.0f;
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(stateType);
    request.overlapMode = sourceKind;
    request.carriedByte = 0;
    request.flags = static_cast<zk_uint8>(request.flags & ~kFlagPermanent);
    return request;
}

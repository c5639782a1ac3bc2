/*
 * Keeps the values of the player-status items in typed storage and looks up in kPlayerStatusItems
 * how each item may be used. The kind-specific accessors pass the item number through Is, which
 * refuses a number out of range or of another kind. Numbers, floats and bools share m_words,
 * indexed by item, while lists and maps sit in arrays indexed by the table's slot. Setters store
 * first and call Mark last, so the presence bit is set only once the value is in place. Getters
 * don't look at the presence bit, so a caller who must tell unset from zero asks IsPresent.
 */
#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace Marn2ClientLib {

namespace PlayerStatusRecordDetail {

// The item number is used directly as the index into kPlayerStatusItems. An entry out of place
// would give an item the kind and slot of another, so the order is checked at compile time.
constexpr bool ItemsInOrder() {
    for (zk_uint32 i = 0; i < kPlayerStatusItemCount; ++i)
        if (kPlayerStatusItems[i].item != i) return false;
    return true;
}
static_assert(ItemsInOrder(), "the item list names items 0 to 90 in order");

// Gives a map the context allocator. The constructor calls it once for each slot of m_maps.
PlayerStatusRecord::ValueMap MakeMap() {
    return PlayerStatusRecord::ValueMap(std::less<zk_uint32>(),
                                        ZKStdAllocator<std::pair<const zk_uint32, zk_uint32>>(GetContextAllocator()));
}

// The getters return references, so a refused item needs an empty list that outlives the call. It
// is built on first use from the system heap and takes nothing from the context allocator.
const Marn2Vector<zk_uint32>& NoList() {
    static const Marn2Vector<zk_uint32> empty(GetSystemHeapAllocator());
    return empty;
}

const Marn2Vector<zk_uint64>& NoList64() {
    static const Marn2Vector<zk_uint64> empty(GetSystemHeapAllocator());
    return empty;
}

const PlayerStatusRecord::ValueMap& NoMap() {
    static const PlayerStatusRecord::ValueMap empty{
        std::less<zk_uint32>{}, ZKStdAllocator<std::pair<const zk_uint32, zk_uint32>>(GetSystemHeapAllocator())};
    return empty;
}

}  // namespace PlayerStatusRecordDetail

// The empty parentheses after m_present and m_words zero these arrays; without them their contents
// would be indeterminate.
PlayerStatusRecord::PlayerStatusRecord()
    : m_present(),
      m_words(),
      m_position(),
      m_name(GetContextAllocator()),
      m_maps{PlayerStatusRecordDetail::MakeMap(), PlayerStatusRecordDetail::MakeMap(),
             PlayerStatusRecordDetail::MakeMap(), PlayerStatusRecordDetail::MakeMap(),
             PlayerStatusRecordDetail::MakeMap()} {}

// A number out of range is answered with the kind of item 0, UInt32, so the result alone doesn't
// show that the item exists.
StatusItemKind PlayerStatusRecord::GetKind(zk_uint32 item) {
    return kPlayerStatusItems[item < kItemCount ? item : 0].kind;
}

// The range test comes first so that the table isn't read past its end: item 91 already fails
// here.
bool PlayerStatusRecord::Is(zk_uint32 item, StatusItemKind kind) const {
    return item < kItemCount && kPlayerStatusItems[item].kind == kind;
}

// Item 37, for example, is bit 5 of byte 4: 37 / 8 = 4, 37 % 8 = 5, mask 0x20.
bool PlayerStatusRecord::IsPresent(zk_uint32 item) const {
    return item < kItemCount && (m_present[item / 8] & (1u << (item % 8))) != 0;
}

// Changes only the bit: clearing it leaves the stored value where it is. The neighbours in the
// same byte are kept by the or and the inverted mask.
void PlayerStatusRecord::SetPresent(zk_uint32 item, bool present) {
    if (item >= kItemCount) return;
    const zk_uint8 bit = static_cast<zk_uint8>(1u << (item % 8));
    m_present[item / 8] = static_cast<zk_uint8>(present ? (m_present[item / 8] | bit) : (m_present[item / 8] & ~bit));
}

// Values, lists and maps stay stored and the getters still return them; only IsPresent changes its
// answer.
void PlayerStatusRecord::ClearPresence() {
    std::memset(m_present, 0, sizeof(m_present));
}

bool PlayerStatusRecord::SetUInt32(zk_uint32 item, zk_uint32 value) {
    if (!Is(item, StatusItemKind::UInt32)) return false;
    m_words[item] = value;
    Mark(item);
    return true;
}

bool PlayerStatusRecord::SetFloat(zk_uint32 item, zk_float32 value) {
    if (!Is(item, StatusItemKind::Float)) return false;
    // Copies the bits, not the number: 1.0f is kept as 0x3F800000, where an assignment would
    // convert it to 1. GetFloat copies them back the same way.
    std::memcpy(&m_words[item], &value, sizeof(value));
    Mark(item);
    return true;
}

bool PlayerStatusRecord::SetBool(zk_uint32 item, bool value) {
    if (!Is(item, StatusItemKind::Bool)) return false;
    m_words[item] = value ? 1u : 0u;
    Mark(item);
    return true;
}

bool PlayerStatusRecord::SetCharacterName(const char* text, zk_size_t length, zk_uint8 encoding) {
    if (text == nullptr && length != 0) return false;
    // The encoding and the bit follow only after the text has been stored, so a failed assignment
    // leaves both as they were. A null text of length 0 stores an empty name.
    if (!AllocationGuard::Run([&] { m_name.assign(text != nullptr ? text : "", length); })) return false;
    m_name.SetEncoding(encoding);
    Mark(5);
    return true;
}

bool PlayerStatusRecord::SetPosition(zk_float32 x, zk_float32 y, zk_float32 z) {
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    Mark(3);
    return true;
}

bool PlayerStatusRecord::SetUInt32List(zk_uint32 item, const zk_uint32* values, zk_size_t count) {
    // Null with count 0 is accepted: it empties the list and marks the item, which keeps "present
    // but empty" apart from "not present".
    if (!Is(item, StatusItemKind::UInt32List) || (values == nullptr && count != 0)) return false;
    Marn2Vector<zk_uint32>& list = m_lists[kPlayerStatusItems[item].slot];
    if (!AllocationGuard::Run([&] { list.assign(values, values + count); })) return false;
    Mark(item);
    return true;
}

bool PlayerStatusRecord::SetUInt64List(zk_uint32 item, const zk_uint64* values, zk_size_t count) {
    if (!Is(item, StatusItemKind::UInt64List) || (values == nullptr && count != 0)) return false;
    Marn2Vector<zk_uint64>& list = m_lists64[kPlayerStatusItems[item].slot];
    if (!AllocationGuard::Run([&] { list.assign(values, values + count); })) return false;
    Mark(item);
    return true;
}

bool PlayerStatusRecord::SetMap(zk_uint32 item, const zk_uint32* keys, const zk_uint32* values, zk_size_t count) {
    if (!Is(item, StatusItemKind::UInt32Map) || ((keys == nullptr || values == nullptr) && count != 0)) return false;
    ValueMap& map = m_maps[kPlayerStatusItems[item].slot];
    // Keys of the earlier map must not survive into the new one. Keys 4, 9, 4 with values 1, 2, 3
    // then give 4 -> 3 and 9 -> 2.
    map.clear();
    if (!AllocationGuard::Run([&] {
            for (zk_size_t i = 0; i < count; ++i) map[keys[i]] = values[i];
        }))
        return false;
    Mark(item);
    return true;
}

zk_uint32 PlayerStatusRecord::GetUInt32(zk_uint32 item) const {
    // A Float or Bool item answers 0 here, not its raw word.
    return Is(item, StatusItemKind::UInt32) ? m_words[item] : 0u;
}

zk_float32 PlayerStatusRecord::GetFloat(zk_uint32 item) const {
    zk_float32 value = 0.0f;
    if (Is(item, StatusItemKind::Float)) std::memcpy(&value, &m_words[item], sizeof(value));
    return value;
}

bool PlayerStatusRecord::GetBool(zk_uint32 item) const {
    return Is(item, StatusItemKind::Bool) && m_words[item] != 0;
}

const Marn2Vector<zk_uint32>& PlayerStatusRecord::GetUInt32List(zk_uint32 item) const {
    return Is(item, StatusItemKind::UInt32List) ? m_lists[kPlayerStatusItems[item].slot]
                                                : PlayerStatusRecordDetail::NoList();
}

const Marn2Vector<zk_uint64>& PlayerStatusRecord::GetUInt64List(zk_uint32 item) const {
    return Is(item, StatusItemKind::UInt64List) ? m_lists64[kPlayerStatusItems[item].slot]
                                                : PlayerStatusRecordDetail::NoList64();
}

const PlayerStatusRecord::ValueMap& PlayerStatusRecord::GetMap(zk_uint32 item) const {
    // The reference is to the record's own map, so a later SetMap on the same item changes what
    // the caller sees.
    return Is(item, StatusItemKind::UInt32Map) ? m_maps[kPlayerStatusItems[item].slot] : PlayerStatusRecordDetail::NoMap();
}

}  // namespace Marn2ClientLib

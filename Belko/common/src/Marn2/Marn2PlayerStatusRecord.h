// The player-status record the game fills and the player client hands to the synchroniser: 91
// items (Marn2PlayerStatusItems.h) and a presence bit for each, bit n mod 8 of byte n div 8. A
// new record has every bit clear and every value 0 or empty. Each setter stores the value and
// sets the item's bit; a setter given an item of another kind changes nothing and answers false,
// as does a container setter whose storage cannot be had (the bit then stays as it was). Its
// containers live on the client context allocator. Not locked: one thread fills it at a time.
#pragma once

#include <functional>
#include <map>

#include "Belko/common/src/Marn2/Marn2ClientLibrary.h"
#include "Belko/common/src/Marn2/Marn2PlayerStatusItems.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace Marn2ClientLib {

class PlayerStatusRecord {
public:
    static constexpr zk_uint32 kItemCount = kPlayerStatusItemCount;
    static constexpr zk_uint32 kPresenceBytes = (kItemCount + 7) / 8;
    typedef std::map<zk_uint32, zk_uint32, std::less<zk_uint32>, ZKStdAllocator<std::pair<const zk_uint32, zk_uint32>>>
        ValueMap;

    PlayerStatusRecord();
    PlayerStatusRecord(const PlayerStatusRecord&) = delete;
    PlayerStatusRecord& operator=(const PlayerStatusRecord&) = delete;

    // The kind of an item below kItemCount.
    static StatusItemKind GetKind(zk_uint32 item);

    bool IsPresent(zk_uint32 item) const;
    const zk_uint8* GetPresenceBits() const { return m_present; }
    // The game writes items without a setter of their own directly: it sets their bits here.
    void SetPresent(zk_uint32 item, bool present);
    void ClearPresence();

    bool SetUInt32(zk_uint32 item, zk_uint32 value);
    bool SetFloat(zk_uint32 item, zk_float32 value);
    bool SetBool(zk_uint32 item, bool value);
    // Item 5: length bytes of text with their encoding byte.
    bool SetCharacterName(const char* text, zk_size_t length, zk_uint8 encoding);
    // Item 3.
    bool SetPosition(zk_float32 x, zk_float32 y, zk_float32 z);
    bool SetUInt32List(zk_uint32 item, const zk_uint32* values, zk_size_t count);
    bool SetUInt64List(zk_uint32 item, const zk_uint64* values, zk_size_t count);
    // Replaces the map by count pairs; a key given twice keeps its last value.
    bool SetMap(zk_uint32 item, const zk_uint32* keys, const zk_uint32* values, zk_size_t count);

    // Getters of an item of another kind answer 0 or an empty container.
    zk_uint32 GetUInt32(zk_uint32 item) const;
    zk_float32 GetFloat(zk_uint32 item) const;
    bool GetBool(zk_uint32 item) const;
    const ZKTX::ZKString& GetCharacterName() const { return m_name; }
    const zk_float32* GetPosition() const { return m_position; }
    const Marn2Vector<zk_uint32>& GetUInt32List(zk_uint32 item) const;
    const Marn2Vector<zk_uint64>& GetUInt64List(zk_uint32 item) const;
    const ValueMap& GetMap(zk_uint32 item) const;

private:
    static constexpr int kListSlots = 3;
    static constexpr int kMapSlots = 5;
    static constexpr int kList64Slots = 6;

    bool Is(zk_uint32 item, StatusItemKind kind) const;
    void Mark(zk_uint32 item) { SetPresent(item, true); }

    zk_uint8 m_present[kPresenceBytes];
    zk_uint32 m_words[kItemCount];  // numbers, float bits and bools
    zk_float32 m_position[3];
    ZKTX::ZKString m_name;
    Marn2Vector<zk_uint32> m_lists[kListSlots];
    Marn2Vector<zk_uint64> m_lists64[kList64Slots];
    ValueMap m_maps[kMapSlots];
};

}  // namespace Marn2ClientLib

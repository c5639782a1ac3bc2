// Hands arbitrary bytes, at every length up to the input's, to the equipped state as a 24-byte
// state record and as a received durability event list. A record is taken only when whole and in
// range (hold style 0..6, current indexes 0..2, current spell 0..13), otherwise the state stays as
// it was; a list is read only when it holds every word its count byte announces, keeps at most 14
// words that address a hand's weapon, an armour piece or a ring, and applying it writes only those.
// Nothing crashes or reads outside the bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256) return 0;
    for (std::size_t length = 0; length <= size; ++length) {
        // Each length is its own copy, so a read past it is a read outside the input.
        std::vector<zk_uint8> bytes(data, data + length);
        const zk_uint8* p = length > 0 ? bytes.data() : nullptr;

        EquipData equip;
        ZKIO::ZKMemoryInputStream in(p, static_cast<zk_uint32>(length));
        const bool read = equip.ReadState(in);
        if (length < EquipStateRecord::kSize && read) std::abort();
        EquipStateRecord record;
        equip.MakeState(record);
        if (!record.IsValid()) std::abort();
        if (!read && (record.holdStyle != 1 || record.currentIndex[0] != 0 || record.overrideId[1] != -1))
            std::abort();

        DurabilityEventList::Words& pending = equip.GetPendingEvents();
        const zk_int32 consumed = DurabilityEventList::Read(pending, p, length);
        if (consumed == DurabilityEventList::kTruncated) {
            if (!pending.empty() || (length > 0 && 1 + 4 * static_cast<std::size_t>(p[0]) <= length))
                std::abort();
        } else if (consumed != 1 + 4 * static_cast<zk_int32>(p[0]) ||
                   static_cast<std::size_t>(consumed) > length) {
            std::abort();
        }
        if (pending.size() > DurabilityEventList::kCapacity) std::abort();
        for (const zk_uint32 word : pending)
            if (!DurabilityEventList::IsValidWord(word)) std::abort();
        const zk_uint32 received = pending.size();
        equip.Update();
        if (equip.GetPublishedEvents().size() != received || !equip.GetPendingEvents().empty()) std::abort();
        for (zk_int32 slot = 0; slot < EquipData::kSlotCount; ++slot) {
            const zk_float32 value = equip.GetSlotDurability(slot);
            if (value != 0.0f && value != EquipData::kRepairedDurability) std::abort();
        }
        zk_uint8 out[1 + 4 * DurabilityEventList::kCapacity];
        if (DurabilityEventList::Write(equip.GetPublishedEvents(), out) !=
            (received == 0 ? 0u : 1 + 4 * received))
            std::abort();
    }
    return 0;
}

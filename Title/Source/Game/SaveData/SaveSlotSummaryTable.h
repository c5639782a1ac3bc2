// The save-slot summary table: for each of the ten character slots of the save file, what the
// title menus show without loading the slot (name, level, attributes, play time, location,
// affiliation, face and equipment), the current slot and the play-time clock of the slot in use.
// The game data manager owns it; the load-info save section writes and reads its 4976-byte section
// record. Entries are kept in their file layout (496 bytes each) and read through accessors.
//
// Main thread only. Every operation is O(1) in the ten entries.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO
class PlayerStatusRecord;
class CharacterCtrl;

// What a save takes of the player character for the current entry; filled by the caller (see
// SaveSlotSummaryTable::CollectPlayer).
struct SaveSlotPlayerSummary {
    static constexpr zk_uint32 kFaceSize = 164;
    static constexpr zk_int32 kEquipSlotCount = 52;
    static constexpr zk_int32 kAttributeCount = 11;

    zk_uint16 attributes[kAttributeCount] = {};
    zk_int16 level = 0;
    zk_uint8 affiliation = 0;
    zk_uint8 flagByte = 0;
    // False when the face model or the equipment could not be written: those stay as they were.
    bool hasAppearance = false;
    zk_uint8 face[kFaceSize] = {};
    zk_int32 equipIds[kEquipSlotCount] = {};
};

// Everything a save brings to the table besides the kind.
struct SaveSlotSummarySource {
    const PlayerStatusRecord* progress = nullptr;
    // The map manager's current area number; negative: no location.
    zk_int32 areaNumber = -1;
    // Null while there is no player character.
    const SaveSlotPlayerSummary* player = nullptr;
};

class SaveSlotSummaryTable {
public:
    static constexpr zk_int32 kSlotCount = 10;
    static constexpr zk_uint32 kEntrySize = 496;
    static constexpr zk_uint32 kEntrySizeVersion108 = 480;
    static constexpr zk_uint32 kHeaderSize = 16;
    static constexpr zk_uint32 kSectionVersion = 109;
    static constexpr zk_uint32 kSectionSize = kHeaderSize + kSlotCount * kEntrySize;
    static constexpr zk_uint32 kSectionSizeVersion108 = kHeaderSize + kSlotCount * kEntrySizeVersion108;
    static constexpr zk_uint32 kMaxPlayTime = 3599999;
    static constexpr zk_int32 kNameLength = 33;

    // Entry offsets.
    static constexpr zk_uint32 kFaceAt = 0;
    static constexpr zk_uint32 kEquipAt = 164;
    static constexpr zk_uint32 kAttributesAt = 372;
    static constexpr zk_uint32 kNameAt = 394;
    static constexpr zk_uint32 kPlayTimeAt = 460;
    static constexpr zk_uint32 kLocationAt = 464;
    static constexpr zk_uint32 kLevelAt = 468;
    static constexpr zk_uint32 kCharacterValueAt = 470;
    static constexpr zk_uint32 kAffiliationAt = 472;
    static constexpr zk_uint32 kFlagsAt = 473;
    static constexpr zk_uint32 kFlagByteAt = 474;
    static constexpr zk_uint32 kOnlineValueAt = 476;
    static constexpr zk_uint32 kOnlineSecondValueAt = 480;

    // Entry flag bits.
    static constexpr zk_uint8 kFlagUsed = 0x01;
    static constexpr zk_uint8 kFlagFree = 0x02;
    static constexpr zk_uint8 kFlagWithPlayer = 0x04;
    static constexpr zk_uint8 kFlagAppearance = 0x08;
    static constexpr zk_uint8 kFlagKind5 = 0x10;
    // Cleared when a new playthrough begins.
    static constexpr zk_uint8 kFlagPlaythrough = 0x40;

    // The performance counter as the last counter, current slot 0, first option byte 1, every
    // entry zero.
    SaveSlotSummaryTable();
    SaveSlotSummaryTable(const SaveSlotSummaryTable&) = delete;
    SaveSlotSummaryTable& operator=(const SaveSlotSummaryTable&) = delete;

    // Current slot 0, first option byte 1, written-with-kind false, every entry zero; the last
    // counter stays.
    void Reset();
    zk_int32 GetUsedCount() const;
    // The lowest slot not used or free; -1 when all ten are used and none free.
    zk_int32 GetFirstFreeSlot() const;
    // Slots 0-9: the entry zeroed and marked used and free; other slots: nothing.
    void DeleteSlot(zk_int32 slot);
    zk_int32 GetCurrentSlot() const { return m_currentSlot; }
    void SetCurrentSlot(zk_int32 slot) { m_currentSlot = slot; }
    // The current slot's entry; null for a slot outside 0-9.
    const zk_uint8* GetCurrentEntry() const;
    // The entry's bytes (kEntrySize); null outside 0-9.
    const zk_uint8* GetEntry(zk_int32 slot) const;
    zk_uint8* GetEntry(zk_int32 slot);
    // The current entry's flags; 0 without a current entry.
    zk_uint32 GetCurrentFlags() const;
    // The current entry's play time and the whole seconds since the last counter (not capped, not
    // stored); 0 without a current entry.
    zk_uint32 GetCurrentPlayTime() const;
    // A new playthrough: the current entry loses kFlagPlaythrough.
    void BeginNextCycle();

    zk_uint8 GetOptionByte(zk_int32 index) const { return index >= 0 && index < 4 ? m_optionBytes[index] : 0; }
    void SetOptionByte(zk_int32 index, zk_uint8 value) {
        if (index >= 0 && index < 4) m_optionBytes[index] = value;
    }
    bool WasWrittenWithKind() const { return m_writtenWithKind; }
    zk_uint64 GetLastCounter() const { return m_lastCounter; }
    // The system data's time stamp, from which the current slot's play time counts on.
    void SetLastCounter(zk_uint64 counter) { m_lastCounter = counter; }

    // The location number of an area number n (not negative): (n - n mod 100) x 100 + (n mod 100) / 10.
    static zk_int32 LocationNumber(zk_int32 areaNumber);
    // The player's part of a save from the game's local player character; false without one (the
    // summary is then left as it is).
    static bool CollectPlayer(SaveSlotPlayerSummary& out);
    // The other way, for a character shown in the slot's place: when the entry has its
    // appearance stored (kFlagAppearance), the character's assembly takes the entry's equipment
    // ids (with the game's item inventory) and its face record. False, nothing changed, without
    // an entry, a player character with an assembly or a stored appearance.
    static bool ApplyAppearance(const zk_uint8* entry, CharacterCtrl* character);
    // The entry's name (at most 31 characters: the rest is cut) and its 16-bit character value
    // into the progress record; nothing without an entry.
    static void ApplyProgress(const zk_uint8* entry, PlayerStatusRecord& progress);

    // A save of kind 0-5 (kind 0 resets the table first): the current entry refreshed for kinds
    // 2-5, unused slots below the current one marked used and free, the option byte and the
    // written flag set, and the section record built.
    void Save(zk_int32 kind, const SaveSlotSummarySource& source, zk_uint8 (&out)[kSectionSize]);
    bool Save(ZKIO::ZKOutputStream& out, zk_int32 kind, const SaveSlotSummarySource& source);
    // Versions 109 and 108 (entries converted). As the save file is the user's, the header's entry
    // count must be 10, every name is terminated after 31 characters, an affiliation above 9 reads
    // as 0 and a current slot outside 0-9 as -1 (none). False for another version, a short block or
    // another entry count; the table then stays as it was.
    bool ReadSectionRecord(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version);
    bool Read(ZKIO::ZKInputStream& in, zk_uint32 version);

private:
    void RefreshCurrentEntry(zk_int32 kind, const SaveSlotSummarySource& source);

    zk_uint8 m_entries[kSlotCount][kEntrySize];
    zk_uint64 m_lastCounter;
    zk_int32 m_currentSlot;
    zk_uint8 m_optionBytes[4];
    bool m_writtenWithKind;
};

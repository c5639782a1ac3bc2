/*
 * Keeps the slot entries as raw little-endian bytes and turns them into a section record and back.
 * On a save, the caller's source, whose player part CollectPlayer can fill, passes through
 * RefreshCurrentEntry into the current entry, and Save then copies header and entries out. On a
 * load, Read fetches the bytes and ReadSectionRecord checks, converts and sanitises them into the
 * same table. The flag byte of an entry steers the slot search and decides whether ApplyAppearance
 * may act. Play time is counted from m_lastCounter, which a refresh and a load both move to the
 * present.
 */
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace SaveSlotSummaryTableDetail {
constexpr zk_int32 kNameCharacters = 31;
constexpr zk_uint8 kAffiliationCount = 10;

// One version-108 entry's bytes moved into a 496-byte entry: (old offset, new offset, length).
struct Move {
    zk_uint32 from;
    zk_uint32 to;
    zk_uint32 size;
};
// The old layout has four equipment ids fewer, so what follows the first 40 ids (164 + 160 = 324)
// lands 16 bytes further on: the attributes go from 356 to 372, the play time from 444 to 460. The
// fourth move stops after 13 bytes, just before the old flag byte at 457, which ReadSectionRecord
// merges by itself.
constexpr Move kVersion108Moves[] = {{0, 0, 162}, {164, 164, 160}, {324, 340, 118}, {444, 460, 13}, {460, 476, 8}, {472, 488, 8}};
constexpr zk_uint32 kVersion108FlagsAt = 457;

zk_uint64 CounterNow() { return ZKKR::GetPerformanceCounter(); }

// Runs on each entry taken from a file, after any conversion, so it works on the 496-byte offsets.
// The terminator goes to byte 394 + 2 * 31 = 456.
void Sanitise(zk_uint8* entry) {
    using Table = SaveSlotSummaryTable;
    // The name holds at most 31 characters: the 32nd is its terminator whatever the file says.
    ZKUT::StoreLittleEndian16(entry + Table::kNameAt + 2 * kNameCharacters, 0);
    // An affiliation of 9 stays, 10 becomes 0.
    if (entry[Table::kAffiliationAt] >= kAffiliationCount) entry[Table::kAffiliationAt] = 0;
}
}  // namespace SaveSlotSummaryTableDetail

SaveSlotSummaryTable::SaveSlotSummaryTable()
    : m_entries{}, m_lastCounter(SaveSlotSummaryTableDetail::CounterNow()), m_currentSlot(0), m_optionBytes{1, 0, 0, 0},
      m_writtenWithKind(false) {}

// Option bytes 1 to 3 also keep their values; Save with kind 0 relies on this function to start
// from an empty table.
void SaveSlotSummaryTable::Reset() {
    std::memset(m_entries, 0, sizeof m_entries);
    m_currentSlot = 0;
    m_optionBytes[0] = 1;
    m_writtenWithKind = false;
}

zk_int32 SaveSlotSummaryTable::GetUsedCount() const {
    zk_int32 count = 0;
    // A deleted slot still counts, because DeleteSlot leaves kFlagUsed set beside kFlagFree.
    for (const auto& entry : m_entries) count += (entry[kFlagsAt] & kFlagUsed) != 0 ? 1 : 0;
    return count;
}

zk_int32 SaveSlotSummaryTable::GetFirstFreeSlot() const {
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        const zk_uint8 flags = m_entries[slot][kFlagsAt];
        // Both tests are needed: a slot never filled has flags 0, while a deleted or skipped one
        // has 0x03, used and free together.
        if ((flags & kFlagUsed) == 0 || (flags & kFlagFree) != 0) return slot;
    }
    return -1;
}

void SaveSlotSummaryTable::DeleteSlot(zk_int32 slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    std::memset(m_entries[slot], 0, kEntrySize);
    // The flags must be set after the memset, which clears them with the rest of the entry.
    m_entries[slot][kFlagsAt] = kFlagUsed | kFlagFree;
}

const zk_uint8* SaveSlotSummaryTable::GetEntry(zk_int32 slot) const {
    // A current slot of -1 ends here as null, so callers need one null test instead of their own
    // range check.
    return slot >= 0 && slot < kSlotCount ? m_entries[slot] : nullptr;
}
zk_uint8* SaveSlotSummaryTable::GetEntry(zk_int32 slot) {
    return slot >= 0 && slot < kSlotCount ? m_entries[slot] : nullptr;
}
const zk_uint8* SaveSlotSummaryTable::GetCurrentEntry() const { return GetEntry(m_currentSlot); }

zk_uint32 SaveSlotSummaryTable::GetCurrentFlags() const {
    const zk_uint8* entry = GetCurrentEntry();
    return entry != nullptr ? entry[kFlagsAt] : 0u;
}

zk_uint32 SaveSlotSummaryTable::GetCurrentPlayTime() const {
    const zk_uint8* entry = GetCurrentEntry();
    if (entry == nullptr) return 0;
    const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
    const zk_uint64 now = SaveSlotSummaryTableDetail::CounterNow();
    // The counter test keeps the unsigned subtraction from wrapping when the stored counter lies
    // ahead of now, and the frequency test avoids a division by zero; either case counts as 0
    // seconds. With a frequency of 10000000, a last counter of 10000000 and now at 35000000, the
    // division gives 2.
    const zk_uint64 elapsed = now > m_lastCounter && frequency != 0 ? (now - m_lastCounter) / frequency : 0;
    return ZKUT::LoadLittleEndian32(entry + kPlayTimeAt) + static_cast<zk_uint32>(elapsed);
}

void SaveSlotSummaryTable::BeginNextCycle() {
    // Clears bit 0x40 alone and leaves the other flags; without a current entry nothing happens.
    if (zk_uint8* entry = GetEntry(m_currentSlot)) entry[kFlagsAt] &= static_cast<zk_uint8>(~kFlagPlaythrough);
}

// For 1234 the remainder is 34, so the result is 1200 * 100 + 34 / 10 = 120003; the last digit is
// dropped.
zk_int32 SaveSlotSummaryTable::LocationNumber(zk_int32 n) { return (n - n % 100) * 100 + (n % 100) / 10; }

bool SaveSlotSummaryTable::CollectPlayer(SaveSlotPlayerSummary& out) {
    GameWorld* game = GetGameWorld();
    CharacterCtrl* character = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    const PlayerGameData* data = PlayerCtrl::GameDataOf(character);
    // Leaving before the first write is what keeps the caller's summary unchanged on failure.
    if (data == nullptr) return false;
    for (zk_int32 i = 0; i < SaveSlotPlayerSummary::kAttributeCount; ++i)
        out.attributes[i] = static_cast<zk_uint16>(data->GetEffectiveAttribute(i));
    out.level = data->GetLevel();
    out.affiliation = static_cast<zk_uint8>(data->GetAffiliation());
    out.flagByte = data->GetFlagByte();
    // The face record and the equipment ids sit in the player data block at 200 and 364.
    zk_uint8 block[PlayerCtrl::kSaveRecordSize] = {};
    PlayerCtrl* player = PlayerCtrl::CastFrom(character);
    // A failure here still lets the function return true: level and attributes are valid, and
    // hasAppearance tells RefreshCurrentEntry to keep the stored face and equipment.
    out.hasAppearance = player != nullptr && player->WriteSaveData(block, PlayerCtrl::kSaveRecordSize);
    if (out.hasAppearance) {
        std::memcpy(out.face, block + PlayerCtrl::kSaveAssemblyOffset, SaveSlotPlayerSummary::kFaceSize);
        for (zk_int32 i = 0; i < SaveSlotPlayerSummary::kEquipSlotCount; ++i)
            out.equipIds[i] = static_cast<zk_int32>(
                ZKUT::LoadLittleEndian32(block + PlayerCtrl::kSaveAppearanceOffset + 4 * static_cast<zk_uint32>(i)));
    }
    return true;
}

void SaveSlotSummaryTable::RefreshCurrentEntry(zk_int32 kind, const SaveSlotSummarySource& source) {
    // The work is done on a local copy, so fields this save has no data for keep their old values,
    // and a table without a current slot can run the same steps on zeros.
    zk_uint8 entry[kEntrySize] = {};
    if (const zk_uint8* current = GetCurrentEntry()) std::memcpy(entry, current, kEntrySize);
    const zk_uint64 now = SaveSlotSummaryTableDetail::CounterNow();
    const zk_uint64 frequency = ZKKR::GetPerformanceFrequency();
    const zk_uint64 elapsed = now > m_lastCounter && frequency != 0 ? (now - m_lastCounter) / frequency : 0;
    // The sum is 64 bits wide, so a large stored time plus the elapsed seconds cannot wrap before
    // the cap is applied.
    const zk_uint64 played = ZKUT::LoadLittleEndian32(entry + kPlayTimeAt) + elapsed;
    // The cap of 3599999 seconds is 999 hours, 59 minutes and 59 seconds.
    ZKUT::StoreLittleEndian32(entry + kPlayTimeAt, played > kMaxPlayTime - 1 ? kMaxPlayTime : static_cast<zk_uint32>(played));
    // Moving the counter on keeps the seconds just stored from being added again by the next
    // refresh or by GetCurrentPlayTime.
    m_lastCounter = now;
    if (source.progress != nullptr) {
        const zk_wchar* name = source.progress->GetName();
        // All 33 units are cleared first, so a shorter new name leaves no tail of the old one and
        // the copy of at most 31 characters is always terminated.
        for (zk_int32 i = 0; i < kNameLength; ++i) ZKUT::StoreLittleEndian16(entry + kNameAt + 2 * i, 0);
        for (zk_int32 i = 0; i < 31 && name[i] != 0; ++i)
            ZKUT::StoreLittleEndian16(entry + kNameAt + 2 * i, static_cast<zk_uint16>(name[i]));
        ZKUT::StoreLittleEndian16(entry + kCharacterValueAt, static_cast<zk_uint16>(source.progress->GetCharacterValue()));
    }
    // A negative area number means no location, and the entry then keeps the one it had.
    if (source.areaNumber >= 0)
        ZKUT::StoreLittleEndian32(entry + kLocationAt, static_cast<zk_uint32>(LocationNumber(source.areaNumber)));
    zk_uint8 flags = entry[kFlagsAt];
    // A save of kind 2 always ends with kFlagWithPlayer clear, even with a player given; for other
    // kinds without a player the flag stays as it was.
    if (kind == 2) flags &= static_cast<zk_uint8>(~kFlagWithPlayer);
    if (const SaveSlotPlayerSummary* player = source.player) {
        for (zk_int32 i = 0; i < SaveSlotPlayerSummary::kAttributeCount; ++i)
            ZKUT::StoreLittleEndian16(entry + kAttributesAt + 2 * i, player->attributes[i]);
        ZKUT::StoreLittleEndian16(entry + kLevelAt, static_cast<zk_uint16>(player->level));
        entry[kAffiliationAt] = player->affiliation;
        entry[kFlagByteAt] = player->flagByte;
        if (kind != 2) flags |= kFlagWithPlayer;
        if (player->hasAppearance) {
            std::memcpy(entry + kFaceAt, player->face, SaveSlotPlayerSummary::kFaceSize);
            for (zk_int32 i = 0; i < SaveSlotPlayerSummary::kEquipSlotCount; ++i)
                ZKUT::StoreLittleEndian32(entry + kEquipAt + 4 * static_cast<zk_uint32>(i),
                                          static_cast<zk_uint32>(player->equipIds[i]));
            // Set together with the face and ids and not cleared in this function, so an earlier
            // appearance stays usable when this save brings none.
            flags |= kFlagAppearance;
        }
    }
    // A refreshed slot is in use and no longer free, and kFlagKind5 reflects this save alone. A
    // deleted slot (0x03) saved with kind 5, a player and an appearance goes 0x0F, then 0x0D, then
    // 0x1D. The playthrough bit and bit 7 pass through untouched.
    flags = static_cast<zk_uint8>((flags | kFlagUsed) & ~(kFlagFree | kFlagKind5));
    if (kind == 5) flags |= kFlagKind5;
    entry[kFlagsAt] = flags;
    // Without a current slot the copy is dropped, though the counter has already moved on.
    if (zk_uint8* current = GetEntry(m_currentSlot)) std::memcpy(current, entry, kEntrySize);
}

bool SaveSlotSummaryTable::ApplyAppearance(const zk_uint8* entry, CharacterCtrl* character) {
    // The flag test comes first because face and equipment bytes of an entry without a stored
    // appearance may be all zero and must not reach the character.
    if (entry == nullptr || (entry[kFlagsAt] & kFlagAppearance) == 0) return false;
    PlayerCtrl* player = character != nullptr ? PlayerCtrl::CastFrom(character) : nullptr;
    ChrAsmCtrl* assembly = player != nullptr ? player->GetAppearance() : nullptr;
    if (assembly == nullptr) return false;
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    ZKIO::ZKMemoryInputStream ids(entry + kEquipAt, EquipSet::kIdBlockSize);
    assembly->GetEquipSet().Read(ids, EquipSet::kFlagIdBlock, data != nullptr ? data->GetItemInventory() : nullptr);
    // A face that cannot take a look keeps its own.
    assembly->ReadRecordBlock(entry + kFaceAt);
    return true;
}

void SaveSlotSummaryTable::ApplyProgress(const zk_uint8* entry, PlayerStatusRecord& progress) {
    using namespace SaveSlotSummaryTableDetail;
    if (entry == nullptr) return;
    // One unit more than the loop fills, and zeroed, so the name is terminated even when all 31
    // characters are taken.
    zk_wchar name[kNameCharacters + 1] = {};
    for (zk_int32 i = 0; i < kNameCharacters; ++i) {
        name[i] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(entry + kNameAt + 2 * i));
        if (name[i] == 0) break;
    }
    progress.SetName(name);
    progress.SetCharacterValue(ZKUT::LoadLittleEndian16(entry + kCharacterValueAt));
}

void SaveSlotSummaryTable::Save(zk_int32 kind, const SaveSlotSummarySource& source, zk_uint8 (&out)[kSectionSize]) {
    // The reset puts the current slot at 0, so the marking loop below does nothing for kind 0 and
    // the record goes out with empty entries.
    if (kind == 0) Reset();
    if (kind != 0 && kind != 1) RefreshCurrentEntry(kind, source);
    // With current slot 3, untouched slots among 0 to 2 become 0x03: they count as used, yet
    // GetFirstFreeSlot still offers them. A current slot of -1 marks none.
    for (zk_int32 slot = 0; slot < m_currentSlot && slot < kSlotCount; ++slot)
        if ((m_entries[slot][kFlagsAt] & kFlagUsed) == 0) m_entries[slot][kFlagsAt] |= kFlagUsed | kFlagFree;
    m_optionBytes[0] = kind == 0 || kind == 1 || kind == 3 ? 1 : 0;
    m_writtenWithKind = kind != 0;
    // Clears the whole header so that bytes 13 to 15, which nothing below sets, are written as
    // zero.
    std::memset(out, 0, kHeaderSize);
    // A current slot of -1 is stored as 0xFFFFFFFF and comes back as -1 on loading.
    ZKUT::StoreLittleEndian32(out, static_cast<zk_uint32>(m_currentSlot));
    ZKUT::StoreLittleEndian32(out + 4, static_cast<zk_uint32>(kSlotCount));
    // The header holds the option bytes in the order first, second, fourth, third.
    out[8] = m_optionBytes[0];
    out[9] = m_optionBytes[1];
    out[10] = m_optionBytes[3];
    out[11] = m_optionBytes[2];
    out[12] = m_writtenWithKind ? 1 : 0;
    // One copy is enough because the entries already have their file layout; the static_assert in
    // the stream overload guards that they are packed.
    std::memcpy(out + kHeaderSize, m_entries, sizeof m_entries);
}

bool SaveSlotSummaryTable::Save(ZKIO::ZKOutputStream& out, zk_int32 kind, const SaveSlotSummarySource& source) {
    static_assert(sizeof(m_entries) == kSlotCount * kEntrySize, "entries are packed");
    zk_uint8 record[kSectionSize];
    Save(kind, source, record);
    // A short write gives false, but the table has been refreshed by then and is not rolled back.
    return out.Write(record, kSectionSize) == kSectionSize;
}

bool SaveSlotSummaryTable::ReadSectionRecord(const zk_uint8* bytes, zk_uint32 size, zk_uint32 version) {
    using namespace SaveSlotSummaryTableDetail;
    if (version != 108 && version != 109) return false;
    // Version 109 needs 16 + 10 * 496 = 4976 bytes, version 108 needs 16 + 10 * 480 = 4816. A
    // larger block is accepted and its tail ignored.
    const zk_uint32 needed = version == 109 ? kSectionSize : kSectionSizeVersion108;
    if (bytes == nullptr || size < needed) return false;
    // This is the last check that can fail; it has to stay ahead of the loop, which overwrites the
    // table in place.
    if (ZKUT::LoadLittleEndian32(bytes + 4) != static_cast<zk_uint32>(kSlotCount)) return false;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        zk_uint8* entry = m_entries[slot];
        if (version == 109) {
            std::memcpy(entry, bytes + kHeaderSize + kEntrySize * static_cast<zk_uint32>(slot), kEntrySize);
        } else {
            const zk_uint8* old = bytes + kHeaderSize + kEntrySizeVersion108 * static_cast<zk_uint32>(slot);
            // Bytes the old entry does not carry keep what the table held, bit 7 of the flags too.
            const zk_uint8 keptFlag = entry[kFlagsAt] & 0x80;
            for (const Move& move : kVersion108Moves) std::memcpy(entry + move.to, old + move.from, move.size);
            // These are equipment ids 40 to 43 (164 + 4 * 40 = 324), which the old entry has no
            // bytes for; without the clear they would keep the ids of whatever the table held
            // before.
            std::memset(entry + 324, 0, 16);
            // Old flags 0xC5 over an entry whose bit 7 is clear give 0x45.
            entry[kFlagsAt] = static_cast<zk_uint8>((old[kVersion108FlagsAt] & 0x7F) | keptFlag);
        }
        Sanitise(entry);
    }
    // A slot index from the file names an entry of the save container: anything else is none.
    const zk_int32 slot = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes));
    m_currentSlot = slot >= 0 && slot < kSlotCount ? slot : -1;
    // Mirrors the order used in Save: header bytes 10 and 11 belong to option bytes 3 and 2, so
    // both places must change together.
    m_optionBytes[0] = bytes[8];
    m_optionBytes[1] = bytes[9];
    m_optionBytes[3] = bytes[10];
    m_optionBytes[2] = bytes[11];
    // The written flag goes back in as it came out, so a loaded table tells how it was last saved.
    m_writtenWithKind = bytes[12] != 0;
    // Restarts the clock, so time that passed before the load is not added to the loaded slot.
    m_lastCounter = CounterNow();
    return true;
}

bool SaveSlotSummaryTable::Read(ZKIO::ZKInputStream& in, zk_uint32 version) {
    // The version is checked before reading because it decides how many bytes are taken from the
    // stream.
    if (version != 108 && version != 109) return false;
    const zk_uint32 size = version == 109 ? kSectionSize : kSectionSizeVersion108;
    // Sized for version 109, the larger of the two, so either record fits.
    zk_uint8 record[kSectionSize];
    if (in.Read(record, size) != static_cast<zk_int32>(size)) return false;
    return ReadSectionRecord(record, size, version);
}

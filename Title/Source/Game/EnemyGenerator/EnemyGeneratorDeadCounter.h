// How often each generator's character has died, per map block, with the two item-pack state
// words of each generator (the state of what its character dropped). 42 blocks, one per map-block
// slot, and one guest block that holds the host's counts while this machine is a guest in another
// player's world. A block keeps up to 256 generator ids in ascending order (0 = free); look-ups
// bisect them. The blocks are saved with the game and copied to a joining player in the 2832-byte
// block form below (little-endian):
//
//   0 int32 map id (-1 = free) | 4 uint16 entry count (0..256) | 6 ten zero bytes |
//   16 256 x uint16 ids | 528 256 x uint8 death counts | 784 256 x uint32 words A |
//   1808 256 x uint32 words B (bit 23: the word survives ClearTransientBits)
//
// Saved and host blocks are outside input: LoadBlock and SetGuestBlock refuse one whose count
// exceeds 256 or whose ids are not an ascending run of non-zero ids followed by free positions,
// and leave the counter as it was; LoadTable refuses a saved table with any such block whole.
//
// Made by the enemy-generator manager. Main thread only. Look-ups are O(log 256); BuildTable,
// ClearTransientBits and the block copies are O(256).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct EnemyGeneratorPackWords;
struct MapItemPackLink;
class ParamTable;

class EnemyGeneratorDeadCounter {
public:
    static constexpr zk_int32 kSlotCount = 42;
    static constexpr zk_uint32 kEntryCount = 256;
    static constexpr zk_size_t kBlockSize = 2832;
    // Offsets of the block form.
    static constexpr zk_size_t kMapIdOffset = 0;
    static constexpr zk_size_t kCountOffset = 4;
    static constexpr zk_size_t kIdsOffset = 16;
    static constexpr zk_size_t kCountsOffset = 528;
    static constexpr zk_size_t kWordsAOffset = 784;
    static constexpr zk_size_t kWordsBOffset = 1808;
    // Word B's bit that keeps the word through ClearTransientBits, and what clearing keeps of the
    // others (bits 10-19 and 22 go).
    static constexpr zk_uint32 kKeptWordBit = 1u << 23;
    static constexpr zk_uint32 kTransientKeepMask = 0xFFB003FFu;
    static constexpr zk_uint8 kMaxCount = 255;

    struct Block {
        zk_int32 mapId = -1;
        zk_uint16 count = 0;
        zk_uint16 ids[kEntryCount] = {};
        zk_uint8 counts[kEntryCount] = {};
        zk_uint32 wordsA[kEntryCount] = {};
        zk_uint32 wordsB[kEntryCount] = {};
    };

    // What LoadBlock and SetGuestBlock did with a block.
    enum class LoadResult : zk_int32 {
        Loaded = 0,
        // A saved block of map id -1 (a free block): nothing to load.
        Ignored,
        // No block of this machine belongs to the saved map (no loaded area holds it).
        NoBlock,
        // Shorter than 2832 bytes, a count above 256 or ids out of order: refused, nothing changed.
        Malformed,
    };

    // Reset.
    EnemyGeneratorDeadCounter();
    virtual ~EnemyGeneratorDeadCounter() = default;
    EnemyGeneratorDeadCounter(const EnemyGeneratorDeadCounter&) = delete;
    EnemyGeneratorDeadCounter& operator=(const EnemyGeneratorDeadCounter&) = delete;

    // Every block zeroed. Block i takes the map id of the map manager's area in slot i, else of
    // world list entry i, else -1 (also everywhere without a map manager); a list of more than 42
    // maps gives only its first 42 a block. The guest block is zeroed and left free.
    void Reset();

    // For a guest in another player's world: the guest block when its map id is the slot's area's
    // map id, else null; otherwise block slot (null outside 0..41).
    Block* GetBlock(zk_int32 slot);
    const Block* GetBlock(zk_int32 slot) const;
    const Block& GetGuestBlock() const { return m_guest; }

    // Merges the generator table's row ids (ascending) into the block of the map (the block of the
    // slot whose loaded area holds the map; a block that held another map starts afresh), keeping
    // the entries already there. New entries start with count 0, word A 0 and word B cut to its
    // bit 23. With 256 entries in use a larger id is not added; a smaller one is inserted in order
    // and the largest entry drops off. Nothing without a table or a block.
    void BuildTable(zk_int32 mapId, const ParamTable* generatorTable);

    // By the block of the slot and the generator id; ids not present do nothing (GetCount 0).
    // Increment saturates at 255.
    void Increment(zk_int32 slot, zk_int32 id);
    void ResetCount(zk_int32 slot, zk_int32 id);
    zk_int32 GetCount(zk_int32 slot, zk_int32 id) const;
    // Loads the link from the entry (word A is its lot id, word B its save word); the link keeps
    // its pack id.
    void ReadEntry(zk_int32 slot, zk_int32 id, MapItemPackLink* link) const;
    // Points the words at the entry's two words (they stay at their place in the block) and loads
    // the link from them.
    void BindEntry(zk_int32 slot, zk_int32 id, EnemyGeneratorPackWords* words, MapItemPackLink* link);

    // For each of the 256 B words of the map's block whose bit 23 is clear, clears bits 10-19 and
    // bit 22 (the game manager calls it through the manager when it reloads a map).
    void ClearTransientBits(zk_int32 mapId);

    // The block form of the map's block (a guest's: of its guest block); false when there is none.
    bool CopyBlock(zk_uint8 (&out)[kBlockSize], zk_int32 mapId) const;
    // A saved block (size bytes at data, at least 2832): map id, entry count and the four arrays
    // go into the block that holds the saved map, else into the block of the slot whose loaded
    // area holds it.
    LoadResult LoadBlock(const zk_uint8* data, zk_size_t size);
    // The host's block of the bound map (the 2832 bytes at data, its map id included) becomes the
    // guest block.
    LoadResult StoreVisitEntry(const zk_uint8* data, zk_size_t size);
    // The guest block's map id becomes -1.
    void ClearVisitEntry() { m_guest.mapId = -1; }
    // For a guest: the guest block takes the map id the online group is bound to.
    void BindGuestMap();

    // The saved generator table: the 42 blocks in slot order, each in its block form (a guest's
    // own blocks, not its guest block).
    static constexpr zk_size_t kTableSize = kSlotCount * kBlockSize;
    // Writes it into out (size at least kTableSize; false otherwise, nothing written).
    bool WriteTable(zk_uint8* out, zk_size_t size) const;
    // A saved table (size bytes at data): refused whole (Malformed, one log line, nothing changed)
    // when shorter than kTableSize or when any of its blocks is malformed; otherwise every block
    // is loaded as LoadBlock loads it (Loaded; a block without a place here is left out).
    LoadResult LoadTable(const zk_uint8* data, zk_size_t size);

    // The block form of a block, and the check and read of one (false: malformed, out untouched).
    static void WriteBlock(const Block& block, zk_uint8 (&out)[kBlockSize]);
    static bool ReadBlock(const zk_uint8* data, zk_size_t size, Block* out);

private:
    // The position of id in the block's entries, or -1.
    static zk_int32 Find(const Block& block, zk_int32 id);
    // The block of the map's slot (by the map manager's loaded areas), or -1.
    static zk_int32 SlotOfMap(zk_int32 mapId);

    Block m_blocks[kSlotCount];
    Block m_guest;
};

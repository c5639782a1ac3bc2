#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"

#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackLink.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EnemyGeneratorDeadCounterDetail {

MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

// The map id of the map manager's area in the slot, -1 without one.
zk_int32 AreaMapId(zk_int32 slot) {
    MapManager* maps = Maps();
    const MapAreaCtrl* area = maps != nullptr ? maps->GetAreaCtrl(slot) : nullptr;
    return area != nullptr ? area->mapId : -1;
}

void LogRefused(const char* what, const char* why) {
    char line[160];
    std::snprintf(line, sizeof(line), "EnemyGeneratorDeadCounter: %s refused: %s", what, why);
    AppLog::Line(line);
}

// Opens a free entry at position i: the entries from i on move up by one and the last drops off.
void InsertAt(EnemyGeneratorDeadCounter::Block* block, zk_uint32 i) {
    constexpr zk_uint32 n = EnemyGeneratorDeadCounter::kEntryCount;
    const zk_uint32 moved = n - 1 - i;
    std::memmove(block->ids + i + 1, block->ids + i, moved * sizeof(block->ids[0]));
    std::memmove(block->counts + i + 1, block->counts + i, moved * sizeof(block->counts[0]));
    std::memmove(block->wordsA + i + 1, block->wordsA + i, moved * sizeof(block->wordsA[0]));
    std::memmove(block->wordsB + i + 1, block->wordsB + i, moved * sizeof(block->wordsB[0]));
    block->ids[i] = 0;
    block->counts[i] = 0;
    block->wordsA[i] = 0;
    block->wordsB[i] = 0;
}

// The id of the next usable row from r on (r moves to it), 0 when the table has none left. A row
// whose id is 0, does not fit 16 bits or does not follow the previous id is passed over, so the
// ids stay ascending whatever the table holds.
zk_uint16 NextRowId(const ParamTable& table, zk_uint32* r, zk_uint32 previous) {
    const zk_uint32 rows = table.GetRowCount();
    for (; *r < rows; ++*r) {
        const ParamRowView row = table.GetRow(static_cast<zk_int32>(*r));
        if (row.IsEmpty() || row.id == 0 || row.id > 0xFFFFu || row.id <= previous) continue;
        return static_cast<zk_uint16>(row.id);
    }
    return 0;
}

}  // namespace EnemyGeneratorDeadCounterDetail

EnemyGeneratorDeadCounter::EnemyGeneratorDeadCounter() { Reset(); }

void EnemyGeneratorDeadCounter::Reset() {
    const MapManager* maps = EnemyGeneratorDeadCounterDetail::Maps();
    const zk_int32 listed = maps != nullptr ? maps->GetWorldListCount() : 0;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        m_blocks[slot] = Block();
        // The world's areas sit at their list positions, so an area in the slot names the same
        // map as the list entry; the list covers the slots whose area is not set up yet. Blocks
        // without a map are free (-1) rather than map 0, which is a map like any other.
        const zk_int32 areaMapId = EnemyGeneratorDeadCounterDetail::AreaMapId(slot);
        if (areaMapId != -1)
            m_blocks[slot].mapId = areaMapId;
        else
            m_blocks[slot].mapId = slot < listed ? maps->GetWorldListMapId(slot) : -1;
    }
    // Free rather than map 0, which is a map like any other.
    m_guest = Block();
}

EnemyGeneratorDeadCounter::Block* EnemyGeneratorDeadCounter::GetBlock(zk_int32 slot) {
    return const_cast<Block*>(static_cast<const EnemyGeneratorDeadCounter*>(this)->GetBlock(slot));
}

const EnemyGeneratorDeadCounter::Block* EnemyGeneratorDeadCounter::GetBlock(zk_int32 slot) const {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    if (NetGetGameManagerFlag()) {
        const zk_int32 areaMapId = EnemyGeneratorDeadCounterDetail::AreaMapId(slot);
        return m_guest.mapId != -1 && m_guest.mapId == areaMapId ? &m_guest : nullptr;
    }
    return &m_blocks[slot];
}

zk_int32 EnemyGeneratorDeadCounter::SlotOfMap(zk_int32 mapId) {
    if (mapId == -1) return -1;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot)
        if (EnemyGeneratorDeadCounterDetail::AreaMapId(slot) == mapId) return slot;
    return -1;
}

void EnemyGeneratorDeadCounter::BuildTable(zk_int32 mapId, const ParamTable* generatorTable) {
    using namespace EnemyGeneratorDeadCounterDetail;
    if (generatorTable == nullptr || !generatorTable->IsLoaded()) return;
    Block* block = GetBlock(SlotOfMap(mapId));
    if (block == nullptr) return;
    // The slot's area now holds this map: the counts of the map it held before cannot stay.
    if (block != &m_guest && block->mapId != mapId) {
        *block = Block();
        block->mapId = mapId;
    }
    zk_uint32 i = 0;
    zk_uint32 r = 0;
    zk_uint32 previous = 0;
    while (i < kEntryCount) {
        const zk_uint16 rowId = NextRowId(*generatorTable, &r, previous);
        if (rowId == 0) break;
        const zk_uint16 existing = block->ids[i];
        if (existing != 0 && existing < rowId) {
            // The row is compared again with the next position.
            ++i;
            continue;
        }
        if (existing == 0) {
            block->counts[i] = 0;
            block->wordsA[i] = 0;
            block->wordsB[i] &= kKeptWordBit;
        } else if (existing > rowId) {
            InsertAt(block, i);
        }
        block->ids[i] = rowId;
        previous = rowId;
        ++r;
        ++i;
    }
    // Every position in use counts, also the stored ids above the table's last row: they stay
    // findable rather than silently falling out of the search.
    zk_uint32 used = 0;
    while (used < kEntryCount && block->ids[used] != 0) ++used;
    block->count = static_cast<zk_uint16>(used);
}

zk_int32 EnemyGeneratorDeadCounter::Find(const Block& block, zk_int32 id) {
    if (id <= 0 || id > 0xFFFF) return -1;
    zk_int32 low = 0;
    zk_int32 high = (block.count < kEntryCount ? block.count : static_cast<zk_int32>(kEntryCount)) - 1;
    while (low <= high) {
        const zk_int32 mid = (low + high) / 2;
        const zk_int32 at = block.ids[mid];
        if (at == id) return mid;
        if (at < id)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

void EnemyGeneratorDeadCounter::Increment(zk_int32 slot, zk_int32 id) {
    Block* block = GetBlock(slot);
    const zk_int32 i = block != nullptr ? Find(*block, id) : -1;
    if (i >= 0 && block->counts[i] < kMaxCount) ++block->counts[i];
}

void EnemyGeneratorDeadCounter::ResetCount(zk_int32 slot, zk_int32 id) {
    Block* block = GetBlock(slot);
    const zk_int32 i = block != nullptr ? Find(*block, id) : -1;
    if (i >= 0) block->counts[i] = 0;
}

zk_int32 EnemyGeneratorDeadCounter::GetCount(zk_int32 slot, zk_int32 id) const {
    const Block* block = GetBlock(slot);
    const zk_int32 i = block != nullptr ? Find(*block, id) : -1;
    return i >= 0 ? block->counts[i] : 0;
}

void EnemyGeneratorDeadCounter::ReadEntry(zk_int32 slot, zk_int32 id, MapItemPackLink* link) const {
    const Block* block = GetBlock(slot);
    const zk_int32 i = block != nullptr && link != nullptr ? Find(*block, id) : -1;
    if (i < 0) return;
    // The words hold no pack id: the link keeps the pack it shows.
    const MapItemPackId shown = link->id;
    link->Load(block->wordsB[i], static_cast<zk_int32>(block->wordsA[i]));
    link->id = shown;
}

void EnemyGeneratorDeadCounter::BindEntry(zk_int32 slot, zk_int32 id, EnemyGeneratorPackWords* words,
                                          MapItemPackLink* link) {
    Block* block = GetBlock(slot);
    const zk_int32 i = block != nullptr && words != nullptr ? Find(*block, id) : -1;
    if (i < 0) return;
    words->lotId = &block->wordsA[i];
    words->saveWord = &block->wordsB[i];
    if (link != nullptr) link->Load(block->wordsB[i], static_cast<zk_int32>(block->wordsA[i]));
}

void EnemyGeneratorDeadCounter::ClearTransientBits(zk_int32 mapId) {
    if (mapId == -1) return;
    for (Block& block : m_blocks) {
        if (block.mapId != mapId) continue;
        for (zk_uint32& word : block.wordsB)
            if ((word & kKeptWordBit) == 0) word &= kTransientKeepMask;
        return;
    }
}

bool EnemyGeneratorDeadCounter::CopyBlock(zk_uint8 (&out)[kBlockSize], zk_int32 mapId) const {
    if (mapId == -1) return false;
    for (const Block& block : m_blocks) {
        if (block.mapId != mapId) continue;
        WriteBlock(block, out);
        return true;
    }
    return false;
}

EnemyGeneratorDeadCounter::LoadResult EnemyGeneratorDeadCounter::LoadBlock(const zk_uint8* data, zk_size_t size) {
    Block saved;
    if (!ReadBlock(data, size, &saved)) {
        EnemyGeneratorDeadCounterDetail::LogRefused("a saved block", "malformed");
        return LoadResult::Malformed;
    }
    if (saved.mapId == -1) return LoadResult::Ignored;
    zk_int32 slot = -1;
    for (zk_int32 i = 0; i < kSlotCount && slot < 0; ++i)
        if (m_blocks[i].mapId == saved.mapId) slot = i;
    if (slot < 0) slot = SlotOfMap(saved.mapId);
    if (slot < 0) return LoadResult::NoBlock;
    m_blocks[slot] = saved;
    return LoadResult::Loaded;
}

bool EnemyGeneratorDeadCounter::WriteTable(zk_uint8* out, zk_size_t size) const {
    if (out == nullptr || size < kTableSize) return false;
    zk_uint8 form[kBlockSize];
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        WriteBlock(m_blocks[slot], form);
        std::memcpy(out + slot * kBlockSize, form, kBlockSize);
    }
    return true;
}

EnemyGeneratorDeadCounter::LoadResult EnemyGeneratorDeadCounter::LoadTable(const zk_uint8* data, zk_size_t size) {
    if (data == nullptr || size < kTableSize) {
        EnemyGeneratorDeadCounterDetail::LogRefused("a saved table", "shorter than 42 blocks");
        return LoadResult::Malformed;
    }
    // Every block is checked before any is taken, so a damaged table changes nothing.
    Block checked;
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) {
        if (!ReadBlock(data + slot * kBlockSize, kBlockSize, &checked)) {
            EnemyGeneratorDeadCounterDetail::LogRefused("a saved table", "a malformed block");
            return LoadResult::Malformed;
        }
    }
    for (zk_int32 slot = 0; slot < kSlotCount; ++slot) LoadBlock(data + slot * kBlockSize, kBlockSize);
    return LoadResult::Loaded;
}

EnemyGeneratorDeadCounter::LoadResult EnemyGeneratorDeadCounter::StoreVisitEntry(const zk_uint8* data,
                                                                                 zk_size_t size) {
    Block host;
    if (!ReadBlock(data, size, &host)) {
        EnemyGeneratorDeadCounterDetail::LogRefused("the host's block", "malformed");
        return LoadResult::Malformed;
    }
    m_guest = host;
    return LoadResult::Loaded;
}

void EnemyGeneratorDeadCounter::BindGuestMap() {
    if (!NetGetGameManagerFlag()) return;
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return;
    zk_int32 mapId = -1;
    summons->GetWatchedId(mapId);
    m_guest.mapId = mapId;
}

void EnemyGeneratorDeadCounter::WriteBlock(const Block& block, zk_uint8 (&out)[kBlockSize]) {
    std::memset(out, 0, sizeof(out));
    ZKUT::StoreLittleEndian32(out + kMapIdOffset, static_cast<zk_uint32>(block.mapId));
    ZKUT::StoreLittleEndian16(out + kCountOffset, block.count);
    for (zk_uint32 i = 0; i < kEntryCount; ++i) {
        ZKUT::StoreLittleEndian16(out + kIdsOffset + 2 * i, block.ids[i]);
        out[kCountsOffset + i] = block.counts[i];
        ZKUT::StoreLittleEndian32(out + kWordsAOffset + 4 * i, block.wordsA[i]);
        ZKUT::StoreLittleEndian32(out + kWordsBOffset + 4 * i, block.wordsB[i]);
    }
}

bool EnemyGeneratorDeadCounter::ReadBlock(const zk_uint8* data, zk_size_t size, Block* out) {
    if (data == nullptr || out == nullptr || size < kBlockSize) return false;
    const zk_uint16 count = ZKUT::LoadLittleEndian16(data + kCountOffset);
    if (count > kEntryCount) return false;
    // The ids: an ascending run of non-zero ids, then free positions only; the count may not
    // reach past the run (a search would bisect free positions).
    zk_uint32 used = 0;
    zk_uint16 previous = 0;
    for (zk_uint32 i = 0; i < kEntryCount; ++i) {
        const zk_uint16 id = ZKUT::LoadLittleEndian16(data + kIdsOffset + 2 * i);
        if (id == 0) {
            previous = 0xFFFF;
            continue;
        }
        if (id <= previous || used != i) return false;
        previous = id;
        ++used;
    }
    if (count > used) return false;
    Block& block = *out;
    block.mapId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data + kMapIdOffset));
    block.count = count;
    for (zk_uint32 i = 0; i < kEntryCount; ++i) {
        block.ids[i] = ZKUT::LoadLittleEndian16(data + kIdsOffset + 2 * i);
        block.counts[i] = data[kCountsOffset + i];
        block.wordsA[i] = ZKUT::LoadLittleEndian32(data + kWordsAOffset + 4 * i);
        block.wordsB[i] = ZKUT::LoadLittleEndian32(data + kWordsBOffset + 4 * i);
    }
    return true;
}

// ---- The manager's side

void EnemyGeneratorManager::ClearTransientBits(zk_int32 mapId) {
    if (m_deadCounter != nullptr) m_deadCounter->ClearTransientBits(mapId);
}

// Hands arbitrary bytes to what the event flags, values and timers read from outside: the first
// byte's low bit is the keep-areas mark, the rest (at any size) is the event save block for
// LoadFlags, LoadValues and LoadTimers, and its first bytes, where there are enough, are a peer's
// flag and value images, each applied for the map id of a save map entry. The world is a game in
// play whose map manager knows 42 maps, three of them loaded. A short block is refused and changes
// nothing; a map the map manager does not know takes no slot; a read block's global parts are
// saved back as they were read; then the maps are entered, loaded and left and everything saved
// again. Nothing crashes or reads outside the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Event/Flag/EventFlagBuffer.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventSaveAndImageFuzzDetail {

constexpr zk_size_t kBlockSize = EventTimerManager::kSaveBytes;

struct World {
    GameManagerImp* game = nullptr;
    MapManager* maps = nullptr;
    std::vector<zk_int32> mapTable;
};

World& Get() {
    static World world = [] {
        AppLog::SetEnabled(false);
        World w;
        w.game = FuzzGameInPlay::Start();
        w.maps = w.game->GetMapManager();
        if (w.maps == nullptr) std::abort();
        // m10_02, m10_18 and m10_10 (the maps with special cases), m20_21, then m10_24 onwards.
        w.mapTable = {0x0A020000, 0x0A120000, 0x0A0A0000, 0x14150000};
        for (zk_int32 i = 4; i < EventFlagManager::kMapIndexCount; ++i) w.mapTable.push_back((10 << 24) | ((20 + i) << 16));
        ZKTest::SetMapTable(w.maps, w.mapTable);
        // Kept for the whole run, as the game is.
        static ZKTest::LoadedMapAreas* const kept = new ZKTest::LoadedMapAreas(w.maps, {0x0A020000, 0x0A120000, 0x0A0A0000});
        (void)kept;
        return w;
    }();
    return world;
}

bool Known(const World& w, zk_int32 mapId) {
    for (zk_int32 id : w.mapTable)
        if (id == mapId) return true;
    return false;
}

// Every own slot is free or holds a map of the map table.
void CheckSlots(const World& w, const zk_int32 (&ids)[3]) {
    for (zk_int32 id : ids)
        if (id != -1 && !Known(w, id)) std::abort();
}

zk_int32 EntryMap(const std::vector<zk_uint8>& block, zk_int32 k) {
    const zk_size_t at = EventFlagManager::kSaveMapEntriesOffset + k * EventFlagManager::kSaveMapEntrySize;
    return at + 4 <= block.size() ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block.data() + at)) : -1;
}

bool SameBytes(const std::vector<zk_uint8>& saved, const std::vector<zk_uint8>& read, zk_size_t at, zk_size_t count) {
    return std::memcmp(saved.data() + at, read.data() + at, count) == 0;
}

}  // namespace EventSaveAndImageFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EventSaveAndImageFuzzDetail;
    World& w = Get();
    if (size == 0) return 0;
    const bool keepAreas = (data[0] & 1) != 0;
    // An exact-size copy, so the sanitizers see a read past the block.
    const std::vector<zk_uint8> block(data + 1, data + size);
    const zk_uint8* bytes = block.empty() ? nullptr : block.data();

    EventFlagManager flags(GetGlobalHeapAllocator());
    EventValueManager values(GetGlobalHeapAllocator());
    EventTimerManager timers(GetGlobalHeapAllocator());
    flags.Create();
    values.Create();

    const bool flagsRead = flags.LoadFlags(bytes, block.size(), keepAreas);
    const bool valuesRead = values.LoadValues(bytes, block.size(), keepAreas);
    const bool timersRead = timers.LoadTimers(bytes, block.size());
    if (flagsRead != (block.size() >= EventFlagManager::kSaveBytes)) std::abort();
    if (valuesRead != (block.size() >= EventValueManager::kSaveBytes)) std::abort();
    if (timersRead != (block.size() >= EventTimerManager::kSaveBytes)) std::abort();
    CheckSlots(w, flags.GetBuffer()->ownSlotMapIds);
    CheckSlots(w, values.GetBuffer()->ownSlotMapIds);
    for (zk_int32 k = 0; k < 3; ++k) {
        const zk_int32 expected = !keepAreas && flagsRead && Known(w, EntryMap(block, k)) ? EntryMap(block, k) : -1;
        if (flags.GetBuffer()->ownSlotMapIds[k] != expected || values.GetBuffer()->ownSlotMapIds[k] != expected)
            std::abort();
    }

    // The images a peer would send, for the maps the entries name.
    for (zk_int32 k = 0; k < 3; ++k) {
        const zk_int32 mapId = EntryMap(block, k);
        if (block.size() >= EventFlagManager::kAreaImageSize) {
            zk_uint8 image[EventFlagManager::kAreaImageSize];
            std::memcpy(image, block.data(), sizeof(image));
            flags.ApplyAreaImage(image, mapId);
        }
        if (block.size() >= EventValueManager::kAreaImageSize) {
            zk_uint8 image[EventValueManager::kAreaImageSize];
            std::memcpy(image, block.data(), sizeof(image));
            values.ApplyAreaImage(image, mapId);
        }
    }

    const zk_int32 mapIds[3] = {EntryMap(block, 0), EntryMap(block, 1), EntryMap(block, 2)};
    std::vector<zk_uint8> saved(kBlockSize, 0);
    if (!flags.SaveFlags(saved.data(), saved.size(), mapIds) || !values.SaveValues(saved.data(), saved.size(), mapIds) ||
        !timers.SaveTimers(saved.data(), saved.size()))
        std::abort();
    if (flagsRead && (!SameBytes(saved, block, EventFlagManager::kSaveBlock10Offset, EventFlagBuffer::kGlobalBlockSize) ||
                      !SameBytes(saved, block, EventFlagManager::kSaveBlock20Offset, EventFlagBuffer::kGlobalBlockSize) ||
                      !SameBytes(saved, block, EventFlagManager::kSaveAreaBlocksOffset,
                                 sizeof(flags.GetBuffer()->ownAreaBlocks))))
        std::abort();
    if (valuesRead && !SameBytes(saved, block, EventValueManager::kSaveGlobalValuesOffset, 4 * EventValueBuffer::kGlobalCount))
        std::abort();
    if (timersRead && !SameBytes(saved, block, EventTimerManager::kSaveTimerOffset, 4 * EventAreaTimer::kValueCount))
        std::abort();

    // The maps entered, their areas loaded, flags read, images taken, unloaded, left.
    flags.OnMapEnter();
    values.OnMapEnter();
    timers.OnMapEnter();
    for (zk_int32 mapId : {mapIds[0], mapIds[1], mapIds[2], w.mapTable[3]}) {
        flags.OnAreaLoaded(mapId);
        values.OnAreaLoaded(mapId);
        timers.OnAreaActivated(mapId);
        const zk_uint32 b = EventFlagManager::AreaBlockOf(mapId);
        for (zk_uint32 blockId : {b, b + 1, b + 2}) flags.GetFlag(blockId * EventFlagManager::kFlagsPerBlock + 199);
        zk_uint8 flagImage[EventFlagManager::kAreaImageSize];
        flags.GetAreaImage(flagImage, mapId);
        zk_uint8 valueImage[EventValueManager::kAreaImageSize];
        values.GetAreaImage(valueImage, mapId);
    }
    flags.SaveFlags(saved.data(), saved.size(), mapIds);
    values.SaveValues(saved.data(), saved.size(), mapIds);
    timers.SaveTimers(saved.data(), saved.size());
    for (zk_int32 mapId : mapIds) {
        flags.OnMapUnloaded(mapId);
        values.OnMapUnloaded(mapId);
        timers.OnAreaDeactivated(mapId);
    }
    flags.OnMapLeave();
    values.OnMapLeave();
    timers.OnMapLeave();
    return 0;
}

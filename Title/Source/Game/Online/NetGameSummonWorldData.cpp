/*
 * Carries the host's world state between the game's managers and one byte block of fixed layout.
 * Build reads the managers' images of the current map into the block, and Apply hands the sections
 * of a received block back to the same kinds of manager. Both start with Find, which collects the
 * managers, and stop when there is no game or the block does not have the expected size. After
 * that each section depends on its own manager and offset, so a missing manager costs only its own
 * section.
 */
#include "Title/Source/Game/Online/NetGameSummonWorldData.h"

#include <cstring>

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetGameSummonWorldDataDetail {

typedef NetWorldDataRecord Block;

// The sections are passed on as fixed-size arrays or bare offsets, with no size check at run time.
// These asserts stop the build when a manager's image size changes, before a copy could spill into
// the neighbouring section.
static_assert(EventFlagManager::kAreaImageSize == Block::kEventFlagsBytes, "the flag image fills its section");
static_assert(EventValueManager::kAreaImageSize == Block::kEventBankBytes, "the value image fills its section");
static_assert(EnemyGeneratorDeadCounter::kBlockSize == Block::kGeneratorStateBytes,
              "the dead-count block fills its section");
static_assert(NetNpcPhantomSnapshot::kSize == Block::kNpcPhantomBytes, "the phantom snapshot fills its section");
static_assert(EventBonfireManager::kImageEntrySize == Block::kEventObjectBytes, "a bonfire state is an object entry");

// Borrowed pointers, looked up again for each Build or Apply and not kept between calls. Any of
// the managers can be null while game is set, so each needs its own test; mapId -1 means no
// current map.
struct World {
    GameWorld* game = nullptr;
    EventManager* events = nullptr;
    EnemyGeneratorDeadCounter* deadCounts = nullptr;
    NetNpcPhantomManager* phantoms = nullptr;
    zk_int32 mapId = -1;
};

World Find() {
    World world;
    world.game = GetGameWorld();
    if (world.game == nullptr) return world;
    world.events = world.game->GetEventManager();
    EnemyGeneratorManager* generators = world.game->GetEnemyGeneratorManager();
    world.deadCounts = generators != nullptr ? generators->GetDeadCounter() : nullptr;
    NetBasicManager* basic = world.game->GetNetBasicManager();
    world.phantoms = basic != nullptr ? basic->GetNpcPhantomManager() : nullptr;
    world.mapId = world.game->GetCurrentMapId();
    return world;
}

// A section of the block as the fixed-size array its owner reads or writes.
template <zk_size_t kBytes>
zk_uint8 (&Section(std::vector<zk_uint8>& block, zk_uint32 offset))[kBytes] {
    // The cast checks no bounds, so callers compare the block's size with kBlockBytes first. The
    // reference points into the vector's storage and dies with any reallocation.
    return *reinterpret_cast<zk_uint8(*)[kBytes]>(block.data() + offset);
}
template <zk_size_t kBytes>
const zk_uint8 (&Section(const std::vector<zk_uint8>& block, zk_uint32 offset))[kBytes] {
    return *reinterpret_cast<const zk_uint8(*)[kBytes]>(block.data() + offset);
}

}  // namespace NetGameSummonWorldDataDetail

void NetGameSummonWorldData::Build(NetWorldDataRecord& out) {
    using namespace NetGameSummonWorldDataDetail;
    const World world = Find();
    // The caller has to size the block beforehand; Build does not resize it, and a block of
    // another size is left untouched.
    if (world.game == nullptr || out.block.size() != Block::kBlockBytes) return;
    std::vector<zk_uint8>& block = out.block;
    if (world.events != nullptr && world.mapId != -1) {
        // The image goes into a zeroed local first and is copied only when the manager reports
        // success, so a refused read leaves the section as it was. The values and dead counts
        // below follow the same pattern.
        zk_uint8 flags[Block::kEventFlagsBytes] = {};
        if (const EventFlagManager* manager = world.events->GetFlagManager())
            if (manager->GetAreaImage(flags, world.mapId))
                std::memcpy(block.data() + Block::kEventFlagsOffset, flags, sizeof flags);
        zk_uint8 values[Block::kEventBankBytes] = {};
        if (const EventValueManager* manager = world.events->GetValueManager())
            if (manager->GetAreaImage(values, world.mapId))
                std::memcpy(block.data() + Block::kEventBankOffset, values, sizeof values);
        if (const EventBonfireManager* bonfires = world.events->GetBonfireManager())
            bonfires->GetBonfireImage(block.data() + Block::kEventObjectsOffset, Block::kEventObjects, world.mapId);
    }
    if (world.deadCounts != nullptr && world.mapId != -1) {
        zk_uint8 counts[Block::kGeneratorStateBytes] = {};
        if (world.deadCounts->CopyBlock(counts, world.mapId))
            std::memcpy(block.data() + Block::kGeneratorStateOffset, counts, sizeof counts);
    }
    // The snapshot takes no map id, so it is written even while mapId is -1.
    if (world.phantoms != nullptr) world.phantoms->BuildSnapshot().Write(Section<Block::kNpcPhantomBytes>(block, Block::kNpcPhantomsOffset));
}

void NetGameSummonWorldData::Apply(const NetWorldDataRecord& in) {
    using namespace NetGameSummonWorldDataDetail;
    const World world = Find();
    // The size test has to come before any offset is used: the block is indexed at fixed
    // positions, and a shorter one would be read past its end.
    if (world.game == nullptr || in.block.size() != Block::kBlockBytes) return;
    const std::vector<zk_uint8>& block = in.block;
    if (world.events != nullptr && world.mapId != -1) {
        if (EventFlagManager* manager = world.events->GetFlagManager())
            manager->ApplyAreaImage(Section<Block::kEventFlagsBytes>(block, Block::kEventFlagsOffset), world.mapId);
        if (EventValueManager* manager = world.events->GetValueManager())
            manager->ApplyAreaImage(Section<Block::kEventBankBytes>(block, Block::kEventBankOffset), world.mapId);
        if (EventBonfireManager* bonfires = world.events->GetBonfireManager())
            bonfires->ApplyBonfireImage(block.data() + Block::kEventObjectsOffset, Block::kEventObjects);
    }
    // The block names its own map; the counter refuses a malformed one whole.
    if (world.deadCounts != nullptr)
        world.deadCounts->StoreVisitEntry(block.data() + Block::kGeneratorStateOffset, Block::kGeneratorStateBytes);
    // The section is parsed into a local first, so bytes that do not read as kOk never reach the
    // phantom manager.
    NetNpcPhantomSnapshot phantoms;
    if (world.phantoms != nullptr &&
        NetNpcPhantomSnapshot::Read(block.data() + Block::kNpcPhantomsOffset, Block::kNpcPhantomBytes, phantoms) ==
            NetNpcPhantomReadResult::kOk)
        world.phantoms->ApplySnapshot(phantoms);
}

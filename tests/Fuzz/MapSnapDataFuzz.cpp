// Drives the three area snapshot slots with arbitrary operations: Touch, Reserve, the two stores
// (blocks whose map id and data word come from the input, at the right size or one byte over), Flush of any
// slot number, FlushAll, marking and transitions with any code. After each step no two slots hold
// the same area, a held area's blocks are reachable and a free one's are not, every flushed object
// snapshot was cleared behind it, and the state-act manager's block records name only flushed
// areas and stay within their entry capacity.
//
// Input: operations of 7 bytes: kind, map id selector (values 0-5 pick one of five map ids or -1,
// others use the next four bytes as a raw id), then for stores the block's own map id selector and
// its data word byte, for transitions the code and the online state.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/IdleMapManagerHost.h"
#include "Title/Source/Game/Map/Area/MapSnapDataManager.h"

namespace MapSnapDataFuzzDetail {

using Host = ZKTest::IdleMapManagerHost;

zk_int32 PickId(zk_uint8 selector, const std::uint8_t* raw) {
    static const zk_int32 kIds[6] = {0x0A000000, 0x0A010000, 0x0B000000, 0x0C000000, 0, -1};
    if (selector < 6) return kIds[selector];
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(raw));
}

void Check(MapSnapDataManager& snaps) {
    zk_int32 ids[MapSnapDataManager::kSlotCount];
    snaps.GetSlotIds(ids);
    for (zk_int32 i = 0; i < MapSnapDataManager::kSlotCount; ++i) {
        if (ids[i] == -1) continue;
        for (zk_int32 j = i + 1; j < MapSnapDataManager::kSlotCount; ++j)
            if (ids[j] == ids[i]) std::abort();
        if (snaps.GetEnemySnapshot(ids[i]) == nullptr || snaps.GetObjectSnapshot(ids[i]) == nullptr) std::abort();
    }
    if (snaps.GetEnemySnapshot(-1) != nullptr || snaps.GetObjectSnapshot(-1) != nullptr) std::abort();
}

}  // namespace MapSnapDataFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapSnapDataFuzzDetail;
    Host host;
    MapManager maps;
    maps.SetHost(&host);
    maps.CreateSubSystems();  // the state-act table the flushes fold into
    std::vector<zk_uint8> enemy(MapSnapDataManager::kEnemySnapshotSize + 1, 0);
    std::vector<zk_uint8> object(MapSnapDataManager::kObjectSnapshotSize + 1, 0);
    {
        MapSnapDataManager snaps(ZKKR::GetFallbackHeap(), &maps);
        constexpr std::size_t kOp = 7;
        for (std::size_t at = 0; at + kOp <= size; at += kOp) {
            const std::uint8_t* op = data + at;
            const zk_int32 mapId = PickId(op[1], op + 2);
            const std::size_t releasedBefore = host.released.size();
            switch (op[0] % 9) {
                case 0: snaps.Touch(mapId); break;
                case 1: snaps.Reserve(mapId); break;
                case 2:
                case 3: {
                    const bool isEnemy = op[0] % 9 == 2;
                    std::vector<zk_uint8>& block = isEnemy ? enemy : object;
                    std::memset(block.data(), op[5], block.size());
                    ZKUT::StoreLittleEndian32(block.data(), static_cast<zk_uint32>(PickId(op[3] % 6, op)));
                    ZKUT::StoreLittleEndian32(block.data() + 4, op[6]);
                    const zk_size_t length = block.size() - 1 + (op[4] & 1);
                    const bool stored = isEnemy ? snaps.StoreEnemySnapshot(mapId, block.data(), length)
                                                : snaps.StoreObjectSnapshot(mapId, block.data(), length);
                    if (stored && (op[4] & 1) != 0) std::abort();  // a block one byte long is refused
                    break;
                }
                case 4: snaps.Flush(static_cast<zk_int8>(op[1])); break;
                case 5: snaps.FlushAll(); break;
                case 6: snaps.MarkEnemySnapshots(); break;
                case 7:
                    host.transitionCode = static_cast<zk_int8>(op[2]);
                    host.onlineState = op[3] % 8;
                    snaps.OnTransition();
                    break;
                default: {
                    zk_int32 ids[MapSnapDataManager::kSlotCount];
                    snaps.GetSlotIds(ids);
                    (void)snaps.GetObjectSnapshot(mapId);
                    break;
                }
            }
            // Every flush leaves the area's blocks zero (the slot keeps its id until reused).
            for (std::size_t k = releasedBefore; k < host.released.size(); ++k) {
                const zk_uint8* left = snaps.GetObjectSnapshot(host.released[k]);
                if (left != nullptr && host.released[k] != mapId) {
                    for (zk_size_t b = 0; b < MapSnapDataManager::kObjectSnapshotSize; ++b)
                        if (left[b] != 0) std::abort();
                }
            }
            Check(snaps);
        }
        snaps.FlushAll();
    }
    // Only flushed areas reach the state-act table, and its records stay within their capacity.
    const MapStateActManager* stateActs = maps.GetStateActManager();
    for (zk_int32 i = 0; i < MapStateActManager::kBlockCount; ++i) {
        const zk_uint8* block = stateActs->GetBlockRecord(i);
        const zk_int32 blockId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(block));
        if (blockId == -1) continue;
        if (ZKUT::LoadLittleEndian32(block + 4) > MapStateActManager::kBlockEntryCount) std::abort();
        bool wasReleased = false;
        for (zk_int32 id : host.released) wasReleased = wasReleased || id == blockId;
        if (!wasReleased) std::abort();
    }
    return 0;
}

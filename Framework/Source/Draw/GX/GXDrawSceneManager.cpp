#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"

#include <cstring>


#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace GXDrawSceneManagerMerge {

// The layer and the stage: the key's top ten bits, compared before anything else.
constexpr zk_uint32 kPartShift = 22;
constexpr zk_uint32 kParts = 1u << (32 - kPartShift);

struct SortParts {
    GXDrawKeyEntry* array;
    GXDrawKeyEntry* scratch;
    // Start and count of each part that has more than one entry.
    const zk_uint32 (*parts)[2];
};

// Every key of a part shares its top bits, so sorting the part by key sorts it by the rest.
void SortPart(void* context, zk_uint32 index) {
    const auto* sort = static_cast<const SortParts*>(context);
    const zk_uint32 start = sort->parts[index][0];
    GXSortKeyEntries(sort->array + start, sort->parts[index][1], sort->scratch + start);
}

}  // namespace GXDrawSceneManagerMerge

GXDrawSceneManager::GXDrawSceneManager(ZKKR::ZKAllocator* allocator)
    : m_batches(ZKStdAllocator<GXDrawKeyBatch>(allocator)),
      m_groups(ZKStdAllocator<GXDrawKeyBatch>(GetSystemHeapAllocator())) {}

GXDrawSceneManager::~GXDrawSceneManager() = default;

void GXDrawSceneManager::BeginFrame(ZKKR::ZKAllocator* frameAllocator) {
    m_frameAllocator = frameAllocator;
    m_merged = nullptr;
    m_mergedCount = 0;
    m_groups.clear();
    m_frameOpen = 1;
}

void GXDrawSceneManager::SubmitBatch(GXDrawKeyEntry* entries, zk_uint32 count) {
    m_lock.Lock(ZKKR::kSyncInfinite);
    m_batches.push_back(GXDrawKeyBatch{entries, count});
    m_lock.Unlock();
}

void GXDrawSceneManager::AddDroppedCommands(zk_uint32 count) {
    if (count == 0) return;
    m_lock.Lock(ZKKR::kSyncInfinite);
    m_droppedCommands += count;
    m_lock.Unlock();
}

bool GXDrawSceneManager::Merge(JobRunner* runner) {
    bool merged = true;
    zk_uint64 total = 0;
    for (const GXDrawKeyBatch& batch : m_batches) total += batch.count;
    if (total != 0) {
        const zk_uint64 bytes = total * sizeof(GXDrawKeyEntry);
        auto* array = m_frameAllocator != nullptr && bytes <= 0xFFFFFFFFu
                          ? static_cast<GXDrawKeyEntry*>(m_frameAllocator->AllocateAligned(bytes, 8))
                          : nullptr;
        ZKKR::ZKAllocator* scratchHeap = m_batches.get_allocator().GetHeap();
        auto* scratch = array != nullptr ? static_cast<GXDrawKeyEntry*>(scratchHeap->AllocateAligned(bytes, 8)) : nullptr;
        if (scratch == nullptr) {
            m_droppedEntries += static_cast<zk_uint32>(total);
            merged = false;
        } else {
            using namespace GXDrawSceneManagerMerge;
            // Dealt out by layer and stage in submission order (stable), then each part sorted:
            // the order a stable sort of the whole would give.
            zk_uint32 next[kParts] = {};
            for (const GXDrawKeyBatch& batch : m_batches) {
                for (zk_uint32 i = 0; i < batch.count; ++i) ++next[batch.entries[i].key >> kPartShift];
            }
            zk_uint32 parts[kParts][2];
            zk_uint32 partCount = 0;
            zk_uint32 at = 0;
            for (zk_uint32 p = 0; p < kParts; ++p) {
                const zk_uint32 n = next[p];
                if (n > 1) {
                    parts[partCount][0] = at;
                    parts[partCount][1] = n;
                    ++partCount;
                }
                next[p] = at;
                at += n;
            }
            // Every entry in one layer and stage: nothing to deal out, the batches are copied.
            const bool onePart = partCount == 1 && parts[0][1] == at;
            zk_uint32 copied = 0;
            for (const GXDrawKeyBatch& batch : m_batches) {
                if (onePart) {
                    if (batch.count != 0) std::memcpy(array + copied, batch.entries, batch.count * sizeof(GXDrawKeyEntry));
                    copied += batch.count;
                    continue;
                }
                for (zk_uint32 i = 0; i < batch.count; ++i) {
                    const GXDrawKeyEntry e = batch.entries[i];
                    array[next[e.key >> kPartShift]++] = e;
                }
            }
            SortParts sort{array, scratch, parts};
            if (runner != nullptr && partCount > 1) {
                runner->Run(partCount, &SortPart, &sort);
            } else {
                for (zk_uint32 p = 0; p < partCount; ++p) SortPart(&sort, p);
            }
            scratchHeap->Free(scratch);
            m_merged = array;
            m_mergedCount = at;
            zk_uint32 first = 0;
            for (zk_uint32 i = 1; i < at; ++i) {
                if (GXDrawCommand::StageOf(array[i].key) != GXDrawCommand::StageOf(array[first].key) ||
                    array[i].command == nullptr) {
                    m_groups.push_back(GXDrawKeyBatch{array + first, i - first});
                    first = i;
                }
            }
            m_groups.push_back(GXDrawKeyBatch{array + first, at - first});
        }
    }
    m_lastDroppedCommands = m_droppedCommands;
    m_droppedCommands = 0;
    if (m_lastDroppedCommands != 0) {
        ZKKR::TraceWithCategory("GXDraw", "GXDrawSceneManager: %u draw-pass commands dropped this frame (frame memory exhausted)",
                                m_lastDroppedCommands);
    }
    if (!merged) {
        ZKKR::TraceWithCategory("GXDraw", "GXDrawSceneManager: frame of %llu entries not merged (frame memory exhausted)",
                                static_cast<unsigned long long>(total));
    }
    m_batches.clear();
    m_batches.shrink_to_fit();
    m_frameOpen = 0;
    m_frameAllocator = nullptr;
    return merged;
}

#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace GXDrawSceneManagerMerge {

// The layer and the stage: the key's top ten bits, compared before anything else.
constexpr zk_uint32 kPartShift = 22;
constexpr zk_uint32 kParts = 1u << (32 - kPartShift);

// One layer and stage of the frame: where its entries go in the merged array, which runs hold
// them (a range of the run order), and how many markers its job found.
struct PartJob {
    zk_uint32 start;
    zk_uint32 count;
    zk_uint32 firstRun;
    zk_uint32 endRun;
    zk_uint32 markers;
    zk_uint32 largestRun;  // entries of the part's largest run, whose recorder the job prefers
};

struct MergeParts {
    GXDrawKeyEntry* array;
    GXDrawKeyEntry* scratch;
    const GXDrawSceneManager::PartRun* runs;
    const zk_uint32* runOrder;  // run indices by part, each part's in submission order
    PartJob* jobs;
};

// Gathers the part's runs in submission order, sorts them (every key of a part shares its top
// bits, so sorting by key sorts by the rest; ties keep the earlier run first) and lists the
// part's markers (entries without a command, which start a group) in its own scratch, which the
// sort no longer needs.
void MergePart(void* context, zk_uint32 index) {
    const auto* merge = static_cast<const MergeParts*>(context);
    PartJob& job = merge->jobs[index];
    GXDrawKeyEntry* out = merge->array + job.start;
    for (zk_uint32 r = job.firstRun; r < job.endRun; ++r) {
        const GXDrawSceneManager::PartRun& run = merge->runs[merge->runOrder[r]];
        std::memcpy(out, run.entries, run.count * sizeof(GXDrawKeyEntry));
        out += run.count;
    }
    GXDrawKeyEntry* part = merge->array + job.start;
    // The sort is linear over runs already in order (a part from one presorted batch).
    if (job.count > 1) GXSortKeyEntries(part, job.count, merge->scratch + job.start);
    auto* markers = reinterpret_cast<zk_uint32*>(merge->scratch + job.start);
    zk_uint32 found = 0;
    for (zk_uint32 i = 0; i < job.count; ++i) {
        if (part[i].command == nullptr) markers[found++] = job.start + i;
    }
    job.markers = found;
}

}  // namespace GXDrawSceneManagerMerge

GXDrawSceneManager::GXDrawSceneManager(ZKKR::ZKAllocator* allocator)
    : m_runs(ZKStdAllocator<PartRun>(allocator)),
      m_groups(ZKStdAllocator<GXDrawKeyBatch>(GetSystemHeapAllocator())) {}

GXDrawSceneManager::~GXDrawSceneManager() = default;

void GXDrawSceneManager::BeginFrame(ZKKR::ZKAllocator* frameAllocator) {
    m_frameAllocator = frameAllocator;
    m_merged = nullptr;
    m_mergedCount = 0;
    m_groups.clear();
    m_frameOpen = 1;
}

void GXDrawSceneManager::SubmitBatch(GXDrawKeyEntry* entries, zk_uint32 count, zk_uint8 recorder) {
    const GXDrawKeyBatchLink link{GXDrawKeyBatch{entries, count}, nullptr};
    SubmitBatches(&link, recorder);
}

// The runs are cut on the submitting thread, outside the lock, into room on its own stack; the
// lock is held only to append them. A thread with more runs than that room appends them in
// several pieces, in their order.
void GXDrawSceneManager::SubmitBatches(const GXDrawKeyBatchLink* first, zk_uint8 recorder) {
    using GXDrawSceneManagerMerge::kPartShift;
    PartRun cut[kRunsPerAppend];
    zk_uint32 used = 0;
    for (const GXDrawKeyBatchLink* link = first; link != nullptr; link = link->next) {
        GXDrawKeyEntry* entries = link->batch.entries;
        const zk_uint32 count = entries != nullptr ? link->batch.count : 0;
        zk_uint32 start = 0;
        for (zk_uint32 i = 1; i <= count; ++i) {
            if (i < count && entries[i].key >> kPartShift == entries[start].key >> kPartShift) continue;
            if (used == kRunsPerAppend) {
                AppendRuns(cut, used);
                used = 0;
            }
            cut[used++] =
                PartRun{entries + start, i - start, static_cast<zk_uint16>(entries[start].key >> kPartShift), recorder};
            start = i;
        }
    }
    AppendRuns(cut, used);
}

void GXDrawSceneManager::AppendRuns(const PartRun* runs, zk_uint32 count) {
    if (count == 0) return;
    m_lock.Lock(ZKKR::kSyncInfinite);
    m_runs.insert(m_runs.end(), runs, runs + count);
    m_lock.Unlock();
}

void GXDrawSceneManager::AddDroppedCommands(zk_uint32 count) {
    if (count == 0) return;
    m_lock.Lock(ZKKR::kSyncInfinite);
    m_droppedCommands += count;
    m_lock.Unlock();
}

bool GXDrawSceneManager::Merge(JobRunner* runner) {
    using namespace GXDrawSceneManagerMerge;
    bool merged = true;
    zk_uint64 total = 0;
    for (const PartRun& run : m_runs) total += run.count;
    if (total != 0) {
        const zk_uint64 bytes = total * sizeof(GXDrawKeyEntry);
        auto* array = m_frameAllocator != nullptr && bytes <= 0xFFFFFFFFu
                          ? static_cast<GXDrawKeyEntry*>(m_frameAllocator->AllocateAligned(bytes, 8))
                          : nullptr;
        ZKKR::ZKAllocator* heap = m_runs.get_allocator().GetHeap();
        const zk_uint32 runCount = static_cast<zk_uint32>(m_runs.size());
        auto* scratch = array != nullptr ? static_cast<GXDrawKeyEntry*>(heap->AllocateAligned(bytes, 8)) : nullptr;
        auto* runOrder =
            scratch != nullptr ? static_cast<zk_uint32*>(heap->AllocateAligned(runCount * sizeof(zk_uint32), 4)) : nullptr;
        // The runs dealt out by part in submission order (stable): counts first, then each
        // part's place in the array and in the run order.
        zk_uint32 entries[kParts] = {};
        zk_uint32 runsOf[kParts] = {};
        zk_uint32 partCount = 0;
        for (const PartRun& run : m_runs) {
            partCount += entries[run.part] == 0;
            entries[run.part] += run.count;
            ++runsOf[run.part];
        }
        auto* jobs = runOrder != nullptr ? static_cast<PartJob*>(heap->AllocateAligned(partCount * sizeof(PartJob), 8))
                                         : nullptr;
        auto* recorders = jobs != nullptr ? static_cast<zk_uint8*>(heap->Allocate(partCount)) : nullptr;
        if (recorders == nullptr) {
            m_droppedEntries += static_cast<zk_uint32>(total);
            merged = false;
        } else {
            zk_uint32 jobOf[kParts];
            zk_uint32 jobCount = 0;
            zk_uint32 at = 0;
            zk_uint32 runAt = 0;
            for (zk_uint32 p = 0; p < kParts; ++p) {
                if (entries[p] == 0) continue;
                jobOf[p] = jobCount;
                recorders[jobCount] = kNoRecorder;
                jobs[jobCount++] = PartJob{at, entries[p], runAt, runAt, 0, 0};
                at += entries[p];
                runAt += runsOf[p];
            }
            for (zk_uint32 r = 0; r < runCount; ++r) {
                const PartRun& run = m_runs[r];
                const zk_uint32 j = jobOf[run.part];
                runOrder[jobs[j].endRun++] = r;
                if (run.count > jobs[j].largestRun) {
                    jobs[j].largestRun = run.count;
                    recorders[j] = run.recorder;
                }
            }

            MergeParts merge{array, scratch, m_runs.data(), runOrder, jobs};
            if (runner != nullptr && jobCount > 1) {
                runner->Run(jobCount, &MergePart, &merge, recorders);
            } else {
                for (zk_uint32 j = 0; j < jobCount; ++j) MergePart(&merge, j);
            }
            m_merged = array;
            m_mergedCount = at;
            // Groups cut where the stage changes (parts are in key order) and at every marker.
            zk_uint32 first = 0;
            zk_uint32 stage = 0;
            auto cut = [&](zk_uint32 i) {
                if (i <= first) return;
                m_groups.push_back(GXDrawKeyBatch{array + first, i - first});
                first = i;
            };
            for (zk_uint32 j = 0; j < jobCount; ++j) {
                const PartJob& job = jobs[j];
                const zk_uint32 partStage = GXDrawCommand::StageOf(array[job.start].key);
                if (j != 0 && partStage != stage) cut(job.start);
                stage = partStage;
                const auto* markers = reinterpret_cast<const zk_uint32*>(scratch + job.start);
                for (zk_uint32 m = 0; m < job.markers; ++m) cut(markers[m]);
            }
            m_groups.push_back(GXDrawKeyBatch{array + first, at - first});
        }
        if (recorders != nullptr) heap->Free(recorders);
        if (jobs != nullptr) heap->Free(jobs);
        if (runOrder != nullptr) heap->Free(runOrder);
        if (scratch != nullptr) heap->Free(scratch);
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
    // The runs' room is memory kept from frame to frame, as the recording threads' arenas are:
    // frames submit about as many runs as the last one did.
    m_runs.clear();
    m_frameOpen = 0;
    m_frameAllocator = nullptr;
    return merged;
}

// Collects the sorted key batches that a frame's passes submit from any thread and merges them,
// once every pass is done, into one key-ordered array cut into stage groups. Submitting takes a
// lock only to append (a recording thread hands over all its batches in one call): each batch is
// cut into runs of one layer and stage on the submitting thread, outside the lock, where its keys
// are in cache.
// Merge is a stable sort: the runs are dealt out by layer and stage, O(runs), then each layer
// and stage gathers its runs, is sorted on its own over them and finds its markers, O(n log n) in
// all; those per-part jobs run on several threads when a job runner is given.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Framework/Source/Draw/GX/GXDrawCommand.h"

namespace ZKKR {
class ZKAllocator;
}

class GXDrawSceneManager {
public:
    explicit GXDrawSceneManager(ZKKR::ZKAllocator* allocator);
    virtual ~GXDrawSceneManager();
    GXDrawSceneManager(const GXDrawSceneManager&) = delete;
    GXDrawSceneManager& operator=(const GXDrawSceneManager&) = delete;

    // frameAllocator holds the merged array until its frame's recording is over.
    void BeginFrame(ZKKR::ZKAllocator* frameAllocator);
    static constexpr zk_uint8 kNoRecorder = 0xFF;
    void SubmitBatch(GXDrawKeyEntry* entries, zk_uint32 count, zk_uint8 recorder = kNoRecorder);
    // Submits a recording thread's batches in their chain's order, under one lock.
    void SubmitBatches(const GXDrawKeyBatchLink* first, zk_uint8 recorder = kNoRecorder);
    // A recording thread's count of commands it could not record for want of frame memory; the
    // merge reports the frame's total once.
    void AddDroppedCommands(zk_uint32 count);
    // Runs job(context, i) once for every i below count, on whatever threads it has, and returns
    // once every one has returned. The jobs touch disjoint memory. recorders[i] is the recording
    // thread whose entries job i reads (kNoRecorder when none submitted them): a runner may run
    // the job there, where they are in cache.
    class JobRunner {
    public:
        virtual void Run(zk_uint32 count, void (*job)(void* context, zk_uint32 index), void* context,
                         const zk_uint8* recorders) = 0;

    protected:
        ~JobRunner() = default;
    };

    // False when the frame allocator could not hold the merged array: the frame's entries are
    // dropped (counted in GetDroppedEntryCount) rather than replayed from a partial array. With a
    // runner the layers and stages are merged as its jobs; the result is the same either way.
    bool Merge(JobRunner* runner = nullptr);

    const GXDrawKeyEntry* GetMergedEntries() const { return m_merged; }
    zk_uint32 GetMergedCount() const { return m_mergedCount; }
    const std::vector<GXDrawKeyBatch, ZKStdAllocator<GXDrawKeyBatch>>& GetGroups() const { return m_groups; }
    bool IsFrameOpen() const { return m_frameOpen != 0; }
    zk_uint32 GetDroppedEntryCount() const { return m_droppedEntries; }
    // The dropped commands the last merge reported.
    zk_uint32 GetLastDroppedCommandCount() const { return m_lastDroppedCommands; }

    // A run of submitted entries that share their layer and stage (the key's top ten bits).
    struct PartRun {
        GXDrawKeyEntry* entries;
        zk_uint32 count;
        zk_uint16 part;
        zk_uint8 recorder;
    };

private:
    // Runs a submitting thread cuts before it takes the lock to append them.
    static constexpr zk_uint32 kRunsPerAppend = 128;
    // Appends runs already cut, in order, under the lock.
    void AppendRuns(const PartRun* runs, zk_uint32 count);

    // The frame's runs; its room is kept between frames (memory of the manager's, like the
    // recording threads' arenas), cleared by each merge.
    std::vector<PartRun, ZKStdAllocator<PartRun>> m_runs;
    std::vector<GXDrawKeyBatch, ZKStdAllocator<GXDrawKeyBatch>> m_groups;
    ZKKR::ZKAllocator* m_frameAllocator = nullptr;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainSpinLock> m_lock{4000u};
    GXDrawKeyEntry* m_merged = nullptr;
    zk_uint32 m_mergedCount = 0;
    zk_uint32 m_droppedEntries = 0;
    zk_uint32 m_droppedCommands = 0;
    zk_uint32 m_lastDroppedCommands = 0;
    zk_uint8 m_frameOpen = 0;
};

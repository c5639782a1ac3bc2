// One frame's animation-network pass over the characters: every character's network updates as
// one task on the task workers, at most four at a time, each worker slot with a temporary
// allocator of its own (0x100000 bytes on the temporary heap) made for the pass and destroyed
// after it. A task starts the character's update, finishes it and writes its pose. Run belongs to
// the main thread; the characters' other calls wait until it returns.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace ZKKR {
class ZKAllocator;
}
namespace NMP {
class TempMemoryAllocator;
}
class ModelBonePose;
class MorphemeMotionCtrl;

// One character of a pass: its network, its time step (already scaled by its speed factors) and
// the pose its network writes (null: none).
struct MorphemeUpdateRequest {
    MorphemeMotionCtrl* motion = nullptr;
    zk_float32 timeStep = 0.0f;
    ModelBonePose* pose = nullptr;
};

class MorphemeUpdatePass : private MtTaskWorkerThreadEventHandler {
public:
    static constexpr zk_int32 kMaxWorkers = 4;
    static constexpr zk_uint32 kTempCapacity = 0x100000;

    // The allocator holds the pass's task list; tempHeap gives the temporary allocators.
    MorphemeUpdatePass(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* tempHeap);
    MorphemeUpdatePass(const MorphemeUpdatePass&) = delete;
    MorphemeUpdatePass& operator=(const MorphemeUpdatePass&) = delete;
    ~MorphemeUpdatePass() override;

    // Updates every request on the pool's workers and answers how many worker slots took part
    // (one per temporary allocator that could be made, at most four). 0 when no allocator could
    // be had, the task list could not hold the requests or the pool ran nothing: then no network
    // was updated.
    zk_int32 Run(MtTaskWorkerPool* pool, const MorphemeUpdateRequest* requests, zk_uint32 count);
    // The same work one request after another on the calling thread with one allocator.
    zk_int32 RunOnCallingThread(const MorphemeUpdateRequest* requests, zk_uint32 count);

    // The largest amount a slot's allocator reported for one update of the last pass (0 for
    // unused slots).
    zk_uint32 GetReportedAmount(zk_int32 slot) const;

private:
    void OnThreadBegin(MtTaskContext* context) override;
    void OnThreadEnd(MtTaskContext* context) override;
    void UpdateOne(MtTaskContext* context, MorphemeUpdateRequest* request);

    zk_int32 MakeAllocators(zk_int32 wanted);
    void DestroyAllocators();
    bool FillList(const MorphemeUpdateRequest* requests, zk_uint32 count);

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_tempHeap;
    MtTaskList m_list;
    NMP::TempMemoryAllocator* m_temps[kMaxWorkers] = {};
    zk_uint32 m_reported[kMaxWorkers] = {};
    zk_int32 m_tempCount = 0;
    // Slot of each thread index of the run (the calling thread is 0, workers up to kMaxWorkers of
    // the pool's settings), handed out as threads begin.
    zk_int32 m_slotOfThread[MtTaskWorkerSettings::kMaxWorkers + 1] = {};
    std::atomic<zk_int32> m_nextSlot{0};
};

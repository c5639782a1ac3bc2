// The front end's jobs: every flow that lasts longer than one frame is a counted job that its one
// owner steps each frame until it reports 2 (finished) or 3 (failed); any other result (0 made,
// 1 running) means it still runs. Jobs live on the front end's "FeDynamicSystem" heap, travel in
// ZKUT::ZKReferencePointer and are freed to the heap they were made on by their last release.
//
// Contract: jobs are made, stepped and released on the main thread; the count is interlocked, so a
// job may be released from any thread. A step is O(1) plus the job's own work.
#pragma once

#include <new>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// 0 nothing reported yet, 1 running, 2 finished, 3 failed.
typedef zk_int32 FeJobResult;

inline bool IsJobFinished(FeJobResult result) { return result == 2 || result == 3; }
inline bool IsJobFailed(FeJobResult result) { return result == 3; }

// What an owner hands every step beside the elapsed time; no job reads it.
struct FeJobUpdateContext {};

// The abstract job. Its release (DeleteSelf) is given by the heap it was made on (FeNewOn).
class FeJob : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr FeJobResult kNone = 0;
    static constexpr FeJobResult kRunning = 1;
    static constexpr FeJobResult kFinished = 2;
    static constexpr FeJobResult kFailed = 3;

    // One step with the frame's elapsed seconds.
    virtual void Update(zk_float32 elapsed, FeJobUpdateContext& context) = 0;
    virtual FeJobResult GetResult() const = 0;
};

// A job that keeps its result (0 until its Update sets one).
class FeBasicJob : public FeJob {
public:
    FeJobResult GetResult() const override { return m_result; }

protected:
    void SetResult(FeJobResult result) { m_result = result; }
    // Finished jobs are never stepped again; combinators check this before a step.
    bool HasEnded() const { return IsJobFinished(m_result); }

private:
    FeJobResult m_result = kNone;
};

// A job whose result is fixed when it is made; stepping it does nothing.
class FeFixResultJob : public FeJob {
public:
    explicit FeFixResultJob(FeJobResult result) : m_result(result) {}
    void Update(zk_float32, FeJobUpdateContext&) override {}
    FeJobResult GetResult() const override { return m_result; }

private:
    FeJobResult m_result;
};

namespace FeJobHeap {

// T made on a heap: its release destroys it and gives its block back to that heap.
template <class T>
class OnHeap final : public T {
public:
    template <class... Args>
    explicit OnHeap(ZKKR::ZKAllocator* heap, Args&&... args) : T(std::forward<Args>(args)...), m_heap(heap) {}
    void DeleteSelf() override {
        ZKKR::ZKAllocator* heap = m_heap;
        void* block = this;
        this->~OnHeap();
        heap->Free(block);
    }

private:
    ZKKR::ZKAllocator* m_heap;
};

}  // namespace FeJobHeap

// A new counted object (job, creator, condition, functor) on the heap, held once by the answer;
// empty when there is no heap or it gives no memory.
template <class T, class... Args>
ZKUT::ZKReferencePointer<T> FeNewOn(ZKKR::ZKAllocator* heap, Args&&... args) {
    typedef FeJobHeap::OnHeap<T> Made;
    if (heap == nullptr) return ZKUT::ZKReferencePointer<T>();
    constexpr zk_size_t alignment = alignof(Made) < 4 ? 4 : alignof(Made);
    void* block = heap->AllocateAligned(sizeof(Made), alignment);
    if (block == nullptr) return ZKUT::ZKReferencePointer<T>();
    return ZKUT::ZKReferencePointer<T>(::new (block) Made(heap, std::forward<Args>(args)...));
}

// The allocator of the "FeDynamicSystem" heap; null while the front end's heaps do not exist
// (declared with the heap set, FeHeapSet.h).
ZKKR::ZKAllocator* GetFeDynamicAllocator();

// The same on the front end's dynamic heap: empty while the front end's heaps do not exist.
template <class T, class... Args>
ZKUT::ZKReferencePointer<T> FeNewDynamic(Args&&... args) {
    return FeNewOn<T>(GetFeDynamicAllocator(), std::forward<Args>(args)...);
}

// New fixed-result jobs (2 and 3) on the dynamic heap; they answer before any step.
ZKUT::ZKReferencePointer<FeJob> MakeFixResultJob2();
ZKUT::ZKReferencePointer<FeJob> MakeFixResultJob3();

// One step of the job the slot holds (nothing for an empty slot). A finished job is dropped from
// the slot unless its own step put something else there, which the slot keeps.
void StepJobPointer(ZKUT::ZKReferencePointer<FeJob>& slot, zk_float32 elapsed, FeJobUpdateContext& context);
// The first step of a new job at once, with 1/30 s; the job lives on only through the caller's
// reference.
void StepJobOnce(const ZKUT::ZKReferencePointer<FeJob>& job);

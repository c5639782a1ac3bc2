// Jobs shared out among as many task items as there are jobs, each item taking exactly one: first
// the lowest-numbered job its own thread recorded (its data are still in that core's cache; jobs
// marked early before the others), else the lowest-numbered job left. Each thread keeps a cursor over its own jobs and all threads share
// one over the rest, so the items of a run scan each job about once rather than every item
// scanning from the start.
#pragma once

#include <atomic>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

class MtTaskClaims {
public:
    // Threads are numbered as the pool's task contexts number them (the calling thread 0).
    static constexpr zk_uint32 kMaxThreads = MtTaskWorkerSettings::kMaxWorkers + 1;
    static constexpr zk_uint32 kNone = 0xFFFFFFFFu;

    // recorders[i] is the thread that recorded job i, kMaxThreads or above for none; null: none
    // recorded any. A job whose early[i] is set comes before the rest of its thread's jobs (its
    // thread writes that job's memory again first, alone); null: none does.
    MtTaskClaims(zk_uint32 count, const zk_uint8* recorders, const zk_uint8* early = nullptr);
    MtTaskClaims(const MtTaskClaims&) = delete;
    MtTaskClaims& operator=(const MtTaskClaims&) = delete;

    // The job the thread takes, or kNone when every job is taken.
    zk_uint32 Take(zk_uint32 thread);
    // Takes job i if no one has: true for exactly one caller.
    bool TakeJob(zk_uint32 i);
    zk_uint32 GetCount() const { return m_count; }

private:
    zk_uint32 m_count;
    std::vector<std::atomic<zk_uint8>> m_taken;
    // Job indices by recording thread, ascending within each thread's range.
    std::vector<zk_uint32> m_byThread;
    zk_uint32 m_threadStart[kMaxThreads + 1] = {};
    // Each written only by its own thread: its jobs before it are taken.
    std::atomic<zk_uint32> m_threadCursor[kMaxThreads];
    // Every job before it is taken.
    std::atomic<zk_uint32> m_cursor{0};
};

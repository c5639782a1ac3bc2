/*
 * Hands each job to exactly one thread through an atomic taken flag per job. The constructor sorts
 * job indices into one range per recording thread; Take searches the caller's range first, then
 * all jobs from a shared cursor. The cursors only shorten the search, while the flags alone decide
 * who gets a job.
 */
#include "Title/Source/Graphics/Draw/MtTaskClaims.h"

MtTaskClaims::MtTaskClaims(zk_uint32 count, const zk_uint8* recorders, const zk_uint8* early)
    : m_count(count), m_taken(count) {
    for (std::atomic<zk_uint32>& cursor : m_threadCursor) cursor.store(0, std::memory_order_relaxed);
    if (recorders == nullptr) return;
    // Counting sort: recorders {1, 0, 1} give starts 0, 1, 3 and the order {1, 0, 2}, so thread 0
    // owns job 1 and thread 1 owns jobs 0 and 2.
    for (zk_uint32 i = 0; i < count; ++i)
        if (recorders[i] < kMaxThreads) ++m_threadStart[recorders[i] + 1];
    for (zk_uint32 t = 0; t < kMaxThreads; ++t) m_threadStart[t + 1] += m_threadStart[t];
    m_byThread.resize(m_threadStart[kMaxThreads]);
    zk_uint32 at[kMaxThreads];
    for (zk_uint32 t = 0; t < kMaxThreads; ++t) {
        at[t] = m_threadStart[t];
        m_threadCursor[t].store(m_threadStart[t], std::memory_order_relaxed);
    }
    // Each thread's early jobs first, then its others, both in ascending order.
    for (zk_uint32 pass = early != nullptr ? 0 : 1; pass < 2; ++pass) {
        for (zk_uint32 i = 0; i < count; ++i) {
            const bool isEarly = early != nullptr && early[i] != 0;
            if (recorders[i] < kMaxThreads && isEarly == (pass == 0)) m_byThread[at[recorders[i]]++] = i;
        }
    }
}

// The plain load spares a write on jobs already taken; the exchange picks the single winner.
bool MtTaskClaims::TakeJob(zk_uint32 i) {
    return i < m_count && m_taken[i].load(std::memory_order_relaxed) == 0 &&
           m_taken[i].exchange(1, std::memory_order_acq_rel) == 0;
}

zk_uint32 MtTaskClaims::Take(zk_uint32 thread) {
    if (thread < kMaxThreads) {
        // A job once taken stays taken, so the cursor only moves on.
        const zk_uint32 end = m_threadStart[thread + 1];
        for (zk_uint32 p = m_threadCursor[thread].load(std::memory_order_relaxed); p < end; ++p) {
            if (TakeJob(m_byThread[p])) {
                m_threadCursor[thread].store(p + 1, std::memory_order_relaxed);
                return m_byThread[p];
            }
        }
        m_threadCursor[thread].store(end, std::memory_order_relaxed);
    }
    zk_uint32 i = m_cursor.load(std::memory_order_relaxed);
    while (i < m_count && !TakeJob(i)) ++i;
    // Every job before i was seen taken: the shared cursor may move up to it (never back).
    zk_uint32 seen = m_cursor.load(std::memory_order_relaxed);
    const zk_uint32 next = i < m_count ? i + 1 : m_count;
    // A failed exchange reloads seen, so the loop ends once another thread has moved the cursor as
    // far.
    while (seen < next && !m_cursor.compare_exchange_weak(seen, next, std::memory_order_relaxed)) {
    }
    return i < m_count ? i : kNone;
}

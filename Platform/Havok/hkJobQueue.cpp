// The job pool and queue: the queue holds a world's step until a thread processes it; the pool
// keeps its set-up and timer buffers (its threads take no work of their own, so steps stay on the
// caller and deterministic).
#include "Platform/Havok/hkJobQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Havok/HavokTesting.h"
#include "Platform/Havok/hkBaseSystem.h"

namespace hkJobQueueDetail {
// Holds steps as pairs of function and context in a locked first-in, first-out list and runs them
// on whichever thread calls hkJobQueue::processAllJobs. A world adds its step with addJob, and
// removeJobs takes out what still waits for a context. The thread pool records its settings and
// counts timer clears but does not touch a queue. Two atomic counters follow the live pools and
// queues for the tests.
std::atomic<int32_t> g_livePools{0};
std::atomic<int32_t> g_liveQueues{0};
}  // namespace hkJobQueueDetail

hkCpuJobThreadPool::hkCpuJobThreadPool(const hkCpuJobThreadPoolCinfo& cinfo)
    : m_numThreads(cinfo.m_numThreads > 0 ? cinfo.m_numThreads : 0),
      m_stackSize(cinfo.m_havokStackSize),
      m_timerBufferSize(cinfo.m_timerBufferPerThreadAllocation),
      m_threadName(cinfo.m_threadName != nullptr ? cinfo.m_threadName : "") {
    setOwnedByCount(true);
    ++hkJobQueueDetail::g_livePools;
}

hkCpuJobThreadPool::~hkCpuJobThreadPool() { --hkJobQueueDetail::g_livePools; }

// Leaves the queue as it is: jobs wait until a thread calls the queue's own processAllJobs.
void hkCpuJobThreadPool::processAllJobs(hkJobQueue*, hkJobType) {}

void hkCpuJobThreadPool::waitForCompletion() {}

void hkCpuJobThreadPool::clearTimerData() { ++m_timerClears; }

struct hkJobQueue::Pending {
    std::mutex lock;
    std::vector<std::pair<JobFunction, void*>> jobs;
};

hkJobQueue::hkJobQueue(const hkJobQueueCinfo& cinfo)
    : m_numCpuThreads(cinfo.m_jobQueueHwSetup.m_numCpuThreads), m_maxNumJobTypes(cinfo.m_maxNumJobTypes),
      m_pending(new Pending()) {
    ++hkJobQueueDetail::g_liveQueues;
}

hkJobQueue::~hkJobQueue() {
    delete m_pending;
    --hkJobQueueDetail::g_liveQueues;
}

void hkJobQueue::addJob(JobFunction function, void* context) {
    std::lock_guard<std::mutex> guard(m_pending->lock);
    m_pending->jobs.emplace_back(function, context);
}

void hkJobQueue::removeJobs(void* context) {
    std::lock_guard<std::mutex> guard(m_pending->lock);
    std::vector<std::pair<JobFunction, void*>>& jobs = m_pending->jobs;
    // Takes out every job with this context and keeps the others in order; a job that
    // processAllJobs has already taken is out of reach.
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [context](const auto& job) { return job.second == context; }), jobs.end());
}

int32_t hkJobQueue::getNumPendingJobs() const {
    std::lock_guard<std::mutex> guard(m_pending->lock);
    return static_cast<int32_t>(m_pending->jobs.size());
}

hkJobQueue::JobStatus hkJobQueue::processAllJobs() {
    for (;;) {
        std::pair<JobFunction, void*> job;
        {
            std::lock_guard<std::mutex> guard(m_pending->lock);
            // Empty means that nothing waits; a job taken by another thread may still be running.
            if (m_pending->jobs.empty()) return ALL_JOBS_FINISHED;
            job = m_pending->jobs.front();
            m_pending->jobs.erase(m_pending->jobs.begin());
        }
        // Runs with the lock released, so a job may call addJob or removeJobs without deadlock. A
        // job it adds is run by this same loop unless another thread takes it first.
        job.first(job.second);
    }
}

namespace plat::havok::testing {
int32_t GetLiveJobThreadPools() { return hkJobQueueDetail::g_livePools.load(); }
int32_t GetLiveJobQueues() { return hkJobQueueDetail::g_liveQueues.load(); }
}  // namespace plat::havok::testing

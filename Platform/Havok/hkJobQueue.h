// The kit's job thread pool and job queue. Steps run on the thread that processes the queue; the
// pool is a real object with the asked thread count, stack size, timer buffers and name, whose
// threads take no work of their own.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Havok/hkBase.h"

class hkJobQueue;

struct hkCpuJobThreadPoolCinfo {
    int32_t m_numThreads = 1;
    int32_t m_havokStackSize = 0x40000;
    int32_t m_timerBufferPerThreadAllocation = 0;
    const char* m_threadName = "HavokWorkerThread";
};

enum hkJobType : int32_t {
    HK_JOB_TYPE_DYNAMICS = 0,
    HK_JOB_TYPE_COLLIDE = 1,
    // The cloth world's step tasks come after every physics job type.
    HK_JOB_TYPE_CLOTH = 22,
    HK_JOB_TYPE_MAX = 22,
};

class hkJobThreadPool : public hkReferencedObject {
public:
    virtual int32_t getNumThreads() const = 0;
    // Hands the queue to the pool's threads.
    virtual void processAllJobs(hkJobQueue* queue, hkJobType firstJobType = HK_JOB_TYPE_MAX) = 0;
    virtual void waitForCompletion() = 0;
    virtual void clearTimerData() = 0;
};

class hkCpuJobThreadPool : public hkJobThreadPool {
public:
    explicit hkCpuJobThreadPool(const hkCpuJobThreadPoolCinfo& cinfo);
    ~hkCpuJobThreadPool() override;

    int32_t getNumThreads() const override { return m_numThreads; }
    void processAllJobs(hkJobQueue* queue, hkJobType firstJobType = HK_JOB_TYPE_MAX) override;
    void waitForCompletion() override;
    void clearTimerData() override;

    int32_t getStackSize() const { return m_stackSize; }
    int32_t getTimerBufferSize() const { return m_timerBufferSize; }
    const std::string& getThreadName() const { return m_threadName; }
    int32_t getTimerDataClears() const { return m_timerClears; }

private:
    int32_t m_numThreads;
    int32_t m_stackSize;
    int32_t m_timerBufferSize;
    std::string m_threadName;
    int32_t m_timerClears = 0;
};

struct hkJobQueueHwSetup {
    int32_t m_numCpuThreads = 1;
};

struct hkJobQueueCinfo {
    hkJobQueueHwSetup m_jobQueueHwSetup;
    int32_t m_maxNumJobTypes = HK_JOB_TYPE_MAX;
};

// Work waits here between a world's initMtStep and its finishMtStep; whichever thread processes
// the queue first runs it.
class hkJobQueue {
public:
    explicit hkJobQueue(const hkJobQueueCinfo& cinfo);
    ~hkJobQueue();
    hkJobQueue(const hkJobQueue&) = delete;
    hkJobQueue& operator=(const hkJobQueue&) = delete;

    enum JobStatus : int32_t { ALL_JOBS_FINISHED = 0, NO_JOBS_AVAILABLE = 1 };
    // Runs every waiting job on the calling thread.
    JobStatus processAllJobs();

    int32_t getNumCpuThreads() const { return m_numCpuThreads; }
    int32_t getMaxNumJobTypes() const { return m_maxNumJobTypes; }
    int32_t getNumPendingJobs() const;

    // The kit's worlds put their step here.
    using JobFunction = void (*)(void* context);
    void addJob(JobFunction function, void* context);
    // Drops the waiting jobs of that context (a world that ends before its step ran).
    void removeJobs(void* context);

private:
    struct Pending;
    int32_t m_numCpuThreads;
    int32_t m_maxNumJobTypes;
    Pending* m_pending;
};

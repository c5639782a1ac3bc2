// The front end's counted jobs: a job is stepped once a frame with the frame time until it ends
// with a result (2 finished, 3 failed, as the front end's other jobs); whoever holds it holds a
// counted reference, and the last release gives its memory back to the allocator it was made on.
// FeBasicJob keeps the result; FeSequenceJob runs its jobs one after another.
//
// Contract: main thread (the front end's job runner). A step is O(1) plus the job's own work.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Title/Source/Game/FrontEnd/FeDoWhileJob.h"

namespace ZKKR {
class ZKAllocator;
}

class FeJob : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_int32 kRunning = FeDoWhileJob::kRunning;
    static constexpr zk_int32 kFinished = FeDoWhileJob::kFinished;
    static constexpr zk_int32 kFailed = FeDoWhileJob::kFailed;

    // Destroys the job on the allocator it was made on (Create); a job made otherwise only
    // runs its destructor.
    void DeleteSelf() override;
    // One step; answers the result after it.
    virtual zk_int32 Update(zk_float32 frameTime) = 0;
    virtual zk_int32 GetResult() const = 0;
    bool IsEnded() const { return GetResult() != kRunning; }

    // Makes the job on the allocator (null when it gives no memory or is null).
    template <class T, class... Args>
    static T* Create(ZKKR::ZKAllocator* allocator, Args&&... args);

private:
    static void* AllocateOn(ZKKR::ZKAllocator* allocator, zk_size_t size, zk_size_t alignment);
    static void FreeOn(ZKKR::ZKAllocator* allocator, void* block);
    void SetAllocator(ZKKR::ZKAllocator* allocator) { m_allocator = allocator; }
    ZKKR::ZKAllocator* m_allocator = nullptr;
};

// A job that keeps its result: Run is called while it runs and answers the result.
class FeBasicJob : public FeJob {
public:
    zk_int32 Update(zk_float32 frameTime) override {
        if (m_result == kRunning) m_result = Run(frameTime);
        return m_result;
    }
    zk_int32 GetResult() const override { return m_result; }

protected:
    virtual zk_int32 Run(zk_float32 frameTime) = 0;

private:
    zk_int32 m_result = kRunning;
};

// Up to kCapacity jobs run in order, one step of the current job a frame; the next job starts in
// the frame after the one before it finished. A failed job fails the sequence; an empty sequence
// finishes in its first step.
class FeSequenceJob : public FeBasicJob {
public:
    static constexpr zk_int32 kCapacity = 8;
    ~FeSequenceJob() override;
    // Holds a reference of the job; nothing for null or when full (answers whether it was taken).
    bool Add(FeJob* job);
    zk_int32 GetCount() const { return m_count; }
    FeJob* GetJob(zk_int32 index) const { return index >= 0 && index < m_count ? m_jobs[index] : nullptr; }

protected:
    zk_int32 Run(zk_float32 frameTime) override;

private:
    FeJob* m_jobs[kCapacity] = {};
    zk_int32 m_count = 0;
    zk_int32 m_at = 0;
};

template <class T, class... Args>
T* FeJob::Create(ZKKR::ZKAllocator* allocator, Args&&... args) {
    if (allocator == nullptr) return nullptr;
    void* block = AllocateOn(allocator, sizeof(T), alignof(T));
    if (block == nullptr) return nullptr;
    T* job = ::new (block) T(static_cast<Args&&>(args)...);
    job->SetAllocator(allocator);
    return job;
}

/*
 * Gives counted jobs their memory and its release, and runs a sequence by stepping the job at m_at
 * until it finishes.
 */
#include "Title/Source/Game/FrontEnd/FeJob.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

void FeJob::DeleteSelf() {
    // Copied first, because the member ends with the destructor.
    ZKKR::ZKAllocator* allocator = m_allocator;
    // The most-derived object's address is where the block begins.
    void* block = dynamic_cast<void*>(this);
    this->~FeJob();
    if (allocator != nullptr) FreeOn(allocator, block);
}

void* FeJob::AllocateOn(ZKKR::ZKAllocator* allocator, zk_size_t size, zk_size_t alignment) {
    // Alignment is raised to at least 16: 8 becomes 16, 32 stays.
    return allocator->AllocateAligned(size, alignment < 16 ? 16 : alignment);
}

void FeJob::FreeOn(ZKKR::ZKAllocator* allocator, void* block) { allocator->Free(block); }

FeSequenceJob::~FeSequenceJob() {
    for (zk_int32 i = 0; i < m_count; ++i) ZKUT::DropRef(m_jobs[i]);
}

bool FeSequenceJob::Add(FeJob* job) {
    if (job == nullptr || m_count >= kCapacity) return false;
    ZKUT::HoldRef(m_jobs[m_count], job);
    ++m_count;
    return true;
}

zk_int32 FeSequenceJob::Run(zk_float32 frameTime) {
    if (m_at >= m_count) return kFinished;
    const zk_int32 result = m_jobs[m_at]->Update(frameTime);
    // A failure leaves m_at in place, and FeBasicJob then stops calling Run, so later jobs never
    // start.
    if (result == kFailed) return kFailed;
    if (result == kFinished) ++m_at;
    return m_at >= m_count ? kFinished : kRunning;
}

/*
 * Keeps queued callbacks under a mutex until the main thread takes and runs them as a batch.
 */
#include "Framework/Source/Resource/PendingJobList.h"

#include <atomic>

namespace PendingJobListDetail {
std::atomic<PendingJobList*> g_applicationList{nullptr};
}  // namespace PendingJobListDetail

void PendingJobList::Add(Job job, void* user) {
    // Step calls each entry untested, so null must not get in.
    if (job == nullptr) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_jobs.push_back(Entry{job, user});
}

void PendingJobList::Step() {
    std::vector<Entry> due;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Taking the batch out lets jobs run unlocked; a job calling Add would otherwise deadlock.
        due.swap(m_jobs);
    }
    for (const Entry& entry : due) entry.job(entry.user);
}

void PendingJobList::Destroy() {
    std::lock_guard<std::mutex> guard(m_lock);
    // The swap also frees the storage, which clear would keep.
    std::vector<Entry>().swap(m_jobs);
}

zk_uint32 PendingJobList::GetCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<zk_uint32>(m_jobs.size());
}

PendingJobList* PendingJobList::GetApplicationList() {
    return PendingJobListDetail::g_applicationList.load(std::memory_order_acquire);
}

void PendingJobList::SetApplicationList(PendingJobList* list) {
    PendingJobListDetail::g_applicationList.store(list, std::memory_order_release);
}

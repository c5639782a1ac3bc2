// The application's list of pending jobs: work queued from any thread and run on the main thread
// once per frame, after the resource purge. A narrow form until the application shell provides
// its own; a job is a function and a user pointer.
//
// Contract: Add is thread-safe; Step and Destroy run on the main thread. Step runs the jobs queued
// before it started, in order; jobs they add wait for the next Step.
#pragma once

#include <mutex>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class PendingJobList {
public:
    typedef void (*Job)(void* user);

    PendingJobList() = default;
    PendingJobList(const PendingJobList&) = delete;
    PendingJobList& operator=(const PendingJobList&) = delete;

    void Add(Job job, void* user);
    // Runs and removes the jobs queued so far.
    void Step();
    // Drops every queued job without running it.
    void Destroy();
    zk_uint32 GetCount() const;

    // The application's list, or null before it exists. Default: none. Null goes back to none.
    static PendingJobList* GetApplicationList();
    static void SetApplicationList(PendingJobList* list);

private:
    struct Entry {
        Job job;
        void* user;
    };
    mutable std::mutex m_lock;
    std::vector<Entry> m_jobs;
};

// Fixtures the loader-record tests share: a fake of the loader's resource manager, a fake stream
// queue, and owners of the resource manager's real queues.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "ClassLibrary/Resource/ResourceName.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"

namespace ResourceTestSupport {

// Stands in for the loader's resource manager: finds the info registered for a key, counts
// releases.
class FakeInfoService : public ZKRS::ZKResourceInfoService {
public:
    FakeInfoService() { ZKRS::SetResourceInfoService(this); }
    ~FakeInfoService() override { ZKRS::SetResourceInfoService(nullptr); }
    ZKRS::ZKResourceInfo* FindResourceInfo(const ZKRS::ZKResourceKey& key) override {
        ++lookups;
        for (ZKRS::ZKResourceInfo* info : infos) {
            const ZKRS::ZKResourceKey own = info->GetKey();
            if (own.info == key.info && own.start == key.start && own.end == key.end &&
                ResourceName::EqualNoCase(own.path, key.path))
                return info;
        }
        return nullptr;
    }
    void ReleaseResourceInfo(ZKRS::ZKResourceInfo*) override { releases.fetch_add(1); }

    std::vector<ZKRS::ZKResourceInfo*> infos;
    int lookups = 0;
    std::atomic<int> releases{0};
};

class FakeStreamQueue : public ZKRS::ZKResourceStreamQueueInterface {
public:
    void ReturnStreamBuffer(void* buffer) override { returned.push_back(buffer); }
    void PauseStreamTask(ZKRS::ZKResourceInfo*) override { ++paused; }
    void ResumeStreamTask(ZKRS::ZKResourceInfo*) override { ++resumed; }
    void CancelStreamTask(ZKRS::ZKResourceInfo*) override { ++cancelled; }

    std::vector<void*> returned;
    int paused = 0;
    int resumed = 0;
    int cancelled = 0;
};

// Destroy the manager's queues (before the manager is finalised) when they go out of scope.
struct FileQueueDeleter {
    void operator()(ZKRS::ZKResourceFileLoadEventQueue* queue) const {
        ZKRS::ZKResourceManager::DestroyLoadEventQueue(queue);
    }
};
struct StreamQueueDeleter {
    void operator()(ZKRS::ZKResourceStreamLoadEventQueue* queue) const {
        ZKRS::ZKResourceManager::DestroyLoadEventQueue(queue);
    }
};
typedef std::unique_ptr<ZKRS::ZKResourceFileLoadEventQueue, FileQueueDeleter> FileQueue;
typedef std::unique_ptr<ZKRS::ZKResourceStreamLoadEventQueue, StreamQueueDeleter> StreamQueue;

}  // namespace ResourceTestSupport

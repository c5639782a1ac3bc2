// Fixtures the loader-record tests share: a fake of the loader's resource manager and a fake
// stream queue.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "ClassLibrary/Resource/ResourceName.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"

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

}  // namespace ResourceTestSupport

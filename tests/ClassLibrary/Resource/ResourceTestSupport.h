// Fixtures the loader-record tests share: a fake of the loader's resource manager, a fake stream
// queue, owners of the resource manager's real queues, and what a task lends the file loaders.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/TransferTask.h"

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

// What a transfer task lends a file loader: its path, file handle, input stream, status words,
// disk cache entry and outstanding byte. The request builders mark a request outstanding, as a
// task does when it queues one.
struct LoaderJob {
    explicit LoaderJob(const std::u16string& text) : path(text.c_str()), handle(ZKKR::GetDefaultHeap()) {}

    ZKRSD::FileOpenRequest OpenRequest(zk_int32 mode) {
        openStatus.store(0);
        loaderStatus.store(ZKRSD::TransferTask::kLoaderNone);
        outstanding.store(1);
        return ZKRSD::FileOpenRequest{&path,       &handle,       &stream, mode,           0,
                                      &openStatus, &loaderStatus, nullptr, &diskCacheEntry, &outstanding};
    }
    // A plain read of count bytes from the current position into destination.
    ZKRSD::FileReadRequest ReadRequest(void* destination, zk_uint32 count) {
        outstanding.store(1);
        ZKRSD::FileReadRequest request{};
        request.path = &path;
        request.fileOffset = -1;
        request.destination = destination;
        request.count = count;
        request.inputStream = &stream;
        request.readStatus = &readStatus;
        request.cacheWriteStatus = &cacheWriteStatus;
        request.loaderStatus = &loaderStatus;
        request.diskCacheEntry = diskCacheEntry;
        request.cacheTag = -1;
        request.outstanding = &outstanding;
        return request;
    }

    ZKTX::ZKWString path;
    FileHandle handle;
    ZKIO::ZKFileInputStream stream;
    std::atomic<zk_uint32> openStatus{0};
    std::atomic<zk_uint32> loaderStatus{ZKRSD::TransferTask::kLoaderNone};
    std::atomic<zk_uint32> readStatus{0};
    std::atomic<zk_uint32> cacheWriteStatus{ZKRSD::TransferTask::kReadComplete};
    std::atomic<zk_uint8> outstanding{0};
    void* diskCacheEntry = nullptr;
};

}  // namespace ResourceTestSupport

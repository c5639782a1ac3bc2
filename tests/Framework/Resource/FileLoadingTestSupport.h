// Fixtures the file loading tests share: the application heaps the service asks for (1, 2, 9 and
// 13, each a small regular heap registered for the test), a service started on them with a
// private property table, and operations that record their completions.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/FileLoadingQueueSet.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/FileOperation.h"

namespace FileLoadingTestSupport {

// One application heap on a block of the C library's heap, registered under its id while it lives.
class AppHeap {
public:
    AppHeap(zk_int32 id, const char* name, zk_size_t size) : m_heap(id), m_block(std::malloc(size)) {
        EXPECT_TRUE(m_heap.CreateOnBuffer(m_block, size, name));
        EXPECT_TRUE(AppMemoryManager::RegisterHeap(&m_heap));
    }
    ~AppHeap() {
        AppMemoryManager::UnregisterHeap(&m_heap);
        m_heap.Release();
        std::free(m_block);
    }
    AppHeap(const AppHeap&) = delete;
    AppHeap& operator=(const AppHeap&) = delete;
    ZKKR::ZKAllocator* Allocator() { return m_heap.GetAllocator(); }
    HeapMemory& Heap() { return m_heap; }

private:
    RegularHeapMemory m_heap;
    void* m_block;
};

// The heaps of ids 1, 2, 9 and 13 for one test.
struct AppHeaps {
    AppHeap system{kAppHeapSystem, "SystemHeap", 4 << 20};
    AppHeap global{kAppHeapGlobal, "GlobalHeap", 4 << 20};
    AppHeap fileData{kAppHeapFileData, "FileDataHeap", 4 << 20};
    AppHeap string{kAppHeapString, "StringHeap", 1 << 20};
};

// What happened to an operation, kept outside it so it can be read after it is gone.
struct Calls {
    int loaded = 0;
    int cancelled = 0;
    int failed = 0;
    int destroyed = 0;
    int Total() const { return loaded + cancelled + failed; }
};

class RecordingOperation : public FileReadOperation {
public:
    explicit RecordingOperation(Calls* calls) : m_calls(calls) {}
    ~RecordingOperation() override { ++m_calls->destroyed; }
    void OnLoaded() override {
        ++m_calls->loaded;
        FileReadOperation::OnLoaded();
    }
    void OnCancelled() override {
        ++m_calls->cancelled;
        FileReadOperation::OnCancelled();
    }
    void OnFailed() override {
        ++m_calls->failed;
        FileReadOperation::OnFailed();
    }

private:
    Calls* m_calls;
};

// A started service: the loader reads this test's property table, the service lives on the
// fallback heap (where the encrypted-archive support of test programs lives too), read data goes
// to heap 9, flag 0x40 to heap 2, and the low-priority heap has 1 MiB.
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() : properties(ZKKR::GetDefaultHeap()) {}

    void SetUp() override {
        ZKCryptoTestSupport::EnsureCryptoReady();
        ZKRS::ZKResourceManagerImpl::SetProperties(&properties);
    }
    // Finalize waits for every read without a bound: a read that never ends fails the test here
    // instead, and the loader is told to stop so that the reads it still holds end cancelled. A
    // read that does not end even then leaves a service that cannot go down: the program ends
    // rather than wait for ever.
    void TearDown() override {
        if (!Drain()) {
            ADD_FAILURE() << "a read was still outstanding at the end of the test";
            ZKRS::ZKResourceManager::RequestTermination();
            if (!Drain()) {
                std::fprintf(stderr, "a read never ended, not even after the loader stopped\n");
                std::fflush(nullptr);
                std::_Exit(1);
            }
        }
        service.Finalize();
        ZKRS::ZKResourceManagerImpl::SetProperties(nullptr);
    }

    FileLoadingServiceSettings Settings(bool alternative = true, zk_uint32 lowPrioritySize = 1 << 20) {
        return FileLoadingServiceSettings{ZKKR::GetFallbackHeap(), heaps.fileData.Allocator(),
                                          alternative ? heaps.global.Allocator() : nullptr, lowPrioritySize};
    }
    bool Start(bool alternative = true, zk_uint32 lowPrioritySize = 1 << 20) {
        return service.Initialize(Settings(alternative, lowPrioritySize));
    }
    FileLoadingQueueSet& Set() { return *service.GetQueueSet(); }

    // LoadFileToMemory waits inside without a bound, so a plain whole-file read of the path is
    // drained first: when that one never ends, the test fails and the call is not made.
    bool WholeReadEnds(const zk_wchar* path) {
        FileReadOperation* operation = service.OpenRead(path, 0, 0, -1);
        if (operation == nullptr) return false;
        operation->AddRef();
        const bool ended = Drain() && operation->IsFinished();
        operation->Unref();
        return ended;
    }

    // Polls until nothing is outstanding; false when reads stop ending: a bounded number of
    // passes go by without one more of them completing. Every wait of the service is unbounded,
    // so the tests call this first and wait only once it has answered true.
    bool Drain() {
        constexpr long kPassesWithoutProgress = 2000000;
        zk_int32 outstanding = Outstanding();
        for (long idle = 0; idle < kPassesWithoutProgress; ++idle) {
            service.Tick();
            if (!service.IsBusy()) return true;
            const zk_int32 now = Outstanding();
            if (now != outstanding) {
                outstanding = now;
                idle = 0;
            }
            ZKKR::ZKThread::Yield();
        }
        return false;
    }
    zk_int32 Outstanding() {
        FileLoadingQueueSet* set = service.GetQueueSet();
        zk_int32 total = 0;
        for (zk_int32 i = 0; set != nullptr && i < FileLoadingQueueSet::kQueueCount; ++i)
            total += set->GetPendingCount(i);
        return total;
    }

    AppHeaps heaps;
    ZKSY::SettingsTable properties;
    FileLoadingService service;
};

}  // namespace FileLoadingTestSupport

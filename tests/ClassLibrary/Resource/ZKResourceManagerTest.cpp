#include "ClassLibrary/Resource/ZKResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/Resource/CacheSystem.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/SharedBufferHeap.h"
#include "ResourceTestSupport.h"

namespace ZKResourceManagerTest {

using ZKRS::ZKResourceFileHandle;
using ZKRS::ZKResourceFileLoadEvent;
using ZKRS::ZKResourceFileLoadEventQueue;
using ZKRS::ZKResourceFileRequest;
using ZKRS::ZKResourceInfo;
using ZKRS::ZKResourceManagerImpl;
using ZKRS::ZKResourceStreamLoadEventQueue;
using ZKTest::PanicText;
namespace RM = ZKRS::ZKResourceManager;

const char* const kNotInitialized = "ZKResourceManagerが未初期化です";

using ResourceTestSupport::FileQueue;
using ResourceTestSupport::StreamQueue;

// Each case reads its own property table and makes no task (so every posted request that is
// processed ends with -250) unless it says otherwise.
class ResourceManagerTest : public ::testing::Test {
protected:
    ResourceManagerTest() : heap(16 << 20), properties(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        ZKResourceManagerImpl::SetProperties(&properties);
        ZKResourceManagerImpl::SetTaskKinds({}, {});
    }
    void TearDown() override {
        EXPECT_TRUE(RM::Finalize());
        ZKResourceManagerImpl::ResetTaskKinds();
        ZKResourceManagerImpl::SetProperties(nullptr);
    }

    bool Start(zk_uint32 slots, zk_uint32 fileTasks = 896, zk_uint32 generalSize = 0, zk_uint32 requestSize = 0) {
        return RM::Initialize(heap.get(), generalSize, requestSize, slots, fileTasks, 6);
    }
    ZKResourceManagerImpl* Impl() { return ZKRS::GetResourceManagerImpl(); }
    FileQueue MakeFileQueue() { return FileQueue(RM::CreateFileLoadEventQueue()); }
    static ZKResourceFileRequest Request(const zk_wchar* path, void* userData = nullptr) {
        return ZKResourceFileRequest(path, userData);
    }

    ZKTest::SharedBufferHeap heap;
    ZKSY::SettingsTable properties;
};

TEST_F(ResourceManagerTest, LifecycleAndGuards) {
    EXPECT_TRUE(RM::Finalize());
    EXPECT_FALSE(RM::IsInitialized());
    EXPECT_EQ(PanicText([] { RM::CreateFileLoadEventQueue(); }), kNotInitialized);
    EXPECT_EQ(PanicText([] { RM::Suspend(); }), kNotInitialized);
    EXPECT_EQ(PanicText([] { RM::FindInterpreter(0x80); }), kNotInitialized);
    EXPECT_EQ(RM::GetFreeSize(), 0u);

    ASSERT_TRUE(Start(0));
    EXPECT_EQ(Impl()->GetSlotCount(), 1024u);
    EXPECT_EQ(Impl()->GetFreeSlotCount(), 1024u);
    EXPECT_EQ(RM::GetResourceInfoPoolSize(), 1024u * sizeof(ZKResourceInfo));
    // A second Initialize answers true and changes nothing.
    EXPECT_TRUE(Start(5, 3));
    EXPECT_EQ(Impl()->GetSlotCount(), 1024u);
    EXPECT_EQ(Impl()->GetFileTaskCount(), 896u);

    EXPECT_TRUE(RM::Finalize());
    EXPECT_EQ(Impl(), nullptr);
    EXPECT_EQ(PanicText([] { RM::Resume(); }), kNotInitialized);
}

// The private heaps come from the caller's allocator and go back to it whole at Finalize.
TEST_F(ResourceManagerTest, PrivateHeapsAreGivenBack) {
    const zk_uint32 before = heap->GetFreeSize();
    ASSERT_TRUE(Start(64, 896, 1 << 20, 2 << 20));
    EXPECT_NE(RM::GetAllocator(), heap.get());
    EXPECT_NE(Impl()->GetRequestAllocator(), heap.get());
    EXPECT_GT(RM::GetFreeSize(), 0u);
    EXPECT_LE(RM::GetFreeSize(), 1u << 20);
    EXPECT_LT(heap->GetFreeSize(), before - (3u << 20) + 1);
    {
        FileQueue queue = MakeFileQueue();
        ASSERT_NE(queue, nullptr);
        ZKResourceFileHandle handle = queue->PostFileRequest(Request(u"title:/a.bin"));
        EXPECT_TRUE(handle.IsValid());
    }
    EXPECT_TRUE(RM::Finalize());
    EXPECT_EQ(heap->GetFreeSize(), before);
}

TEST_F(ResourceManagerTest, QueuesNeedTaskCounts) {
    ASSERT_TRUE(Start(4, 0));
    EXPECT_EQ(RM::CreateFileLoadEventQueue(), nullptr);
    StreamQueue stream(RM::CreateStreamLoadEventQueue());
    EXPECT_NE(stream, nullptr);
}

// "Core.Resource.CacheType" is read as a number and truncated toward zero; only 1 makes a disk cache.
TEST_F(ResourceManagerTest, CacheTypeOneMakesTheDiskCache) {
    const struct {
        const zk_wchar* value;
        bool cache;
    } cases[] = {{nullptr, false}, {u"1", true}, {u"1.9", true}, {u"0.99", false}, {u"2", false}, {u"-1", false}};
    ZKTest::DiskTestFolder folder;  // the cache file lies behind "temp:"
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        properties.Clear();
        if (c.value != nullptr) properties.Set(u"Core.Resource.CacheType", c.value);
        ASSERT_TRUE(Start(4));
        EXPECT_EQ(Impl()->GetDiskCache() != nullptr, c.cache);
        EXPECT_EQ(folder.Exists("cache.bin"), c.cache);
        // The file layer asks the manager for cached operators; nothing is cached yet.
        EXPECT_EQ(ZKRS::CreateCachedFileOperator(ZKTX::ZKWString(u"a"), u"a", nullptr, heap.get()), nullptr);
        EXPECT_TRUE(RM::Finalize());
        remove(folder.Native("cache.bin").c_str());
    }
}

// A file handle opened with caching allowed reads the disk cache's copy in place of the file.
TEST_F(ResourceManagerTest, CachedCopiesAreServedToFileHandles) {
    ZKTest::DiskTestFolder folder;
    folder.Write("a.bin", "on disk");
    properties.Set(u"Core.Resource.CacheType", u"1");
    ASSERT_TRUE(Start(4));
    ZKRSD::CacheSystem* cache = Impl()->GetDiskCache();
    ASSERT_NE(cache, nullptr);
    ZKRSD::CacheWriteRecord record;
    const std::u16string path = u"title:/a.bin";
    cache->BeginWrite(path.data(), path.size(), 6, record);
    cache->Write(record, "cached", 6);
    cache->Commit(record);

    FileHandle cached(path.c_str(), heap.get(), false, true);
    ASSERT_NE(cached.GetActiveOperator(), nullptr);
    EXPECT_TRUE(cached.GetActiveOperator()->IsFromCache());
    EXPECT_EQ(cached.GetSize(), 6u);
    char text[8] = {};
    EXPECT_EQ(cached.GetActiveOperator()->Read(text, 8), 6);
    EXPECT_STREQ(text, "cached");
    FileHandle plain(path.c_str(), heap.get(), false, false);
    EXPECT_EQ(plain.GetSize(), 7u);
    // The copy's operator keeps the device alive past the manager's end.
    EXPECT_TRUE(RM::Finalize());
    ASSERT_TRUE(cached.GetActiveOperator()->Seek(true, 0, 0));
    EXPECT_EQ(cached.GetActiveOperator()->Read(text, 8), 6);
}

void CountTagCommand(zk_int32 tag, bool blocked, void* argument) {
    if (tag == 4) static_cast<std::atomic<int>*>(argument)->fetch_add(blocked ? 1 : 10);
}

// Cache file names and cache tag commands go to the HDD loader once the manager runs.
TEST_F(ResourceManagerTest, CacheFileNamesAndTagCommandsReachTheHddLoader) {
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    RM::GetCacheFileName(u"abc", false, name);
    EXPECT_TRUE(name.empty());
    std::atomic<int> calls{0};
    zk_int32 tag = 4;
    RM::PostCacheLoaderCommand(&tag, true, &CountTagCommand, &calls);

    ZKTest::DiskTestFolder folder;
    ASSERT_TRUE(Start(4));
    RM::GetCacheFileName(u"abc", true, name);
    EXPECT_EQ(std::u16string(name.c_str()), u"temp:/0e/pce1473cf80c6b3fda8e3dfc006adc315");
    RM::PostCacheLoaderCommand(&tag, true, &CountTagCommand, &calls);
    RM::PostCacheLoaderCommand(&tag, false, &CountTagCommand, &calls);
    // The HDD loader applies both on its thread; polled, bounded.
    for (int i = 0; i < 10000000 && calls.load() != 11; ++i) std::this_thread::yield();
    EXPECT_EQ(calls.load(), 11);
}

TEST_F(ResourceManagerTest, SlotsRunOutWithOneRefusalEvent) {
    ASSERT_TRUE(Start(896));
    FileQueue queue = MakeFileQueue();
    std::vector<ZKResourceFileHandle> handles;
    for (int i = 0; i < 896; ++i) {
        handles.push_back(queue->PostFileRequest(Request(u"title:/same.bin")));
        ASSERT_TRUE(handles.back().IsValid());
    }
    // The free list is taken from its end: the first request holds the last slot.
    EXPECT_EQ(handles.front().GetInfo(), Impl()->GetSlot(895).info);
    EXPECT_EQ(handles.back().GetInfo(), Impl()->GetSlot(0).info);
    EXPECT_EQ(queue->GetEventCount(), 0u);

    int user = 0;
    ZKResourceFileHandle refused = queue->PostFileRequest(Request(u"title:/more.bin", &user));
    EXPECT_FALSE(refused.IsValid());
    EXPECT_EQ(Impl()->GetFreeSlotCount(), 0u);
    ASSERT_EQ(queue->GetEventCount(), 1u);
    ZKResourceFileLoadEvent event;
    ASSERT_TRUE(queue->PeekEvent(event));
    EXPECT_EQ(event.GetResult(), ZKRS::kLoadResultNoSlot);
    EXPECT_EQ(event.GetUserData(), &user);
    EXPECT_FALSE(event.GetHandle().IsValid());
    queue->PopEvent();
    EXPECT_FALSE(queue->PeekEvent(event));
    EXPECT_EQ(event.GetResult(), ZKRS::kLoadResultNoSlot);  // left as it was
}

// A slot returns only once its task has let go of it and its users have released it, in either order.
TEST_F(ResourceManagerTest, SlotReturnsAfterBothMarks) {
    ASSERT_TRUE(Start(8));
    FileQueue queue = MakeFileQueue();
    for (bool taskFirst : {true, false}) {
        SCOPED_TRACE(taskFirst);
        ZKResourceFileHandle handle = queue->PostFileRequest(Request(u"title:/a.bin"));
        ZKResourceInfo* info = handle.GetInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Impl()->GetFreeSlotCount(), 7u);
        if (taskFirst) {
            Impl()->MarkTaskDone(info);
            EXPECT_EQ(Impl()->GetFreeSlotCount(), 7u);
            handle.Release();
        } else {
            handle.Release();
            EXPECT_TRUE(info->IsUserReleased());
            EXPECT_EQ(Impl()->GetFreeSlotCount(), 7u);
            Impl()->MarkTaskDone(info);
        }
        EXPECT_EQ(Impl()->GetFreeSlotCount(), 8u);
        queue->ProcessPending();  // its pending entry: no task, one -250 event without a handle
        while (queue->GetEventCount() != 0) queue->PopEvent();
    }
}

// A request that gets no task ends with one -250 event, and its slot comes back with its handles.
TEST_F(ResourceManagerTest, NoTaskEndsWithOneEventAndFreesTheSlot) {
    ASSERT_TRUE(Start(8));
    FileQueue queue = MakeFileQueue();
    int user = 0;
    ZKResourceFileHandle handle = queue->PostFileRequest(Request(u"title:/a.bin", &user));
    ASSERT_TRUE(handle.IsValid());
    EXPECT_TRUE(queue->HasPendingRequests());
    queue->ProcessPending();
    EXPECT_FALSE(queue->HasPendingRequests());
    ASSERT_EQ(queue->GetEventCount(), 1u);
    ZKResourceFileLoadEvent event;
    ASSERT_TRUE(queue->PeekEvent(event));
    EXPECT_EQ(event.GetResult(), ZKRS::kLoadResultNoTask);
    EXPECT_EQ(event.GetUserData(), &user);
    EXPECT_EQ(event.GetHandle(), handle);
    EXPECT_TRUE(handle.GetInfo()->IsTaskDone());

    queue->PopEvent();
    event = ZKResourceFileLoadEvent();
    handle.Release();
    EXPECT_EQ(Impl()->GetFreeSlotCount(), 8u);
}

// The cancellation that releasing an info's last reference starts may take other queue locks:
// this one asks for the queue's event lock from a second thread and waits for it.
ZKResourceFileLoadEventQueue* g_lockProbeQueue = nullptr;
int g_lockProbeCancels = 0;
void ProbeEventLockOnCancel(ZKResourceInfo*) {
    ++g_lockProbeCancels;
    std::thread([] { (void)g_lockProbeQueue->GetEventCount(); }).join();
}

// Peeking replaces the caller's event; when that event held the last reference of an info whose
// task is still running, the cancellation runs outside the event lock.
TEST_F(ResourceManagerTest, PeekReleasesTheCallersOldEventOutsideTheEventLock) {
    ASSERT_TRUE(Start(8));
    FileQueue queue = MakeFileQueue();
    g_lockProbeQueue = queue.get();
    g_lockProbeCancels = 0;
    Impl()->GetTransferTaskManager()->SetCancelHook(&ProbeEventLockOnCancel);

    ZKResourceFileHandle handle = queue->PostFileRequest(Request(u"title:/a.bin"));
    ASSERT_TRUE(handle.IsValid());
    queue->PostEvent(handle.GetKey(), ZKRS::kLoadResultStarted, nullptr);
    ZKResourceFileLoadEvent event;
    ASSERT_TRUE(queue->PeekEvent(event));
    queue->PopEvent();
    handle.Release();  // the copy in event is the last reference now
    EXPECT_EQ(g_lockProbeCancels, 0);

    queue->PostEvent(ZKRS::ZKResourceKey{}, ZKRS::kLoadResultNoSlot, nullptr);
    ASSERT_TRUE(queue->PeekEvent(event));
    EXPECT_EQ(g_lockProbeCancels, 1);
    EXPECT_EQ(event.GetResult(), ZKRS::kLoadResultNoSlot);
    queue->PopEvent();
    queue->ProcessPending();  // no task: -250, and the slot is free again
    EXPECT_EQ(Impl()->GetFreeSlotCount(), 8u);
}

TEST_F(ResourceManagerTest, FindResourceInfoIgnoresCaseAndHighWords) {
    ASSERT_TRUE(Start(4));
    FileQueue queue = MakeFileQueue();
    ZKResourceFileRequest request = Request(u"Title:/Data/A.BIN");
    request.start = 0x100000010ll;
    request.end = 0x200000020ll;
    ZKResourceFileHandle handle = queue->PostFileRequest(request);
    ZKResourceInfo* info = handle.GetInfo();
    const ZKRS::ZKResourceKey key = handle.GetKey();
    EXPECT_EQ(key.start, 0x10u);
    EXPECT_EQ(key.end, 0x20u);
    EXPECT_EQ(key.info, info);

    EXPECT_EQ(Impl()->FindResourceInfo(u"title:/data/a.bin", 0x10, 0x20, info), info);
    EXPECT_EQ(Impl()->FindResourceInfo(key), info);
    EXPECT_EQ(Impl()->FindResourceInfo(u"title:/data/a.bi", 0x10, 0x20, info), nullptr);
    EXPECT_EQ(Impl()->FindResourceInfo(u"title:/data/a.bin", 0x11, 0x20, info), nullptr);
    EXPECT_EQ(Impl()->FindResourceInfo(u"title:/data/a.bin", 0x10, 0x20, nullptr), nullptr);
    EXPECT_EQ(Impl()->FindResourceInfo(nullptr, 0x10, 0x20, info), nullptr);

    // Two requests for the same path and range hold their own slots.
    ZKResourceFileHandle twin = queue->PostFileRequest(request);
    EXPECT_NE(twin.GetInfo(), info);
    EXPECT_EQ(Impl()->FindResourceInfo(twin.GetKey()), twin.GetInfo());
    EXPECT_EQ(Impl()->FindResourceInfo(key), info);
}

TEST_F(ResourceManagerTest, InterpreterFactoriesAreAskedInOrder) {
    struct Interpreter : ZKRS::ZKResourceInterpreter {
        bool GetHeaderRange(ZKRS::InterpreterResult&, const ZKRS::ZKResourceRequest&) override { return true; }
        bool ParseHeader(ZKRS::InterpreterResult&, const ZKRS::ZKResourceRequest&, const void*) override {
            return true;
        }
    };
    struct Factory : ZKRS::ZKInterpreterFactory {
        Interpreter made;
        ZKRS::ZKResourceInterpreter* CreateInterpreter(zk_uint8 flags) override {
            return flags == 0x42 ? &made : nullptr;
        }
    } factory;
    ASSERT_TRUE(Start(4));
    EXPECT_EQ(RM::FindInterpreter(0x42), nullptr);
    EXPECT_TRUE(RM::RegisterInterpreterFactory(&factory));
    EXPECT_EQ(RM::FindInterpreter(0x42), &factory.made);
    EXPECT_EQ(RM::FindInterpreter(0xFF), nullptr);
    EXPECT_TRUE(RM::UnregisterInterpreterFactory(&factory));
    EXPECT_FALSE(RM::UnregisterInterpreterFactory(&factory));
    EXPECT_EQ(RM::FindInterpreter(0x42), nullptr);
}

TEST_F(ResourceManagerTest, TheDefaultFactoryCapsDcxSizesByTheSetting) {
    properties.Set(u"Core.Resource.MaxDcxUncompressedSize", u"4096");
    ASSERT_TRUE(Start(4));
    ZKRS::ZKResourceInterpreter* interpreter = RM::FindInterpreter(0x80);
    ASSERT_NE(interpreter, nullptr);
    zk_uint8 header[48] = {'D', 'C', 'X', 0, 0, 1, 0, 0};
    std::memcpy(header + 24, "DCS", 4);
    header[30] = 0x10;  // 4096 bytes uncompressed
    const ZKResourceFileRequest request = Request(u"title:/x.dcx");
    ZKRS::InterpreterResult result;
    EXPECT_TRUE(interpreter->ParseHeader(result, request, header));
    EXPECT_EQ(result.size, 4096u);
    header[31] = 1;
    EXPECT_FALSE(interpreter->ParseHeader(result, request, header)) << "a size above the setting is refused";
    ZKKR::DeleteObject(interpreter, ZKKR::GetAllocatorOf(dynamic_cast<void*>(interpreter)));
}

TEST_F(ResourceManagerTest, FileQueueKickWithNothingPendingDoesNotRegister) {
    ASSERT_TRUE(Start(4));
    FileQueue queue = MakeFileQueue();
    EXPECT_EQ(queue->GetRegistrationState(), ZKRS::ZKResourceLoadEventQueue::kStateNew);
    EXPECT_FALSE(queue->Kick());
    EXPECT_EQ(queue->GetRegistrationState(), ZKRS::ZKResourceLoadEventQueue::kStateRegistered);
    EXPECT_EQ(Impl()->GetTransferTaskManager()->GetFileEntryCount(), 0u);
    // An invalid request is not posted: no slot, no event.
    EXPECT_FALSE(queue->PostFileRequest(Request(u"")).IsValid());
    EXPECT_EQ(queue->GetEventCount(), 0u);
    EXPECT_FALSE(queue->HasPendingRequests());
}

TEST_F(ResourceManagerTest, QueuePanics) {
    EXPECT_EQ(PanicText([] { ZKResourceFileLoadEventQueue queue(nullptr, nullptr); }), "Given Allocator is NULL.");
    EXPECT_EQ(PanicText([] { ZKResourceStreamLoadEventQueue queue(nullptr, nullptr); }), "Given Allocator is NULL.");

    ASSERT_TRUE(Start(4));
    StreamQueue queue(RM::CreateStreamLoadEventQueue());
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(queue->SetupStreamBuffers(64, 3, nullptr));
    std::vector<void*> taken;
    for (void* buffer = queue->AcquireStreamBuffer(); buffer != nullptr; buffer = queue->AcquireStreamBuffer())
        taken.push_back(buffer);
    ASSERT_EQ(taken.size(), 3u);
    // The last free buffer goes first: the block's buffers in reverse order.
    EXPECT_EQ(static_cast<char*>(taken[0]) - static_cast<char*>(taken[2]), 128);
    char foreign[64];
    EXPECT_EQ(PanicText([&] { queue->ReturnStreamBuffer(foreign); }), "Given Pointer is Out Of Range...");
    EXPECT_EQ(PanicText([&] { queue->ReturnStreamBuffer(static_cast<char*>(taken[0]) + 64); }),
              "Given Pointer is Out Of Range...");
    queue->ReturnStreamBuffer(taken[1]);
    EXPECT_EQ(queue->GetFreeStreamBufferCount(), 1u);
    EXPECT_EQ(queue->AcquireStreamBuffer(), taken[1]);
}

}  // namespace ZKResourceManagerTest

// Files read end to end: resource objects and plain reads go through the service, its queues, the
// loader's transfer tasks and loaders, and come back through the service's tick. The files live in
// a fresh folder behind "title:"; encrypted archives are mounted through the service.
#include "Framework/Source/Resource/FileResourceObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "FileLoadingTestSupport.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/EncryptedArchiveWriter.h"
#include "Fixtures/MediaFolderDevice.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"

namespace FileResourceObjectTest {

using FileLoadingTestSupport::Calls;
using FileLoadingTestSupport::RecordingOperation;
using FileLoadingTestSupport::ServiceTest;
namespace RM = ZKRS::ZKResourceManager;

ZKTest::Bytes Pattern(size_t size, zk_uint8 seed) {
    ZKTest::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>(seed + i * 7 + (i >> 8));
    return bytes;
}

// Keeps a copy of what it was given; accepts or refuses it as told.
class CopyingResource : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(CopyingResource)
    CopyingResource(const zk_wchar* path, ZKKR::ZKAllocator* allocator) : FileResourceObject(path, nullptr, allocator) {}
    bool OnFileRead(void* data, zk_uint32 size) override {
        ++reads;
        if (readsOutside != nullptr) ++*readsOutside;
        const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
        copy.assign(bytes, bytes + size);
        return accept;
    }
    int reads = 0;
    int* readsOutside = nullptr;  // still readable once the resource is gone
    bool accept = true;
    ZKTest::Bytes copy;
};

class EndToEndTest : public ServiceTest {
protected:
    void SetUp() override {
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            ZKRS::RegisterResourceModule();
            RegisterFrameworkResourceModule();
            ZKRF::LinkBaseClass<CopyingResource, FileResourceObject>();
            return true;
        }();
        (void)registered;
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        for (CopyingResource* resource : resources) resource->Release();
        ServiceTest::TearDown();
    }

    void WriteFile(const std::string& name, const ZKTest::Bytes& bytes) {
        ZKTest::WriteFileBytes(folder.Native(name), bytes);
    }
    CopyingResource* Make(const zk_wchar* path, zk_uint32 readFlags = 0) {
        CopyingResource* resource = new (ZKKR::GetFallbackHeap()) CopyingResource(path, heaps.fileData.Allocator());
        resource->AddReference();
        resource->SetReadFlags(readFlags);
        resources.push_back(resource);
        return resource;
    }
    // Loads the resource and waits for it as game code does.
    CopyingResource* Load(const zk_wchar* path, zk_uint32 readFlags = 0) {
        CopyingResource* resource = Make(path, readFlags);
        resource->RequestLoad();
        Await(resource);
        return resource;
    }
    // WaitForLoad after a bounded drain: a read that never ends fails the test instead of
    // holding the wait for ever.
    void Await(CopyingResource* resource) {
        const bool ended = Drain();
        EXPECT_TRUE(ended) << "the read never ended";
        if (ended) resource->WaitForLoad();
    }
    // Writes the archive "Data0" holding the DCX form of plain as a digested, enciphered entry.
    bool WriteArchive(const ZKTest::Bytes& plain) {
        static const zk_uint8 key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
        ZKTest::EncryptedArchiveWriter writer;
        writer.AddSealedEntry("/chr/c0000.dcx", ZKTest::WriteDcx(plain).bytes, key);
        writer.AddPlainEntry("/other.bin", Pattern(32, 5));
        archiveOffset = writer.GetDataOffset(0);
        return writer.WriteFiles(folder.root, "Data0", ZKTest::SharedArchiveKeyPair());
    }

    ZKTest::DiskTestFolder folder;
    std::vector<CopyingResource*> resources;
    zk_uint64 archiveOffset = 0;
};

TEST_F(EndToEndTest, PlainDcxAndArchivedDcxFilesLoadThroughResources) {
    const ZKTest::Bytes plain = Pattern(70000, 1);
    WriteFile("plain.bin", plain);
    WriteFile("packed.dcx", ZKTest::WriteDcx(plain).bytes);
    ASSERT_TRUE(WriteArchive(plain));
    const zk_wchar* name = u"gamedata";
    ASSERT_TRUE(service.MountArchive(name, u"title:/Data0.bhd", u"title:/Data0.pem"));
    EXPECT_EQ(service.GetMountSlot(0).name, name);
    EXPECT_TRUE(service.GetMountSlot(0).archive);
    // The same folder on a slow medium: its files go through the other loader.
    ZKTest::MountedMediaFolder rom(u"rom", u"title:/", ZKIO::kFileMediaOpticalDisc);
    ASSERT_TRUE(rom.IsMounted());

    struct Case {
        const zk_wchar* path;
        zk_uint32 flags;
    };
    const Case cases[] = {{u"title:/plain.bin", 0},   {u"title:/packed.dcx", 0x01},
                          {u"rom:/plain.bin", 0},     {u"rom:/packed.dcx", 0x01},
                          {u"gamedata:/chr/c0000.dcx", 0x01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        CopyingResource* resource = Load(c.path, c.flags);
        EXPECT_EQ(resource->GetLoadState(), kResourceLoadLoaded);
        EXPECT_EQ(resource->reads, 1);
        EXPECT_TRUE(resource->copy == plain);
        EXPECT_TRUE(resource->IsReadFinished());
        EXPECT_EQ(resource->GetReadOperation(), nullptr);
        // Waiting again has nothing to wait for.
        resource->WaitForLoad();
        EXPECT_EQ(resource->reads, 1);
    }
    EXPECT_FALSE(service.IsBusy());
    EXPECT_EQ(Set().GetPendingCount(1), 0);
}

// A settling service (the headless run's virtual clock) finishes in one tick every read queued
// before it, however fast the loader threads go: what a frame finds loaded is always the same.
TEST_F(EndToEndTest, ASettlingTickFinishesEveryQueuedRead) {
    const ZKTest::Bytes plain = Pattern(70000, 4);
    WriteFile("plain.bin", plain);
    WriteFile("packed.dcx", ZKTest::WriteDcx(plain).bytes);
    service.SetSettling(true);
    std::vector<FileReadOperation*> reads;
    for (const auto& [path, flags] : {std::pair<const zk_wchar*, zk_uint32>{u"title:/plain.bin", 0},
                                      {u"title:/packed.dcx", kFileReadDcx},
                                      {u"title:/plain.bin", kFileReadLowPriority}}) {
        reads.push_back(service.OpenRead(path, flags, 0, -1));
        ASSERT_NE(reads.back(), nullptr);
        reads.back()->AddRef();
    }
    CopyingResource* resource = Make(u"title:/packed.dcx", kFileReadDcx);
    resource->RequestLoad();
    service.Tick();
    EXPECT_FALSE(service.IsBusy());
    for (FileReadOperation* read : reads) {
        EXPECT_TRUE(read->IsFinished());
        EXPECT_TRUE(read->Succeeded());
        EXPECT_EQ(read->GetSize(), static_cast<zk_int32>(plain.size()));
        read->Unref();
    }
    EXPECT_EQ(resource->reads, 1);
    EXPECT_TRUE(resource->copy == plain);
}

// A DCX file cut short after its header: the decoder runs out of bytes at the file's end, and
// the read fails there instead of waiting for bytes that never come.
TEST_F(EndToEndTest, ADcxFileCutShortFailsItsRead) {
    const ZKTest::Bytes plain = Pattern(5000, 3);
    const ZKTest::Bytes dcx = ZKTest::WriteDcx(plain).bytes;
    service.SetSettling(true);
    for (const size_t length : {size_t(76), size_t(100), dcx.size() / 2, dcx.size() - 8}) {
        SCOPED_TRACE(length);
        WriteFile("cut.dcx", ZKTest::Bytes(dcx.begin(), dcx.begin() + static_cast<long>(length)));
        CopyingResource* resource = Make(u"title:/cut.dcx", kFileReadDcx);
        resource->RequestLoad();
        service.Update();
        EXPECT_EQ(resource->GetLoadState(), kResourceLoadFailed);
        EXPECT_STREQ(resource->GetFailureCause(), "its compressed data is damaged or cut short");
        EXPECT_EQ(resource->reads, 0);
        EXPECT_FALSE(service.IsBusy());
    }
}

std::vector<std::string>& ServiceLines() {
    static std::vector<std::string> lines;
    return lines;
}
void KeepServiceLine(const char* line) { ServiceLines().push_back(line); }

// A read the loader never answers (here: the loader is suspended) is waited for by one settling
// tick only, then the frames go on; past the load bound it fails with its line, and the loader's
// late answer reaches nobody.
TEST_F(EndToEndTest, AReadThatNeverAnswersIsWaitedForOnceAndFailsPastTheLoadBound) {
    WriteFile("plain.bin", Pattern(3000, 6));
    service.Finalize();
    FileLoadingServiceSettings settings = Settings();
    settings.loadBoundFrames = 3;
    settings.settlePollBound = 5;
    ASSERT_TRUE(service.Initialize(settings));
    ServiceLines().clear();
    service.SetLineWriter(&KeepServiceLine);
    service.SetSettling(true);
    RM::Suspend();
    CopyingResource* resource = Make(u"title:/plain.bin");
    resource->RequestLoad();
    for (int frame = 1; frame <= 3; ++frame) {
        service.Update();
        EXPECT_EQ(resource->GetLoadState(), kResourceLoadRequested) << "frame " << frame;
        EXPECT_TRUE(service.IsBusy());
    }
    EXPECT_EQ(ServiceLines(), std::vector<std::string>{
                                  "File loading: 1 loads gave no answer within 5 polls; the frames go on without them"});
    service.Update();
    EXPECT_EQ(resource->GetLoadState(), kResourceLoadFailed);
    EXPECT_STREQ(resource->GetFailureCause(), "cancelled, terminated or left incomplete");
    EXPECT_FALSE(service.IsBusy());
    ASSERT_EQ(ServiceLines().size(), 2u);
    EXPECT_EQ(ServiceLines()[1], "File loading: title:/plain.bin gave no answer within 3 frames; its load fails");
    // The loader wakes up: whatever it answers now only lets the service's reference go.
    RM::Resume();
    for (long pass = 0; pass < 2000000 && Set().GetOutstandingReadCount() != 0; ++pass) {
        service.Tick();
        ZKKR::ZKThread::Yield();
    }
    EXPECT_EQ(Set().GetOutstandingReadCount(), 0u);
    EXPECT_EQ(resource->reads, 0);
    EXPECT_EQ(resource->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(Set().GetPendingCount(1), 0);
}

// A read the loader has not answered by the shutdown is given up once the wait's bound passes, and
// its request goes before the loader's records do (a record still referenced there is fatal).
TEST_F(EndToEndTest, AReadUnansweredAtTheShutdownIsGivenUpAndLetGo) {
    WriteFile("plain.bin", Pattern(3000, 6));
    RM::Suspend();
    CopyingResource* resource = Make(u"title:/plain.bin");
    resource->RequestLoad();
    service.Update();
    ASSERT_EQ(Set().GetOutstandingReadCount(), 1u);
    Set().SetIdleWaitBound(0);
    service.Finalize();
    EXPECT_EQ(resource->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(resource->reads, 0);
    ASSERT_TRUE(service.Initialize(Settings()));
}

// The start-up's own reads are counted like a resource manager's loads; a failure keeps its path
// and is named on one line with its cause, the read's own or the caller's.
TEST_F(EndToEndTest, TheStartUpsOwnReadsAreCountedAndEachFailureNamedWithItsCause) {
    const ZKTest::Bytes bytes = Pattern(500, 8);
    WriteFile("present.bin", bytes);
    StartupLoadLedger::Reset();
    ServiceLines().clear();
    StartupLoadLedger::SetLineWriter(&KeepServiceLine);
    Memory memory(heaps.fileData.Allocator());
    ASSERT_TRUE(Drain());
    EXPECT_TRUE(StartupLoadLedger::LoadFile(memory, u"title:/present.bin"));
    EXPECT_EQ(ZKTest::Bytes(static_cast<const zk_uint8*>(memory.GetData()),
                            static_cast<const zk_uint8*>(memory.GetData()) + memory.GetSize()),
              bytes);
    EXPECT_FALSE(StartupLoadLedger::LoadFile(memory, u"title:/missing.bin"));
    EXPECT_EQ(memory.GetData(), nullptr);
    StartupLoadLedger::NoteFailed(u"title:/table.param", "the table fails its checks");
    StartupLoadLedger::NoteLoaded(u"title:/other.param");
    StartupLoadLedger::SetLineWriter(nullptr);
    EXPECT_EQ(StartupLoadLedger::GetRequestedCount(), 4u);
    EXPECT_EQ(StartupLoadLedger::GetLoadedCount(), 2u);
    EXPECT_EQ(StartupLoadLedger::GetFailedCount(), 2u);
    EXPECT_EQ(StartupLoadLedger::GetFailedPaths(), (std::vector<std::string>{"title:/missing.bin", "title:/table.param"}));
    EXPECT_EQ(ServiceLines(), (std::vector<std::string>{"title:/missing.bin failed to load: open failed",
                                                       "title:/table.param failed to load: the table fails its checks"}));
    StartupLoadLedger::Reset();
    EXPECT_EQ(StartupLoadLedger::GetRequestedCount(), 0u);
    EXPECT_TRUE(StartupLoadLedger::GetFailedPaths().empty());
}

TEST_F(EndToEndTest, ADigestMismatchFailsTheReadWithItsOwnCode) {
    const ZKTest::Bytes plain = Pattern(4000, 2);
    ASSERT_TRUE(WriteArchive(plain));
    // One stored byte near the entry's end changes: the header still parses, the digest fails.
    std::fstream data(folder.Native("Data0.bdt"), std::ios::in | std::ios::out | std::ios::binary);
    data.seekg(static_cast<std::streamoff>(archiveOffset + 40));
    const char old = static_cast<char>(data.get());
    data.seekp(static_cast<std::streamoff>(archiveOffset + 40));
    data.put(static_cast<char>(old ^ 0x5A));
    data.close();
    ASSERT_TRUE(service.MountArchive(u"gamedata", u"title:/Data0.bhd", u"title:/Data0.pem"));

    CopyingResource* resource = Load(u"gamedata:/chr/c0000.dcx");
    EXPECT_EQ(resource->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(resource->reads, 0);

    // The code the loader gives such a read, seen on a queue of the test's own.
    ZKRS::ZKResourceFileLoadEventQueue* queue = RM::CreateFileLoadEventQueue();
    ASSERT_NE(queue, nullptr);
    {
        ZKRS::ZKResourceFileHandle handle = queue->PostFileRequest(ZKRS::ZKResourceFileRequest(u"gamedata:/chr/c0000.dcx", nullptr));
        queue->Kick();
        zk_int32 final = 0;
        ZKRS::ZKResourceFileLoadEvent event;
        for (long i = 0; i < 20000000 && final == 0; ++i) {
            if (!queue->PeekEvent(event)) {
                ZKKR::ZKThread::Yield();
                continue;
            }
            if (ZKRS::IsLoadFinal(event.GetResult())) final = event.GetResult();
            event = ZKRS::ZKResourceFileLoadEvent();
            queue->PopEvent();
        }
        EXPECT_EQ(final, ZKRS::kLoadResultIntegrityFailed);
    }
    RM::DestroyLoadEventQueue(queue);
}

TEST_F(EndToEndTest, FailedMissingAndRefusedReadsLeaveLoadStateThree) {
    WriteFile("plain.bin", Pattern(300, 3));
    CopyingResource* refused = Make(u"title:/plain.bin");
    refused->accept = false;
    CopyingResource* dependency = Make(u"title:/dependency.bin");
    refused->AddDependency(dependency);
    refused->RequestLoad();
    Await(refused);
    EXPECT_EQ(refused->reads, 1);
    EXPECT_EQ(refused->GetLoadState(), kResourceLoadFailed);
    EXPECT_TRUE(refused->AreDependenciesReleased());
    EXPECT_TRUE(refused->GetDependencies().empty());
    EXPECT_EQ(dependency->GetReferenceCount(), 1u);

    CopyingResource* missing = Load(u"title:/missing.bin");
    EXPECT_EQ(missing->reads, 0);
    EXPECT_EQ(missing->GetLoadState(), kResourceLoadFailed);

    // After an unload the resource can be loaded again.
    missing->Unload();
    WriteFile("missing.bin", Pattern(10, 4));
    missing->RequestLoad();
    Await(missing);
    EXPECT_EQ(missing->GetLoadState(), kResourceLoadLoaded);
}

// The read's operation outlives a resource that goes while the read is in flight. Let go at once,
// the read mostly ends cancelled; let go once the data is complete, it ends complete. Either way
// no call reaches the resource, the count drops, and the operation and the data are freed.
TEST_F(EndToEndTest, AResourceThatGoesWhileItsReadIsInFlightIsNeverCalledBack) {
    WriteFile("plain.bin", Pattern(5000, 6));
    // The operation's copy of the path lives on the string heap until its destructor, the read's
    // data on the data heap until the request's last holder lets go.
    ZKKR::ZKAllocator* stringHeap = heaps.string.Allocator();
    ZKKR::ZKAllocator* dataHeap = heaps.fileData.Allocator();
    for (const bool dataComplete : {false, true}) {
        SCOPED_TRACE(dataComplete ? "let go once the data was complete" : "let go at once");
        const zk_uint32 stringBlocks = stringHeap->GetAllocatedBlockCount();
        const zk_uint32 dataBlocks = dataHeap->GetAllocatedBlockCount();
        const zk_uint32 freeSlots = ZKRS::GetResourceManagerImpl()->GetFreeSlotCount();
        int reads = 0;
        CopyingResource* resource = Make(u"title:/plain.bin");
        resources.pop_back();
        resource->readsOutside = &reads;
        resource->RequestLoad();
        FileResourceObject::ReadOperation* operation = resource->GetReadOperation();
        ASSERT_NE(operation, nullptr);
        EXPECT_EQ(operation->GetRefCount(), 2);  // the resource's and the service's
        if (dataComplete) {
            // The loader is started on the read without the service's tick, which would take the
            // read's final event before the resource goes.
            FileLoadQueueEntry* entry = Set().GetEntry(1);
            {
                ZKKR::ScopedLock lock(entry->lock);
                entry->queue->Kick();
            }
            ZKRS::ZKResourceInfo* info = operation->GetHandle().GetInfo();
            ASSERT_NE(info, nullptr);
            for (long i = 0; i < 20000000 && !info->IsDone(); ++i) ZKKR::ZKThread::Yield();
            ASSERT_TRUE(info->IsDone());
            operation->AddRef();  // the test's own, to see how the read ended
        }
        EXPECT_TRUE(resource->Release());
        ASSERT_TRUE(Drain());
        EXPECT_EQ(reads, 0);
        EXPECT_EQ(Set().GetPendingCount(1), 0);
        if (dataComplete) {
            EXPECT_TRUE(operation->Succeeded());
            EXPECT_EQ(operation->GetSize(), 5000);
            EXPECT_EQ(operation->GetOwner(), nullptr);
            EXPECT_EQ(operation->GetRefCount(), 1);
            operation->Unref();
        }
        EXPECT_EQ(stringHeap->GetAllocatedBlockCount(), stringBlocks);
        // The loader lets go of the read's slot, and with it the data, just after it posts the
        // final event: the tick may have handled that event first.
        ZKRS::ZKResourceManagerImpl* manager = ZKRS::GetResourceManagerImpl();
        for (long i = 0; i < 20000000 && manager->GetFreeSlotCount() != freeSlots; ++i) ZKKR::ZKThread::Yield();
        EXPECT_EQ(manager->GetFreeSlotCount(), freeSlots);
        EXPECT_EQ(dataHeap->GetAllocatedBlockCount(), dataBlocks);
    }
}

TEST_F(EndToEndTest, WaitForLoadReturnsAtOnceWhenNeverLoaded) {
    CopyingResource* resource = Make(u"title:/never.bin");
    resource->WaitForLoad();
    EXPECT_EQ(resource->GetLoadState(), kResourceLoadNone);
    EXPECT_FALSE(service.IsBusy());
}

TEST_F(EndToEndTest, PathsAndNamesLiveOnTheStringHeap) {
    WriteFile("plain.bin", Pattern(10, 7));
    CopyingResource* resource = Make(u"title:/plain.bin");
    EXPECT_EQ(ResourceName::Length(resource->GetName()), ResourceName::Length(u"title:/plain.bin"));
    EXPECT_EQ(ZKKR::GetAllocatorOf(resource->GetPath()), heaps.string.Allocator());
    resource->RequestLoad();
    ASSERT_NE(resource->GetReadOperation(), nullptr);
    EXPECT_EQ(ZKKR::GetAllocatorOf(resource->GetReadOperation()->GetPath()), heaps.string.Allocator());
    Await(resource);

    FileResourceObject named(u"title:/plain.bin", u"alias", nullptr);
    EXPECT_EQ(ResourceName::Length(named.GetName()), 5u);
    EXPECT_STREQ(ZKRF::GetRuntimeClassOf<FileResourceObject>()->GetName(), "FileResourceObject");
}

TEST_F(EndToEndTest, RangesEmptyFilesAndLoadFileToMemory) {
    const ZKTest::Bytes plain = Pattern(1000, 8);
    WriteFile("plain.bin", plain);
    WriteFile("empty.bin", {});

    FileReadOperation* range = service.OpenRead(u"title:/plain.bin", 0, 100, 50);
    ASSERT_NE(range, nullptr);
    range->AddRef();
    ASSERT_TRUE(Drain());
    range->Wait();
    ASSERT_TRUE(range->Succeeded());
    ASSERT_EQ(range->GetSize(), 50);
    EXPECT_TRUE(ZKTest::Bytes(static_cast<zk_uint8*>(range->GetData()), static_cast<zk_uint8*>(range->GetData()) + 50) ==
                ZKTest::Bytes(plain.begin() + 100, plain.begin() + 150));
    EXPECT_EQ(range->GetOffset(), 100);
    range->Unref();

    FileReadOperation* empty = service.OpenRead(u"title:/empty.bin", 0, 0, -1);
    ASSERT_NE(empty, nullptr);
    empty->AddRef();
    ASSERT_TRUE(Drain());
    empty->Wait();
    EXPECT_TRUE(empty->Succeeded());
    EXPECT_NE(empty->GetData(), nullptr);
    EXPECT_EQ(empty->GetSize(), 0);
    empty->Unref();
    // Whether no bytes are enough is the resource's own decision.
    CopyingResource* emptyResource = Load(u"title:/empty.bin");
    EXPECT_EQ(emptyResource->reads, 1);
    EXPECT_TRUE(emptyResource->copy.empty());
    EXPECT_EQ(emptyResource->GetLoadState(), kResourceLoadLoaded);

    Memory memory(heaps.global.Allocator());
    for (const zk_wchar* path : {u"title:/plain.bin", u"title:/empty.bin", u"title:/missing.bin"})
        ASSERT_TRUE(WholeReadEnds(path));
    ASSERT_TRUE(LoadFileToMemory(memory, u"title:/plain.bin"));
    ASSERT_EQ(memory.GetSize(), plain.size());
    EXPECT_EQ(ZKKR::GetAllocatorOf(memory.GetData()), heaps.global.Allocator());
    EXPECT_TRUE(ZKTest::Bytes(static_cast<zk_uint8*>(memory.GetData()),
                              static_cast<zk_uint8*>(memory.GetData()) + memory.GetSize()) == plain);
    EXPECT_TRUE(LoadFileToMemory(memory, u"title:/empty.bin"));
    EXPECT_EQ(memory.GetSize(), 0u);
    EXPECT_FALSE(LoadFileToMemory(memory, u"title:/missing.bin"));
    EXPECT_EQ(memory.GetData(), nullptr);
    EXPECT_FALSE(service.IsBusy());
}

TEST_F(EndToEndTest, AReadBeyondTheSlotsIsRefusedAndStillCompletes) {
    WriteFile("small.bin", Pattern(16, 9));
    Calls calls;
    constexpr int kReads = FileLoadingQueueSet::kResourceSlotCount + 1;
    for (int i = 0; i < kReads; ++i) {
        RecordingOperation* operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls);
        ASSERT_EQ(service.StartRead(operation, u"title:/small.bin", 0, 0, -1), operation);
    }
    EXPECT_EQ(Set().GetPendingCount(1), kReads);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(calls.loaded, kReads - 1);
    EXPECT_EQ(calls.failed, 1);
    EXPECT_EQ(calls.destroyed, kReads);
    EXPECT_EQ(Set().GetPendingCount(1), 0);
}

TEST_F(EndToEndTest, CancellationAndTerminationRacingReadsEndEachReadOnce) {
    WriteFile("small.bin", Pattern(3000, 12));
    constexpr int kReads = 200;
    std::vector<Calls> calls(kReads);
    std::vector<RecordingOperation*> operations;
    for (int i = 0; i < kReads; ++i) {
        RecordingOperation* operation = new (ZKKR::GetFallbackHeap()) RecordingOperation(&calls[i]);
        operation->AddRef();
        ASSERT_EQ(service.StartRead(operation, u"title:/small.bin", 0, 0, -1), operation);
        operations.push_back(operation);
    }
    service.Tick();  // the loader starts on them
    for (int i = 0; i < kReads; i += 2) operations[i]->Cancel();
    service.Tick();
    RM::RequestTermination();
    ASSERT_TRUE(Drain());
    for (int i = 0; i < kReads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].Total(), 1);
        EXPECT_TRUE(operations[i]->IsFinished());
        operations[i]->Unref();
        EXPECT_EQ(calls[i].destroyed, 1);
    }
    EXPECT_EQ(Set().GetPendingCount(1), 0);

    // A whole-file read that the terminated loader cancels is no success.
    Memory memory(heaps.global.Allocator());
    ASSERT_TRUE(WholeReadEnds(u"title:/small.bin"));
    EXPECT_FALSE(LoadFileToMemory(memory, u"title:/small.bin"));
    EXPECT_EQ(memory.GetData(), nullptr);
}

TEST_F(EndToEndTest, RewritePathFollowsTheArchiveSetSelector) {
    struct Case {
        zk_int32 selector;  // -1: never set
        const zk_wchar* path;
        const zk_wchar* rewritten;  // null: not rewritten
    };
    const Case cases[] = {
        {-1, u"gamedata:/a.bin", nullptr},  {0, u"gamedata:/a.bin", u"0gamedata:/a.bin"},
        {1, u"gamedata:/a.bin", u"1gamedata:/a.bin"}, {1, u"parts:/p.bin", u"1parts:/p.bin"},
        {0, u"menu:/m.bin", u"0menu:/m.bin"},  {1, u"orvane:/o.bin", u"1orvane:/o.bin"},
        {1, u"title:/t.bin", nullptr},        {1, u"gamedata:", nullptr},
        {0, u"xgamedata:/a.bin", nullptr},
    };
    for (const Case& c : cases) {
        FileLoadingService fresh;
        EXPECT_EQ(fresh.GetArchiveSet(), -1);
        if (c.selector >= 0) fresh.SetArchiveSet(c.selector != 0);
        ZKTX::ZKWString output;
        EXPECT_EQ(fresh.RewritePath(output, c.path), c.rewritten != nullptr);
        if (c.rewritten != nullptr) {
            EXPECT_TRUE(output == ZKTX::ZKWString(c.rewritten));
        }
    }

    // A read is posted under the rewritten path.
    service.SetArchiveSet(true);
    FileReadOperation* operation = service.OpenRead(u"gamedata:/a.bin", 0, 0, -1);
    ASSERT_NE(operation, nullptr);
    EXPECT_TRUE(ZKTX::ZKWString(operation->GetPath()) == ZKTX::ZKWString(u"1gamedata:/a.bin"));
    ASSERT_TRUE(Drain());
}

TEST_F(EndToEndTest, MountArchiveFillsFiveSlotsAndFinalizeUnmountsThem) {
    ASSERT_TRUE(WriteArchive(Pattern(100, 10)));
    // The data file is the header's name with ".bdt" beside it: a copy of the header without a
    // data file of its own name cannot be mounted.
    folder.Write("Copy.bhd", folder.Read("Data0.bhd"));
    EXPECT_FALSE(service.MountArchive(u"broken", u"title:/Copy.bhd", u"title:/Data0.pem"));
    EXPECT_EQ(service.GetMountSlot(0).name, nullptr);
    static const zk_wchar* const names[] = {u"arc0", u"arc1", u"arc2", u"arc3", u"arc4", u"arc5"};
    for (const zk_wchar* name : names) ASSERT_TRUE(service.MountArchive(name, u"title:/Data0.bhd", u"title:/Data0.pem"));
    for (int i = 0; i < FileLoadingService::kMountSlotCount; ++i) EXPECT_EQ(service.GetMountSlot(i).name, names[i]);
    EXPECT_NE(ZKIO::FindFileDevice(ZKTX::ZKWString(u"arc5:/")), nullptr);

    service.Finalize();
    for (int i = 0; i < FileLoadingService::kMountSlotCount; ++i) {
        EXPECT_EQ(service.GetMountSlot(i).name, nullptr);
        ZKTX::ZKWString root(names[i]);
        root.append(u":/");
        EXPECT_EQ(ZKIO::FindFileDevice(root), nullptr);
    }
    // The sixth mount was never recorded, so it is still there.
    EXPECT_NE(ZKIO::FindFileDevice(ZKTX::ZKWString(u"arc5:/")), nullptr);
    ZKEBL::UnmountEncryptedBinderLight(u"arc5");
    ZKCryptoTestSupport::EnsureCryptoReady();
}

TEST_F(EndToEndTest, FinalizeReleasesTheArchivesFromTheLastSlotDown) {
    ASSERT_TRUE(WriteArchive(Pattern(100, 10)));
    ASSERT_TRUE(service.MountArchive(u"gamedata", u"title:/Data0.bhd", u"title:/Data0.pem"));
    ASSERT_TRUE(service.MountArchive(u"chrhq", u"title:/Data0.bhd", u"title:/Data0.pem"));
    struct Seen {
        std::vector<zk_int32> slots;
        std::vector<bool> otherStillMounted;
    } seen;
    service.SetUnmountListener(
        [](zk_int32 slot, const zk_wchar* name, void* context) {
            auto* record = static_cast<Seen*>(context);
            record->slots.push_back(slot);
            // Each archive is gone when its release is told; the other slot's is not yet.
            ZKTX::ZKWString root(name);
            root.append(u":/");
            EXPECT_EQ(ZKIO::FindFileDevice(root), nullptr);
            const zk_wchar* other = slot == 1 ? u"gamedata:/" : u"chrhq:/";
            record->otherStillMounted.push_back(ZKIO::FindFileDevice(ZKTX::ZKWString(other)) != nullptr);
        },
        &seen);
    service.Finalize();
    EXPECT_EQ(seen.slots, (std::vector<zk_int32>{1, 0}));
    EXPECT_EQ(seen.otherStillMounted, (std::vector<bool>{true, false}));
    EXPECT_EQ(service.GetQueueSet(), nullptr);
    EXPECT_EQ(service.GetAllocator(), nullptr);
}

TEST_F(EndToEndTest, FinalizeWhileAReadIsStillHeldPanics) {
    WriteFile("plain.bin", Pattern(64, 11));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            FileReadOperation* held = service.OpenRead(u"title:/plain.bin", 0, 0, -1);
            held->AddRef();
            // Without the read's end Finalize would wait for ever: the child then dies without
            // the message.
            if (!Drain()) std::_Exit(3);
            held->Wait();
            service.Finalize();
        },
        "Resource is deleted where it is still referenced\\.");
}

}  // namespace FileResourceObjectTest

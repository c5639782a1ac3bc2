// File and stream transfer tasks driven end to end: a resource manager whose scheduler passes run on
// the test thread, the real ROM and HDD loaders and post-processor, load-event queues drained by
// the test, and files in a fresh disk folder reached through a fixed-disk and a not-fixed device.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/Resource/CacheableFileLoader.h"
#include "ClassLibrary/Resource/FileTransferTask.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "ClassLibrary/Resource/StreamTransferTask.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceInterpreter.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/MediaFolderDevice.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/SharedBufferHeap.h"

namespace FileTransferTaskTest {

using ZKRS::ZKResourceFileLoadEvent;
using ZKRS::ZKResourceFileLoadEventQueue;
using ZKRS::ZKResourceFileRequest;
using ZKRS::ZKResourceStreamLoadEvent;
using ZKRS::ZKResourceStreamLoadEventQueue;
using ZKRS::ZKResourceStreamRequest;
using ZKRSD::TransferTask;
using ZKTest::Bytes;

Bytes Pattern(size_t size, int seed = 0) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A file that holds something 37 bytes in, with 11 bytes after it.
Bytes InContainer(const Bytes& inner) {
    Bytes container = Pattern(37, 9);
    container.insert(container.end(), inner.begin(), inner.end());
    container.resize(container.size() + 11, 0xEE);
    return container;
}
constexpr zk_int64 kContainerLead = 37;

// A file whose first 4 bytes give its payload's offset (100) and length (50), as
// OffsetHeaderInterpreter reads them.
Bytes HeadedFile() {
    Bytes file = Pattern(1000, 5);
    file[0] = 100;
    file[1] = 0;
    file[2] = 50;
    file[3] = 0;
    return file;
}

// What a request reported, in order, and the data its final success delivered.
struct Outcome {
    std::vector<zk_int32> codes;
    // The codes without -247: a task queued behind one that has not got its buffer yet reports
    // -247 while it waits its turn.
    std::vector<zk_int32> Settled() const {
        std::vector<zk_int32> settled;
        for (zk_int32 code : codes)
            if (code != ZKRS::kLoadResultBufferUnavailable) settled.push_back(code);
        return settled;
    }
    std::string data;
    bool hadData = false;
    int finals = 0;
};

// An interpreter that answers the whole file at once with a loop count, as a stream header would.
class LoopingInterpreter : public ZKRS::ZKResourceInterpreter {
public:
    explicit LoopingInterpreter(zk_int32 loops) : m_loops(loops) {}
    bool GetHeaderRange(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest&) override {
        result.start = 0;
        result.end = -1;
        result.loopCount = m_loops;
        return true;
    }
    bool ParseHeader(ZKRS::InterpreterResult&, const ZKRS::ZKResourceRequest&, const void*) override { return false; }

private:
    zk_int32 m_loops;
};

// Makes interpreters of a fixed kind on the default heap (tasks free them to the heap that owns
// them).
template <class Interpreter, class... Args>
class FixedFactory : public ZKRS::ZKInterpreterFactory {
public:
    explicit FixedFactory(Args... args) : m_make([=] { return new (ZKKR::GetDefaultHeap()) Interpreter(args...); }) {}
    ZKRS::ZKResourceInterpreter* CreateInterpreter(zk_uint8) override { return m_make(); }

private:
    std::function<ZKRS::ZKResourceInterpreter*()> m_make;
};

// A header range of the wrong size for a DCX file's header pass.
class ShortHeaderInterpreter : public ZKRS::ZKResourceInterpreter {
public:
    bool GetHeaderRange(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest& request) override {
        result.start = request.start;
        result.end = request.start + 40;
        result.size = 40;
        result.flags = 1;
        return true;
    }
    bool ParseHeader(ZKRS::InterpreterResult&, const ZKRS::ZKResourceRequest&, const void*) override { return false; }
};

// A header of its own (no DCX) at the file's start: its first 4 bytes hold the offset and the length
// of the payload (16-bit little-endian). An 8-byte header names a stream's section: it adds how
// many times the section repeats and whether another header follows it.
class OffsetHeaderInterpreter : public ZKRS::ZKResourceInterpreter {
public:
    explicit OffsetHeaderInterpreter(zk_uint32 headerSize = 4) : m_headerSize(headerSize) {}
    bool GetHeaderRange(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest&) override {
        result.start = 0;
        result.end = m_headerSize;
        result.size = m_headerSize;
        result.flags = 1;
        return true;
    }
    bool ParseHeader(ZKRS::InterpreterResult& result, const ZKRS::ZKResourceRequest&, const void* header) override {
        const zk_uint8* bytes = static_cast<const zk_uint8*>(header);
        result.start = bytes[0] | (bytes[1] << 8);
        result.end = result.start + (bytes[2] | (bytes[3] << 8));
        if (m_headerSize >= 8) {
            result.loopCount = bytes[4];
            result.flags = bytes[5];
        }
        return true;
    }

private:
    zk_uint32 m_headerSize;
};

class TransferTaskRig : public ::testing::Test {
protected:
    TransferTaskRig()
        : rom(u"rom", u"temp:/", ZKIO::kFileMediaOpticalDisc),
          hdd(u"hdd", u"temp:/", ZKIO::kFileMediaFixedDisk),
          heap(48u << 20),
          properties(ZKKR::GetDefaultHeap()) {}

    void SetUp() override {
        ASSERT_TRUE(rom.IsMounted());
        ASSERT_TRUE(hdd.IsMounted());
        ZKRS::RegisterResourceModule();
        ZKRS::ZKResourceManagerImpl::ResetTaskKinds();
        ZKRS::ZKResourceManagerImpl::SetProperties(&properties);
    }
    void TearDown() override {
        Stop();
        ZKRS::ZKResourceManagerImpl::SetProperties(nullptr);
    }

    // The scheduler makes no thread: Pump runs its passes here, so a panic of a task reaches the
    // test and a task's state can be read between passes.
    void Start(zk_uint32 slots = 64, zk_uint32 fileTasks = 896) {
        impl.GetTransferTaskManager()->SetThreadless(true);
        ASSERT_TRUE(impl.Initialize(heap.get(), 0, 0, slots, fileTasks, 6));
        fileQueue = impl.CreateFileLoadEventQueue();
        ASSERT_NE(fileQueue, nullptr);
        fileQueue->SetWeight(40);
        streamQueue = impl.CreateStreamLoadEventQueue();
        ASSERT_NE(streamQueue, nullptr);
    }
    void Stop() {
        if (!impl.IsInitialized()) return;
        fileOutcomes.clear();
        streamOutcomes.clear();
        fileHandles.clear();
        streamHandles.clear();
        DestroyQueues();
        EXPECT_TRUE(impl.Finalize());
    }
    void DestroyQueues() {
        if (fileQueue != nullptr) ZKKR::DeleteObject(fileQueue, ZKKR::GetAllocatorOf(fileQueue));
        if (streamQueue != nullptr) ZKKR::DeleteObject(streamQueue, ZKKR::GetAllocatorOf(streamQueue));
        fileQueue = nullptr;
        streamQueue = nullptr;
    }

    std::u16string Write(const std::string& name, const Bytes& bytes) {
        folder.Write(name, AsText(bytes));
        return std::u16string(name.begin(), name.end());
    }

    // Posts and kicks; the user data names the request in the outcomes.
    ZKRS::ZKResourceFileHandle Post(ZKResourceFileRequest request, intptr_t id, bool cacheFill = false) {
        request.userData = reinterpret_cast<void*>(id);
        ZKRS::ZKResourceFileHandle handle =
            cacheFill ? fileQueue->PostCacheFillRequest(request) : fileQueue->PostFileRequest(request);
        fileHandles[id] = handle;
        fileQueue->Kick();
        return handle;
    }
    ZKRS::ZKResourceStreamHandle PostStream(ZKResourceStreamRequest request, intptr_t id) {
        request.userData = reinterpret_cast<void*>(id);
        ZKRS::ZKResourceStreamHandle handle = streamQueue->PostStreamRequest(request);
        streamHandles[id] = handle;
        streamQueue->Kick();
        return handle;
    }

    // Takes every event posted so far. File successes copy their data; stream blocks are copied
    // and, unless the test holds them, returned to the queue.
    void DrainEvents() {
        ZKResourceFileLoadEvent event;
        while (fileQueue != nullptr && fileQueue->PeekEvent(event)) {
            fileQueue->PopEvent();
            Outcome& outcome = fileOutcomes[reinterpret_cast<intptr_t>(event.GetUserData())];
            outcome.codes.push_back(event.GetResult());
            if (ZKRS::IsLoadFinal(event.GetResult())) ++outcome.finals;
            if (event.GetResult() == ZKRS::kLoadResultComplete && event.GetHandle().IsValid()) {
                ZKRS::ZKResourceInfo* info = event.GetHandle().GetInfo();
                const char* data = static_cast<const char*>(info->GetOutputBuffer());
                outcome.hadData = data != nullptr;
                if (data != nullptr) outcome.data.assign(data, info->GetOutputSize());
            }
        }
        ZKResourceStreamLoadEvent streamEvent;
        while (streamQueue != nullptr && streamQueue->PeekEvent(streamEvent)) {
            streamQueue->PopEvent();
            const intptr_t id = reinterpret_cast<intptr_t>(streamEvent.GetUserData());
            Outcome& outcome = streamOutcomes[id];
            outcome.codes.push_back(streamEvent.GetResult());
            if (ZKRS::IsLoadFinal(streamEvent.GetResult())) ++outcome.finals;
            if (streamEvent.GetResult() == ZKRS::kLoadResultStreamBlockReady) ++pendingBlocks[id];
        }
        if (!holdStreamBuffers) {
            for (auto& [id, count] : pendingBlocks)
                while (count > 0 && TakeBlock(id)) --count;
        }
    }
    // Copies the stream's oldest delivered block and gives its buffer back to the queue.
    bool TakeBlock(intptr_t id) {
        ZKRS::ZKResourceStreamHandle& handle = streamHandles[id];
        ZKRS::ZKResourceInfo* info = handle.GetInfo();
        if (info == nullptr) return false;
        char* data = static_cast<char*>(info->GetFirstListedBuffer());
        if (data == nullptr) return false;
        streamOutcomes[id].data.append(data, info->GetOutputSize());
        // The block is the client's until it goes back: it may use the memory meanwhile.
        if (reuseStreamBlocks) std::memset(data, 0xFF, info->GetOutputSize());
        return handle.ReleaseBuffer();
    }

    // Scheduler passes and event drains until done() holds; false after a bounded number of rounds.
    template <class Done>
    bool Pump(Done done) {
        for (long i = 0; i < 4000000; ++i) {
            impl.GetTransferTaskManager()->RunPass();
            DrainEvents();
            if (done()) return true;
            std::this_thread::yield();
        }
        return done();
    }
    // Until every request listed has its final event and the scheduler holds no task.
    bool PumpUntilSettled(size_t fileRequests, size_t streamRequests = 0) {
        return Pump([&] {
            size_t files = 0;
            for (auto& [id, outcome] : fileOutcomes) files += outcome.finals > 0 ? 1 : 0;
            size_t streams = 0;
            for (auto& [id, outcome] : streamOutcomes) streams += outcome.finals > 0 ? 1 : 0;
            return files >= fileRequests && streams >= streamRequests && !impl.GetTransferTaskManager()->IsBusy();
        });
    }
    // The process runtime mounts no cache in tests, so the HDD loader's system cache is switched on
    // here, after Start (with "Core.Resource.UseSystemCache" set) and before the first request.
    ZKRSD::CacheableFileLoader* EnableSystemCache() {
        ZKRSD::CacheableFileLoader* hddLoader = impl.GetTransferTaskManager()->GetHddLoader();
        hddLoader->GetCacheManager().Initialise(true, 1);
        EXPECT_TRUE(hddLoader->IsCacheEnabled());
        return hddLoader;
    }

    // Runs passes a while longer, for tests that show that nothing more happens.
    void Idle(int passes = 2000) {
        for (int i = 0; i < passes; ++i) {
            impl.GetTransferTaskManager()->RunPass();
            DrainEvents();
            std::this_thread::yield();
        }
    }

    template <class Queue>
    static TransferTask* TaskOf(Queue* queue, ZKRS::ZKResourceInfo* info) {
        ZKRSD::TaskGroup* group = queue->GetTaskGroup();
        group->lock.LockShared(ZKKR::kSyncInfinite);
        TransferTask* task = group->FindTask(info);
        group->lock.UnlockShared();
        return task;
    }

    ZKTest::DiskTestFolder folder;
    ZKTest::MountedMediaFolder rom;
    ZKTest::MountedMediaFolder hdd;
    ZKTest::SharedBufferHeap heap;
    ZKSY::SettingsTable properties;
    ZKRS::ZKResourceManagerImpl impl;
    ZKResourceFileLoadEventQueue* fileQueue = nullptr;
    ZKResourceStreamLoadEventQueue* streamQueue = nullptr;
    std::map<intptr_t, Outcome> fileOutcomes;
    std::map<intptr_t, Outcome> streamOutcomes;
    std::map<intptr_t, ZKRS::ZKResourceFileHandle> fileHandles;
    std::map<intptr_t, ZKRS::ZKResourceStreamHandle> streamHandles;
    std::map<intptr_t, int> pendingBlocks;
    bool holdStreamBuffers = false;
    bool reuseStreamBlocks = false;
};

using FileTaskTest = TransferTaskRig;

TEST_F(FileTaskTest, ReadsWholeFilesRangesAndEmptyRequestsThroughEitherLoader) {
    Start();
    const Bytes pattern = Pattern(200000);
    Write("pattern.bin", pattern);
    Write("empty.bin", {});
    struct Case {
        const char16_t* path;
        zk_int64 start;
        zk_int64 end;
        std::string expected;
        std::vector<zk_int32> codes;
    };
    const std::string all = AsText(pattern);
    const std::vector<Case> cases = {
        {u"rom:/pattern.bin", 0, 0, all, {2, 1}},
        {u"hdd:/pattern.bin", 0, 0, all, {2, 1}},
        {u"rom:/pattern.bin", 100, 150, all.substr(100, 50), {2, 1}},
        {u"hdd:/pattern.bin", 70000, 140000, all.substr(70000, 70000), {2, 1}},
        // An end of 0 is the whole file, whatever the start.
        {u"rom:/pattern.bin", 100, 0, all, {2, 1}},
        // Nothing to read: one final success with no bytes.
        {u"rom:/empty.bin", 0, 0, "", {1}},
        {u"hdd:/empty.bin", 0, 0, "", {1}},
        {u"rom:/pattern.bin", 100, 100, "", {1}},
        {u"rom:/missing.bin", 0, 0, "", {-254}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        ZKResourceFileRequest request(cases[i].path, nullptr);
        request.start = cases[i].start;
        request.end = cases[i].end;
        Post(request, static_cast<intptr_t>(i));
    }
    ASSERT_TRUE(PumpUntilSettled(cases.size()));
    Idle();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Outcome& outcome = fileOutcomes[static_cast<intptr_t>(i)];
        EXPECT_EQ(outcome.Settled(), cases[i].codes) << i;
        EXPECT_EQ(outcome.data.size(), cases[i].expected.size()) << i;
        EXPECT_TRUE(outcome.data == cases[i].expected) << i;
        const ZKRS::ZKResourceFileHandle& handle = fileHandles[static_cast<intptr_t>(i)];
        EXPECT_EQ(handle.GetInfo()->IsSucceeded(), cases[i].codes.back() == 1) << i;
    }
}

// A range longer than the buffer it asks for reads only what fits and ends with one final event:
// the cut read is not handed over as a success as well.
TEST_F(FileTaskTest, ARangeLongerThanItsBufferEndsOnceWithoutData) {
    Start();
    Write("pattern.bin", Pattern(20000));
    ZKResourceFileRequest request(u"rom:/pattern.bin", nullptr);
    request.start = 0;
    request.end = 5000;
    request.bufferSize = 1000;
    Post(request, 1);
    ASSERT_TRUE(PumpUntilSettled(1));
    Idle();
    EXPECT_EQ(fileOutcomes[1].finals, 1);
    EXPECT_EQ(fileOutcomes[1].Settled(), (std::vector<zk_int32>{2, -256}));
}

TEST_F(FileTaskTest, DcxFilesAreReadInTwoPassesAndDecompressedToTheirSize) {
    properties.Set(u"Core.Resource.MaxDcxUncompressedSize", u"1000000");
    Start();
    const Bytes plain = Pattern(300000, 3);
    const ZKTest::DcxFile dcx = ZKTest::WriteDcx(plain);
    Write("packed.dcx", dcx.bytes);
    // The same file inside a container: the header pass reads from the request's start.
    Write("container.bin", InContainer(dcx.bytes));
    // A stated size above the cap fails at once instead of waiting for a buffer that size.
    const ZKTest::DcxFile huge = ZKTest::WriteDcx(Pattern(1200000));
    Write("huge.dcx", huge.bytes);

    struct Case {
        const char16_t* path;
        zk_int64 start;
        zk_int64 end;
        std::vector<zk_int32> codes;
    };
    const zk_int64 length = static_cast<zk_int64>(dcx.bytes.size());
    const std::vector<Case> cases = {
        {u"rom:/packed.dcx", 0, 0, {2, 1}},
        {u"hdd:/packed.dcx", 0, 0, {2, 1}},
        {u"rom:/container.bin", kContainerLead, kContainerLead + length, {2, 1}},
        {u"rom:/huge.dcx", 0, 0, {2, -246}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        ZKResourceFileRequest request(cases[i].path, nullptr);
        request.start = cases[i].start;
        request.end = cases[i].end;
        request.flags = ZKRS::kRequestFlagDcx;
        Post(request, static_cast<intptr_t>(i));
    }
    ASSERT_TRUE(PumpUntilSettled(cases.size()));
    Idle();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Outcome& outcome = fileOutcomes[static_cast<intptr_t>(i)];
        EXPECT_EQ(outcome.Settled(), cases[i].codes) << i;
        if (cases[i].codes.back() == 1) {
            EXPECT_TRUE(outcome.data == AsText(plain)) << i << " " << outcome.data.size();
        }
    }
}

TEST_F(FileTaskTest, AnInterpreterWithoutDcxParsesTheHeaderItRead) {
    Start();
    const Bytes file = HeadedFile();
    Write("headed.bin", file);
    FixedFactory<OffsetHeaderInterpreter> factory;
    ZKResourceFileRequest request(u"rom:/headed.bin", nullptr);
    request.interpreterFactory = &factory;
    Post(request, 1);
    ASSERT_TRUE(PumpUntilSettled(1));
    EXPECT_EQ(fileOutcomes[1].codes.back(), 1);
    EXPECT_TRUE(fileOutcomes[1].data == AsText(file).substr(100, 50)) << fileOutcomes[1].data.size();
}

TEST_F(FileTaskTest, AHeaderPassOfAnyOtherSizePanics) {
    Start();
    Write("packed.dcx", ZKTest::WriteDcx(Pattern(1000)).bytes);
    FixedFactory<ShortHeaderInterpreter> factory;
    ZKResourceFileRequest request(u"rom:/packed.dcx", nullptr);
    request.flags = ZKRS::kRequestFlagDcx;
    request.interpreterFactory = &factory;
    Post(request, 1);
    std::string panic = "(no panic)";
    for (long i = 0; i < 4000000 && panic == "(no panic)"; ++i) {
        panic = ZKTest::PanicText([&] { impl.GetTransferTaskManager()->RunPass(); });
        std::this_thread::yield();
    }
    ASSERT_EQ(panic, "dcx header size error");
    // The task is left mid-way; cancelling it lets the queue drain.
    fileHandles[1].GetInfo()->SetCancelled();
    TransferTask* task = TaskOf(fileQueue, fileHandles[1].GetInfo());
    ASSERT_NE(task, nullptr);
    task->SetState(TransferTask::kStateForceTerminate, true);
}

TEST_F(FileTaskTest, ABufferThatCannotBeHadIsReportedOnceAndRetried) {
    Start();
    const Bytes pattern = Pattern(40000);
    Write("pattern.bin", pattern);
    ZKTest::SharedBufferHeap tight(64 << 10, 5001);
    void* blocker = tight->Allocate(48 << 10);
    ASSERT_NE(blocker, nullptr);
    ZKResourceFileRequest request(u"rom:/pattern.bin", nullptr);
    request.allocator = tight.get();
    Post(request, 1);
    ASSERT_TRUE(Pump([&] { return !fileOutcomes[1].codes.empty(); }));
    Idle();
    EXPECT_EQ(fileOutcomes[1].codes, std::vector<zk_int32>{-247});
    EXPECT_EQ(TaskOf(fileQueue, fileHandles[1].GetInfo())->GetState(), TransferTask::kStateChallengeSetup);
    tight->Free(blocker);
    ASSERT_TRUE(PumpUntilSettled(1));
    EXPECT_EQ(fileOutcomes[1].codes, (std::vector<zk_int32>{-247, 2, 1}));
    EXPECT_TRUE(fileOutcomes[1].data == AsText(pattern));
    fileOutcomes.clear();
    fileHandles.clear();  // the data goes back to the tight heap before it does
}

// A range whose end passes the file's end fails as the short read it would be (-252), and it does
// so before the task asks for a buffer: a range larger than the heap could ever give still ends
// instead of waiting for its buffer.
TEST_F(FileTaskTest, ARangePastTheFileEndFailsBeforeItsBufferIsSought) {
    Start();
    const Bytes pattern = Pattern(1300);
    Write("pattern.bin", pattern);
    ZKTest::SharedBufferHeap tight(64 << 10, 5001);
    struct Case {
        const char16_t* path;
        zk_int64 start;
        zk_int64 end;
        ZKKR::ZKAllocator* allocator;
        std::vector<zk_int32> codes;
    };
    const std::vector<Case> cases = {
        {u"rom:/pattern.bin", 0, 1301, nullptr, {-252}},
        {u"hdd:/pattern.bin", 0, 1301, nullptr, {-252}},
        {u"rom:/pattern.bin", 1000, 8 << 20, tight.get(), {-252}},
        {u"hdd:/pattern.bin", 0, 8 << 20, tight.get(), {-252}},
        {u"rom:/pattern.bin", 2000, 2100, tight.get(), {-252}},
        // Up to the last byte is still within the file.
        {u"rom:/pattern.bin", 1200, 1300, tight.get(), {2, 1}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        ZKResourceFileRequest request(cases[i].path, nullptr);
        request.start = cases[i].start;
        request.end = cases[i].end;
        request.allocator = cases[i].allocator;
        Post(request, static_cast<intptr_t>(i));
    }
    ASSERT_TRUE(PumpUntilSettled(cases.size()));
    Idle();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Outcome& outcome = fileOutcomes[static_cast<intptr_t>(i)];
        // A refused range never waits for a buffer (-247); the read within the file may wait its
        // turn behind another task.
        EXPECT_EQ(cases[i].codes.back() == 1 ? outcome.Settled() : outcome.codes, cases[i].codes) << i;
    }
    EXPECT_TRUE(fileOutcomes[5].data == AsText(pattern).substr(1200)) << fileOutcomes[5].data.size();
    fileOutcomes.clear();
    fileHandles.clear();  // the data goes back to the tight heap before it does
}

// A DCX header that states no uncompressed size leaves the buffer to its compressed range, which
// a damaged profile can stretch far past the file: that range fails as the short read it is, before
// a buffer of its size is sought.
TEST_F(FileTaskTest, ADcxRangeStatedPastTheFileEndFailsBeforeItsBufferIsSought) {
    properties.Set(u"Core.Resource.MaxDcxUncompressedSize", u"1000000");
    Start();
    ZKTest::DcxOptions options;
    options.layout = ZKTest::DcxLayout::kDcpFirst;
    ZKTest::DcxFile dcx = ZKTest::WriteDcx(Pattern(3000), options);
    ZKTest::PutBigEndian32(dcx.bytes, dcx.dcsOffset + ZKTest::kDcsUncompressedOffset, 0);
    ZKTest::PutBigEndian32(dcx.bytes, dcx.dcsOffset + ZKTest::kDcsCompressedOffset, 8u << 20);
    Write("stated.dcx", dcx.bytes);
    ZKTest::SharedBufferHeap tight(64 << 10, 5001);
    ZKResourceFileRequest request(u"rom:/stated.dcx", nullptr);
    request.flags = ZKRS::kRequestFlagDcx;
    request.allocator = tight.get();
    Post(request, 1);
    // A wait for a buffer it cannot have would show as -247 here.
    ASSERT_TRUE(Pump([&] { return fileOutcomes[1].finals > 0 || fileOutcomes[1].codes.size() > 1; }));
    EXPECT_EQ(fileOutcomes[1].codes, (std::vector<zk_int32>{2, -252}));
    ASSERT_TRUE(PumpUntilSettled(1));
    fileOutcomes.clear();
    fileHandles.clear();  // the info goes back before the tight heap does
}

TEST_F(FileTaskTest, CancellingAfterTheDataIsCompleteStillSucceeds) {
    Start();
    const Bytes pattern = Pattern(5000);
    Write("pattern.bin", pattern);
    // The whole request could end within one scheduler pass; it is held at two points instead: its
    // buffer cannot be had at first, and the loaders are paused while it gets it and sends its read.
    ZKTest::SharedBufferHeap tight(16 << 10, 5001);
    void* blocker = tight->Allocate(12 << 10);
    ASSERT_NE(blocker, nullptr);
    ZKResourceFileRequest request(u"rom:/pattern.bin", nullptr);
    request.allocator = tight.get();
    ZKRS::ZKResourceFileHandle handle = Post(request, 1);
    ASSERT_TRUE(Pump([&] { return !fileOutcomes[1].codes.empty(); }));
    ASSERT_EQ(fileOutcomes[1].codes, std::vector<zk_int32>{-247});
    TransferTask* task = TaskOf(fileQueue, handle.GetInfo());
    ASSERT_NE(task, nullptr);
    impl.PauseLoaders(true);
    tight->Free(blocker);
    ASSERT_TRUE(Pump([&] { return task->GetState() == TransferTask::kStateLoading; }));
    // No more passes: the loader completes the read and steps the task on its own thread, and the
    // hand-over waits for a pass, so the cancel lands between the two.
    impl.PauseLoaders(false);
    for (long i = 0; i < 40000000 && !task->IsDataComplete(); ++i) std::this_thread::yield();
    ASSERT_TRUE(task->IsDataComplete());
    fileQueue->CancelTask(handle.GetInfo());
    EXPECT_EQ(task->GetCancelWord() & TransferTask::kCancelRequested, 0u);
    ASSERT_TRUE(PumpUntilSettled(1));
    EXPECT_EQ(fileOutcomes[1].codes, (std::vector<zk_int32>{-247, 2, 1}));
    EXPECT_TRUE(fileOutcomes[1].data == AsText(pattern));
    fileOutcomes.clear();
    fileHandles.clear();  // the data goes back to the tight heap before it does
}

TEST_F(FileTaskTest, ACacheFillOfAFileOnAFixedDiskEndsAtOnceWithoutData) {
    Start();
    Write("pattern.bin", Pattern(1000));
    Post(ZKResourceFileRequest(u"hdd:/pattern.bin", nullptr), 1, true);
    ASSERT_TRUE(PumpUntilSettled(1));
    Idle();
    EXPECT_EQ(fileOutcomes[1].codes, std::vector<zk_int32>{5});
    EXPECT_EQ(fileHandles[1].GetInfo()->GetOutputBuffer(), nullptr);
}

// The disk cache keeps raw copies: a cache fill of a file on slow media copies its stored bytes, a
// DCX file included, without parsing a header or decompressing anything.
TEST_F(FileTaskTest, ACacheFillCopiesTheStoredBytesOfAFileOnSlowMedia) {
    properties.Set(u"Core.Resource.UseSystemCache", u"true");
    properties.Set(u"Core.Resource.MaxDcxUncompressedSize", u"1000000");
    Start();
    ZKRSD::CacheableFileLoader* hddLoader = EnableSystemCache();
    const Bytes plain = Pattern(20000, 4);
    const Bytes dcx = ZKTest::WriteDcx(Pattern(300000, 3)).bytes;
    Write("plain.bin", plain);
    Write("packed.dcx", dcx);
    struct Case {
        const char16_t* path;
        zk_uint8 flags;
        const Bytes* stored;
    };
    const Case cases[] = {
        {u"rom:/plain.bin", 0, &plain},
        {u"rom:/packed.dcx", ZKRS::kRequestFlagDcx, &dcx},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        ZKResourceFileRequest request(cases[i].path, nullptr);
        request.flags = cases[i].flags;
        Post(request, static_cast<intptr_t>(i), true);
    }
    ASSERT_TRUE(PumpUntilSettled(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(fileOutcomes[static_cast<intptr_t>(i)].Settled(), (std::vector<zk_int32>{2, 5})) << i;
        EXPECT_EQ(fileHandles[static_cast<intptr_t>(i)].GetInfo()->GetOutputBuffer(), nullptr) << i;
        ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
        hddLoader->GetCacheFileName(cases[i].path, false, name);
        std::ifstream copy(folder.Native(std::string(name.begin() + 6, name.end())), std::ios::binary);
        const std::string copied((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
        EXPECT_EQ(copied.size(), cases[i].stored->size()) << i;
        EXPECT_TRUE(copied == AsText(*cases[i].stored)) << i;
    }
}

// Reads served from the disk cache device start at their offset, as reads of the file do: a range,
// and the data pass of a DCX file inside a container, which reads on after the header it was given.
TEST_F(FileTaskTest, ReadsFromTheDiskCacheDeviceStartAtTheirOffset) {
    properties.Set(u"Core.Resource.UseSystemCache", u"true");
    properties.Set(u"Core.Resource.CacheType", u"1");
    properties.Set(u"Core.Resource.OnceReadSize", u"4096");
    properties.Set(u"Core.Resource.MaxDcxUncompressedSize", u"1000000");
    Start();
    ASSERT_NE(impl.GetDiskCache(), nullptr);
    EnableSystemCache();
    const Bytes pattern = Pattern(20000, 6);
    const Bytes plain = Pattern(30000, 3);
    const ZKTest::DcxFile dcx = ZKTest::WriteDcx(plain);
    Write("pattern.bin", pattern);
    Write("container.bin", InContainer(dcx.bytes));
    Post(ZKResourceFileRequest(u"rom:/pattern.bin", nullptr), 100, true);
    Post(ZKResourceFileRequest(u"rom:/container.bin", nullptr), 101, true);
    ASSERT_TRUE(PumpUntilSettled(2));
    for (const char16_t* path : {u"rom:/pattern.bin", u"rom:/container.bin"}) {
        const std::u16string text(path);
        ASSERT_NE(impl.GetDiskCache()->Find(text.data(), text.size()), nullptr);
    }

    struct Case {
        const char16_t* path;
        zk_int64 start;
        zk_int64 end;
        zk_uint8 flags;
        std::string expected;
    };
    const std::string all = AsText(pattern);
    const zk_int64 length = static_cast<zk_int64>(dcx.bytes.size());
    const std::vector<Case> cases = {
        {u"rom:/pattern.bin", 0, 0, 0, all},
        {u"rom:/pattern.bin", 100, 150, 0, all.substr(100, 50)},
        {u"rom:/pattern.bin", 5000, 15000, 0, all.substr(5000, 10000)},
        {u"rom:/container.bin", kContainerLead, kContainerLead + length, ZKRS::kRequestFlagDcx, AsText(plain)},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        ZKResourceFileRequest request(cases[i].path, nullptr);
        request.start = cases[i].start;
        request.end = cases[i].end;
        request.flags = cases[i].flags;
        Post(request, static_cast<intptr_t>(i));
    }
    ASSERT_TRUE(PumpUntilSettled(2 + cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Outcome& outcome = fileOutcomes[static_cast<intptr_t>(i)];
        EXPECT_EQ(outcome.Settled(), (std::vector<zk_int32>{2, 1})) << i;
        EXPECT_EQ(outcome.data.size(), cases[i].expected.size()) << i;
        EXPECT_TRUE(outcome.data == cases[i].expected) << i;
    }
}

// Each request ends with exactly one final event, however many are in flight, whichever way they
// end.
TEST_F(FileTaskTest, ManyReadsAtOnceEachEndOnce) {
    Start(1024, 896);
    const Bytes pattern = Pattern(3000);
    Write("small.bin", pattern);
    const int count = 1000;
    for (int i = 0; i < count; ++i)
        Post(ZKResourceFileRequest(i % 2 == 0 ? u"rom:/small.bin" : u"hdd:/small.bin", nullptr), i);
    ASSERT_TRUE(PumpUntilSettled(count));
    Idle(200);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(fileOutcomes[i].finals, 1) << i;
        EXPECT_EQ(fileOutcomes[i].codes.back(), 1) << i;
        EXPECT_TRUE(fileOutcomes[i].data == AsText(pattern)) << i;
    }
}

TEST_F(FileTaskTest, CancellationRacingCompletionEndsEachRequestOnce) {
    Start(512, 896);
    Write("pattern.bin", Pattern(150000));
    const int count = 200;
    std::vector<ZKRS::ZKResourceInfo*> infos;
    for (int i = 0; i < count; ++i) infos.push_back(Post(ZKResourceFileRequest(u"rom:/pattern.bin", nullptr), i).GetInfo());
    std::atomic<bool> go{false};
    std::thread canceller([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < count; i += 2) {
            if (i % 4 == 0)
                infos[i]->SetCancelled();
            else
                fileQueue->CancelTask(infos[i]);
            std::this_thread::yield();
        }
    });
    go.store(true);
    const bool settled = PumpUntilSettled(count);
    canceller.join();
    ASSERT_TRUE(settled);
    Idle(200);
    for (int i = 0; i < count; ++i) {
        const Outcome& outcome = fileOutcomes[i];
        EXPECT_EQ(outcome.finals, 1) << i;
        const zk_int32 last = outcome.codes.back();
        if (i % 2 == 1)
            EXPECT_EQ(last, 1) << i;
        else
            EXPECT_TRUE(last == 1 || last == -256) << i << " " << last;
    }
}

TEST_F(FileTaskTest, TerminationMidReadEndsEveryRequestOnce) {
    properties.Set(u"Core.Resource.OnceReadSize", u"4096");
    Start();
    Write("pattern.bin", Pattern(400000));
    const int count = 40;
    // The throttle keeps most reads open when the stop comes; how many had finished by then is
    // up to the threads, so only the one-final-event rule is checked.
    impl.SetLoaderThrottle(true, 5000);
    for (int i = 0; i < count; ++i) Post(ZKResourceFileRequest(u"rom:/pattern.bin", nullptr), i);
    ASSERT_TRUE(Pump([&] { return !fileOutcomes.empty(); }));
    impl.RequestTermination();
    ASSERT_TRUE(PumpUntilSettled(count));
    Idle(200);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(fileOutcomes[i].finals, 1) << i;
        const zk_int32 last = fileOutcomes[i].codes.back();
        EXPECT_TRUE(last == 1 || last == -256) << i << " " << last;
    }
}

// A loader that stops in the middle of a DCX read stops its decompression too: the task frees its
// buffer once it hears of the stop, so no decoder may keep writing into it. The throttle only keeps
// the read open long enough for the stop to land in its middle.
TEST_F(FileTaskTest, TerminationMidDcxReadEndsItsDecompression) {
    properties.Set(u"Core.Resource.OnceReadSize", u"4096");
    properties.Set(u"Core.Resource.MaxDcxUncompressedSize", u"1000000");
    Start();
    Bytes noise(400000);
    zk_uint32 seed = 12345;
    for (zk_uint8& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<zk_uint8>(seed >> 24);
    }
    Write("noise.dcx", ZKTest::WriteDcx(noise).bytes);
    ZKResourceFileRequest request(u"rom:/noise.dcx", nullptr);
    request.flags = ZKRS::kRequestFlagDcx;
    ZKRSD::PostProcessor* post = impl.GetTransferTaskManager()->GetPostProcessor();
    impl.SetLoaderThrottle(true, 5000);
    Post(request, 1);
    ASSERT_TRUE(Pump([&] { return post->GetBusyDecompressionSlots() > 0; }));
    impl.RequestTermination();
    impl.SetLoaderThrottle(false, 0);
    ASSERT_TRUE(PumpUntilSettled(1));
    EXPECT_EQ(fileOutcomes[1].finals, 1);
    EXPECT_EQ(post->GetBusyDecompressionSlots(), 0u);
}

// NotifyFinished decides the final code from the task's flags in a fixed order; the stream task
// tests its two read failures the other way round and has no -246 or -255.
TEST_F(FileTaskTest, TheFinalCodeFollowsTheFlagsInOrder) {
    Start();
    constexpr zk_uint32 kOpened = TransferTask::kFlagFileOpened | TransferTask::kFlagFileClosed;
    struct Case {
        zk_uint32 flags;
        int cancel;  // 0 none, 1 requested, 2 with the cancel flag
        bool cacheFill;
        zk_int32 file;    // 0: success pending, no event
        zk_int32 stream;  // likewise
    };
    const Case cases[] = {
        {kOpened | 0x2000 | 0x10 | 0x8, 0, false, -256, -253},
        {kOpened | 0x10 | 0x8, 0, false, -252, -253},
        {kOpened | 0x8 | 0x20, 0, false, -253, -253},
        {kOpened | 0x20, 0, false, -256, -256},
        {kOpened, 2, false, -255, -256},
        {kOpened, 1, false, -256, -256},
        {0, 0, false, -254, -254},
        {TransferTask::kFlagFileOpened, 0, false, -256, -256},
        {kOpened | 0x1000, 0, true, 5, 0},
        {kOpened | 0x1000, 0, false, -246, 0},
        {kOpened, 0, false, 0, 0},
    };
    int id = 0;
    for (const Case& c : cases) {
        for (bool stream : {false, true}) {
            ++id;
            ZKRS::ZKResourceInfo* info = nullptr;
            TransferTask* task = nullptr;
            ZKRSD::FileTransferTask file;
            ZKRSD::StreamTransferTask streamTask;
            ZKResourceFileRequest fileRequest(u"rom:/none.bin", reinterpret_cast<void*>(static_cast<intptr_t>(id)));
            ZKResourceStreamRequest streamRequest(u"rom:/none.bin", reinterpret_cast<void*>(static_cast<intptr_t>(id)));
            ZKRS::ZKResourceRequest& request = stream ? static_cast<ZKRS::ZKResourceRequest&>(streamRequest)
                                                      : static_cast<ZKRS::ZKResourceRequest&>(fileRequest);
            info = impl.AcquireSlot(request);
            ASSERT_NE(info, nullptr);
            ZKRS::ZKResourceLoadEventQueue* queue =
                stream ? static_cast<ZKRS::ZKResourceLoadEventQueue*>(streamQueue) : fileQueue;
            const ZKRSD::TransferTaskEntry entry{queue, &impl, impl.GetTransferTaskManager(), info, &request,
                                                 c.cacheFill};
            task = stream ? static_cast<TransferTask*>(&streamTask) : &file;
            ASSERT_TRUE(task->InitializeFromEntry(entry));
            task->SetTaskFlags(c.flags);
            if (c.cancel != 0) task->RequestCancel(c.cancel == 2);
            task->NotifyFinished();
            DrainEvents();
            const Outcome& outcome = stream ? streamOutcomes[id] : fileOutcomes[id];
            const zk_int32 expected = stream ? c.stream : c.file;
            if (expected == 0) {
                EXPECT_TRUE(outcome.codes.empty()) << id;
                EXPECT_TRUE(task->HasTaskFlags(TransferTask::kFlagSuccessPending)) << id;
            } else {
                EXPECT_EQ(outcome.codes, std::vector<zk_int32>{expected}) << id << " stream " << stream;
                EXPECT_FALSE(task->HasTaskFlags(TransferTask::kFlagSuccessPending)) << id;
            }
            impl.MarkTaskDone(info);
            impl.MarkUserReleased(info);
        }
    }
}

// A task whose data was complete but which still fails (a cancel that slipped in before the
// data-complete bit, a failed digest) posts its code when it finishes; it keeps the info until then,
// so the code never goes out for a slot already freed and maybe taken by another request.
TEST_F(FileTaskTest, AFailureAfterTheDataIsCompleteIsPostedBeforeTheInfoIsLetGo) {
    Start();
    ZKResourceFileRequest request(u"rom:/none.bin", reinterpret_cast<void*>(intptr_t{1}));
    ZKRS::ZKResourceInfo* info = impl.AcquireSlot(request);
    ASSERT_NE(info, nullptr);
    ZKRSD::FileTransferTask task;
    const ZKRSD::TransferTaskEntry entry{fileQueue, &impl, impl.GetTransferTaskManager(), info, &request, false};
    ASSERT_TRUE(task.InitializeFromEntry(entry));
    task.SetTaskFlags(TransferTask::kFlagFileOpened | TransferTask::kFlagFileClosed);
    task.RequestCancel(false);
    task.MarkDataComplete();
    impl.MarkUserReleased(info);
    const zk_uint32 free = impl.GetFreeSlotCount();
    task.HandOver();  // the manager's pass, before the task has closed
    EXPECT_EQ(impl.GetFreeSlotCount(), free);
    task.Finish();
    task.Recycle(nullptr);
    EXPECT_EQ(impl.GetFreeSlotCount(), free + 1);
    DrainEvents();
    EXPECT_EQ(fileOutcomes[1].codes, std::vector<zk_int32>{-256});
}

// ---- Streams ------------------------------------------------------------------------------------

using StreamTaskTest = TransferTaskRig;

TEST_F(StreamTaskTest, AStreamDeliversItsBlocksAndSucceedsOnlyAtRecycle) {
    Start();
    ASSERT_TRUE(streamQueue->SetupStreamBuffers(4096, 2, nullptr));
    const Bytes pattern = Pattern(10000);
    Write("stream.bin", pattern);
    PostStream(ZKResourceStreamRequest(u"rom:/stream.bin", nullptr), 1);
    ASSERT_TRUE(PumpUntilSettled(0, 1));
    Idle();
    EXPECT_EQ(streamOutcomes[1].codes, (std::vector<zk_int32>{2, 3, 3, 3, 1}));
    EXPECT_TRUE(streamOutcomes[1].data == AsText(pattern));
    EXPECT_EQ(streamQueue->GetFreeStreamBufferCount(), 2u);
}

TEST_F(StreamTaskTest, AStreamWithoutAFreeBufferWaitsUntilOneComesBack) {
    Start();
    ASSERT_TRUE(streamQueue->SetupStreamBuffers(4096, 1, nullptr));
    const Bytes pattern = Pattern(3000);
    Write("stream.bin", pattern);
    void* held = streamQueue->AcquireStreamBuffer();
    ASSERT_NE(held, nullptr);
    ZKRS::ZKResourceStreamHandle handle = PostStream(ZKResourceStreamRequest(u"rom:/stream.bin", nullptr), 1);
    TransferTask* task = nullptr;
    ASSERT_TRUE(Pump([&] {
        task = TaskOf(streamQueue, handle.GetInfo());
        return task != nullptr && task->GetState() == ZKRSD::StreamTransferTask::kStateWaitBuffer;
    }));
    Idle(500);
    EXPECT_EQ(task->GetState(), ZKRSD::StreamTransferTask::kStateWaitBuffer);
    EXPECT_TRUE(streamOutcomes[1].codes.empty());
    streamQueue->ReturnStreamBuffer(held);
    ASSERT_TRUE(PumpUntilSettled(0, 1));
    EXPECT_EQ(streamOutcomes[1].codes, (std::vector<zk_int32>{2, 3, 1}));
    EXPECT_TRUE(streamOutcomes[1].data == AsText(pattern));
}

TEST_F(StreamTaskTest, ALoopingStreamRepeatsUntilCancelled) {
    Start();
    ASSERT_TRUE(streamQueue->SetupStreamBuffers(4096, 2, nullptr));
    const Bytes pattern = Pattern(3000);
    Write("loop.bin", pattern);
    ZKResourceStreamRequest request(u"rom:/loop.bin", nullptr);
    request.loop = 1;
    ZKRS::ZKResourceStreamHandle handle = PostStream(request, 1);
    ASSERT_TRUE(Pump([&] { return streamOutcomes[1].data.size() >= 7 * pattern.size(); }));
    streamQueue->CancelStreamTask(handle.GetInfo());
    ASSERT_TRUE(PumpUntilSettled(0, 1));
    const Outcome& outcome = streamOutcomes[1];
    EXPECT_EQ(outcome.codes.back(), -256);
    EXPECT_EQ(outcome.finals, 1);
    ASSERT_EQ(outcome.data.size() % pattern.size(), 0u);
    for (size_t at = 0; at < outcome.data.size(); at += pattern.size())
        EXPECT_TRUE(outcome.data.compare(at, pattern.size(), AsText(pattern)) == 0) << at;
    EXPECT_EQ(streamQueue->GetFreeStreamBufferCount(), 2u);
}

TEST_F(StreamTaskTest, ALoopCountOfTwoReadsTheRangeThreeTimes) {
    Start();
    ASSERT_TRUE(streamQueue->SetupStreamBuffers(4096, 2, nullptr));
    const Bytes pattern = Pattern(6000);
    Write("loop.bin", pattern);
    FixedFactory<LoopingInterpreter, zk_int32> factory(2);
    ZKResourceStreamRequest request(u"rom:/loop.bin", nullptr);
    request.interpreterFactory = &factory;
    PostStream(request, 1);
    ASSERT_TRUE(PumpUntilSettled(0, 1));
    Idle();
    // Two blocks a pass (4096 + 1904), three passes, then success.
    EXPECT_EQ(streamOutcomes[1].codes, (std::vector<zk_int32>{2, 3, 3, 3, 3, 3, 3, 1}));
    EXPECT_TRUE(streamOutcomes[1].data == AsText(pattern) + AsText(pattern) + AsText(pattern));
}

// A header block is parsed before it is delivered: once delivered, its memory is the client's, and
// after it goes back another stream may read into it.
TEST_F(StreamTaskTest, AHeaderIsParsedBeforeItsBlockIsDelivered) {
    Start();
    ASSERT_TRUE(streamQueue->SetupStreamBuffers(4096, 2, nullptr));
    const Bytes file = HeadedFile();
    Write("headed.bin", file);
    FixedFactory<OffsetHeaderInterpreter> factory;
    ZKResourceStreamRequest request(u"rom:/headed.bin", nullptr);
    request.interpreterFactory = &factory;
    reuseStreamBlocks = true;
    PostStream(request, 1);
    ASSERT_TRUE(PumpUntilSettled(0, 1));
    Idle();
    // The header block and the range it names, each delivered and started as before.
    EXPECT_EQ(streamOutcomes[1].codes, (std::vector<zk_int32>{2, 3, 2, 3, 1}));
    EXPECT_TRUE(streamOutcomes[1].data == AsText(file).substr(0, 4) + AsText(file).substr(100, 50))
        << streamOutcomes[1].data.size();
}

// A repeated section ends holding an empty buffer it took for the next pass; the section after it
// is read into that buffer, a block at a time, though it is longer than the buffer.
TEST_F(StreamTaskTest, ASectionAfterARepeatedOneIsReadInBlocksOfTheBufferItHolds) {
    Start();
    ASSERT_TRUE(streamQueue->SetupStreamBuffers(4096, 2, nullptr));
    Bytes file = Pattern(6000, 1);
    const zk_uint8 first[] = {100, 0, 50, 0, 1, 1, 0, 0};      // 100..150 twice, then a header
    const zk_uint8 second[] = {200, 0, 0x88, 0x13, 1, 0, 0, 0};  // 200..5200 twice, the last
    std::memcpy(file.data(), first, sizeof(first));
    std::memcpy(file.data() + 100, second, sizeof(second));
    Write("sections.bin", file);
    FixedFactory<OffsetHeaderInterpreter, zk_uint32> factory(8);
    ZKResourceStreamRequest request(u"rom:/sections.bin", nullptr);
    request.interpreterFactory = &factory;
    PostStream(request, 1);
    ASSERT_TRUE(PumpUntilSettled(0, 1));
    Idle();
    EXPECT_EQ(streamOutcomes[1].codes, (std::vector<zk_int32>{2, 3, 2, 3, 3, 2, 3, 3, 3, 3, 1}));
    const std::string text = AsText(file);
    EXPECT_TRUE(streamOutcomes[1].data == text.substr(0, 8) + text.substr(100, 50) + text.substr(100, 50) +
                                              text.substr(200, 5000) + text.substr(200, 5000))
        << streamOutcomes[1].data.size();
    EXPECT_EQ(streamQueue->GetFreeStreamBufferCount(), 2u);
}

TEST_F(StreamTaskTest, PauseIsHeededOnlyAfterTheLastBlock) {
    Start();
    ASSERT_TRUE(streamQueue->SetupStreamBuffers(4096, 1, nullptr));
    const Bytes pattern = Pattern(12000);
    Write("stream.bin", pattern);
    holdStreamBuffers = true;
    ZKRS::ZKResourceStreamHandle handle = PostStream(ZKResourceStreamRequest(u"rom:/stream.bin", nullptr), 1);
    ASSERT_TRUE(Pump([&] { return pendingBlocks[1] == 1; }));
    handle.PauseStream();
    holdStreamBuffers = false;
    // Blocks still come while the file has more.
    ASSERT_TRUE(Pump([&] { return streamOutcomes[1].data.size() == pattern.size(); }));
    TransferTask* task = TaskOf(streamQueue, handle.GetInfo());
    ASSERT_TRUE(Pump([&] { return task->GetState() == TransferTask::kStateSuspend; }));
    Idle(500);
    EXPECT_EQ(task->GetState(), TransferTask::kStateSuspend);
    EXPECT_EQ(streamOutcomes[1].finals, 0);
    handle.ResumeStream();
    ASSERT_TRUE(PumpUntilSettled(0, 1));
    EXPECT_EQ(streamOutcomes[1].codes, (std::vector<zk_int32>{2, 3, 3, 3, 1}));
    EXPECT_TRUE(streamOutcomes[1].data == AsText(pattern));
}

}  // namespace FileTransferTaskTest


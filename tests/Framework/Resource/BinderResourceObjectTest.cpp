// Binder entries loaded end to end: header and entry resources read through the file loading
// service from a folder mounted as "bnd", whose device counts the files it opens (one per read)
// and records the length of every read made of them.
#include "Framework/Source/Resource/BinderResourceObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKForwardingFileOperator.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "FileLoadingTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/BinderHeaderSamples.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/MediaFolderDevice.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"

namespace BinderResourceObjectTest {

using FileLoadingTestSupport::ServiceTest;
using ZKTest::Bytes;

// Steps by 13 and wraps at 256, so Pattern(3, 5) is 5, 18, 31. The i >> 7 term shifts the sequence
// every 128 bytes, which keeps data read 256 bytes off from looking right.
Bytes Pattern(size_t size, zk_uint8 seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>(seed + i * 13 + (i >> 7));
    return bytes;
}

// Keeps the low byte of each character, which is enough for the ASCII names used here. A null
// pointer gives an empty string.
std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

// Writes the low byte first over eight bytes that must already exist: 8u << 20 becomes 00 00 80 00
// followed by four zeros.
void Put64(Bytes& bytes, size_t at, zk_uint64 value) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<zk_uint8>(value >> (8 * i));
}

// The operator and the device refer to each other, so the operator's constructor and Read are
// defined below, once the device is complete.
class CountingFolderDevice;

// The disk's operator of one opened file, telling the device the length of each read.
class RecordingOperator : public ZKIO::ZKForwardingFileOperator {
public:
    RecordingOperator(ZKIO::ZKFileOperator* wrapped, const ZKTX::ZKWString& path, CountingFolderDevice* device,
                      FileHandle* owner, ZKKR::ZKAllocator* heap);
    // The wrapped operator goes with this one, to the heap that made it.
    ~RecordingOperator() override {
        ZKIO::ZKFileOperator* wrapped = GetWrapped();
        // The cast to void* finds the start of the whole object, which is the address its heap
        // handed out even if the interface is not its first base. It needs the object alive, so
        // the block and its heap are found before the destructor runs.
        void* block = dynamic_cast<void*>(wrapped);
        ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(block);
        wrapped->~ZKFileOperator();
        heap->Free(block);
    }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    // A copy sharing the wrapped operator would free it a second time, as the destructor above
    // ends and frees it. No copy is offered.
    ZKIO::ZKFileOperator* Clone() override { return nullptr; }

private:
    // Not owned; the device has to outlive the operators it hands out.
    CountingFolderDevice* m_device;
};

// The folder's files under "bnd:/", counting every file the loader opens there and recording the
// length of every read (the loader reads a range of up to 64 KiB in one call). Past a limit it opens
// nothing more, so that code reading again and again ends with a failed read.
class CountingFolderDevice : public ZKTest::MediaFolderDevice {
public:
    // Far above the ten opens of the busiest test, so only a loop of repeated reads gets here. The
    // 64th open still succeeds and the 65th gives null.
    static constexpr int kOpenLimit = 64;
    CountingFolderDevice() : MediaFolderDevice(u"title:/", ZKIO::kFileMediaFixedDisk) {}
    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved,
                                         FileHandle* owner, ZKKR::ZKAllocator* heap,
                                         bool temporary) override {
        // Temporary operators are left out of the count. The count goes up before the file is
        // looked for, so trying to open a missing file counts as one open.
        if (!temporary && ++opens > kOpenLimit) return nullptr;
        ZKIO::ZKFileOperator* disk = MediaFolderDevice::CreateOperator(path, unresolved, owner, heap, temporary);
        if (disk == nullptr) return nullptr;
        // The wrapper goes on the heap that made the disk's operator, so both blocks return to the
        // same place.
        ZKKR::ZKAllocator* made = ZKKR::GetAllocatorOf(dynamic_cast<void*>(disk));
        return new (made) RecordingOperator(disk, path, this, owner, made);
    }
    // Reads come from the loader's thread.
    void RecordRead(zk_uint32 size) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reads.push_back(size);
    }
    // Returns a copy made under the lock, so a test can compare the list without holding the
    // mutex.
    std::vector<zk_uint32> Reads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads;
    }
    // Public so that a test can set it back to 0 between cases, which also starts kOpenLimit
    // afresh.
    int opens = 0;

private:
    std::mutex m_mutex;
    std::vector<zk_uint32> m_reads;
};

// The device pointer is passed on as its base class, a conversion that needs the complete
// CountingFolderDevice.
RecordingOperator::RecordingOperator(ZKIO::ZKFileOperator* wrapped, const ZKTX::ZKWString& path,
                                     CountingFolderDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap)
    : ZKForwardingFileOperator(wrapped, path, device, owner, heap), m_device(device) {}

// Notes the length asked for before reading, so a read that fails or comes back short is in the
// list too.
zk_int32 RecordingOperator::Read(void* buffer, zk_uint32 size) {
    m_device->RecordRead(size);
    return ZKForwardingFileOperator::Read(buffer, size);
}

// Records the order in which waiting entries are told about their header.
class TracingEntry : public BinderMemoryResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(TracingEntry)
    TracingEntry(BinderHeaderResourceObject* header, const zk_wchar* name, zk_int32 index,
                 ZKKR::ZKAllocator* allocator, std::vector<std::string>* trace)
        : BinderMemoryResourceObject(header, name, index, allocator), m_trace(trace) {}
    // Notes the call before passing it on, so the trace keeps the order of the calls even if the
    // base class sets off more work. The word written is taken from the reloading flag.
    void OnDependencyReleased(ResourceObject* owner, bool reloading) override {
        m_trace->push_back(Narrow(GetName()) + (reloading ? " resumed" : " released"));
        BinderMemoryResourceObject::OnDependencyReleased(owner, reloading);
    }

private:
    // Belongs to the test. It goes out of scope before TearDown releases the entries, so an entry
    // must have stopped waiting on its header by then.
    std::vector<std::string>* m_trace;
};

// The static initialiser runs the registration once per process, however many tests call it. The
// test's own class is linked last, after the module that holds its base class has been registered.
void RegisterModules() {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        ZKRS::RegisterResourceModule();
        RegisterFrameworkResourceModule();
        ZKRF::LinkBaseClass<TracingEntry, BinderMemoryResourceObject>();
        return true;
    }();
    (void)registered;
}

// Gives each test a running loading service with a counting folder mounted as "bnd". Headers and
// entries made through the helpers are kept in two lists, one reference each, so a test can drop
// its pointers without freeing anything.
class BinderResourceTest : public ServiceTest {
protected:
    void SetUp() override {
        RegisterModules();
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
        // The device is mounted by address and stays a member of the fixture, so TearDown must
        // unmount it before the fixture ends.
        ASSERT_TRUE(ZKIO::MountFileDevice(u"bnd", &device, false));
    }
    // Entries go first, since each holds a reference to its header. The device is unmounted only
    // after the service has been torn down, so that a read still under way does not lose it.
    void TearDown() override {
        for (ResourceObject* entry : entries) entry->Release();
        for (ResourceObject* header : headers) header->Release();
        ServiceTest::TearDown();
        ZKIO::UnmountFileDevice(u"bnd");
    }

    void WriteFile(const std::string& name, const Bytes& bytes) {
        ZKTest::WriteFileBytes(folder.Native(name), bytes);
    }
    // The object starts with no references; the one added here belongs to the fixture and is
    // dropped in TearDown. The object lies on the fallback heap, while its allocator for loading
    // is the system heap.
    BinderHeaderResourceObject* MakeHeader(const zk_wchar* path) {
        auto* header =
            new (ZKKR::GetFallbackHeap()) BinderHeaderResourceObject(path, heaps.system.Allocator());
        header->AddReference();
        headers.push_back(header);
        return header;
    }
    // An entry is found by name, or by record index when name is null; -1 stands for no index. The
    // entry takes its own reference on the header besides the fixture's.
    BinderMemoryResourceObject* MakeEntry(BinderHeaderResourceObject* header, const zk_wchar* name,
                                          zk_int32 index = -1) {
        auto* entry = new (ZKKR::GetFallbackHeap())
            BinderMemoryResourceObject(header, name, index, heaps.fileData.Allocator());
        entry->AddReference();
        entries.push_back(entry);
        return entry;
    }
    // Requests the load and runs the service until every read has ended.
    void Load(ResourceObject* resource) {
        resource->RequestLoad();
        // A failed ASSERT leaves only this helper, so the test goes on with a resource that may
        // not be finished. The load may also have failed, which the caller checks through the load
        // state.
        ASSERT_TRUE(Drain()) << "a read never ended";
    }
    // Failed, unloaded and truly empty entries all give empty bytes here, so tests look at the
    // load state as well.
    static Bytes Held(const BinderMemoryResourceObject* entry) {
        const Memory& memory = entry->GetMemory();
        const zk_uint8* data = static_cast<const zk_uint8*>(memory.GetData());
        return data != nullptr ? Bytes(data, data + memory.GetSize()) : Bytes();
    }

    ZKTest::DiskTestFolder folder;
    CountingFolderDevice device;
    // Held by their base class, so that TracingEntry objects fit into the same list as plain
    // entries.
    std::vector<ResourceObject*> headers;
    std::vector<ResourceObject*> entries;
};

// A small binder "b.bnd": eight entries, the eighth (index 7) "y.tpf", the third deflated.
ZKTest::Binder4File SmallBinder() {
    // Entry i holds 100 + 50 * i bytes of Pattern with seed i and has id i: 200 bytes for index 2,
    // 450 for index 7. Many expected values below come from this rule, so changing it means
    // changing them.
    ZKTest::Binder4Writer writer;
    for (zk_uint32 i = 0; i < 8; ++i) {
        const std::string name = i == 7 ? "y.tpf" : "x" + std::to_string(i) + ".bin";
        const zk_uint8 flags = i == 2 ? (ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed)
                                      : ZKTest::kBinder4EntryPresent;
        writer.AddEntry(name, Pattern(100 + 50 * i, static_cast<zk_uint8>(i)), flags, i);
    }
    return writer.Build();
}

// A binder whose header is exactly headerSize bytes.
ZKTest::Binder4File BinderWithHeaderSize(zk_uint32 headerSize, zk_uint32 count) {
    // The size is checked here because the tests count reads on it: 5000 lies above the first read
    // of 1536 bytes, which forces a second one.
    ZKTest::Binder4File file = ZKTest::MakeBinder4WithHeaderSize(headerSize, count);
    EXPECT_EQ(file.headerSize, headerSize);
    return file;
}

// Names and reference counts need no loading, so the objects live on the stack without a service.
// An entry's name is the binder's path, "##", and then the entry's name or its index in decimal.
TEST(BinderResourceNames, EntriesAreNamedAfterTheirBinderAndEntryOrIndex) {
    RegisterModules();
    BinderHeaderResourceObject header(u"b.bnd", nullptr);
    // This reference keeps the count above zero when the entries give up theirs, as a header on
    // the stack must not be freed by its last release.
    header.AddReference();
    EXPECT_EQ(Narrow(header.GetName()), "b.bnd");
    EXPECT_EQ(Narrow(header.GetPath()), "b.bnd");
    // The size of the first read, before anything is known about the file.
    EXPECT_EQ(header.GetReadSize(), 1536);
    {
        // An inner block, so both entries are destroyed and their references gone before the count
        // is checked again: 1 + 2 = 3 inside, 1 after.
        BinderMemoryResourceObject byName(&header, u"y.tpf", -1, nullptr);
        BinderMemoryResourceObject byIndex(&header, nullptr, 7, nullptr);
        EXPECT_EQ(Narrow(byName.GetName()), "b.bnd##y.tpf");
        EXPECT_EQ(Narrow(byIndex.GetName()), "b.bnd##7");
        EXPECT_EQ(header.GetReferenceCount(), 3u);  // each entry holds one
        EXPECT_EQ(byName.GetLoadState(), kResourceLoadNone);
    }
    EXPECT_EQ(header.GetReferenceCount(), 1u);

    struct ClassCase {
        ZKRF::ZKRuntimeClass* type;
        const char* name;
        ZKRF::ZKRuntimeClass* base;
    };
    // Loading relies on the runtime class chain, so each class must report its own name and its
    // direct base, with the memory entry two steps below ResourceObject.
    const ClassCase classes[] = {
        {ZKRF::GetRuntimeClassOf<BinderHeaderResourceObject>(), "BinderHeaderResourceObject",
         ZKRF::GetRuntimeClassOf<ResourceObject>()},
        {ZKRF::GetRuntimeClassOf<BinderResourceObject>(), "BinderResourceObject",
         ZKRF::GetRuntimeClassOf<ResourceObject>()},
        {ZKRF::GetRuntimeClassOf<BinderMemoryResourceObject>(), "BinderMemoryResourceObject",
         ZKRF::GetRuntimeClassOf<BinderResourceObject>()},
    };
    for (const ClassCase& c : classes) {
        EXPECT_STREQ(c.type->GetName(), c.name);
        EXPECT_EQ(c.type->GetBaseClass(), c.base) << c.name;
    }
}

// The first load asks only for an entry; the header is loaded because the entry needs it. Entries
// asked for later use the index already in memory and read nothing but their own bytes.
TEST_F(BinderResourceTest, ASmallHeaderIsReadOnceAndEntriesReadOnlyTheirRange) {
    const ZKTest::Binder4File binder = SmallBinder();
    WriteFile("b.bnd", binder.bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/b.bnd");
    BinderMemoryResourceObject* byName = MakeEntry(header, u"y.tpf");
    BinderMemoryResourceObject* packed = MakeEntry(header, u"x2.bin");
    BinderMemoryResourceObject* byIndex = MakeEntry(header, nullptr, 7);
    EXPECT_EQ(Narrow(byName->GetName()), "bnd:/b.bnd##y.tpf");
    EXPECT_EQ(Narrow(byIndex->GetName()), "bnd:/b.bnd##7");

    Load(byName);
    EXPECT_EQ(device.opens, 2);  // the header once, then the entry
    EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
    // The first read asked for 1536 bytes, but once the header is parsed the object keeps only its
    // true size and uses that from then on.
    EXPECT_EQ(header->GetReadSize(), static_cast<zk_int32>(binder.headerSize));
    EXPECT_EQ(header->GetMemorySize(kResourceMemoryMain), binder.headerSize);
    EXPECT_EQ(header->GetUsage().mainSize, binder.headerSize);
    EXPECT_EQ(byName->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(byName->IsReadFinished());
    EXPECT_EQ(byName->GetHeaderHolder().Get(), nullptr);  // no use of the header once resumed
    // Index 7 holds 100 + 50 * 7 = 450 bytes.
    EXPECT_EQ(Held(byName), Pattern(450, 7));
    EXPECT_EQ(byName->GetLocation().dataOffset, binder.dataOffsets[7]);

    // With the header loaded, entries look up at once: by index, and a deflated one inflated.
    Load(byIndex);
    Load(packed);
    // Two more entries at one open each bring 2 to 4; the header is not read again.
    EXPECT_EQ(device.opens, 4);
    EXPECT_EQ(Held(byIndex), Pattern(450, 7));
    EXPECT_EQ(packed->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(packed->GetLocation().compressed);
    // Held in inflated form: 100 + 50 * 2 = 200 bytes, though fewer were read from the file.
    EXPECT_EQ(Held(packed), Pattern(200, 2));
}

// An empty file packed in a binder is an entry like any other: it loads, holding nothing.
TEST_F(BinderResourceTest, AnEmptyEntryLoadsEmpty) {
    ZKTest::Binder4Writer writer;
    writer.AddEntry("a.bin", Pattern(100, 1), ZKTest::kBinder4EntryPresent, 0);
    // Empty entries come plain and marked as compressed, since the two take different ways after
    // the look-up.
    writer.AddEntry("empty.bin", Bytes(), ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("empty.dcx", Bytes(), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 2);
    WriteFile("e.bnd", writer.Build().bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/e.bnd");
    for (const zk_wchar* name : {u"empty.bin", u"empty.dcx"}) {
        BinderMemoryResourceObject* entry = MakeEntry(header, name);
        Load(entry);
        // The state is what tells an empty entry from a failed one, because both hold no bytes.
        EXPECT_EQ(entry->GetLoadState(), kResourceLoadLoaded) << Narrow(name);
        EXPECT_TRUE(Held(entry).empty());
    }
}

// The first read asks for 1536 bytes, more than this file has. A short file must not count as a
// broken one.
TEST_F(BinderResourceTest, ABinderShorterThanTheFirstReadLoads) {
    ZKTest::Binder4Writer writer;
    writer.AddEntry("tiny.bin", Pattern(20, 5), ZKTest::kBinder4EntryPresent, 1);
    const ZKTest::Binder4File binder = writer.Build();
    ASSERT_LT(binder.bytes.size(), 1536u);
    WriteFile("tiny.bnd", binder.bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/tiny.bnd");
    BinderMemoryResourceObject* entry = MakeEntry(header, u"tiny.bin");
    Load(entry);
    EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(entry->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(Held(entry), Pattern(20, 5));
    // The 1536-byte read finds the file too short and fails before it reads; the whole file is
    // read instead.
    EXPECT_EQ(device.opens, 3);
    // Three opens but two reads: the first open ends without a read, the second reads the whole
    // file and the third reads the entry's 20 bytes.
    EXPECT_EQ(device.Reads(), (std::vector<zk_uint32>{static_cast<zk_uint32>(binder.bytes.size()), 20}));
    // The length of the whole-file read is not kept; the object goes back to the header's own
    // size.
    EXPECT_EQ(header->GetReadSize(), static_cast<zk_int32>(binder.headerSize));
}

// The first 1536 bytes tell the true header size, and the header is then read again from its
// start, not continued from where the first read ended.
TEST_F(BinderResourceTest, ALargerHeaderIsReadASecondTimeAtItsFullSize) {
    const ZKTest::Binder4File binder = BinderWithHeaderSize(5000, 80);
    WriteFile("big.bnd", binder.bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/big.bnd");
    BinderMemoryResourceObject* entry = MakeEntry(header, u"e042.bin");
    Load(entry);
    EXPECT_EQ(device.opens, 3);  // 1536 bytes, 5000 bytes, the entry
    // Taken from the location found, because the read covers the stored bytes.
    const zk_uint32 entrySize = entry->GetLocation().storedSize;
    EXPECT_EQ(device.Reads(), (std::vector<zk_uint32>{1536, 5000, entrySize}));
    EXPECT_EQ(header->GetReadSize(), 5000);
    EXPECT_EQ(header->GetHeaderBlock().GetSize(), 5000u);
    EXPECT_EQ(header->GetIndex().GetEntryCount(), 80u);
    EXPECT_EQ(entry->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(Held(entry), ZKTest::BinderSampleEntryBytes(42));

    // A later load of the header reads the full size at once.
    header->Unload();
    // Unload drops the header's data but keeps the size it learned, so this load skips the
    // 1536-byte read and adds a single open.
    Load(header);
    EXPECT_EQ(device.opens, 4);
    EXPECT_EQ(device.Reads(), (std::vector<zk_uint32>{1536, 5000, entrySize, 5000}));
    EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
}

// Three entries ask before the header is there. It is read once for them together, and they are
// told in the order they asked.
TEST_F(BinderResourceTest, EntriesWaitingForTheHeaderResumeInOrderAfterOneHeaderRead) {
    WriteFile("b.bnd", SmallBinder().bytes);
    std::vector<std::string> trace;
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/b.bnd");
    std::vector<TracingEntry*> waiting;
    for (const zk_wchar* name : {u"x5.bin", u"x1.bin", u"y.tpf"}) {
        // Made here instead of through MakeEntry for its type, but put into the fixture's list the
        // same way so that TearDown releases it.
        auto* entry =
            new (ZKKR::GetFallbackHeap()) TracingEntry(header, name, -1, heaps.fileData.Allocator(), &trace);
        entry->AddReference();
        entries.push_back(entry);
        waiting.push_back(entry);
        entry->RequestLoad();
    }
    // Nothing is delivered before Drain runs, so the three entries wait together. Each one adds
    // itself to the header's list and counts as one use of it.
    ASSERT_EQ(header->GetDependencies().size(), 3u);
    EXPECT_EQ(header->GetUseCount(), 3u);
    EXPECT_EQ(header->GetLoadState(), kResourceLoadRequested);
    ASSERT_TRUE(Drain());
    // The order is x5, x1, y.tpf as requested, not the record order 1, 5, 7.
    EXPECT_EQ(trace, (std::vector<std::string>{"bnd:/b.bnd##x5.bin resumed", "bnd:/b.bnd##x1.bin resumed",
                                               "bnd:/b.bnd##y.tpf resumed"}));
    // One open for the header and one for each of the three entries.
    EXPECT_EQ(device.opens, 4);
    for (TracingEntry* entry : waiting) EXPECT_EQ(entry->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(Held(waiting[1]), Pattern(150, 1));
    // Both the use and the place in the list end when an entry resumes; a use left behind would
    // keep the header marked as needed.
    EXPECT_EQ(header->GetUseCount(), 0u);
    EXPECT_TRUE(header->GetDependencies().empty());
}

// A waiting entry lifts its header's priority; unloaded while it waits, it leaves the header's
// list and use, and the header's load goes on for the other entry.
TEST_F(BinderResourceTest, AWaitingEntryLiftsTheHeaderPriorityAndLeavesCleanlyWhenUnloaded) {
    WriteFile("b.bnd", SmallBinder().bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/b.bnd");
    BinderMemoryResourceObject* leaving = MakeEntry(header, u"x1.bin");
    BinderMemoryResourceObject* staying = MakeEntry(header, u"x4.bin");
    leaving->RequestLoad();
    staying->RequestLoad();
    // Setting the priority changes only the entry. ApplyPriority then carries it to the header, as
    // a waiting entry has no read of its own to speed up.
    leaving->SetCurrentPriority(kResourceDefaultPriority + 5);
    leaving->ApplyPriority();
    EXPECT_EQ(header->GetCurrentPriority(), kResourceDefaultPriority + 5);
    EXPECT_EQ(leaving->GetHeaderHolder().GetPriority(), kResourceDefaultPriority + 5);
    // A lower priority never lowers the header's.
    staying->SetCurrentPriority(kResourceDefaultPriority + 1);
    staying->ApplyPriority();
    EXPECT_EQ(header->GetCurrentPriority(), kResourceDefaultPriority + 5);

    // Unloaded before the service has run, so the header's read is still pending for the other
    // entry. The entry that leaves must take itself off the list, or it would be told about a
    // header it no longer waits for.
    leaving->Unload();
    EXPECT_EQ(leaving->GetLoadState(), kResourceLoadNone);
    EXPECT_EQ(header->GetDependencies().size(), 1u);
    EXPECT_EQ(header->GetDependencies()[0], staying);
    EXPECT_EQ(header->GetUseCount(), 1u);
    EXPECT_EQ(leaving->GetReferenceCount(), 1u);  // the header's list held one, now gone
    ASSERT_TRUE(Drain());
    EXPECT_EQ(staying->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(leaving->GetLoadState(), kResourceLoadNone);
    // The header and the entry that stayed; the one unloaded makes no read.
    EXPECT_EQ(device.opens, 2);
}

// A missing entry is the entry's failure alone. The header stays loaded for others, whether the
// entry had to wait for it or asked afterwards.
TEST_F(BinderResourceTest, AnEntryTheIndexLacksFailsWhileTheHeaderStaysLoaded) {
    WriteFile("b.bnd", SmallBinder().bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/b.bnd");
    BinderMemoryResourceObject* waiting = MakeEntry(header, u"absent.bin");
    // The eight records are numbered 0 to 7, so 8 is the first index past them.
    BinderMemoryResourceObject* byIndex = MakeEntry(header, nullptr, 8);
    Load(waiting);
    EXPECT_EQ(waiting->GetLoadState(), kResourceLoadFailed);
    EXPECT_TRUE(waiting->AreDependenciesReleased());
    EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(header->IsParsed());
    // Asked once the header is loaded, the same.
    Load(byIndex);
    EXPECT_EQ(byIndex->GetLoadState(), kResourceLoadFailed);
    // Only the header was read; a failed look-up ends before any range is requested.
    EXPECT_EQ(device.opens, 1);
}

// Every way a header can be refused: the header and each entry waiting on it fail.
TEST_F(BinderResourceTest, ARefusedHeaderFailsItselfAndEveryWaitingEntry) {
    const Bytes good = SmallBinder().bytes;
    const Bytes big = BinderWithHeaderSize(5000, 80).bytes;
    struct Case {
        const char* what;
        Bytes bytes;
        int opens;
    };
    // Takes the bytes by value, so each case changes its own copy and good stays as built.
    auto patched = [](Bytes bytes, size_t at, zk_uint8 value) {
        bytes[at] = value;
        return bytes;
    };
    // The header size is the 64-bit field at 0x28, so a file needs 0x30 bytes before the size can
    // be read at all.
    auto headerSize = [](Bytes bytes, zk_uint64 value) {
        Put64(bytes, 0x28, value);
        return bytes;
    };
    // The last number is the opens expected, entries included, and none of these reaches an entry
    // read. The value 0xFFFFFFF0 is -16 as a signed 32-bit number, and 0x100000040 would look like
    // 64 if only its low half were used. With a stated size of 80, only 16 bytes are left after
    // the 64-byte start, too few for eight records.
    const Case cases[] = {
        {"magic BND3", patched(good, 3, '3'), 1},
        {"byte 4 set", patched(good, 4, 1), 1},
        {"byte 5 set", patched(good, 5, 1), 1},
        {"header size 0", headerSize(good, 0), 1},
        {"header size negative as 32-bit", headerSize(good, 0xFFFFFFF0u), 1},
        {"header size above 32 bits", headerSize(good, 0x100000040ull), 1},
        {"fewer than 0x30 bytes", Bytes(good.begin(), good.begin() + 0x2F), 2},
        {"records past the stated size", headerSize(good, 80), 1},
        // The file ends inside the header: the full-size read fails and is not repeated.
        {"large header, file truncated", Bytes(big.begin(), big.begin() + 3000), 2},
        // Files shorter than the first read are read whole once more; a missing one is not.
        {"small header, file truncated", Bytes(good.begin(), good.begin() + 300), 2},
        {"no file", Bytes(), 1},
    };
    int file = 0;
    // Each case has its own file and objects, so a header that failed in one case cannot affect
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "bad" + std::to_string(file++) + ".bnd";
        // The file is not created for this case, so the open itself fails.
        if (std::string(c.what) != "no file") WriteFile(name, c.bytes);
        const std::u16string path = u"bnd:/" + std::u16string(name.begin(), name.end());
        BinderHeaderResourceObject* header = MakeHeader(path.c_str());
        BinderMemoryResourceObject* first = MakeEntry(header, u"y.tpf");
        BinderMemoryResourceObject* second = MakeEntry(header, u"x0.bin");
        // Counts this case alone, which also keeps the sum over the cases away from kOpenLimit.
        device.opens = 0;
        first->RequestLoad();
        second->RequestLoad();
        ASSERT_TRUE(Drain());
        EXPECT_EQ(header->GetLoadState(), kResourceLoadFailed);
        EXPECT_TRUE(header->AreDependenciesReleased());
        // A header that failed keeps neither a parsed index nor its block, even where the read
        // itself had succeeded.
        EXPECT_FALSE(header->IsParsed());
        EXPECT_EQ(header->GetHeaderBlock().GetSize(), 0u);
        for (BinderMemoryResourceObject* entry : {first, second}) {
            EXPECT_EQ(entry->GetLoadState(), kResourceLoadFailed);
            EXPECT_TRUE(entry->AreDependenciesReleased());
        }
        EXPECT_EQ(device.opens, c.opens);
        EXPECT_EQ(header->GetUseCount(), 0u);
        // An entry asked for later fails at once, without another read.
        BinderMemoryResourceObject* late = MakeEntry(header, u"y.tpf");
        Load(late);
        EXPECT_EQ(late->GetLoadState(), kResourceLoadFailed);
        EXPECT_EQ(device.opens, c.opens);
    }
}

// The recorded size is what the entry's buffer is sized from, so a stream that gives fewer or more
// bytes fails the entry rather than leaving a gap or cutting it off.
TEST_F(BinderResourceTest, AnInflatedLengthOtherThanTheRecordedSizeFails) {
    ZKTest::Binder4File binder = SmallBinder();
    // Record 2 holds the deflated entry of 200 bytes; its uncompressed size is the field at 16.
    const size_t field = 64 + 2 * binder.entrySize + ZKIO::ZKBinder4Layout::kRecordUncompressedSizeOffset;
    struct Case {
        zk_uint64 recorded;
        ResourceLoadState state;
    };
    // The stream inflates to 200 bytes. A recorded 199 is one too few, 201 one too many, and 0 is
    // no empty entry since stored bytes exist. The last value is just below INT32_MAX, so it
    // passes the look-up's limit and fails later.
    const Case cases[] = {{200, kResourceLoadLoaded},
                          {199, kResourceLoadFailed},
                          {201, kResourceLoadFailed},
                          {0, kResourceLoadFailed},
                          {0x7FFFFFF0u, kResourceLoadFailed}};
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        // Overwrites the same field of the same image each time, so the cases differ in this one
        // value only.
        Put64(binder.bytes, field, c.recorded);
        const std::string name = "z" + std::to_string(file++) + ".bnd";
        WriteFile(name, binder.bytes);
        const std::u16string path = u"bnd:/" + std::u16string(name.begin(), name.end());
        BinderHeaderResourceObject* header = MakeHeader(path.c_str());
        BinderMemoryResourceObject* entry = MakeEntry(header, u"x2.bin");
        Load(entry);
        EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
        EXPECT_EQ(entry->GetLoadState(), c.state);
        // A failed entry must hold nothing, not even the part that did inflate.
        EXPECT_EQ(Held(entry), c.state == kResourceLoadLoaded ? Pattern(200, 2) : Bytes());
    }
}

// The entry's range reaches past the end of the file: the short read is not taken for the entry.
TEST_F(BinderResourceTest, AnEntryWhoseRangePassesTheFileEndFails) {
    const ZKTest::Binder4File binder = SmallBinder();
    // Keeps the header whole and cuts the file ten bytes into the last entry, which needs 450.
    WriteFile("cut.bnd", Bytes(binder.bytes.begin(), binder.bytes.begin() + binder.dataOffsets[7] + 10));
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/cut.bnd");
    BinderMemoryResourceObject* entry = MakeEntry(header, u"y.tpf");
    Load(entry);
    EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(entry->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(entry->GetMemory().GetSize(), 0u);
}

TEST_F(BinderResourceTest, UnloadingTheHeaderFailsTheEntriesWaitingOnIt) {
    WriteFile("b.bnd", SmallBinder().bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/b.bnd");
    BinderMemoryResourceObject* first = MakeEntry(header, u"y.tpf");
    BinderMemoryResourceObject* second = MakeEntry(header, u"x1.bin");
    first->RequestLoad();
    second->RequestLoad();
    // Makes sure a read is under way, so that the unload below has something to cancel.
    ASSERT_NE(header->GetReadOperation(), nullptr);
    header->Unload();
    EXPECT_EQ(header->GetLoadState(), kResourceLoadNone);
    EXPECT_EQ(header->GetReadOperation(), nullptr);
    for (BinderMemoryResourceObject* entry : {first, second}) {
        // The header goes back to the unloaded state, but the entries fail: they asked for data
        // that will now not come, and nothing would wake them later.
        EXPECT_EQ(entry->GetLoadState(), kResourceLoadFailed);
        EXPECT_EQ(entry->GetHeaderHolder().Get(), nullptr);
    }
    EXPECT_EQ(header->GetUseCount(), 0u);
    // The cancelled read may still have to end in the service. Running it shows that its end does
    // not change the header or the entries.
    ASSERT_TRUE(Drain());
    // The cancelled header read reaches no one.
    EXPECT_EQ(header->GetLoadState(), kResourceLoadNone);
    EXPECT_EQ(first->GetLoadState(), kResourceLoadFailed);
}

// An entry keeps the range it found, so a second load needs neither the index nor the header.
TEST_F(BinderResourceTest, ASecondLoadAfterAnUnloadReadsTheRangeAgainWithoutTheIndex) {
    WriteFile("b.bnd", SmallBinder().bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/b.bnd");
    BinderMemoryResourceObject* entry = MakeEntry(header, u"x3.bin");
    Load(entry);
    ASSERT_EQ(entry->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(device.opens, 2);
    entry->Unload();
    EXPECT_EQ(entry->GetMemory().GetSize(), 0u);
    EXPECT_FALSE(entry->IsReadFinished());
    // Checked while the header is still loaded, so that the count of 0 after the unload means
    // something.
    ASSERT_EQ(header->GetIndex().GetEntryCount(), 8u);
    header->Unload();
    ASSERT_FALSE(header->IsParsed());
    // The block is gone, and the index no longer looks into it.
    EXPECT_EQ(header->GetHeaderBlock().GetSize(), 0u);
    EXPECT_EQ(header->GetIndex().GetHeaderBlock(), nullptr);
    EXPECT_EQ(header->GetIndex().GetEntryCount(), 0u);

    // The header is unloaded now, so the load works only from the location the entry kept.
    Load(entry);
    EXPECT_EQ(entry->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(Held(entry), Pattern(250, 3));
    EXPECT_EQ(device.opens, 3);  // the range alone
    EXPECT_EQ(header->GetLoadState(), kResourceLoadNone);
}

// A size taken from the file that no heap can hold (the header's, or an entry's stored size) must
// end the load as failed, not leave the range read waiting for a buffer for ever: the stated size
// passes the file's end, so the loader refuses the range before it seeks a buffer.
TEST_F(BinderResourceTest, AHeaderSizeNoBufferCanHoldFailsTheLoad) {
    Bytes bytes = SmallBinder().bytes;
    // The value is positive and fits 32 bits, so the first stage accepts it and a second read of 8
    // MiB is requested. The refusal has to come from that read.
    Put64(bytes, 0x28, 8u << 20);  // twice the file-data heap, far past the file's end
    WriteFile("bighead.bnd", bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/bighead.bnd");
    BinderMemoryResourceObject* entry = MakeEntry(header, u"y.tpf");
    entry->RequestLoad();
    ASSERT_TRUE(Drain()) << "the header's read of its stated size never ended";
    EXPECT_EQ(header->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(entry->GetLoadState(), kResourceLoadFailed);
}

TEST_F(BinderResourceTest, AnEntrySizeNoBufferCanHoldFailsTheLoad) {
    const ZKTest::Binder4File binder = SmallBinder();
    Bytes bytes = binder.bytes;
    // The stored size of record 7, which is y.tpf. It lies below the look-up's limit, so the entry
    // is found and it is the read of its range that fails.
    Put64(bytes, 64 + 7 * binder.entrySize + ZKIO::ZKBinder4Layout::kRecordStoredSizeOffset, 8u << 20);
    WriteFile("bigentry.bnd", bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/bigentry.bnd");
    BinderMemoryResourceObject* entry = MakeEntry(header, u"y.tpf");
    entry->RequestLoad();
    ASSERT_TRUE(Drain()) << "the entry's read of its stated size never ended";
    // The header itself is in order, so only the entry fails.
    EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(entry->GetLoadState(), kResourceLoadFailed);
}

// The face generation manager's use: nine presets of one binder, each found or made by name on
// the one header object, all requested before the header has loaded.
TEST_F(BinderResourceTest, TheNinePresetEntriesOfOneBinderLoadOnOneHeaderRead) {
    ZKTest::Binder4Writer writer;
    for (zk_uint32 i = 0; i < 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "NetworkTest_Preset%02u.bin", i);
        // Odd presets are deflated and even ones plain. Each has its own length and seed, 300 and
        // 40 for the first up to 308 and 48 for the last, so presets given each other's bytes
        // would be noticed.
        writer.AddEntry(name, Pattern(300 + i, static_cast<zk_uint8>(40 + i)),
                        ZKTest::kBinder4EntryPresent | (i % 2 ? ZKTest::kBinder4EntryCompressed : 0), i);
    }
    WriteFile("facegen.bnd", writer.Build().bytes);
    BinderHeaderResourceObject* header = MakeHeader(u"bnd:/facegen.bnd");
    std::vector<BinderMemoryResourceObject*> presets;
    for (zk_uint32 i = 0; i < 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "NetworkTest_Preset%02u.bin", i);
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        presets.push_back(MakeEntry(header, wide.c_str()));
        presets.back()->RequestLoad();
    }
    ASSERT_TRUE(Drain());
    // One header read plus nine entry reads.
    EXPECT_EQ(device.opens, 10);
    for (zk_uint32 i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(presets[i]->GetLoadState(), kResourceLoadLoaded);
        EXPECT_EQ(Held(presets[i]), Pattern(300 + i, static_cast<zk_uint8>(40 + i)));
        // The contents must start on a 16-byte boundary, for plain and deflated presets alike.
        EXPECT_EQ(reinterpret_cast<zk_uintptr>(presets[i]->GetMemory().GetData()) % 16, 0u);
    }
    // Nine entries and the fixture hold one reference each; waiting has left none behind.
    EXPECT_EQ(header->GetReferenceCount(), 10u);
}

// Without a service to read through, the header fails at once while the entry asks for it; the
// entry must fail with it instead of waiting on a header that will never tell it.
TEST(BinderResourceWithoutService, AnEntryFailsWithAHeaderWhoseReadCannotStart) {
    RegisterModules();
    // A service left running by another test would let the read start and make this test check
    // something else.
    ASSERT_EQ(GetFileLoadingService(), nullptr);
    auto* header = new (ZKKR::GetFallbackHeap()) BinderHeaderResourceObject(u"bnd:/b.bnd", nullptr);
    header->AddReference();
    auto* entry = new (ZKKR::GetFallbackHeap()) BinderMemoryResourceObject(header, u"y.tpf", -1, nullptr);
    entry->AddReference();
    entry->RequestLoad();
    // No service is run in between: both objects have failed by the time RequestLoad returns.
    EXPECT_EQ(header->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(entry->GetLoadState(), kResourceLoadFailed);
    EXPECT_TRUE(entry->AreDependenciesReleased());
    EXPECT_TRUE(header->GetDependencies().empty());
    EXPECT_EQ(header->GetUseCount(), 0u);
    EXPECT_EQ(header->GetReferenceCount(), 2u);  // the test's and the entry's
    // Only the test's reference is left, so the header's list has let go of the entry.
    EXPECT_EQ(entry->GetReferenceCount(), 1u);
    // Released before the header: freeing the entry gives back its reference, 2 down to 1, and the
    // test's own is then the last.
    entry->Release();
    EXPECT_EQ(header->GetReferenceCount(), 1u);
    header->Release();
}

// The first stage over what one read delivered: refuse, read more (once), or go on to the parse.
TEST(BinderHeaderProbe, TheFirstBytesDecideBetweenRefusalAnotherReadAndTheParse) {
    const Bytes small = SmallBinder().bytes;
    const zk_int32 smallSize = static_cast<zk_int32>(SmallBinder().headerSize);
    const Bytes big = BinderWithHeaderSize(5000, 80).bytes;
    // Writes value low byte first over width bytes of a copy, so 0x34464842 with width 4 puts 'B',
    // 'H', 'F', '4' at the start.
    auto with = [](Bytes bytes, size_t at, zk_uint64 value, int width) {
        for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<zk_uint8>(value >> (8 * i));
        return bytes;
    };
    // size is what the read delivered and requested what was asked for. They are kept apart
    // because the same shortage can mean a second read or a refusal.
    struct Case {
        const char* what;
        Bytes bytes;
        size_t size;
        zk_int32 requested;
        BinderHeaderProbeResult expected;
        zk_int32 headerSize;
    };
    // The short cases follow one rule. A header larger than what was asked needs more, as with
    // 5000 against 1536; one that was within the request but was not delivered is invalid, as with
    // 3000 bytes of 5000. A request of INT32_MAX asks for the whole file, so nothing more can
    // follow. Setting the byte at 0x2C leaves the low half of the size plausible and must still be
    // refused.
    const Case cases[] = {
        {"small header in the first read", small, small.size(), 1536, kBinderHeaderComplete, smallSize},
        {"BHF4", with(small, 0, 0x34464842, 4), small.size(), 1536, kBinderHeaderComplete, smallSize},
        {"large header: read more", big, 1536, 1536, kBinderHeaderNeedsMore, 5000},
        {"large header read whole", big, big.size(), 5000, kBinderHeaderComplete, 5000},
        {"second read short of the header", big, 3000, 5000, kBinderHeaderInvalid, 0},
        {"whole file short of the header", big, 3000, INT32_MAX, kBinderHeaderInvalid, 0},
        {"first read short of a header it covers", small, 300, 1536, kBinderHeaderInvalid, 0},
        {"exactly 0x30 bytes asked", small, 0x30, 0x30, kBinderHeaderNeedsMore, smallSize},
        {"0x2F bytes", small, 0x2F, 1536, kBinderHeaderInvalid, 0},
        {"magic BND3", with(small, 3, '3', 1), small.size(), 1536, kBinderHeaderInvalid, 0},
        {"byte 4", with(small, 4, 1, 1), small.size(), 1536, kBinderHeaderInvalid, 0},
        {"byte 5", with(small, 5, 0x80, 1), small.size(), 1536, kBinderHeaderInvalid, 0},
        {"header size 0", with(small, 0x28, 0, 8), small.size(), 1536, kBinderHeaderInvalid, 0},
        {"header size 0x80000000", with(small, 0x28, 0x80000000u, 8), small.size(), 1536,
         kBinderHeaderInvalid, 0},
        {"header size in the high word", with(small, 0x2C, 1, 4), small.size(), 1536, kBinderHeaderInvalid,
         0},
        {"header size INT32_MAX", with(small, 0x28, 0x7FFFFFFF, 8), small.size(), 1536,
         kBinderHeaderNeedsMore, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zk_int32 headerSize = 0;
        EXPECT_EQ(BinderHeaderResourceObject::ProbeHeader(c.bytes.data(), c.size, c.requested, &headerSize),
                  c.expected);
        // The size is only compared when the header was accepted; after a refusal nothing is
        // assumed about it.
        if (c.expected != kBinderHeaderInvalid) {
            EXPECT_EQ(headerSize, c.headerSize);
        }
    }
    // Missing data is refused although the sizes claim 1536 bytes, and the result pointer may be
    // null as well.
    EXPECT_EQ(BinderHeaderResourceObject::ProbeHeader(nullptr, 1536, 1536, nullptr), kBinderHeaderInvalid);
}

// The look-up over an index: ranges that a read request cannot carry are refused.
TEST(BinderEntryLookup, RangesAboveTheReadRequestLimitAreRefused) {
    ZKTest::Binder4Writer writer;
    writer.AddEntry("a.bin", Pattern(10, 1), ZKTest::kBinder4EntryPresent, 1);
    // Deflated, so that the uncompressed size of record 1 matters to the look-up.
    writer.AddEntry("b.bin", Pattern(10, 2), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed,
                    2);
    const ZKTest::Binder4File binder = writer.Build();
    namespace L = ZKIO::ZKBinder4Layout;
    struct Case {
        const char* what;
        zk_uint32 record;
        size_t field;
        zk_uint64 value;
        BinderEntryLookup expected;
    };
    const size_t offsetField = 24;  // after flags, stored size and uncompressed size
    // The limit is inclusive: 0x7FFFFFFF is still found and 0x80000000 is not. The offset
    // 0x100000010 would shrink to 16 if cut to 32 bits, so the check must be made on the full
    // 64-bit value.
    const Case cases[] = {
        {"as written", 0, offsetField, binder.dataOffsets[0], kBinderEntryFound},
        {"offset INT32_MAX", 0, offsetField, 0x7FFFFFFF, kBinderEntryFound},
        {"offset past INT32_MAX", 0, offsetField, 0x80000000u, kBinderEntryOutOfRange},
        {"offset above 32 bits", 0, offsetField, 0x100000010ull, kBinderEntryOutOfRange},
        {"stored size past INT32_MAX", 0, L::kRecordStoredSizeOffset, 0x80000000u, kBinderEntryOutOfRange},
        {"uncompressed size past INT32_MAX", 1, L::kRecordUncompressedSizeOffset, 0x80000000u,
         kBinderEntryOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = binder.bytes;
        Put64(bytes, 64 + c.record * binder.entrySize + c.field, c.value);
        ZKIO::ZKBinder4Header index;
        // The index is opened on the header's bytes alone and returns 0 on success. The data
        // behind the header is not looked at, so an offset far outside the file can still be
        // found.
        ASSERT_EQ(index.Open(bytes.data(), binder.headerSize, false, nullptr), 0);
        BinderEntryLocation location;
        // With a null name the record number decides which entry is looked up.
        EXPECT_EQ(BinderResourceObject::FindEntry(index, nullptr, static_cast<zk_int32>(c.record), location),
                  c.expected);
        if (c.expected == kBinderEntryFound) {
            EXPECT_EQ(location.dataOffset, c.value);
        }
    }
    ZKIO::ZKBinder4Header index;
    // A new index over the unchanged image, as the copies above carried altered fields.
    ASSERT_EQ(index.Open(binder.bytes.data(), binder.headerSize, false, nullptr), 0);
    BinderEntryLocation location;
    // Names match without regard to case. A name is given here, so the index of -1 is not used.
    EXPECT_EQ(BinderResourceObject::FindEntry(index, u"B.BIN", -1, location), kBinderEntryFound);
    EXPECT_TRUE(location.compressed);
    EXPECT_EQ(location.uncompressedSize, 10u);
    // Neither a name nor an index is given, which counts as missing. So do 2, the first number
    // past the two records, and the negative -2.
    EXPECT_EQ(BinderResourceObject::FindEntry(index, nullptr, -1, location), kBinderEntryMissing);
    EXPECT_EQ(BinderResourceObject::FindEntry(index, nullptr, 2, location), kBinderEntryMissing);
    EXPECT_EQ(BinderResourceObject::FindEntry(index, nullptr, -2, location), kBinderEntryMissing);
}

}  // namespace BinderResourceObjectTest

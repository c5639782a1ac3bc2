// Split binders mounted by their header resources: header and data files written by the binder
// writer into the test's folder behind "title:", headers loaded through the live manager and the
// file loading service, entries read back through "<mount>:/<entry>".
#include "Framework/Source/Resource/BhdFileCap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FakeFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "FileLoadingTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/StreamTestData.h"
#include "Framework/Source/Resource/BndMultiMountDevice.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/MountDeviceCap.h"
#include "Framework/Source/Resource/RaveloBinder4FileDevice.h"

namespace MountResourceTest {

using ZKTest::Bytes;

std::u16string Wide(const ZKTX::ZKWString& text) { return std::u16string(text.data(), text.size()); }
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

Bytes Pattern(size_t size, zk_uint32 seed) { return ZKTest::SeededBytes(size, seed, ZKTest::DataKind::kText); }

// The map variant of a header resource: its data file is the ".mapbdt" beside it.
template <class Base>
class MapVariant : public Base {
public:
    using Base::Base;
    const zk_wchar* GetDataExtension() const override { return u".mapbdt"; }
};

// A split binder (header "BHF4" and data apart) of the given entries, each plain unless compressed.
struct SplitBinder {
    struct Entry {
        std::string name;
        Bytes bytes;
        bool compressed = false;
    };
    std::vector<Entry> entries;

    ZKTest::Binder4File Build() const {
        ZKTest::Binder4Options options;
        options.oneBlock = false;
        std::copy_n("BHF4", 4, options.magic);
        ZKTest::Binder4Writer writer(options);
        zk_uint32 id = 1;
        for (const Entry& entry : entries)
            writer.AddEntry(entry.name, entry.bytes,
                            ZKTest::kBinder4EntryPresent | (entry.compressed ? ZKTest::kBinder4EntryCompressed : 0),
                            id++);
        return writer.Build();
    }
};

class MountResourceTest : public FileLoadingTestSupport::ServiceTest {
protected:
    void SetUp() override {
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            ZKRS::RegisterResourceModule();
            ZKIOD::RegisterBinderModule();
            RegisterFrameworkResourceModule();
            return true;
        }();
        (void)registered;
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
    }
    void TearDown() override {
        DropHolders();
        manager.ReleaseAll();
        ServiceTest::TearDown();
    }

    void WriteFile(const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native(name), bytes));
    }
    // Writes "<stem>.bhd" and "<stem><dataExtension>" (the data file only when asked).
    ZKTest::Binder4File WriteBinder(const std::string& stem, const SplitBinder& binder, bool withData = true,
                                    const std::string& dataExtension = ".bdt") {
        ZKTest::Binder4File file = binder.Build();
        WriteFile(stem + ".bhd", file.bytes);
        if (withData) WriteFile(stem + dataExtension, file.data);
        return file;
    }

    // Registers the header resource, takes a use of it as game code does and waits for its read.
    template <class T>
    T* Load(T* resource) {
        manager.Register(resource);
        auto* holder = new (ZKKR::GetFallbackHeap()) ResourceObjectRef();
        holders.push_back(holder);
        holder->Assign(resource);
        const bool ended = Drain();
        EXPECT_TRUE(ended) << "the header read never ended";
        if (ended) resource->WaitForLoad();
        return resource;
    }
    BhdFileCap* MakeHeader(const zk_wchar* path) {
        return new (ZKKR::GetFallbackHeap()) BhdFileCap(path, nullptr, heaps.fileData.Allocator());
    }
    BhdMultiMountFileCap* MakeMember(const zk_wchar* multi, const zk_wchar* path) {
        return new (ZKKR::GetFallbackHeap()) BhdMultiMountFileCap(multi, path, nullptr, heaps.fileData.Allocator());
    }
    // Lets go of every holder the test took.
    void DropHolders() {
        for (ResourceObjectRef* holder : holders) {
            holder->Assign(nullptr);
            ZKKR::DeleteObject(holder, ZKKR::GetFallbackHeap());
        }
        holders.clear();
    }

    template <class T>
    T* Find(const zk_wchar* name) {
        return static_cast<T*>(manager.Find(name, ZKRF::GetRuntimeClassOf<T>()));
    }
    static bool Mounted(const std::u16string& name) {
        return ZKIO::IndexOfMountedFileDevice(name.c_str()) >= 0;
    }
    // The file's bytes through a handle and stream; "missing" when it does not open.
    static std::string Read(const std::u16string& path) {
        FileHandle handle(path.c_str(), nullptr);
        ZKIO::ZKFileInputStream stream(&handle, false);
        if (!stream.IsOpen()) return "missing";
        const Bytes bytes = ZKTest::ReadAll(&stream, 333);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    ZKTest::DiskTestFolder folder;
    LiveResourceManager manager{ZKKR::GetFallbackHeap(), 1000, 500, 0, 109};
    std::vector<ResourceObjectRef*> holders;
};

TEST_F(MountResourceTest, MountNamesAndDataPathsComeFromTheHeaderPath) {
    struct Case {
        const char* what;
        BhdFileCap* resource;
        const char16_t* mountName;
        const char16_t* dataPath;
    };
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    const Case cases[] = {
        {"plain", new (heap) BhdFileCap(u"title:/chr/c1000.bhd", nullptr, data), u"c1000", u"title:/chr/c1000.bdt"},
        {"map variant", new (heap) MapVariant<BhdFileCap>(u"map:/m10_00_00_00/m10_00_00_00.mapbhd", nullptr, data),
         u"m10_00_00_00", u"map:/m10_00_00_00/m10_00_00_00.mapbdt"},
        {"dot in a folder, no extension", new (heap) BhdFileCap(u"title:/a.dir\\b", nullptr, data), u"b",
         u"title:/a.dir\\b.bdt"},
        {"multi-mount", new (heap) BhdMultiMountFileCap(u"maps", u"title:/map/m10.bhd", nullptr, data), u"maps@m10",
         u"title:/map/m10.bdt"},
        {"multi-mount map variant",
         new (heap) MapVariant<BhdMultiMountFileCap>(u"maptex", u"map:/m12/m12_01.mapbhd", nullptr, data),
         u"maptex@m12_01", u"map:/m12/m12_01.mapbdt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Wide(c.resource->GetMountName()), c.mountName);
        EXPECT_EQ(Wide(c.resource->GetDataPath()), c.dataPath);
        c.resource->AddReference();
        c.resource->Release();
    }

    // The module registers each class under its name, linked to its base.
    struct Registered {
        ZKRF::ZKRuntimeClass* cls;
        const char* name;
        ZKRF::ZKRuntimeClass* base;
    };
    const Registered classes[] = {
        {ZKRF::GetRuntimeClassOf<MountDeviceCap>(), "MountDeviceCap", ZKRF::GetRuntimeClassOf<ResourceObject>()},
        {ZKRF::GetRuntimeClassOf<BndMountDeviceCap>(), "BndMountDeviceCap", ZKRF::GetRuntimeClassOf<MountDeviceCap>()},
        {ZKRF::GetRuntimeClassOf<BndMultiMountDeviceCap>(), "BndMultiMountDeviceCap",
         ZKRF::GetRuntimeClassOf<MountDeviceCap>()},
        {ZKRF::GetRuntimeClassOf<BhdFileCap>(), "BhdFileCap", ZKRF::GetRuntimeClassOf<FileResourceObject>()},
        {ZKRF::GetRuntimeClassOf<BhdMultiMountFileCap>(), "BhdMultiMountFileCap", ZKRF::GetRuntimeClassOf<BhdFileCap>()},
    };
    for (const Registered& r : classes) {
        EXPECT_STREQ(r.cls->GetName(), r.name);
        EXPECT_EQ(r.cls->GetBaseClass(), r.base) << r.name;
    }
}

// The header loads, its data file mounts under the file name, entries (plain and deflated) read
// through the mount; unloading or purging the header unmounts it and frees every device and
// handle it made.
TEST_F(MountResourceTest, AHeaderMountsItsDataFileUntilItIsUnloadedOrPurged) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(3000, 1)}, {"dir\\x.bin", Pattern(70000, 2), true}};
    WriteBinder("b", binder);
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();

    for (const bool purge : {false, true}) {
        SCOPED_TRACE(purge ? "purged" : "unloaded");
        const zk_uint32 blocks = data->GetAllocatedBlockCount();
        EXPECT_EQ(Read(u"b:/y.tpf"), "missing");
        BhdFileCap* header = Load(MakeHeader(u"title:/b.bhd"));
        ASSERT_EQ(header->GetLoadState(), kResourceLoadLoaded);

        BndMountDeviceCap* mount = header->GetMount();
        ASSERT_NE(mount, nullptr);
        EXPECT_EQ(Find<BndMountDeviceCap>(u"b"), mount);
        EXPECT_EQ(Find<MountDeviceCap>(u"b"), mount);  // found through its base class
        EXPECT_TRUE(mount->IsMounted());
        EXPECT_EQ(mount->GetMountTarget(), MountDeviceCap::MountAnywhere());
        // The device: on the header's heap, indexed, data file kept open, the pair handed over.
        auto* device = dynamic_cast<RaveloBinder4FileDevice*>(mount->GetDevice());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(ZKIO::FindFileDevice(ZKTX::ZKWString(u"b:/y.tpf")), device);
        EXPECT_EQ(device->GetHeap(), data);
        EXPECT_TRUE(device->GetHeader().HasIndex());
        EXPECT_TRUE(device->GetKey().empty());
        EXPECT_NE(device->GetDataHandle(), nullptr);
        EXPECT_NE(device->GetDataStream(), nullptr);
        EXPECT_EQ(device->GetReferenceCount(), 2);  // the mount resource's and the manager's
        EXPECT_NE(header->GetHeaderHandle(), nullptr);
        // The mount's load ends with the header's: every load the manager counted has ended.
        EXPECT_EQ(mount->GetLoadState(), kResourceLoadLoaded);
        EXPECT_EQ(manager.GetRequestedLoadCount(), manager.GetLoadedCount() + manager.GetFailedLoadCount());

        EXPECT_EQ(Read(u"b:/y.tpf"), Text(binder.entries[0].bytes));
        EXPECT_EQ(Read(u"b:/dir/x.bin"), Text(binder.entries[1].bytes));
        EXPECT_EQ(Read(u"b:/z.tpf"), "missing");

        if (purge) {
            DropHolders();
            manager.PurgeUnused();
            EXPECT_EQ(manager.Find(u"title:/b.bhd", ZKRF::GetRuntimeClassOf<BhdFileCap>()), nullptr);
        } else {
            header->Unload();
            EXPECT_EQ(header->GetMount(), nullptr);
            EXPECT_EQ(header->GetHeaderHandle(), nullptr);
            DropHolders();
            manager.PurgeUnused();
        }
        EXPECT_EQ(Find<BndMountDeviceCap>(u"b"), nullptr);
        EXPECT_FALSE(Mounted(u"b"));
        EXPECT_EQ(Read(u"b:/y.tpf"), "missing");
        // The header copy, the device, the handles and streams are all back.
        EXPECT_EQ(data->GetAllocatedBlockCount(), blocks);
    }
}

// After an unload the header loads again and mounts a new device.
TEST_F(MountResourceTest, AnUnloadedHeaderMountsAgainOnItsNextLoad) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(500, 3)}};
    WriteBinder("b", binder);
    BhdFileCap* header = Load(MakeHeader(u"title:/b.bhd"));
    ASSERT_NE(header->GetMount(), nullptr);
    header->Unload();
    EXPECT_FALSE(Mounted(u"b"));
    header->RequestLoad();
    ASSERT_TRUE(Drain());
    header->WaitForLoad();
    EXPECT_EQ(header->GetLoadState(), kResourceLoadLoaded);
    ASSERT_NE(header->GetMount(), nullptr);
    EXPECT_EQ(Read(u"b:/y.tpf"), Text(binder.entries[0].bytes));
}

// A file opened through the mount keeps its device, with the header copy and the data file the
// device owns, until it is closed: the header resource and its mount may go first.
TEST_F(MountResourceTest, AFileOpenedThroughTheMountOutlivesTheHeader) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(3000, 21)}, {"z.bin", Pattern(70000, 22), true}};
    WriteBinder("b", binder);
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    const zk_uint32 blocks = data->GetAllocatedBlockCount();
    {
        BhdFileCap* header = Load(MakeHeader(u"title:/b.bhd"));
        ASSERT_EQ(header->GetLoadState(), kResourceLoadLoaded);
        FileHandle plainHandle(u"b:/y.tpf", nullptr);
        ZKIO::ZKFileInputStream plain(&plainHandle, false);
        FileHandle deflatedHandle(u"b:/z.bin", nullptr);
        ZKIO::ZKFileInputStream deflated(&deflatedHandle, false);
        ASSERT_TRUE(plain.IsOpen());
        ASSERT_TRUE(deflated.IsOpen());
        DropHolders();
        manager.PurgeUnused();
        EXPECT_FALSE(Mounted(u"b"));
        EXPECT_EQ(Text(ZKTest::ReadAll(&plain, 333)), Text(binder.entries[0].bytes));
        EXPECT_EQ(Text(ZKTest::ReadAll(&deflated, 333)), Text(binder.entries[1].bytes));
        EXPECT_LT(blocks, data->GetAllocatedBlockCount());  // the device is still there
    }
    EXPECT_EQ(data->GetAllocatedBlockCount(), blocks);
}

// Two headers of one file name in different folders: the first keeps the name; the second's mount
// resource is registered but not mounted, and taking either down neither unmounts the other's
// device nor leaves a device behind in the manager.
TEST_F(MountResourceTest, ASecondHeaderOfTheSameNameDoesNotTakeOverTheMount) {
    SplitBinder one, two;
    one.entries = {{"y.tpf", Pattern(120, 16)}};
    two.entries = {{"y.tpf", Pattern(120, 17)}};
    folder.MakeFolder("one");
    folder.MakeFolder("two");
    WriteBinder("one/b", one);
    WriteBinder("two/b", two);
    const zk_int32 devices = ZKIO::GetFileDeviceCount();

    BhdFileCap* first = Load(MakeHeader(u"title:/one/b.bhd"));
    BhdFileCap* second = Load(MakeHeader(u"title:/two/b.bhd"));
    ASSERT_NE(first->GetMount(), nullptr);
    ASSERT_NE(second->GetMount(), nullptr);
    EXPECT_TRUE(first->GetMount()->IsMounted());
    EXPECT_FALSE(second->GetMount()->IsMounted());
    EXPECT_EQ(second->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(Read(u"b:/y.tpf"), Text(one.entries[0].bytes));

    second->Unload();
    EXPECT_EQ(Read(u"b:/y.tpf"), Text(one.entries[0].bytes));
    first->Unload();
    EXPECT_FALSE(Mounted(u"b"));
    EXPECT_EQ(ZKIO::GetFileDeviceCount(), devices);
}

// A data file that is not there yet still gives a mount over the header and the data path: the
// names are served at once, and the bytes as soon as the file exists, without loading the header
// again (the device opens the data path for each entry while it has no shared handle).
TEST_F(MountResourceTest, AMissingDataFileStillMounts) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(800, 4)}};
    const ZKTest::Binder4File file = WriteBinder("b", binder, false);
    BhdFileCap* header = Load(MakeHeader(u"title:/b.bhd"));
    ASSERT_EQ(header->GetLoadState(), kResourceLoadLoaded);
    BndMountDeviceCap* mount = header->GetMount();
    ASSERT_NE(mount, nullptr);
    EXPECT_TRUE(mount->IsMounted());
    auto* device = dynamic_cast<RaveloBinder4FileDevice*>(mount->GetDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetDataHandle(), nullptr);
    EXPECT_EQ(Wide(device->GetDataPath()), u"title:/b.bdt");
    FileHandle handle(u"b:/y.tpf", nullptr);
    EXPECT_TRUE(handle.IsFile());
    EXPECT_EQ(Read(u"b:/y.tpf"), "missing");

    WriteFile("b.bdt", file.data);
    EXPECT_EQ(header->GetMount(), mount);
    EXPECT_EQ(Read(u"b:/y.tpf"), Text(binder.entries[0].bytes));
}

// Bytes that are no BND4 header the device accepts fail the header's load; nothing is mounted or
// registered, and nothing the attempt made is left on the heap.
TEST_F(MountResourceTest, AHeaderTheDeviceRefusesFailsTheLoadAndMountsNothing) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(100, 5)}};
    Bytes badMagic = binder.Build().bytes;
    std::copy_n("BND3", 4, badMagic.begin());
    Bytes flagged = binder.Build().bytes;
    flagged[4] = 1;
    const Bytes whole = binder.Build().bytes;
    const Bytes truncated(whole.begin(), whole.begin() + 40);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {{"bad magic", badMagic}, {"flagged", flagged}, {"cut short", truncated}, {"empty", {}}};
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("b.bhd", c.bytes);
        WriteFile("b.bdt", Pattern(100, 6));
        const zk_uint32 blocks = data->GetAllocatedBlockCount();
        BhdFileCap* header = Load(MakeHeader(u"title:/b.bhd"));
        EXPECT_EQ(header->GetLoadState(), kResourceLoadFailed);
        EXPECT_EQ(header->GetMount(), nullptr);
        EXPECT_EQ(Find<BndMountDeviceCap>(u"b"), nullptr);
        EXPECT_FALSE(Mounted(u"b"));
        header->Unload();
        EXPECT_EQ(data->GetAllocatedBlockCount(), blocks);
        DropHolders();
        manager.PurgeUnused();
    }
}

// Two binders in one multi-mount: each mounts alone under "maps@<name>" as well; a path both hold
// is served by the first added, a path only the second holds by the second. When a member goes,
// the other serves alone; when the last header goes, the multi-mount stays registered and mounted
// until the manager purges it.
TEST_F(MountResourceTest, AMultiMountServesItsMembersInTheOrderTheyWereAdded) {
    SplitBinder first, second;
    first.entries = {{"common.bin", Pattern(400, 7)}, {"only_a.bin", Pattern(90, 8)}};
    second.entries = {{"common.bin", Pattern(600, 9), true}, {"only_b.bin", Pattern(70, 10)}};
    WriteBinder("a", first);
    WriteBinder("b", second);
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    const zk_uint32 blocks = data->GetAllocatedBlockCount();

    BhdMultiMountFileCap* a = Load(MakeMember(u"maps", u"title:/a.bhd"));
    BhdMultiMountFileCap* b = Load(MakeMember(u"maps", u"title:/b.bhd"));
    ASSERT_EQ(a->GetLoadState(), kResourceLoadLoaded);
    ASSERT_EQ(b->GetLoadState(), kResourceLoadLoaded);
    BndMultiMountDeviceCap* multi = Find<BndMultiMountDeviceCap>(u"maps");
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(a->GetMultiMount(), multi);
    EXPECT_EQ(b->GetMultiMount(), multi);
    EXPECT_EQ(multi->GetUseCount(), 2u);
    ASSERT_EQ(multi->GetMemberCount(), 2u);
    EXPECT_EQ(multi->GetMember(0), a->GetMount());
    EXPECT_EQ(multi->GetMember(1), b->GetMount());
    EXPECT_EQ(Wide(ZKTX::ZKWString(a->GetMount()->GetName())), u"maps@a");
    EXPECT_TRUE(multi->IsMounted());
    EXPECT_EQ(multi->GetDevice(), multi->GetMultiMountDevice());
    // The multi-mount and each member's own mount are loaded as the headers are, and no counted
    // load is left open.
    EXPECT_EQ(multi->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(a->GetMount()->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(manager.GetRequestedLoadCount(), manager.GetLoadedCount() + manager.GetFailedLoadCount());

    EXPECT_EQ(Read(u"maps:/common.bin"), Text(first.entries[0].bytes));
    EXPECT_EQ(Read(u"maps:/only_a.bin"), Text(first.entries[1].bytes));
    EXPECT_EQ(Read(u"maps:/only_b.bin"), Text(second.entries[1].bytes));
    EXPECT_EQ(Read(u"maps:/none.bin"), "missing");
    EXPECT_EQ(Read(u"maps@b:/common.bin"), Text(second.entries[0].bytes));
    // The path queries go to the member that holds the path; without one, 1 and false.
    BndMultiMountDevice* device = multi->GetMultiMountDevice();
    NativeFileLocation location;
    EXPECT_TRUE(ZKIO::GetNativeFileLocation(u"maps:/only_b.bin", &location));
    EXPECT_EQ(Wide(location.nativePath), u"title:/b.bdt");
    EXPECT_FALSE(ZKIO::GetNativeFileLocation(u"maps:/none.bin", &location));
    EXPECT_EQ(device->GetMediaType(ZKTX::ZKWString(u"maps:/none.bin"), false), 1);
    EXPECT_EQ(device->GetMediaType(ZKTX::ZKWString(u"maps:/only_a.bin"), false), ZKIO::kFileMediaFixedDisk);

    // The first member goes: the second serves the shared path.
    manager.Unregister(a);
    (*holders[0]).Assign(nullptr);
    EXPECT_EQ(multi->GetMemberCount(), 1u);
    EXPECT_FALSE(Mounted(u"maps@a"));
    EXPECT_EQ(Read(u"maps:/common.bin"), Text(second.entries[0].bytes));
    EXPECT_EQ(Read(u"maps:/only_a.bin"), "missing");

    // The last header goes; the multi-mount stays until the purge.
    manager.Unregister(b);
    (*holders[1]).Assign(nullptr);
    EXPECT_EQ(Find<BndMultiMountDeviceCap>(u"maps"), multi);
    EXPECT_EQ(multi->GetMemberCount(), 0u);
    EXPECT_EQ(multi->GetUseCount(), 0u);
    EXPECT_TRUE(Mounted(u"maps"));
    EXPECT_EQ(Read(u"maps:/only_b.bin"), "missing");
    manager.PurgeUnused();
    EXPECT_EQ(Find<BndMultiMountDeviceCap>(u"maps"), nullptr);
    EXPECT_FALSE(Mounted(u"maps"));
    EXPECT_EQ(data->GetAllocatedBlockCount(), blocks);
}

// A later header of the same multi-mount finds the registered one instead of making another.
TEST_F(MountResourceTest, AMultiMountIsMadeOnceAndFoundByLaterHeaders) {
    SplitBinder binder;
    binder.entries = {{"x.bin", Pattern(50, 11)}};
    WriteBinder("a", binder);
    WriteBinder("b", binder);
    BhdMultiMountFileCap* a = Load(MakeMember(u"maps", u"title:/a.bhd"));
    BndMultiMountDeviceCap* multi = a->GetMultiMount();
    ASSERT_NE(multi, nullptr);
    // Names are found without regard to ASCII case, as the manager finds every resource.
    BhdMultiMountFileCap* b = Load(MakeMember(u"MAPS", u"title:/b.bhd"));
    EXPECT_EQ(b->GetMultiMount(), multi);
    EXPECT_EQ(multi->GetMemberCount(), 2u);
}

// Rebuild puts a device over another data file in place, made from the old device's header copy;
// a resource without a device keeps what it has and answers false.
TEST_F(MountResourceTest, RebuildSwitchesTheMountToAnotherDataFile) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(300, 12)}};
    SplitBinder other;
    other.entries = {{"y.tpf", Pattern(300, 13)}};  // same layout, other bytes
    const ZKTest::Binder4File file = WriteBinder("b", binder);
    WriteFile("c.bdt", other.Build().data);
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    const zk_uint32 blocks = data->GetAllocatedBlockCount();

    auto* mount = new (data)
        BndMountDeviceCap(u"b", file.bytes.data(), file.bytes.size(), u"title:/b.bdt", nullptr, nullptr, data);
    mount->AddReference();
    mount->SetMountTarget(MountDeviceCap::MountAnywhere());
    ASSERT_TRUE(mount->IsMounted());
    EXPECT_EQ(Read(u"b:/y.tpf"), Text(binder.entries[0].bytes));
    ZKIO::ZKFileDevice* old = mount->GetDevice();

    EXPECT_TRUE(mount->Rebuild(u"title:/c.bdt"));
    EXPECT_NE(mount->GetDevice(), old);
    EXPECT_TRUE(mount->IsMounted());
    EXPECT_EQ(Read(u"b:/y.tpf"), Text(other.entries[0].bytes));
    auto* device = dynamic_cast<RaveloBinder4FileDevice*>(mount->GetDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device->GetDataHandle(), nullptr);
    EXPECT_EQ(device->GetReferenceCount(), 2);

    mount->Release();
    EXPECT_FALSE(Mounted(u"b"));
    EXPECT_EQ(data->GetAllocatedBlockCount(), blocks);

    auto* empty = new (data) BndMountDeviceCap(u"e", nullptr, 0, u"title:/b.bdt", nullptr, nullptr, data);
    empty->AddReference();
    EXPECT_EQ(empty->GetDevice(), nullptr);
    empty->SetMountTarget(MountDeviceCap::MountAnywhere());
    EXPECT_FALSE(empty->IsMounted());
    EXPECT_FALSE(Mounted(u"e"));
    EXPECT_FALSE(empty->Rebuild(u"title:/c.bdt"));
    empty->Release();
}

// Members are added and removed as the multi-mount resource holds them: a use and a reference
// each, the first-added device first; null and strangers change nothing.
TEST_F(MountResourceTest, MultiMountMembersHoldAUseAndAReference) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(64, 14)}};
    const ZKTest::Binder4File file = binder.Build();
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    auto* multi = new (data) BndMultiMountDeviceCap(u"maps", data);
    multi->AddReference();
    EXPECT_EQ(multi->GetMultiMountDevice()->GetReferenceCount(), 2);
    auto* member = new (data)
        BndMountDeviceCap(u"maps@b", file.bytes.data(), file.bytes.size(), u"title:/b.bdt", nullptr, nullptr, data);
    member->AddReference();

    EXPECT_EQ(multi->AddMember(nullptr), nullptr);
    EXPECT_EQ(multi->AddMember(member), member);
    EXPECT_EQ(member->GetUseCount(), 1u);
    EXPECT_EQ(member->GetReferenceCount(), 2u);
    EXPECT_TRUE(member->IsIssued());
    EXPECT_EQ(member->GetCurrentPriority(), kResourceDefaultPriority);
    EXPECT_EQ(multi->GetMultiMountDevice()->GetMember(0), member->GetDevice());
    EXPECT_EQ(member->GetDevice()->GetReferenceCount(), 2);  // the member's and the multi-mount's

    EXPECT_FALSE(multi->RemoveMember(nullptr));
    EXPECT_TRUE(multi->RemoveMember(member));
    EXPECT_FALSE(multi->RemoveMember(member));
    EXPECT_EQ(member->GetUseCount(), 0u);
    EXPECT_EQ(member->GetReferenceCount(), 1u);
    EXPECT_EQ(multi->GetMultiMountDevice()->GetMemberCount(), 0u);
    EXPECT_EQ(member->GetDevice()->GetReferenceCount(), 1);

    // The multi-mount's destructor removes the members still in it.
    multi->AddMember(member);
    member->Release();
    EXPECT_EQ(member->GetReferenceCount(), 1u);
    multi->Release();
}

// Loader threads open files through the multi-mount device while the main thread adds and removes
// members whose only reference is the multi-mount's: removal waits for the readers, so no reader
// ever reaches a member that is being destroyed (the sanitizer build watches for it).
TEST_F(MountResourceTest, MembersComeAndGoWhileOtherThreadsOpenFiles) {
    SplitBinder binder;
    binder.entries = {{"y.tpf", Pattern(64, 15)}};
    const ZKTest::Binder4File file = binder.Build();
    WriteFile("b.bdt", file.data);
    ZKKR::ZKAllocator* data = heaps.fileData.Allocator();
    BndMultiMountDevice multi(data);
    std::atomic<bool> done{false};
    auto reader = [&] {
        const ZKTX::ZKWString path(u"maps:/y.tpf");
        while (!done.load()) {
            ZKIO::ZKFileOperator* op = multi.CreateOperator(path, nullptr, nullptr, nullptr, false);
            if (op != nullptr) ZKKR::DeleteObject(op, op->GetAllocator());
        }
    };
    std::thread first(reader), second(reader);
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        RaveloBinder4FileDevice* device = RaveloBinder4FileDevice::Create(
            file.bytes.data(), file.bytes.size(), u"title:/b.bdt", nullptr, nullptr, data);
        EXPECT_NE(device, nullptr);
        if (device == nullptr) break;
        device->EnableReferenceCount();
        EXPECT_TRUE(multi.AddDevice(device));
        EXPECT_TRUE(multi.RemoveDevice(device));  // the last reference: the device goes
    }
    done = true;
    first.join();
    second.join();
    EXPECT_EQ(multi.GetMemberCount(), 0u);
}

}  // namespace MountResourceTest

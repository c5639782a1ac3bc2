// Typed file resources end to end: files read through the loading service, tables and event files
// taken from an installed regulation binder, and the model, font, script and TimeAct resources
// over recording stand-ins of the systems they feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "FileLoadingTestSupport.h"
#include "HeldResources.h"
#include "Fixtures/EncryptedRegulationWriter.h"
#include "Fixtures/EventMakerWriter.h"
#include "Fixtures/RegulationBinderWriter.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/EventMakerEvd.h"
#include "Framework/Source/Resource/EventMakerExResourceObject.h"
#include "Framework/Source/Resource/FlverFileCap.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/FontBinderFileResourceObject.h"
#include "Framework/Source/Resource/FontSystemHooks.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/PendingJobList.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Framework/Source/Resource/ResourceRefArray.h"
#include "Framework/Source/Resource/TimeActDataHooks.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"

namespace TypedFileResourceTest {

using FileLoadingTestSupport::ServiceTest;
using ZKTest::Bytes;

// The resources' data heap: counts blocks taken and given back, notes the largest request and
// refuses requests of limit bytes or more.
class GuardAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit GuardAllocator(ZKKR::ZKAllocator* target) : ZKForwardingAllocatorTo(target) {}
    // Count decides first. A refused request returns null without reaching the target heap and is
    // left out of allocations, so Live stays balanced.
    void* Allocate(zk_size_t size) override { return Count(size) ? ZKForwardingAllocatorTo::Allocate(size) : nullptr; }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(size) ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }
    // Freeing null gives no block back, so it must not be counted; otherwise Live would fall below
    // the number of blocks still out.
    void Free(void* block) override {
        if (block != nullptr) ++frees;
        ZKForwardingAllocatorTo::Free(block);
    }
    // Covers blocks that went through this wrapper, not others taken from the same target heap.
    int Live() const { return allocations - frees; }

    // The default is the largest zk_size_t, so ordinary requests pass. Tests set it to the size of
    // a file to refuse that file's copy while smaller blocks still go through.
    zk_size_t limit = ~zk_size_t(0);
    zk_size_t largest = 0;
    int allocations = 0;
    int frees = 0;

private:
    // The largest request is noted before the limit is tested, so refused sizes are included. The
    // limit itself is already refused: with limit 16, a request for 16 bytes fails and one for 15
    // passes.
    bool Count(zk_size_t size) {
        largest = std::max(largest, size);
        if (size >= limit) return false;
        ++allocations;
        return true;
    }
};

// The bytes depend on the index alone, so each run sees the same data: the first is 0xA5, the
// second 0xA5 ^ 0x1F = 0xBA. The cast keeps the low byte of larger products.
Bytes Garbage(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>(0xA5 ^ (i * 31));
    return bytes;
}

// A block without data gives an empty result, so a comparison with the expected bytes fails
// cleanly and no range is built from null.
Bytes CopyOf(const Memory& memory) {
    const zk_uint8* data = static_cast<const zk_uint8*>(memory.GetData());
    return data != nullptr ? Bytes(data, data + memory.GetSize()) : Bytes();
}

// A model system that records what the map model resource does with it.
struct ModelRecord {
    // Each creation counter has a release counter to compare with, and log keeps the order of the
    // releases, which counters cannot show.
    int created = 0;
    int adapters = 0;
    int releasedData = 0;
    int releasedAdapters = 0;
    std::vector<std::string> log;
    // The factory pointer as it arrived at the build callback, kept to check that the resource
    // passes it through unchanged.
    AppFlverResourceFactory* factory = nullptr;
    bool accept = true;
};

// A font system keeping one set per id; a set is a heap block it frees when the set goes.
struct FontRecord {
    std::map<zk_uint32, void*> sets;
    std::vector<std::string> log;
    // The allocator given to the latest set creation. DestroyFontSet frees through it, so sets
    // alive together have to come from the same heap.
    ZKKR::ZKAllocator* heap = nullptr;
    int live = 0;
};

// The callbacks in the ops tables are lambdas without captures and cannot reach the fixture, so
// they find their records through these pointers. A test sets the pointer before its first load,
// and it has to stay valid while callbacks can still run.
ModelRecord* g_models = nullptr;
FontRecord* g_fonts = nullptr;

// Resources made here are held by HeldResources, read their files from the disk folder through the
// loading service, and usually allocate from data. Tests then tell a reference into the binder
// from a copy by comparing addresses and block counts.
class TypedResourceTest : public ServiceTest, protected ZKTest::HeldResources {
protected:
    void SetUp() override {
        // The static local runs the registration once for the whole process, although SetUp runs
        // for every test.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            ZKRS::RegisterResourceModule();
            RegisterFrameworkResourceModule();
            return true;
        }();
        (void)registered;
        ServiceTest::SetUp();
        ASSERT_TRUE(Start());
    }
    // Held resources are released first, because unloading a model or font calls back through the
    // hooks and the record pointers. The hooks go next, then the pointers, and the binder closes
    // once no held resource refers to its entries.
    void TearDown() override {
        ReleaseHeld();
        RegulationBinderHooks::SetRegulationBinder(nullptr);
        FlverModelHooks::SetFlverModelOps(nullptr);
        FontSystemHooks::SetFontSystem(nullptr);
        TimeActDataHooks::SetTimeActDataOps(nullptr);
        g_models = nullptr;
        g_fonts = nullptr;
        binder.Close();
        ServiceTest::TearDown();
    }

    // Loads as game code does; a read still outstanding fails the test instead of waiting.
    void Load(FileResourceObject* resource) {
        // A table found in the binder is finished by RequestLoad itself; anything else needs Drain
        // to let the read end. WaitForLoad is called only after that, since it would wait on a
        // read that never finishes.
        resource->RequestLoad();
        const bool ended = Drain();
        EXPECT_TRUE(ended) << "the read never ended";
        if (ended) resource->WaitForLoad();
    }
    void WriteFile(const std::string& name, const Bytes& bytes) {
        ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native(name), bytes));
    }
    // Installs the image as the regulation binder; the image stays in the fixture.
    void Install(const std::vector<ZKTest::RegulationFile>& files) {
        // The binder refers to these bytes in place, so they must not move or change while it is
        // open. Before a second Install, unload resources that point into the image and close the
        // binder.
        image = ZKTest::WriteRegulationBinder(files).bytes;
        ASSERT_TRUE(binder.Open(image.data(), static_cast<zk_uint32>(image.size())));
        RegulationBinderHooks::SetRegulationBinder(&binder);
    }
    // This moves the binder's current entry. The address returned lies in the installed image, so
    // comparing it with a resource's data shows whether the table was referred to or copied.
    const void* EntryAddress(const zk_wchar* name) {
        EXPECT_TRUE(binder.SeekEntryByName(name));
        return binder.GetEntryData();
    }
    // The end address is outside the range, and null is never inside it.
    bool InImage(const void* address) const {
        const zk_uint8* p = static_cast<const zk_uint8*>(address);
        return p >= image.data() && p < image.data() + image.size();
    }

    ZKTest::DiskTestFolder folder;
    // Wraps the service's file data heap, so its counters see what the tested resources ask for
    // and not the service's own use of that heap.
    GuardAllocator data{heaps.fileData.Allocator()};
    BinderMemoryReader binder{nullptr};
    Bytes image;
    // The recording stand-ins' records live as long as the fixture: a test that stops at a failed
    // assertion leaves its hooks installed until TearDown has released the resources using them.
    ModelRecord models;
    FontRecord fonts;
};

TEST_F(TypedResourceTest, ATableInTheBinderIsReferredToUnderAnyFolderOrMountWithoutAFileRead) {
    const Bytes table = ZKTest::MakeRegulationParamTable(4, 100);
    Install({{"PadRumbleParam.param", table}});
    // A second copy of the image, compared after each unload to show that referring to a table
    // never writes to the binder.
    const Bytes untouched = image;
    const void* entry = EntryAddress(u"PadRumbleParam.param");
    ASSERT_NE(entry, nullptr);

    // None of these files exists: a file read would fail the load.
    for (const zk_wchar* path : {u"param:/PadRumbleParam.param", u"title:/elsewhere/PadRumbleParam.param",
                                 u"other:\\deep\\dir\\PadRumbleParam.param", u"PadRumbleParam.param"}) {
        SCOPED_TRACE(std::string(path, path + std::char_traits<char16_t>::length(path)));
        auto* resource = Make<ParamFileResourceObject_ForRegulation>(path, path, static_cast<ZKKR::ZKAllocator*>(&data));
        const int before = data.allocations;
        // The load is complete when RequestLoad returns. No Drain is needed, and the service has
        // nothing queued.
        resource->RequestLoad();
        EXPECT_EQ(resource->GetLoadState(), kResourceLoadLoaded);
        EXPECT_FALSE(service.IsBusy());
        // The same address as the binder's entry: only the last part of the path is matched, after
        // either kind of slash, whatever mount or folder comes before it.
        EXPECT_EQ(resource->GetMemory().GetData(), entry);
        EXPECT_FALSE(resource->GetMemory().IsOwned());
        EXPECT_FALSE(resource->IsCopy());
        EXPECT_EQ(resource->GetUsage().mainSize, table.size());
        EXPECT_EQ(data.allocations, before);

        const int frees = data.frees;
        resource->Unload();
        EXPECT_EQ(resource->GetMemory().GetData(), nullptr);
        // The memory is not owned, so unloading forgets the pointer and frees nothing.
        EXPECT_EQ(data.frees, frees);
        EXPECT_TRUE(image == untouched);
    }
}

TEST_F(TypedResourceTest, ATableMissingFromTheBinderIsReadAndCopiedAlsoAfterABinderLoad) {
    // The two tables share a file name but differ in row count, so the contents show which source
    // was used.
    const Bytes inBinder = ZKTest::MakeRegulationParamTable(3, 10);
    const Bytes onDisk = ZKTest::MakeRegulationParamTable(5, 20);
    WriteFile("EventParam_m10.param", onDisk);
    Install({{"EventParam_m10.param", inBinder}});
    auto* resource = Make<ParamFileResourceObject_ForRegulation>(u"title:/EventParam_m10.param", nullptr,
                                                                 static_cast<ZKKR::ZKAllocator*>(&data));
    Load(resource);
    ASSERT_EQ(resource->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(InImage(resource->GetMemory().GetData()));
    // The resource has to let go here, since the next Install overwrites the image its memory
    // points into.
    resource->Unload();

    // The binder is looked at again on the next load; this one has no such entry.
    binder.Close();
    Install({{"OtherParam.param", inBinder}});
    Load(resource);
    ASSERT_EQ(resource->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(resource->IsCopy());
    EXPECT_TRUE(resource->GetMemory().IsOwned());
    EXPECT_FALSE(InImage(resource->GetMemory().GetData()));
    EXPECT_TRUE(CopyOf(resource->GetMemory()) == onDisk);
    EXPECT_EQ(resource->GetMainMemorySize(), onDisk.size());
    const int live = data.Live();
    resource->Unload();
    // The copy is the one block the resource gives back on unload.
    EXPECT_EQ(data.Live(), live - 1);
}

TEST_F(TypedResourceTest, ACompressedBinderEntryIsInflatedIntoAnOwnedCopy) {
    const Bytes table = ZKTest::MakeRegulationParamTable(40, 1);
    // The third field stores the entry compressed. Its bytes in the image are then not a usable
    // table, so the resource cannot refer to them in place as it does for a plain entry.
    Install({{"Packed.param", table, true}});
    auto* resource = Make<ParamFileResourceObject_ForRegulation>(u"param:/Packed.param", nullptr,
                                                                 static_cast<ZKKR::ZKAllocator*>(&data));
    resource->RequestLoad();
    ASSERT_EQ(resource->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(resource->GetMemory().IsOwned());
    EXPECT_TRUE(CopyOf(resource->GetMemory()) == table);
    // The inflated block was handed to the copy and given back.
    EXPECT_EQ(data.Live(), 1);
}

TEST_F(TypedResourceTest, TablesThatFailTheCheckOrCannotBeCopiedFailTheLoad) {
    const Bytes table = ZKTest::MakeRegulationParamTable(40, 1);
    WriteFile("Bad.param", Garbage(96));
    WriteFile("Big.param", table);
    Install({{"BadInBinder.param", Garbage(96)}, {"BigPacked.param", table, true}});
    struct Case {
        const zk_wchar* path;
        zk_size_t limit;
    };
    const Case cases[] = {
        {u"param:/BadInBinder.param", ~zk_size_t(0)},  // stored entry that is no table
        {u"title:/Bad.param", ~zk_size_t(0)},           // file that is no table
        {u"title:/Big.param", table.size()},            // its copy is refused
        {u"param:/BigPacked.param", table.size()},      // its inflated copy is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        // Set before the resource is made, so it covers the whole load. A limit equal to the
        // table's size refuses the copy, because a request of exactly the limit is turned down.
        data.limit = c.limit;
        auto* resource = Make<ParamFileResourceObject_ForRegulation>(c.path, nullptr, static_cast<ZKKR::ZKAllocator*>(&data));
        Load(resource);
        EXPECT_EQ(resource->GetLoadState(), kResourceLoadFailed);
        // A failed load leaves neither data nor a reported size, whichever step refused it.
        EXPECT_EQ(resource->GetMemory().GetData(), nullptr);
        EXPECT_EQ(resource->GetMainMemorySize(), 0u);
    }
}

TEST_F(TypedResourceTest, EventFilesComeFromTheBinderOrAsACopyOfTheirFile) {
    const Bytes events = ZKTest::WriteEventMaker(ZKTest::MakeEventMakerSample({5, 9})).bytes;
    WriteFile("SpEffectArmor.emevd", events);
    WriteFile("Broken.emevd", Garbage(40));
    Install({{"SpEffectWeapon.emevd", events}});
    ZKKR::ZKAllocator* heap = &data;

    auto* weapon = Make<EventMakerExResourceObject_ForRegulation>(u"title:/SpEffectWeapon.emevd", nullptr, heap);
    weapon->RequestLoad();
    ASSERT_EQ(weapon->GetLoadState(), kResourceLoadLoaded);
    // The address equals the entry's in the binder, so the event data was taken in place and not
    // copied.
    EXPECT_EQ(weapon->GetEventData()->GetData(), EntryAddress(u"SpEffectWeapon.emevd"));
    EXPECT_NE(weapon->GetEventData()->GetEvd().FindEvent(9), nullptr);
    EXPECT_EQ(weapon->GetMainMemorySize(), events.size());

    auto* armor = Make<EventMakerExResourceObject_ForRegulation>(u"title:/SpEffectArmor.emevd", nullptr, heap);
    Load(armor);
    ASSERT_EQ(armor->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(armor->GetEventData()->GetEvd().GetBlock().IsOwned());
    EXPECT_NE(armor->GetEventData()->GetEvd().FindEvent(5), nullptr);

    auto* broken = Make<EventMakerExResourceObject>(u"title:/Broken.emevd", nullptr, heap);
    // Counted after the resource is made, so blocks its construction may take are not mistaken for
    // a leaked copy.
    const int live = data.Live();
    Load(broken);
    EXPECT_EQ(broken->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(broken->GetEventData()->GetData(), nullptr);
    // The refused file's copy is not kept while the failed resource waits to be unloaded.
    EXPECT_EQ(data.Live(), live);

    weapon->Unload();
    armor->Unload();
    // The event data object itself outlives the unload; what goes is the data it refers to.
    EXPECT_EQ(weapon->GetEventData()->GetData(), nullptr);
    EXPECT_EQ(armor->GetEventData()->GetData(), nullptr);
}

TEST_F(TypedResourceTest, TheRegulationResourceInstallsItsBinderWhileLoaded) {
    const Bytes table = ZKTest::MakeRegulationParamTable(2, 7);
    const zk_uint8 key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    // Both files below are encrypted with this key, so it has to be set before either load. It is
    // static and would outlast the fixture, which is why the test clears it at the end.
    RegulationResourceObject::SetRegulationKey(key);
    WriteFile("enc_regulation.bnd.dcx",
              ZKTest::WriteEncryptedRegulation(key, ZKTest::WriteVersionedRegulation({{"GameParam.param", table}}, 10)));
    // Encrypted with the right key but garbage inside, so the load gets past the key and fails
    // because the contents are no binder.
    WriteFile("not_a_binder.bin", ZKTest::WriteEncryptedRegulation(key, Garbage(200)));
    ZKKR::ZKAllocator* heap = &data;

    // The binder's decompressor goes back to its heap directly, so blocks are counted there.
    ZKKR::ZKAllocator* fileData = heaps.fileData.Allocator();
    const zk_uint32 blocks = fileData->GetAllocatedBlockCount();
    auto* refused = Make<RegulationResourceObject>(u"title:/not_a_binder.bin", heap);
    Load(refused);
    EXPECT_EQ(refused->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), nullptr);
    // The refused load must give back every block it took, including those for the decrypted and
    // inflated data.
    EXPECT_EQ(fileData->GetAllocatedBlockCount(), blocks);

    auto* regulation = Make<RegulationResourceObject>(u"title:/enc_regulation.bnd.dcx", heap);
    Load(regulation);
    ASSERT_EQ(regulation->GetLoadState(), kResourceLoadLoaded);
    ASSERT_NE(regulation->GetBinder(), nullptr);
    EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), regulation->GetBinder());

    auto* param = Make<ParamFileResourceObject_ForRegulation>(u"param:/GameParam.param", nullptr, heap);
    // No GameParam.param file was written, so this load can succeed only through the binder that
    // the regulation resource has just installed.
    param->RequestLoad();
    EXPECT_EQ(param->GetLoadState(), kResourceLoadLoaded);
    EXPECT_TRUE(CopyOf(param->GetMemory()) == table);
    // Unloaded before the regulation resource, because a table may refer to bytes that its binder
    // holds.
    param->Unload();

    regulation->Unload();
    RegulationResourceObject::SetRegulationKey(nullptr);
    EXPECT_EQ(RegulationBinderHooks::GetRegulationBinder(), nullptr);
    EXPECT_EQ(fileData->GetAllocatedBlockCount(), blocks);
}

int g_modelToken = 0;
int g_adapterToken = 0;

// The entries are matched by position: create the data, build it from the file, main size,
// graphics size, make the adapter, release the data, release the adapter. The sizes 111 and 222
// differ so that a swap would show.
const FlverModelOps kRecordingModels = {
    [](ZKKR::ZKAllocator*) -> void* {
        ++g_models->created;
        return &g_modelToken;
    },
    [](void*, const void*, zk_uint32, AppFlverResourceFactory* factory) {
        g_models->factory = factory;
        // Turning accept off makes the build fail after the data has been created, which is the
        // case where a resource could leak it.
        return g_models->accept;
    },
    [](const void*) -> zk_uint32 { return 111; },
    [](const void*) -> zk_uint32 { return 222; },
    [](void*, ZKKR::ZKAllocator*) -> void* {
        ++g_models->adapters;
        return &g_adapterToken;
    },
    [](void*) {
        ++g_models->releasedData;
        g_models->log.push_back("data");
    },
    [](void*) {
        ++g_models->releasedAdapters;
        g_models->log.push_back("adapter");
    },
};

TEST_F(TypedResourceTest, AMapModelHoldsDataAndAdapterOrNothingWhenRefused) {
    ModelRecord& record = models;
    g_models = &record;
    FlverModelHooks::SetFlverModelOps(&kRecordingModels);
    WriteFile("m10_00.flv", Garbage(64));
    int factoryToken = 0;
    // A made-up pointer. The recording callbacks store and compare it but never look behind it.
    AppFlverResourceFactory* factory = reinterpret_cast<AppFlverResourceFactory*>(&factoryToken);

    auto* model = Make<FlverFileCap>(u"title:/m10_00.flv", factory, static_cast<ZKKR::ZKAllocator*>(&data));
    EXPECT_EQ(std::u16string(model->GetName()), u"title:/m10_00.flv");
    Load(model);
    ASSERT_EQ(model->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(record.factory, factory);
    EXPECT_EQ(model->GetAdapter(), &g_adapterToken);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryMain), 111u);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryGraphics), 222u);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryOther), 0u);
    model->Unload();
    // The adapter has to be released before the data; the log would show the reverse order.
    EXPECT_EQ(record.log, (std::vector<std::string>{"adapter", "data"}));
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryGraphics), 0u);

    record.accept = false;
    Load(model);
    EXPECT_EQ(model->GetLoadState(), kResourceLoadFailed);
    EXPECT_EQ(model->GetModelData(), nullptr);
    // The counts are compared with each other, so anything the refused second load created must
    // have been released as well as what the first one made.
    EXPECT_EQ(record.created, record.releasedData);
    EXPECT_EQ(record.adapters, record.releasedAdapters);
    FlverModelHooks::SetFlverModelOps(nullptr);
    g_models = nullptr;
}

TEST_F(TypedResourceTest, WithoutAModelSystemModelsFail) {
    WriteFile("m10_00.flv", Garbage(64));
    // No ops are installed here: TearDown removes them after each test and SetUp does not set any.
    auto* model = Make<FlverFileCap>(u"title:/m10_00.flv", nullptr, static_cast<ZKKR::ZKAllocator*>(&data));
    Load(model);
    EXPECT_EQ(model->GetLoadState(), kResourceLoadFailed);
}

// Shared by the add and remove callbacks, so a set's block and the live count always go together.
void DestroyFontSet(void* set) {
    g_fonts->heap->Free(set);
    --g_fonts->live;
}

const FontSystemOps kRecordingFonts = {
    [](ZKKR::ZKAllocator* allocator) -> void* {
        g_fonts->heap = allocator;
        void* set = allocator->Allocate(16);
        // Counted only when the heap gave a block, as a null set is never destroyed.
        if (set != nullptr) ++g_fonts->live;
        return set;
    },
    [](zk_uint32 id, void* set, const void* data, zk_uint32 size) {
        // This callback takes over the set whether it accepts it or not: a refused set is
        // destroyed here, so the caller must not free it again. The size is tested before the
        // first byte is read, so an empty file is refused without touching its data.
        g_fonts->log.push_back("add " + std::to_string(id));
        // The fake takes a binder whose first byte is 'F' and refuses a taken id.
        if (g_fonts->sets.count(id) != 0 || size == 0 || static_cast<const zk_uint8*>(data)[0] != 'F') {
            DestroyFontSet(set);
            return false;
        }
        // The file size is kept at the start of the 16 byte block, where the size callback reads
        // it back.
        std::memcpy(set, &size, sizeof size);
        g_fonts->sets[id] = set;
        return true;
    },
    [](zk_uint32 id) {
        // Logged before the lookup, so removing an id that has no set still leaves a trace; apart
        // from that it does nothing.
        g_fonts->log.push_back("remove " + std::to_string(id));
        auto found = g_fonts->sets.find(id);
        if (found == g_fonts->sets.end()) return;
        DestroyFontSet(found->second);
        g_fonts->sets.erase(found);
    },
    [](const void* set) {
        zk_uint32 size = 0;
        std::memcpy(&size, set, sizeof size);
        // Ten times the file size, so the reported memory cannot be confused with the size of the
        // file.
        return size * 10;
    },
};

TEST_F(TypedResourceTest, FontBindersReplaceTheSetUnderTheirIdAndReportItsSize) {
    FontRecord& record = fonts;
    g_fonts = &record;
    WriteFile("font_a.fontbnd", Bytes(30, 'F'));
    WriteFile("font_b.fontbnd", Bytes(50, 'F'));
    WriteFile("font_bad.fontbnd", Bytes(50, 'x'));
    ZKKR::ZKAllocator* heap = &data;

    auto* orphan = Make<FontBinderFileResourceObject>(u"title:/font_a.fontbnd", 7u, heap);
    Load(orphan);
    EXPECT_EQ(orphan->GetLoadState(), kResourceLoadFailed);  // no font system yet

    FontSystemHooks::SetFontSystem(&kRecordingFonts);
    auto* first = Make<FontBinderFileResourceObject>(u"title:/font_a.fontbnd", 7u, heap);
    auto* second = Make<FontBinderFileResourceObject>(u"title:/font_b.fontbnd", 7u, heap);
    Load(first);
    Load(second);
    ASSERT_EQ(second->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(record.sets.size(), 1u);
    EXPECT_EQ(record.live, 1);
    EXPECT_EQ(second->GetMemorySize(kResourceMemoryGraphics), 500u);
    EXPECT_EQ(second->GetMemorySize(kResourceMemoryMain), 0u);
    // Each load removes its id before adding. The first removal finds nothing; the second clears
    // the first binder's set, without which the fake would refuse id 7 as taken. The orphan left
    // no entry, having had no font system to call.
    EXPECT_EQ(record.log, (std::vector<std::string>{"remove 7", "add 7", "remove 7", "add 7"}));

    auto* bad = Make<FontBinderFileResourceObject>(u"title:/font_bad.fontbnd", 8u, heap);
    Load(bad);
    // A binder the font system refuses still counts as loaded; it just holds nothing.
    EXPECT_EQ(bad->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(bad->GetHeldSize(), 0u);

    second->Unload();
    EXPECT_TRUE(record.sets.empty());
    EXPECT_EQ(record.live, 0);
    EXPECT_EQ(second->GetHeldSize(), 0u);
    // The hooks are taken out before the record pointer is cleared. The first and the bad resource
    // are not unloaded until TearDown, and a callback running then would use a null record.
    FontSystemHooks::SetFontSystem(nullptr);
    g_fonts = nullptr;
}

TEST_F(TypedResourceTest, ScriptsKeepOnlyTheirLoadedScript) {
    ZKTest::OrvaneScriptWriter writer;
    writer.AddMap(3, 1);
    const ZKTest::Bytes image = writer.Build();
    WriteFile("m10_talk.esd", image);
    ZKKR::ZKAllocator* heap = &data;
    auto* script = Make<OrvaneResourceObject>(u"title:/m10_talk.esd", u"talk", heap);
    Load(script);
    ASSERT_EQ(script->GetLoadState(), kResourceLoadLoaded);
    ASSERT_NE(script->GetScriptData(), nullptr);
    EXPECT_EQ(script->GetScriptData()->GetScriptSize(), image.size());
    ASSERT_NE(script->GetScriptData()->GetScriptHandle(), nullptr);
    EXPECT_TRUE(script->GetScriptData()->GetScriptHandle()->HasMap(3));
    EXPECT_EQ(data.Live(), 3);  // the data, its handle and the loaded block: the bytes are not kept
    script->Unload();
    EXPECT_EQ(script->GetScriptData(), nullptr);
    EXPECT_EQ(data.Live(), 0);

    // The same path gets new contents, so the same resource object now goes through a failing load
    // after a successful one.
    WriteFile("m10_talk.esd", Garbage(300));
    Load(script);
    EXPECT_EQ(script->GetLoadState(), kResourceLoadFailed);
    ASSERT_NE(script->GetScriptData(), nullptr);
    EXPECT_FALSE(script->GetScriptData()->HasScript());
    EXPECT_EQ(data.Live(), 1);  // the data alone, without a script
}

TEST_F(TypedResourceTest, TimeActDataKeepsItsOwnCopyOnTheGivenAllocator) {
    // Arbitrary bytes are enough, since this resource copies the file and does not check its
    // contents.
    const Bytes tae = Garbage(1000);
    WriteFile("c000000_pl.tae", tae);
    auto* timeAct = Make<TimeActResourceObject>(u"title:/c000000_pl.tae", nullptr, static_cast<ZKKR::ZKAllocator*>(&data));
    EXPECT_EQ(timeAct->GetFileDataAllocator(), nullptr);
    Load(timeAct);
    ASSERT_EQ(timeAct->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(timeAct->GetMainMemorySize(), tae.size());
    EXPECT_EQ(timeAct->GetUsage().mainSize, tae.size());
    EXPECT_EQ(data.Live(), 2);  // the data and its copy
    timeAct->Unload();
    EXPECT_EQ(timeAct->GetMainMemorySize(), 0u);
    // Unloading frees the copy and keeps the data object, so the count goes from two to one.
    EXPECT_EQ(data.Live(), 1);

    // The limit refuses the 1000 byte copy and lets smaller requests through, so the failure comes
    // from the copy.
    data.limit = tae.size();  // the copy cannot be made
    Load(timeAct);
    EXPECT_EQ(timeAct->GetLoadState(), kResourceLoadFailed);
}

TEST_F(TypedResourceTest, ARefArrayHoldsParameterResourcesAndAnswersTheirBlocks) {
    const Bytes table = ZKTest::MakeRegulationParamTable(3, 1);
    Install({{"SoundParam.param", table}});
    ZKKR::ZKAllocator* heap = &data;
    auto* loaded = Make<ParamFileResourceObject_ForRegulation>(u"param:/SoundParam.param", nullptr, heap);
    auto* missing = Make<ParamFileResourceObject_ForRegulation>(u"title:/Missing.param", nullptr, heap);

    ResourceRefArray array;
    EXPECT_TRUE(array.Reset(heap, 0));
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetBlock(), nullptr);
    // An array of zero entries succeeds without taking a block. The table entry lives in the
    // binder image, so the counters in this test show the array's own blocks.
    EXPECT_EQ(data.allocations, 0);

    ASSERT_TRUE(array.Reset(heap, 3));
    // Sixteen bytes for each of three entries and sixteen more for the block make 64.
    EXPECT_EQ(data.largest, 3 * 16 + 16u);
    void* self = nullptr;
    // The block begins with a pointer to itself. It is copied out with memcpy because the block is
    // untyped storage.
    std::memcpy(&self, array.GetBlock(), sizeof self);
    EXPECT_EQ(self, array.GetBlock());

    array.Set(3, loaded);  // past the end: ignored
    EXPECT_EQ(loaded->GetUseCount(), 0u);
    array.Set(0, loaded);
    array.Set(1, missing);
    // Setting an entry requests its load. The missing table is not in the binder, so its file read
    // has to end before its state can be checked.
    ASSERT_TRUE(Drain());
    EXPECT_EQ(loaded->GetUseCount(), 1u);
    EXPECT_EQ(array.GetMemory(0), &loaded->GetMemory());
    EXPECT_EQ(array.GetMemory(1), nullptr);  // its load failed
    EXPECT_EQ(array.GetMemory(2), nullptr);
    EXPECT_EQ(array.GetMemory(3), nullptr);

    array.ReleaseAll();
    EXPECT_EQ(loaded->GetUseCount(), 0u);
    // ReleaseAll gives up the resources but keeps the block and the count, so entries can be set
    // again without a Reset.
    EXPECT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(data.Live(), 1);

    array.Set(0, loaded);
    // Two entries need 2 * 16 + 16 = 48 bytes, which this limit refuses. Reset has by then let go
    // of the old entries and their block, so a failure leaves an empty array, not the previous
    // one.
    data.limit = 16;
    EXPECT_FALSE(array.Reset(heap, 2));
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(loaded->GetUseCount(), 0u);
    EXPECT_EQ(data.Live(), 0);
}

TEST_F(TypedResourceTest, EveryTypedClassIsRegisteredWithItsBase) {
    // Each pair is a class and its direct base, so the regulation variants name the plain resource
    // they extend and not FileResourceObject.
    const std::pair<const char*, const char*> classes[] = {
        {"ParamFileResourceObject", "FileResourceObject"},
        {"ParamFileResourceObject_ForRegulation", "ParamFileResourceObject"},
        {"EventMakerExResourceObject", "FileResourceObject"},
        {"EventMakerExResourceObject_ForRegulation", "EventMakerExResourceObject"},
        {"FlverFileCap", "FileResourceObject"},
        {"FontBinderFileResourceObject", "FileResourceObject"},
        {"OrvaneResourceObject", "FileResourceObject"},
        {"TimeActResourceObject", "FileResourceObject"},
        {"RegulationResourceObject", "FileResourceObject"},
        {"OrvaneDebugResourceObject", "FileResourceObject"},
        {"ParamDefFileResourceObject", "FileResourceObject"},
        {"EventMakerExDbgDefResourceObject", "FileResourceObject"},
        {"BndFileObj", "FileResourceObject"},
        {"FlverBinderResourceObject", "BinderResourceObject"},
    };
    for (const auto& [name, base] : classes) {
        SCOPED_TRACE(name);
        ZKRF::ZKRuntimeClass* runtimeClass = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(runtimeClass, nullptr);
        // Widening char by char is enough because the names are plain ASCII. The wide lookup must
        // return the same class object as the narrow one.
        const std::u16string wide(name, name + std::strlen(name));
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(wide.c_str()), runtimeClass);
        ASSERT_NE(runtimeClass->GetBaseClass(), nullptr);
        EXPECT_STREQ(runtimeClass->GetBaseClass()->GetName(), base);
    }
}

TEST(PendingJobListTest, StepRunsTheJobsQueuedBeforeItInOrder) {
    struct Context {
        PendingJobList* list;
        std::vector<int> ran;
    };
    PendingJobList list;
    // The jobs receive this through a plain pointer, so it has to outlive them. It also carries
    // the list, which lets a running job queue another.
    Context context{&list, {}};
    list.Add([](void* user) { static_cast<Context*>(user)->ran.push_back(1); }, &context);
    list.Add(
        [](void* user) {
            Context* c = static_cast<Context*>(user);
            c->ran.push_back(2);
            // Queued while Step is running, this job waits for the next Step: the first runs 1 and
            // 2 and leaves one job, the second runs 3. A job that queues itself again therefore
            // cannot keep one Step going forever.
            c->list->Add([](void* u) { static_cast<Context*>(u)->ran.push_back(3); }, c);
        },
        &context);
    list.Step();
    EXPECT_EQ(context.ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(list.GetCount(), 1u);
    list.Step();
    EXPECT_EQ(context.ran, (std::vector<int>{1, 2, 3}));
    list.Add([](void* user) { static_cast<Context*>(user)->ran.push_back(4); }, &context);
    // Destroy drops job 4 without running it, and a later Step on the emptied list does nothing,
    // so three entries remain.
    list.Destroy();
    list.Step();
    EXPECT_EQ(context.ran.size(), 3u);
}

}  // namespace TypedFileResourceTest
